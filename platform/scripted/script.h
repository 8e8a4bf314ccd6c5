// The scripted platform: Win32, WGL, OpenGL 1.1 and GDI+ answered by a script that a test sets,
// with every call recorded in order. No display, no driver, no decoder: plain state, like GLFW's
// null platform, but with Windows' own rules where the framework relies on them (messages sent
// during window creation, WM_CLOSE destroying the window, WM_QUIT after the posted messages, a
// pointer-sized user-data slot, one pixel format per window, ...).
//
// A test calls reset(), adjusts current(), runs framework code and then reads calls() / trace().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdiplus.h"

namespace script {

// --- What the platform answers -----------------------------------------------------------------

// A pixel format the driver offers; its index is its position in Script::pixelFormats plus 1.
struct DriverFormat {
  int colorBits = 24;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  bool drawToWindow = true;
  bool doubleBuffer = true;
  bool fullAcceleration = true;
  int samples = 0;       // WGL_SAMPLES_ARB, which is also WGL_COVERAGE_SAMPLES_NV
  int colorSamples = 0;  // WGL_COLOR_SAMPLES_NV: equal to samples unless coverage-sampled
};

// An ordinary multisampled format, and a coverage-sampled one (colour samples, coverage samples).
DriverFormat msaaFormat(int samples);
DriverFormat csaaFormat(int colorSamples, int coverageSamples);

// One answer of wglChoosePixelFormatARB that replaces the match against the offered formats.
struct ChooseAnswer {
  BOOL result;
  UINT count;
  int format;
};

// A decoded image for GdipCreateBitmapFromFile and GdipCreateBitmapFromStream. Rows are stored top
// row first, stride bytes apart, 4 bytes per pixel (blue, green, red, alpha).
struct Bitmap {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> pixels;
  GpStatus openStatus = Ok;  // GdipCreateBitmapFromFile's answer (OutOfMemory: undecodable data)
  GpStatus lockStatus = Ok;
};

// A bitmap whose pixel (x, y), y counted from the top, is (b, g, r, a) = (x, y, 0x80 + y, 255),
// so a test can tell rows apart; stride 0 means 4 * width (padding bytes are 0xEE).
Bitmap patternBitmap(int width, int height, int stride = 0);

struct Script {
  // System
  int screenWidth = 1920;
  int screenHeight = 1080;
  DWORD osMajorVersion = 10;
  DWORD osMinorVersion = 0;

  // Recording: off, the platform allocates nothing per call.
  bool recordCalls = true;

  // Windows: ShowWindow and SetWindowPos without SWP_NOACTIVATE activate the window they show
  // (WM_ACTIVATE, WA_ACTIVE), as they do on a desktop where the program has the foreground.
  bool activateOnShow = true;

  // Performance counter: QueryPerformanceCounter takes the next value of counterValues, or adds
  // counterStep to the last value when the queue is empty.
  std::int64_t counterFrequency = 10000000;
  std::int64_t counterStep = 166667;
  std::deque<std::int64_t> counterValues;

  // Thread key state (GetKeyboardState, GetKeyState, SetKeyboardState); key messages taken
  // from the queue update it as Windows does.
  BYTE keys[256] = {};

  // GetRawInputData: the record for HRAWINPUT n is rawInput[n - 1].
  std::vector<RAWINPUT> rawInput;

  // The driver. The extension strings are what a legacy context reports (nullopt: null);
  // a core-profile context reports no GL_EXTENSIONS string at all, as real drivers do.
  std::optional<std::string> glExtensions = std::string(
      "GL_ARB_multisample GL_ARB_vertex_array_object GL_EXT_texture_filter_anisotropic");
  std::optional<std::string> wglExtensions = std::string(
      "WGL_ARB_create_context WGL_ARB_create_context_profile WGL_ARB_extensions_string "
      "WGL_ARB_multisample WGL_ARB_pixel_format");
  bool hasGetExtensionsString = true;        // "wglGetExtensionsStringARB" can be looked up
  bool hasCreateContextAttribs = true;       // "wglCreateContextAttribsARB"
  bool hasChoosePixelFormat = true;          // "wglChoosePixelFormatARB"
  std::set<std::string> missingEntryPoints;  // gl* names wglGetProcAddress does not find
  // What wglCreateContextAttribsARB can create (major, minor); others give null.
  std::vector<std::pair<int, int>> contextVersions = {{3, 2}, {3, 1}, {3, 0}};
  int maxAnisotropy = 16;      // GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, when the extension is listed
  int maxTextureSize = 16384;  // GL_MAX_TEXTURE_SIZE
  std::vector<DriverFormat> pixelFormats = {DriverFormat(), msaaFormat(4)};
  int choosePixelFormatResult = 1;         // ChoosePixelFormat's answer
  std::deque<ChooseAnswer> chooseAnswers;  // consumed one per wglChoosePixelFormatARB call

