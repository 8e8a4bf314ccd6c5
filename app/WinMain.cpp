#include "demo/Demo.h"

// The entry arguments are not used: the show state comes from SW_SHOWDEFAULT in mainLoop, and
// run reads the parsed command line itself.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Demo demo;
  return demo.run();
}
