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

// One thing the user does before a frame: a key, a mouse move, a button, the wheel, or text.
struct InputEvent {
  enum Kind { Key, Move, Button, Wheel, Text };
  explicit InputEvent(Kind k) : kind(k) {}
  Kind kind;
  int a = 0;  // Key: the virtual key; Move: dx; Button: the button; Wheel: delta in 1/120ths
  int b = 0;  // Move: dy
  bool down = false;    // Key, Button
  std::u16string text;  // Text: UTF-16 code units
};

// What the platform's hooks deliver during a run. They hold it themselves: a hook outlives the
// run when the run ends before the hook's call comes.
struct Delivery {
  std::multimap<int, InputEvent> events;  // by frame, in the order given
  std::map<int, double> timeJumps;        // seconds, by frame
  bool altDown = false;                   // whether keys are system keys
  int cursorX = 0, cursorY = 0;           // in the client area
};

// UTF-8 to UTF-16; throws for bytes that are not UTF-8 (overlong forms, surrogates and values
// past U+10FFFF included).
std::u16string utf16FromUtf8(const std::string& utf8) {
  std::u16string out;
  const auto bad = [] {
    return std::invalid_argument("SceneRun::typeText: the text is not UTF-8");
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || i + length > utf8.size()) throw bad();
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) throw bad();
      code = (code << 6) | (next & 0x3F);
    }
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) throw bad();
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

struct SceneRun::Plan {
  int frames = 1;
  double frameSeconds = 1.0 / 60.0;
  std::multimap<int, InputEvent> events;  // by frame, in the order given
  std::map<int, double> timeJumps;        // seconds, by frame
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

// A key (its virtual key) or a button going down or up before the frame.
void planPress(std::multimap<int, InputEvent>& events, int frame, InputEvent::Kind kind, int which,
               bool down) {
  InputEvent event(kind);
  event.a = which;
  event.down = down;
  events.emplace(frame, event);
}

}  // namespace

SceneRun& SceneRun::pressKey(int frame, int virtualKey) {
  checkFrame(frame, "SceneRun::pressKey");
  planPress(m_plan->events, frame, InputEvent::Key, virtualKey & 0xFF, true);
  return *this;
}

SceneRun& SceneRun::releaseKey(int frame, int virtualKey) {
  checkFrame(frame, "SceneRun::releaseKey");
  planPress(m_plan->events, frame, InputEvent::Key, virtualKey & 0xFF, false);
  return *this;
}

SceneRun& SceneRun::moveMouse(int frame, int dx, int dy) {
  checkFrame(frame, "SceneRun::moveMouse");
  InputEvent event(InputEvent::Move);
  event.a = dx;
  event.b = dy;
  m_plan->events.emplace(frame, event);
  return *this;
}

namespace {

void checkButton(int button, const char* what) {
  if (button < 0 || button > 2)
    throw std::invalid_argument(std::string(what) +
                                ": buttons are 0 (left), 1 (right), 2 (middle)");
}

}  // namespace

SceneRun& SceneRun::pressButton(int frame, int button) {
  checkFrame(frame, "SceneRun::pressButton");
  checkButton(button, "SceneRun::pressButton");
  planPress(m_plan->events, frame, InputEvent::Button, button, true);
  return *this;
}

SceneRun& SceneRun::releaseButton(int frame, int button) {
  checkFrame(frame, "SceneRun::releaseButton");
  checkButton(button, "SceneRun::releaseButton");
  planPress(m_plan->events, frame, InputEvent::Button, button, false);
  return *this;
}

SceneRun& SceneRun::turnWheel(int frame, double notches) {
  checkFrame(frame, "SceneRun::turnWheel");
  InputEvent event(InputEvent::Wheel);
  event.a = static_cast<int>(std::lround(notches * WHEEL_DELTA));
  m_plan->events.emplace(frame, event);
  return *this;
}

SceneRun& SceneRun::typeText(int frame, const std::string& utf8) {
  checkFrame(frame, "SceneRun::typeText");
  InputEvent event(InputEvent::Text);
  event.text = utf16FromUtf8(utf8);
  m_plan->events.emplace(frame, event);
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

LPARAM cursorParam(const Delivery& delivery) {
  return static_cast<LPARAM>(
      static_cast<DWORD>((delivery.cursorX & 0xFFFF) | ((delivery.cursorY & 0xFFFF) << 16)));
}

void deliverKey(HWND window, const InputEvent& key, Delivery& delivery) {
  bool& altDown = delivery.altDown;
  const bool menu = key.a == VK_MENU || key.a == VK_LMENU || key.a == VK_RMENU;
  if (menu) altDown = key.down;
  // Alt and whatever is pressed while it is held (or released after it) are system keys.
  const bool system = menu || altDown;
  const UINT message =
      key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = kRepeatOnce;
  if (altDown || (menu && !key.down)) lParam |= kAltHeld;
  if (!key.down) lParam |= kWasDown | kGoingUp;
  script::post(window, message, static_cast<WPARAM>(key.a), lParam);
}

// A relative raw mouse record, then the cursor's move, as Windows sends them.
void deliverMove(HWND window, const InputEvent& move, Delivery& delivery) {
  std::vector<RAWINPUT>& records = script::current().rawInput;
  RAWINPUT record = RAWINPUT();
  record.header.dwType = RIM_TYPEMOUSE;
  record.header.dwSize = sizeof(RAWINPUT);
  record.data.mouse.usFlags = MOUSE_MOVE_RELATIVE;
  record.data.mouse.lLastX = move.a;
  record.data.mouse.lLastY = move.b;
  records.push_back(record);
  script::post(window, WM_INPUT, RIM_INPUT, static_cast<LPARAM>(records.size()));
  delivery.cursorX += move.a;
  delivery.cursorY += move.b;
  script::post(window, WM_MOUSEMOVE, 0, cursorParam(delivery));
}

// Frame events reach the window the way the system's do: key messages posted to the active
// window, taken from the queue (which updates the key state) before the frame's update.
void deliverFrame(int frame, Delivery& delivery) {
  const auto jump = delivery.timeJumps.find(frame);
  if (jump != delivery.timeJumps.end()) {
    const double ticks = jump->second * static_cast<double>(script::current().counterFrequency);
    script::advanceCounter(static_cast<std::int64_t>(std::llround(ticks)));
  }
  const HWND window = script::activeWindow();
  const auto range = delivery.events.equal_range(frame);
  for (auto it = range.first; it != range.second; ++it) {
    const InputEvent& event = it->second;
    switch (event.kind) {
      case InputEvent::Key:
        deliverKey(window, event, delivery);
        break;
      case InputEvent::Move:
        deliverMove(window, event, delivery);
        break;
      case InputEvent::Button: {
        static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        script::post(window, event.down ? kDown[event.a] : kUp[event.a], 0, cursorParam(delivery));
        break;
      }
      case InputEvent::Wheel:
        script::post(window, WM_MOUSEWHEEL,
                     static_cast<WPARAM>(static_cast<WORD>(static_cast<short>(event.a))) << 16,
                     cursorParam(delivery));
        break;
      case InputEvent::Text:
        for (const char16_t unit : event.text)
          script::post(window, WM_CHAR, static_cast<WPARAM>(unit), kRepeatOnce);
        break;
    }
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
  delivery->events = plan.events;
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
  if (!script::knows(functionName.c_str()))
    throw std::invalid_argument("SceneRun::calls: \"" + functionName +
                                "\" is no OpenGL, Win32, WGL or GDI+ function the kit knows");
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