  // Shaders: an empty source never compiles.
  bool vertexShaderCompiles = true;
  bool fragmentShaderCompiles = true;
  bool programLinks = true;
  std::string shaderInfoLog;
  std::string programInfoLog;
  std::map<std::string, int, std::less<>> attribLocations = {
      {"VertexPosition", 0}, {"VertexNormal", 1}, {"VertexTexCoord", 2}};
  // Names not listed have location -1.
  std::map<std::string, int, std::less<>> uniformLocations = {{"ProjectionMatrix", 0},
                                                              {"ViewMatrix", 1},
                                                              {"ModelMatrix", 2},
                                                              {"NormalMatrix", 3},
                                                              {"ColorMapSampler", 4},
                                                              {"DirectionalLight1.direction", 5},
                                                              {"DirectionalLight1.ambient", 6},
                                                              {"DirectionalLight1.diffuse", 7},
                                                              {"DirectionalLight1.specular", 8},
                                                              {"Material1.ambient", 9},
                                                              {"Material1.diffuse", 10},
                                                              {"Material1.specular", 11},
                                                              {"Material1.shininess", 12}};

  // GDI+: images by path ('\\' and '/' are the same separator); others are not found. A
  // stream (GdipCreateBitmapFromStream) decodes to the image of the file CreateFileA opened
  // last, which must exist: the files are real, read through the system.
  std::map<std::string, Bitmap> bitmaps;
  std::optional<Bitmap> anyBitmap;  // the image of every path not in bitmaps (nullopt: not found)
  GpStatus gdiplusStartupStatus = Ok;

  // Hooks.
  // Runs when WaitMessage or GetMessageA finds nothing to take. If it neither posts nor sends a
  // message, the script has run dry: a quit message carrying kStarvedExitCode ends the wait.
  std::function<void()> onIdle;
  // Runs after every SwapBuffers with its 1-based count; it must not replace itself.
  std::function<void(int swaps)> onSwapBuffers;
  // After this many SwapBuffers, WM_CLOSE is posted to the window being presented (0: never).
  int closeAfterSwaps = 0;
  // After this many SwapBuffers the script ends the loop with kStarvedExitCode (0: never), so
  // that a test that forgot to close the window ends.
  int swapLimit = 1000;
};

// The exit code of a loop that waited for a message the script never delivers.
constexpr int kStarvedExitCode = 4040;

Script& current();
// Back to the default script, with no windows, classes, contexts, objects or recorded calls.
void reset();

// --- Scripted failures and actions -------------------------------------------------------------

// The named platform function fails (returns its failure value) on its nth call counted from
// the last reset, or on every call with nth 0.
void fail(const char* name, int nth = 0);
// Runs action right after the nth call of the named function returns.
void after(const char* name, int nth, std::function<void()> action);

// Queues a posted message without going through PostMessageA (not recorded).
void post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// What the system does when the user switches to or away from the window: WM_ACTIVATE with
// (state, minimised flag) in wParam, sent synchronously.
void activate(HWND hwnd, bool minimised = false);
void deactivate(HWND hwnd, bool minimised = false);
// Moves the performance counter ahead: the next QueryPerformanceCounter that takes no scripted
// value reads ticks more than it would have.
void advanceCounter(std::int64_t ticks);
// The key byte of the thread's key state (0x80: down).
void setKey(int virtualKey, bool down);
// Records a call of the test's own (an override of the application, say) among the platform's;
// it is counted, and after() actions fire for it, like a platform call.
void note(const char* name, const std::string& args = std::string());

// Sets the current script up for a run of the real Demo that closes its window after `frames`
// buffer swaps: the scene's texture becomes a 4 x 4 bitmap (see scripted_run.h).
void scriptDemoRun(int frames);

// --- What happened -----------------------------------------------------------------------------

// One call into the platform, or one message delivered to a window procedure (named after the
// message: "WM_SIZE"). Handles appear as w1, dc1, rc1 (by creation order) or NULL.
struct Call {
  std::string name;
  std::string args;
  std::string result;        // empty when not worth recording
  std::string text() const;  // "name(args)" or "name(args) -> result"
};

const std::vector<Call>& calls();
void clearCalls();
// text() of the recorded calls with one of these names, in order; every call when empty.
std::vector<std::string> trace(std::initializer_list<const char*> names = {});
// Names of the recorded calls with one of these names, in order; every call when empty.
std::vector<std::string> names(std::initializer_list<const char*> only = {});
// How often the named function was called since the last reset (recorded or not).
int count(const char* name);
// Whether the name is one count() can report on: an OpenGL function (1.0 to 4.6), a function of
// the platform, or a message the platform names.
bool knows(const char* name);
// Position of the first recorded call with this text() prefix at or after `from`, or -1.
int find(const std::string& textPrefix, int from = 0);

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type;
  HWND owner;
  bool quitPending;  // a quit message was waiting, so a real message box would close at once
};
const std::vector<MessageBoxRecord>& messageBoxes();

