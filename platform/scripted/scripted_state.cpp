// The script, the recorder and what tests read back.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/scripted/scripted_internal.h"

namespace script {
namespace detail {

namespace {

// A handle is a base plus an index, and the bases lie one kHandleRange apart, so the kinds cannot
// overlap: 0x10002 is window 2, 0x20002 its DC and 0x30002 context 2.
constexpr std::uintptr_t kWindowBase = 0x10000;
constexpr std::uintptr_t kDCBase = 0x20000;
constexpr std::uintptr_t kContextBase = 0x30000;
constexpr std::uintptr_t kHandleRange = 0x10000;
// Windows' own limit of posted messages per thread.
constexpr std::size_t kQueueCapacity = 10000;

State* freshState() {
  State* state = new State();
  // Posting then never allocates, so that a frame costs the framework's own allocations only.
  state->queue.reserve(kQueueCapacity);
  return state;
}

// Built on first use, so it also works for callers that run during static initialisation. It
// returns the pointer by reference, which lets reset() put a new State in its place.
State*& statePointer() {
  static State* state = freshState();
  return state;
}

int indexIn(const void* handle, std::uintptr_t base) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  // The base itself is refused, so indexes run from 1 to 0xFFFF and 0 is free to mean "not one of
  // these handles". With the window base, 0x10003 gives 3.
  if (value <= base || value >= base + kHandleRange) return 0;
  return static_cast<int>(value - base);
}

std::string vformat(const char* format, va_list args) {
  char buffer[256];
  va_list copy;
  // A va_list can be walked only once. The first attempt uses a copy, so args is still fresh for
  // the second.
  va_copy(copy, args);
  const int length = std::vsnprintf(buffer, sizeof(buffer), format, copy);
  va_end(copy);
  if (length < 0) return std::string();
  // The length leaves out the terminator: 255 characters fit in the buffer, 256 take the second
  // pass.
  if (static_cast<std::size_t>(length) < sizeof(buffer)) return std::string(buffer, length);
  // One character more than the text, for the terminator vsnprintf writes; the resize below cuts
  // it off again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

State& state() { return *statePointer(); }

// These three only do the arithmetic; whether such a window or context exists is for liveWindow
// and liveContext to say.
HWND windowHandle(int index) { return reinterpret_cast<HWND>(kWindowBase + index); }
HDC dcHandle(int windowIndex) { return reinterpret_cast<HDC>(kDCBase + windowIndex); }
HGLRC contextHandle(int index) { return reinterpret_cast<HGLRC>(kContextBase + index); }

// Accepts any value, including NULL and the special HWND constants, and returns null unless it
// names a window that is still alive. Destroyed windows can remain in the map, hence the check of
// alive.
Window* liveWindow(HWND hwnd) {
  const int index = indexIn(hwnd, kWindowBase);
  if (index == 0) return nullptr;
  auto it = state().windows.find(index);
  if (it == state().windows.end() || !it->second.alive) return nullptr;
  return &it->second;
}

Window* windowOfDC(HDC hdc) {
  const int index = indexIn(hdc, kDCBase);
  if (index == 0) return nullptr;
  // A DC carries the index of its window, so it is valid exactly as long as the window lives.
  return liveWindow(windowHandle(index));
}

Context* liveContext(HGLRC context) {
  const int index = indexIn(context, kContextBase);
  if (index == 0) return nullptr;
  auto it = state().contexts.find(index);
  if (it == state().contexts.end() || !it->second.alive) return nullptr;
  return &it->second;
}

// The text sits inside the returned Name and needs no allocation. Where .text is taken from the
// temporary, as in the CallScope arguments, it lasts only to the end of that full expression.
Name nameOf(HWND hwnd) {
  Name name;
  const std::intptr_t value = reinterpret_cast<std::intptr_t>(hwnd);
  if (value == 0)
    std::snprintf(name.text, sizeof(name.text), "NULL");
  else if (hwnd == HWND_TOPMOST)
    std::snprintf(name.text, sizeof(name.text), "HWND_TOPMOST");
  else if (hwnd == HWND_NOTOPMOST)
    std::snprintf(name.text, sizeof(name.text), "HWND_NOTOPMOST");
  else if (hwnd == HWND_BOTTOM)
    std::snprintf(name.text, sizeof(name.text), "HWND_BOTTOM");
  else if (int index = indexIn(hwnd, kWindowBase))
    std::snprintf(name.text, sizeof(name.text), "w%d", index);
  else
    std::snprintf(name.text, sizeof(name.text), "0x%llx", static_cast<unsigned long long>(value));
  return name;
}

Name nameOf(HDC hdc) {
  Name name;
  if (!hdc)
    std::snprintf(name.text, sizeof(name.text), "NULL");
  else if (int index = indexIn(hdc, kDCBase))
    std::snprintf(name.text, sizeof(name.text), "dc%d", index);
  else
    std::snprintf(name.text, sizeof(name.text), "%p", static_cast<const void*>(hdc));
  return name;
}

Name nameOf(HGLRC context) {
  Name name;
  if (!context)
    std::snprintf(name.text, sizeof(name.text), "NULL");
  else if (int index = indexIn(context, kContextBase))
    std::snprintf(name.text, sizeof(name.text), "rc%d", index);
  else
    std::snprintf(name.text, sizeof(name.text), "%p", static_cast<const void*>(context));
  return name;
}

Name messageName(UINT message) {
  // Searched from the top, and the result doubles as the call name of a sent message; changing an
  // entry changes what trace() and count() expect.
  static const struct {
    UINT message;
    const char* name;
  } kNames[] = {
      {WM_NULL, "WM_NULL"},
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_PAINT, "WM_PAINT"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_INPUT, "WM_INPUT"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {WM_MBUTTONUP, "WM_MBUTTONUP"},
      {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
      {WM_USER, "WM_USER"},
  };
  Name name;
  for (const auto& entry : kNames) {
    if (entry.message == message) {
      std::snprintf(name.text, sizeof(name.text), "%s", entry.name);
      return name;
    }
  }
  // A message outside the table is named by its number: WM_USER + 1 becomes "WM_0x0401".
  std::snprintf(name.text, sizeof(name.text), "WM_0x%04x", message);
  return name;
}

CallScope::CallScope(const char* name, const char* format, ...)
    : m_name(name), m_nth(0), m_record(-1), m_fails(false) {
  State& s = state();
  auto count = s.callCounts.find(std::string_view(name));
  if (count == s.callCounts.end()) count = s.callCounts.emplace(name, 0).first;
  // Counted even when recording is off, so that count(), fail() and after() do not depend on
  // recordCalls. The first call of a name is number 1.
  m_nth = ++count->second;
  for (const Failure& failure : s.failures) {
    // With nth 0 every call of the name fails, with nth 2 only the second. This merely sets the
    // answer of fails(); each function has to ask for it and choose its own way of failing.
    if (failure.name == name && (failure.nth == 0 || failure.nth == m_nth)) m_fails = true;
  }
  // m_record stays -1 without recording, which turns result() into a no-op.
  if (!s.script.recordCalls) return;
  Call call;
  call.name = name;
  va_list args;
  va_start(args, format);
  call.args = vformat(format, args);
  va_end(args);
  s.calls.push_back(std::move(call));
  // An index and not a pointer, because calls made while this one is open append to the same
  // vector and may move it.
  m_record = static_cast<int>(s.calls.size()) - 1;
}

// Actions set with after() run here, when the function has done its work and stored its result,
// but before its caller continues.
CallScope::~CallScope() {
  State& s = state();
  // By index: an action may add actions of its own.
  for (std::size_t i = 0; i < s.triggers.size(); ++i) {
    // The number has to match exactly. Since counting starts at 1, an action with nth 0 never
    // runs, unlike a failure with nth 0.
    if (s.triggers[i].nth != m_nth || s.triggers[i].name != m_name) continue;
    // Copied first: an action that adds another may move the vector, and with it the function
    // being run.
    const std::function<void()> action = s.triggers[i].action;
    action();
  }
}

void CallScope::result(const char* format, ...) {
  State& s = state();
  // The upper check covers a clearCalls() made while the call was open; the result is then
  // dropped.
  if (m_record < 0 || static_cast<std::size_t>(m_record) >= s.calls.size()) return;
  va_list args;
  va_start(args, format);
  s.calls[static_cast<std::size_t>(m_record)].result = vformat(format, args);
  va_end(args);
}

}  // namespace detail

using namespace detail;

Script& current() { return state().script; }

// Replaces everything at once: script, records, counts, failures and actions. References obtained
// earlier from current(), calls() or messageBoxes() are invalid afterwards and have to be fetched
// again.
void reset() {
  State*& pointer = statePointer();
  delete pointer;
  pointer = freshState();
}

void fail(const char* name, int nth) { state().failures.push_back(Failure{name, nth}); }

// nth is counted from the last reset, not from the moment of this request: after three calls of a
// name, nth 4 means the next one.
void after(const char* name, int nth, std::function<void()> action) {
  state().triggers.push_back(Trigger{name, nth, std::move(action)});
}

// A note passes through CallScope like a real call, so it is counted and can trigger actions. The
// "%s" keeps percent signs in args from being read as a format.
void note(const char* name, const std::string& args) { CallScope call(name, "%s", args.c_str()); }

// Gives, for example, "QueryPerformanceCounter() -> 210"; the arrow is left out when no result was
// stored. find() compares against this form.
std::string Call::text() const {
  std::string text = name + "(" + args + ")";
  if (!result.empty()) text += " -> " + result;
  return text;
}

const std::vector<Call>& calls() { return state().calls; }

// Empties the list only. The counts go on, so fail() and after() keep their numbering.
void clearCalls() { state().calls.clear(); }

namespace {

bool selected(const Call& call, std::initializer_list<const char*> names) {
  // An empty list selects every call, so trace() and names() without names return the whole
  // record.
  if (names.size() == 0) return true;
  for (const char* name : names)
    if (call.name == name) return true;
  return false;
}

}  // namespace

std::vector<std::string> trace(std::initializer_list<const char*> names) {
  std::vector<std::string> texts;
  for (const Call& call : state().calls)
    if (selected(call, names)) texts.push_back(call.text());
  return texts;
}

std::vector<std::string> names(std::initializer_list<const char*> only) {
  std::vector<std::string> result;
  for (const Call& call : state().calls)
    if (selected(call, only)) result.push_back(call.name);
  return result;
}

int count(const char* name) {
  auto it = state().callCounts.find(std::string_view(name));
  return it == state().callCounts.end() ? 0 : it->second;
}

// Returns the index of the first call at or after from whose text begins with the prefix, or -1.
// Passing the last result plus one finds the next match; a negative from starts at 0.
int find(const std::string& textPrefix, int from) {
  const std::vector<Call>& all = state().calls;
  for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < all.size(); ++i)
    if (all[i].text().compare(0, textPrefix.size(), textPrefix) == 0) return static_cast<int>(i);
  return -1;
}

const std::vector<MessageBoxRecord>& messageBoxes() { return state().messageBoxes; }

// Also finds windows that have been destroyed but are still in the map. The caller gets a copy of
// the WindowState part, which later calls do not change.
std::optional<WindowState> window(HWND hwnd) {
  for (const auto& entry : state().windows)
    if (entry.second.handle == hwnd) return static_cast<const WindowState&>(entry.second);
  return std::nullopt;
}

HWND findWindow(const char* className) {
  HWND found = NULL;
  for (const auto& entry : state().windows)
    if (entry.second.alive && entry.second.className == className) found = entry.second.handle;
  return found;
}

HWND activeWindow() { return state().active; }

bool isClassRegistered(const char* className) {
  return state().classes.find(std::string_view(className)) != state().classes.end();
}

bool quitPending() { return state().quitPending; }

int queuedMessages() { return static_cast<int>(state().queue.size()); }

std::string shaderSource(GLuint shader) {
  auto it = state().shaders.find(shader);
  return it == state().shaders.end() ? std::string() : it->second.source;
}

int glCallsWithoutContext() { return state().glCallsWithoutContext; }

const char* kindName(GLObjectKind kind) {
  // Indexed by the value of GLObjectKind, so the order has to follow that enumeration and a new
  // kind needs its name here.
  static const char* const kNames[kGLObjectKinds] = {
      "texture",          "buffer",       "vertex array", "shader", "program",
      "framebuffer",      "renderbuffer", "sampler",      "query",  "transform feedback",
      "program pipeline",
  };
  const int index = static_cast<int>(kind);
  return index >= 0 && index < kGLObjectKinds ? kNames[index] : "object";
}

std::vector<GLObject> liveObjects() {
  std::vector<GLObject> objects;
  for (int kind = 0; kind < kGLObjectKinds; ++kind)
    for (GLuint name : state().objects[kind])
      objects.push_back(GLObject{static_cast<GLObjectKind>(kind), name});
  return objects;
}

// Lists what the program has not given back, one line per item; an empty result means nothing
// tracked here is left. It only reads the state, so it can be called at any point.
std::vector<std::string> held() {
  const State& s = state();
  std::vector<std::string> lines;
  for (const auto& entry : s.windows) {
    const Window& w = entry.second;
    if (!w.alive) continue;
    lines.push_back("window " + name(w.handle) + " (" + w.className + ")");
    // One line per window, however many references to its DC are open.
    if (w.dcReferences > 0)
      lines.push_back("DC " + name(dcHandle(w.index)) + " of " + name(w.handle));
  }
  for (const auto& entry : s.classes) lines.push_back("class " + entry.first);
  for (const auto& entry : s.contexts)
    if (entry.second.alive) lines.push_back("context " + name(contextHandle(entry.first)));
  // Comes in addition to the context's own line, because being current is something the program
  // has to undo separately.
  if (s.currentContext) lines.push_back("current context " + name(s.currentContext));
  for (const GLObject& object : liveObjects())
    lines.push_back(std::string(kindName(object.kind)) + " " + std::to_string(object.name));
  // Bitmaps, memory blocks and streams have no name to show, so each adds the same bare line and
  // the number of lines tells how many are left.
  for (std::size_t i = 0; i < s.bitmaps.size(); ++i) lines.push_back("bitmap");
  for (const auto& entry : s.openFiles) lines.push_back("file " + entry.second);
  for (std::size_t i = 0; i < s.memoryBlocks.size(); ++i) lines.push_back("memory block");
  for (int i = 0; i < s.liveStreams; ++i) lines.push_back("stream");
  if (s.gdiplusRunning) lines.push_back("GDI+");
  return lines;
}

std::string name(HWND hwnd) { return nameOf(hwnd).text; }
std::string name(HDC hdc) { return nameOf(hdc).text; }
std::string name(HGLRC context) { return nameOf(context).text; }

DriverFormat msaaFormat(int samples) {
  DriverFormat format;
  format.samples = samples;
  format.colorSamples = samples;
  return format;
}

// Here the coverage samples outnumber the stored colours: csaaFormat(4, 8) gives samples 8 and
// colorSamples 4, while msaaFormat(4) gives 4 for both.
DriverFormat csaaFormat(int colorSamples, int coverageSamples) {
  DriverFormat format;
  format.samples = coverageSamples;
  format.colorSamples = colorSamples;
  return format;
}

Bitmap patternBitmap(int width, int height, int stride) {
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  // A stride of 0 means rows without padding. One that is given must be at least 4 * width, or the
  // rows would run into each other.
  bitmap.stride = stride != 0 ? stride : 4 * width;
  // The fill value remains only in the padding: width 3 with stride 16 leaves four bytes of 0xEE
  // after each row, so code that ignores the stride shows up.
  bitmap.pixels.assign(static_cast<std::size_t>(bitmap.stride) * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.stride + 4 * x];
      // The bytes depend on the position, so swapped axes, rows or channels can be recognised: the
      // pixel at x = 2, y = 1 holds 2, 1, 0x81, 255. Coordinates above 255 wrap around.
      pixel[0] = static_cast<unsigned char>(x);
      pixel[1] = static_cast<unsigned char>(y);
      pixel[2] = static_cast<unsigned char>(0x80 + y);
      pixel[3] = 255;
    }
  }
  return bitmap;
}

}  // namespace script
