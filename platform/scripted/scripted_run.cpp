#include "platform/scripted/script.h"

namespace script {

void scriptDemoRun(int frames) {
  Script& script = current();
  script.bitmaps["Content/Textures/classic_floor_tile_diffuse.jpg"] = patternBitmap(4, 4);
  script.closeAfterSwaps = frames;
  // A run that somehow misses its close still ends.
  script.swapLimit = frames + 10;
}

}  // namespace script