// A window as the platform holds it.
struct WindowState {
  HWND handle = NULL;
  bool alive = false;
  std::string className;
  std::string title;
  LONG style = 0;      // WS_VISIBLE and WS_MINIMIZE included
  LONG exStyle = 0;    // WS_EX_TOPMOST included
  RECT rect = {};      // screen coordinates, frame included (the restored rectangle when minimised)
  int clientLeft = 0;  // screen position of the client area
  int clientTop = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  LONG_PTR userData = 0;
  int pixelFormat = 0;
  int dcReferences = 0;  // GetDC minus ReleaseDC
};
std::optional<WindowState> window(HWND hwnd);
// The live window of this class (the last created one), or NULL.
HWND findWindow(const char* className);
HWND activeWindow();
bool isClassRegistered(const char* className);
bool quitPending();
int queuedMessages();

// The kinds of GL object the driver names, in the order held() and liveObjects() list them.
enum class GLObjectKind {
  Texture,
  Buffer,
  VertexArray,
  Shader,
  Program,
  Framebuffer,
  Renderbuffer,
  Sampler,
  Query,
  TransformFeedback,
  ProgramPipeline,
};
constexpr int kGLObjectKinds = static_cast<int>(GLObjectKind::ProgramPipeline) + 1;
// "texture", "vertex array", "transform feedback", ...
const char* kindName(GLObjectKind kind);

struct GLObject {
  GLObjectKind kind;
  GLuint name;
};
// The GL objects made (glGen*, glCreate*) and not deleted (glDelete*), by kind, then by name. A
// shader counts as deleted once glDeleteShader is called, though GL keeps it while attached.
std::vector<GLObject> liveObjects();

// The source the driver got for a shader (empty when none).
std::string shaderSource(GLuint shader);
// Everything still held: live windows, registered classes, DCs of live windows not released,
// contexts not deleted, the current context, GL objects not deleted, bitmaps not disposed, a
// GDI+ that was not shut down, files not closed, memory blocks not freed and streams not
// released. One line each, e.g. "window w1 (GL3ApplicationWindowClass)".
std::vector<std::string> held();
// GL calls made while no context was current.
int glCallsWithoutContext();

// Frame geometry (AdjustWindowRectEx, the client area): per side, in pixels.
constexpr int kFixedFrame = 3;   // WS_DLGFRAME, or a WS_CAPTION window without WS_THICKFRAME
constexpr int kSizingFrame = 4;  // WS_THICKFRAME
constexpr int kBorder = 1;       // WS_BORDER alone
constexpr int kClientEdge = 2;   // WS_EX_CLIENTEDGE
constexpr int kCaption = 19;     // WS_CAPTION, top only
constexpr int kMenuBar = 19;     // a menu, top only

std::string name(HWND hwnd);
std::string name(HDC hdc);
std::string name(HGLRC context);

}  // namespace script
