// The test kit over the scripted platform: a run's plan becomes the platform's script, frame
// events are delivered from the platform's hooks, and the results are read back from its record.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/GL3Application.h"
#include "orlumen/testing.h"
#include "platform/scripted/script.h"

namespace orlumen {
namespace testing {

namespace {

// The kit's kinds are the driver's, in the same order.
static_assert(static_cast<int>(GLObjectKind::ProgramPipeline) + 1 == script::kGLObjectKinds &&
                  static_cast<int>(GLObjectKind::Texture) ==
                      static_cast<int>(script::GLObjectKind::Texture) &&
                  static_cast<int>(GLObjectKind::Program) ==
                      static_cast<int>(script::GLObjectKind::Program) &&
                  static_cast<int>(GLObjectKind::ProgramPipeline) ==
                      static_cast<int>(script::GLObjectKind::ProgramPipeline),
              "the kit names the scripted driver's kinds");

// Bits of a key message's lParam: a repeat count of 1, the context code (Alt held), the
// previous key state and the transition state.
constexpr LPARAM kRepeatOnce = 1;
constexpr LPARAM kAltHeld = LPARAM{1} << 29;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kGoingUp = LPARAM{1} << 31;

// The picture every image decodes to unless the test names another: small, and with rows that
// differ, so that a flip would show.
constexpr int kDefaultImageSize = 4;

// The scripted decoder keys its images by path with '/' separators.
std::string imageKey(const std::string& path) {
  std::string key = path;
  std::replace(key.begin(), key.end(), '\\', '/');
  return key;
}

struct KeyEvent {
  int virtualKey;
  bool down;
};

// What the platform's hooks deliver during a run. They hold it themselves: a hook outlives the
// run when the run ends before the hook's call comes.
struct Delivery {
  std::multimap<int, KeyEvent> keys;  // by frame, in the order given
  std::map<int, double> timeJumps;    // seconds, by frame
  bool altDown = false;               // whether keys are system keys
};

}  // namespace

struct SceneRun::Plan {
  int frames = 1;
  double frameSeconds = 1.0 / 60.0;
  std::multimap<int, KeyEvent> keys;  // by frame, in the order given
  std::map<int, double> timeJumps;    // seconds, by frame
  std::string workingDirectory;
  std::map<std::string, script::Bitmap> images;
  bool noOpenGL3Context = false;
  bool failVertex = false;
  bool failFragment = false;
  bool failLink = false;
  std::string shaderLog;
  std::string programLog;
  int exitCode = -1;
};

SceneRun::SceneRun(int frames) : m_plan(new Plan()) {
  if (frames < 1) throw std::invalid_argument("SceneRun: a run has at least one frame");
  m_plan->frames = frames;
}

SceneRun::~SceneRun() = default;

namespace {

void checkFrame(int frame, const char* what) {
  if (frame < 1) throw std::invalid_argument(std::string(what) + ": frames are counted from 1");
}

}  // namespace

SceneRun& SceneRun::pressKey(int frame, int virtualKey) {
  checkFrame(frame, "SceneRun::pressKey");
  m_plan->keys.emplace(frame, KeyEvent{virtualKey & 0xFF, true});
  return *this;
}

SceneRun& SceneRun::releaseKey(int frame, int virtualKey) {
  checkFrame(frame, "SceneRun::releaseKey");
  m_plan->keys.emplace(frame, KeyEvent{virtualKey & 0xFF, false});
  return *this;
}

SceneRun& SceneRun::frameTime(double seconds) {
  if (!(seconds >= 0.0)) throw std::invalid_argument("SceneRun::frameTime: a negative time");
  m_plan->frameSeconds = seconds;
  return *this;
}

SceneRun& SceneRun::advanceTime(int frame, double seconds) {
  checkFrame(frame, "SceneRun::advanceTime");
  if (!(seconds >= 0.0)) throw std::invalid_argument("SceneRun::advanceTime: a negative time");
  m_plan->timeJumps[frame] += seconds;
  return *this;
}

SceneRun& SceneRun::workingDirectory(const std::string& directory) {
  m_plan->workingDirectory = directory;
  return *this;
}

SceneRun& SceneRun::image(const std::string& path, int width, int height) {
  if (width < 1 || height < 1) throw std::invalid_argument("SceneRun::image: an empty picture");
  m_plan->images[imageKey(path)] = script::patternBitmap(width, height);
  return *this;
}

SceneRun& SceneRun::unreadableImage(const std::string& path) {
  script::Bitmap damaged;
  damaged.openStatus = OutOfMemory;  // GDI+'s answer for data it cannot decode
  m_plan->images[imageKey(path)] = damaged;
  return *this;
}

SceneRun& SceneRun::noOpenGL3Context() {
  m_plan->noOpenGL3Context = true;
  return *this;
}

SceneRun& SceneRun::failShaderCompile(ShaderStage stage, const std::string& log) {
  (stage == ShaderStage::Vertex ? m_plan->failVertex : m_plan->failFragment) = true;
  m_plan->shaderLog = log;
  return *this;
}

SceneRun& SceneRun::failProgramLink(const std::string& log) {
  m_plan->failLink = true;
  m_plan->programLog = log;
  return *this;
}

namespace {

// Frame events reach the window the way the system's do: key messages posted to the active
// window, taken from the queue (which updates the key state) before the frame's update.
void deliverFrame(int frame, Delivery& delivery) {
  const auto jump = delivery.timeJumps.find(frame);
  if (jump != delivery.timeJumps.end()) {
    const double ticks = jump->second * static_cast<double>(script::current().counterFrequency);
    script::advanceCounter(static_cast<std::int64_t>(std::llround(ticks)));
  }
  const HWND window = script::activeWindow();
  bool& altDown = delivery.altDown;
  const auto range = delivery.keys.equal_range(frame);
  for (auto it = range.first; it != range.second; ++it) {
    const KeyEvent& key = it->second;
    const bool menu =
        key.virtualKey == VK_MENU || key.virtualKey == VK_LMENU || key.virtualKey == VK_RMENU;
    if (menu) altDown = key.down;
    // Alt and whatever is pressed while it is held (or released after it) are system keys.
    const bool system = menu || altDown;
    const UINT message =
        key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = kRepeatOnce;
    if (altDown || (menu && !key.down)) lParam |= kAltHeld;
    if (!key.down) lParam |= kWasDown | kGoingUp;
    script::post(window, message, static_cast<WPARAM>(key.virtualKey), lParam);
  }
}

// Changes the working directory for the run's length.
class DirectoryScope {
 public:
  explicit DirectoryScope(const std::string& directory) {
    if (directory.empty()) return;
    char* previous = getcwd(nullptr, 0);
    if (!previous) throw std::runtime_error("SceneRun: the working directory is unknown");
    m_previous = previous;
    std::free(previous);
    if (chdir(directory.c_str()) != 0)
      throw std::runtime_error("SceneRun: cannot change to " + directory);
    m_changed = true;
  }
  ~DirectoryScope() {
    if (m_changed && chdir(m_previous.c_str()) != 0) {
      // Nothing sensible is left to do: the next relative path would be wrong either way.
    }
  }
  DirectoryScope(const DirectoryScope&) = delete;
  DirectoryScope& operator=(const DirectoryScope&) = delete;

