// The scripted platform's own state and the helpers its files share. Tests use script.h only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/scripted/script.h"

namespace script {
namespace detail {

struct Window : WindowState {
  int index = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = NULL;
  HWND parent = NULL;  // CreateWindowExA's: a child's parent, a pop-up's owner
  // The styles the frame was last laid out for: the system recomputes the non-client area only
  // at creation and on SWP_FRAMECHANGED, not when SetWindowLongA changes the styles.
  LONG frameStyle = 0;
  LONG frameExStyle = 0;
};

struct WindowClass {
  WNDCLASSEXA description;
  std::string name;
};

struct Context {
  int index = 0;
  bool alive = true;
  int pixelFormat = 0;
  bool legacy = true;  // made by wglCreateContext rather than from an attribute list
  int major = 2;
  int minor = 1;
  bool core = false;
};

struct Shader {
  GLenum type = 0;
  std::string source;
  bool compiled = false;  // kept after glDeleteShader, so that a test can still read its source
};

struct Program {
  std::vector<GLuint> attached;
  bool linked = false;
};

struct ScriptedBitmap : GpBitmap {
  Bitmap image;
  bool locked = false;
};

// The pointer as a program sees it (scripted_pointer.cpp): no user moves it, the program does.
struct Pointer {
  POINT position = {0, 0};
  HCURSOR cursor = NULL;  // SetCursor's, once cursorSet; LoadCursorA's arrow before
  bool cursorSet = false;
  int displayCount = 0;
  bool clipped = false;
  RECT clip = {};
  HWND capture = NULL;
  HWND tracked = NULL;  // TrackMouseEvent's, for TME_LEAVE
};

struct Failure {
  std::string name;
  int nth;
};

struct Trigger {
  std::string name;
  int nth;
  std::function<void()> action;
};

// Everything the platform holds; reset() puts back a fresh one.
struct State {
  Script script;

  std::vector<Call> calls;
  std::map<std::string, int, std::less<>> callCounts;
  std::vector<Failure> failures;
  std::vector<Trigger> triggers;

  std::map<std::string, WindowClass, std::less<>> classes;
  std::map<int, Window> windows;  // by index; destroyed windows stay, marked dead
  int nextWindow = 1;
  HWND active = NULL;
  std::vector<MSG> queue;  // posted messages, oldest first
  bool quitPending = false;
  int quitCode = 0;
  int deliveries = 0;  // messages sent or posted so far
  std::vector<MessageBoxRecord> messageBoxes;
  DWORD lastError = 0;
  std::int64_t lastCounter = 0;
  int swaps = 0;
  Pointer pointer;

  std::map<int, Context> contexts;
  int nextContext = 1;
  HGLRC currentContext = NULL;
  HDC currentDC = NULL;
  int glCallsWithoutContext = 0;

  // The names of the GL objects made and not deleted, by kind, and the next name of each name
  // space (shaders and programs share one, as in GL).
  std::set<GLuint> objects[kGLObjectKinds];
  GLuint nextName[kGLObjectKinds] = {};
  std::map<GLuint, Shader> shaders;  // shaders and programs: what the driver keeps of them
  std::map<GLuint, Program> programs;
  GLuint boundTexture = 0;
  GLfloat clearColor[4] = {0, 0, 0, 0};
  GLint viewport[4] = {0, 0, 0, 0};
  std::set<GLenum> enabled;

  std::map<const GpImage*, std::unique_ptr<ScriptedBitmap>> bitmaps;
  bool gdiplusRunning = false;

  // Files open through CreateFileA, by descriptor, with their paths ('/' separators); the path
  // opened last names the script's image a stream decodes to.
  std::map<int, std::string> openFiles;
  std::string lastOpenedPath;
  std::set<const void*> memoryBlocks;  // GlobalAlloc's, not yet freed
  int liveStreams = 0;
};

State& state();

// --- Handles -----------------------------------------------------------------------------------
// Handles are small numbers that are never dereferenced; their index gives their name.

HWND windowHandle(int index);
HDC dcHandle(int windowIndex);  // every window has its own DC (CS_OWNDC), numbered like it
HGLRC contextHandle(int index);
// Null for unknown handles and for windows, DCs and contexts that are gone.
Window* liveWindow(HWND hwnd);
Window* windowOfDC(HDC hdc);
Context* liveContext(HGLRC context);

// A name built without allocating, for the recorder.
struct Name {
  char text[40];
};
Name nameOf(HWND hwnd);
Name nameOf(HDC hdc);
Name nameOf(HGLRC context);
Name messageName(UINT message);

// --- The recorder ------------------------------------------------------------------------------

// One platform call: counts it, records it (with its arguments as printf would format them),
// tells whether the script makes it fail, and runs the script's actions for it when it returns.
// name must outlive the scope.
class CallScope {
 public:
  CallScope(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  bool fails() const { return m_fails; }
  void result(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  const char* m_name;
  int m_nth;
  int m_record;  // index in calls, or -1
  bool m_fails;
};

// --- Window machinery shared by the user32 files ------------------------------------------------

// Sends a message to the window's procedure, recorded under the message's name.
LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool postMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void destroyWindow(HWND hwnd);
// The default window procedure's WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
LRESULT defaultWindowText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Activation as the system does it: the previously active window gets WA_INACTIVE first.
void activateWindow(HWND hwnd, bool minimised);
void deactivateWindow(HWND hwnd, bool minimised);
// The client size for a window rectangle under the frame of these styles.
void frameInsets(LONG style, LONG exStyle, BOOL menu, RECT& insets);
// Recomputes the client size and sends WM_MOVE / WM_SIZE where the client area changed.
void updateClientArea(Window& window, bool alwaysSend);

// --- The driver ----------------------------------------------------------------------------------

// The scripted driver's function for an OpenGL entry point above 1.1, or null.
PROC glEntryPoint(const char* name);
// Names n objects of a kind, or deletes them (unknown names and 0 are ignored, as in GL), and
// records the call under functionName (a literal).
void generateObjects(const char* functionName, GLObjectKind kind, GLsizei n, GLuint* names);
void deleteObjects(const char* functionName, GLObjectKind kind, GLsizei n, const GLuint* names);
// A new name for one object of a kind (glCreateShader, glCreateProgram).
GLuint newObject(GLObjectKind kind);
// True when a context is current; otherwise counts a GL call made without one.
bool haveContext();
// True when the extension string of the current context lists this exact token.
bool extensionListed(const std::optional<std::string>& list, const char* token);

}  // namespace detail
}  // namespace script