 private:
  std::string m_previous;
  bool m_changed = false;
};

}  // namespace

int SceneRun::run(GL3Application& scene) {
  return run([&scene] { return scene.run(); });
}

int SceneRun::run(const std::function<int()>& program) {
  Plan& plan = *m_plan;
  script::reset();
  script::Script& script = script::current();
  // The results are read from the call counts, which need no record: a long run stays cheap.
  script.recordCalls = false;
  script.closeAfterSwaps = plan.frames;
  // A scene that somehow survives its close still ends.
  script.swapLimit = plan.frames + 10;
  script.counterStep = static_cast<std::int64_t>(
      std::llround(plan.frameSeconds * static_cast<double>(script.counterFrequency)));
  script.anyBitmap = script::patternBitmap(kDefaultImageSize, kDefaultImageSize);
  for (const auto& image : plan.images) script.bitmaps[image.first] = image.second;
  if (plan.noOpenGL3Context) script.contextVersions.clear();
  if (plan.failVertex) script.vertexShaderCompiles = false;
  if (plan.failFragment) script.fragmentShaderCompiles = false;
  script.shaderInfoLog = plan.shaderLog;
  if (plan.failLink) script.programLinks = false;
  script.programInfoLog = plan.programLog;

  // Frame 1's events wait in the queue from the window's showing to the loop's first drain;
  // frame n's are delivered when frame n - 1 has been presented.
  const auto delivery = std::make_shared<Delivery>();
  delivery->keys = plan.keys;
  delivery->timeJumps = plan.timeJumps;
  script::after("ShowWindow", 1, [delivery] { deliverFrame(1, *delivery); });
  script.onSwapBuffers = [delivery](int swaps) { deliverFrame(swaps + 1, *delivery); };

  DirectoryScope directory(plan.workingDirectory);
  plan.exitCode = program();
  return plan.exitCode;
}

int SceneRun::exitCode() const { return m_plan->exitCode; }

int SceneRun::framesDrawn() const { return script::count("SwapBuffers"); }

int SceneRun::calls(const std::string& functionName) const {
  return script::count(functionName.c_str());
}

std::vector<ShownMessage> SceneRun::messages() const {
  std::vector<ShownMessage> shown;
  for (const script::MessageBoxRecord& box : script::messageBoxes())
    shown.push_back(ShownMessage{box.text, box.caption});
  return shown;
}

std::vector<GLObject> SceneRun::liveGLObjects() const {
  std::vector<GLObject> objects;
  for (const script::GLObject& object : script::liveObjects())
    objects.push_back(GLObject{static_cast<GLObjectKind>(object.kind), object.name});
  return objects;
}

const char* kindName(GLObjectKind kind) {
  return script::kindName(static_cast<script::GLObjectKind>(kind));
}

bool operator==(const GLObject& a, const GLObject& b) {
  return a.kind == b.kind && a.name == b.name;
}

bool operator!=(const GLObject& a, const GLObject& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const GLObject& object) {
  return out << kindName(object.kind) << ' ' << object.name;
}

}  // namespace testing
}  // namespace orlumen
