/// @file
/// @brief GL3Application, the framework's base class: a scene derives from it.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../platform/win32.h"

struct Texture2D;

/// @brief The OpenGL context a scene got, as the driver reports it once the context is current:
/// GL3Application::contextInfo().
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// The framework asks for an OpenGL 3.2 core, forward-compatible context (or 3.1, then 3.0, both
/// forward-compatible, where the driver offers no 3.2) and drivers may answer with a later
/// version. Mesa's llvmpipe, natively and under Wine, gives 4.5 core, forward-compatible; with
/// GL3Application::m_requestedSamples = -1 its window has depth 24, stencil 8 and 4 samples,
/// with the default 0 depth 16, no stencil and no samples (the ordinary pixel format). Shaders
/// written for `#version 330 core` and the core API are what a scene can count on: nothing of
/// the compatibility profile (no fixed-function pipeline, no client-side arrays).
/// @since 0.1.0
struct GLContextInfo {
  int majorVersion = 0;  ///< @brief `GL_MAJOR_VERSION`, e.g. 4 @since 0.1.0
  int minorVersion = 0;  ///< @brief `GL_MINOR_VERSION`, e.g. 5 @since 0.1.0
  /// @brief `GL_CONTEXT_PROFILE_MASK`: `GL_CONTEXT_CORE_PROFILE_BIT` (1) for a core context,
  /// `GL_CONTEXT_COMPATIBILITY_PROFILE_BIT` (2) for a compatibility one, 0 for a 3.0 or 3.1
  /// context, which has no profiles.
  /// @since 0.1.0
  int profileMask = 0;
  /// @brief `GL_CONTEXT_FLAGS`: `GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT` (1) set for the
  /// framework's forward-compatible contexts; `GL_CONTEXT_FLAG_DEBUG_BIT` (2) is never asked for.
  /// @since 0.1.0
  int flags = 0;
  int depthBits = 0;    ///< @brief bits of the window's depth buffer (0: none) @since 0.1.0
  int stencilBits = 0;  ///< @brief bits of the window's stencil buffer (0: none) @since 0.1.0
  /// @brief `GL_SAMPLES`: samples per pixel of the window (0: not multisampled)
  /// @since 0.1.0
  int samples = 0;
  /// @brief The swap interval in effect, read back from the driver (`wglGetSwapIntervalEXT`): 1
  /// when each buffer swap waits for a vertical blank, 0 when none does; -1 where the driver has
  /// no `WGL_EXT_swap_control` and cannot tell.
  /// @since 0.1.0
  int swapInterval = -1;

  /// @brief True for a core-profile context.
  /// @return whether #profileMask has the core bit.
  /// @since 0.1.0
  bool core() const { return (profileMask & 1) != 0; }
  /// @brief True for a forward-compatible context (the deprecated API removed).
  /// @return whether #flags has the forward-compatible bit.
  /// @since 0.1.0
  bool forwardCompatible() const { return (flags & 1) != 0; }
};

/// @brief The framework's base class: a scene derives from it, and run() does the rest.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// It owns the window, its device context, the OpenGL 3.x context and the loaded textures, and
/// runs the whole life cycle in run().
///
/// A scene derives one class from it, overrides init(), update(), render() and shutdown() (each
/// does nothing but render() by default), may look at the window's messages before the framework
/// does (windowMessage()), may set the request fields (#m_windowTitle, #m_windowWidth,
/// #m_windowHeight, #m_requestedSamples, #m_requestedSwapInterval, #m_startFullScreen,
/// #m_requestedAnisotropy) in its constructor, and the
/// entry point constructs one object on its stack and returns run():
///
/// @code
/// int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
///   MyScene scene;
///   return scene.run();
/// }
/// @endcode
///
/// Everything runs on the thread that called run(). While init(), update() and render() run, the
/// OpenGL context is current. The main page has @ref mainpage_life "the life cycle" step by step.
///
/// @since 0.1.0
class GL3Application {
 public:
  /// @brief Fills in the defaults and the window-class description; creates no window and
  /// starts nothing.
  ///
  /// The request fields (#m_windowTitle, #m_requestedSamples, #m_startFullScreen,
  /// #m_requestedAnisotropy) hold their defaults afterwards: a scene's constructor sets them.
  /// @when Constructing the scene, before run(); one object per program.
  /// @since 0.1.0
  GL3Application();
  /// @brief Releases the loaded texture records.
  ///
  /// The window and the contexts are gone already: run() has torn them down.
  /// @when After run() has returned, or without run() ever called.
  /// @since 0.1.0
  virtual ~GL3Application();

  /// @brief Not copyable: the object owns one window and its contexts.
  /// @since 0.1.0
  GL3Application(const GL3Application&) = delete;
  /// @brief Not assignable: the object owns one window and its contexts.
  /// @since 0.1.0
  GL3Application& operator=(const GL3Application&) = delete;

  /// @brief Runs the whole life cycle, from the window's creation to its end, and returns the
  /// exit code.
  ///
  /// Starts the image decoder, creates the window (hidden, createWindow()) and the OpenGL
  /// context (createGLContext()), calls init(), runs frames (update(), then render(), then the
  /// buffer swap; mainLoop()) until the window is closed, calls shutdown(), tears the context
  /// and the window class down (destroyGLContext()) and stops the image decoder.
  ///
  /// @return the process exit code: #m_exitCode as it was when the window was destroyed (what
  ///   quit() was given; 0 when the window was closed otherwise and the scene set nothing), or 1
  ///   after a failure to start or a failure during the run.
  /// @failure A `std::exception` thrown by context creation, init(), a frame (update(),
  ///   render()) or shutdown() ends the run: shutdown() is called (also when init() never ran),
  ///   the context is torn down, the exception's text is shown in a message box captioned
  ///   "GL3Application Unhandled Exception" (on Linux also written to standard error as
  ///   "GL3Application Unhandled Exception: <text>"), and run() returns 1. A window that cannot
  ///   be made shows "Unable to create the application window." the same way and returns 1;
  ///   neither init() nor shutdown() is called then. An exception of any other type leaves
  ///   run() after shutdown() and ends the program abnormally.
  /// @when Once per object, from the entry point (`WinMain`), on the thread that is to own the
  ///   window.
  /// @since 0.1.0
  int run();

 protected:
  /// @brief Override: load what the scene draws (shaders, textures, buffers). The base does
  /// nothing.
  ///
  /// The window exists but is not shown yet.
  /// @param argc the process's argument count (`__argc`)
  /// @param argv the process's arguments (`__argv`): `argv[0]` is the program, `argv[argc]` is
  ///   null
  /// @failure Throw a `std::runtime_error` whose text is the message for the user: run() calls
  ///   shutdown(), tears the context down, shows the text in the message box "GL3Application
  ///   Unhandled Exception" and returns 1. The window is never shown.
  /// @when Called by run(), once, after the OpenGL context is made current and before the first
  ///   frame; a scene does not call it.
  /// @since 0.1.0
  virtual void init(int argc, char** argv);
  /// @brief Override: draw the frame. The base sets the viewport to the client area and clears
  /// colour (0.3, 0.5, 0.9, 0), depth and stencil.
  ///
  /// The buffers are swapped after it. An override that wants the base's clearing calls
  /// `GL3Application::render()` first.
  /// @failure An exception thrown here ends the run as one thrown by init() does (shutdown(),
  ///   the message box, exit code 1).
  /// @when Called by run(), once a frame after update(), with the context current, only while
  ///   the window is active; a scene does not call it.
  /// @since 0.1.0
  virtual void render();
  /// @brief Override: release what init() made, tolerating what was never made. The base does
  /// nothing.
  ///
  /// Delete the scene's own GL objects (programs, buffers, vertex arrays) and set their names
  /// back to 0; the textures of loadTexture() are the framework's, deleted after it.
  /// @failure An exception thrown here ends the run as one thrown by init() does; shutdown() is
  ///   then called a second time.
  /// @when Called by run(), once after the last frame, and also after a failed start (context
  ///   creation or init() threw), then possibly before init() ran or after it stopped halfway.
  ///   The context is current, except when its creation failed. A scene does not call it.
  /// @since 0.1.0
  virtual void shutdown();
  /// @brief Override: advance the scene by one frame and react to input. The base does nothing.
  ///
  /// Input (Keyboard, Mouse) has been snapshotted for this frame.
  /// @param elapsedTimeSec the smoothed frame time in seconds: the mean of the last 50 frame
  ///   times (of all of them during the first 50 frames), near zero in the first frame. A frame
  ///   that differs from that mean by a second or more (a stall, a time in the background) is
  ///   left out of it.
  /// @failure An exception thrown here ends the run as one thrown by init() does (shutdown(),
  ///   the message box, exit code 1).
  /// @when Called by run(), once a frame before render(), with the context current, only while
  ///   the window is active; a scene does not call it.
  /// @since 0.1.0
  virtual void update(float elapsedTimeSec);

  /// @brief Override: see each message of the window before the framework does, as a window
  /// procedure would, and take it or pass it on.
  ///
  /// The place for a library's message handler, such as Dear ImGui's
  /// `ImGui_ImplWin32_WndProcHandler`.
  ///
  /// @code
  /// bool windowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
  ///                    LRESULT* result) override {
  ///   if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
  ///     SetCursor(LoadCursorA(NULL, IDC_CROSS));
  ///     *result = TRUE;  // DefWindowProc would set the class's arrow again
  ///     return true;
  ///   }
  ///   return false;
  /// }
  /// @endcode
  ///
  /// A message the scene takes skips all of the framework's own handling (the mouse and
  /// keyboard state, the client size, the activation, the quit message of `WM_DESTROY`) and the
  /// default window procedure, and `*result` is what the window procedure returns for it. A
  /// message it passes on is handled exactly as it would be without the hook.
  ///
  /// It is called from the window's creation on, while createWindow() is still in
  /// `CreateWindowExA`, before init() and before the OpenGL context exists: `WM_NCCREATE` is the
  /// first message it sees (Windows sends `WM_GETMINMAXINFO` before it, when the window is not
  /// yet tied to the object; that one goes to the default window procedure unseen), then
  /// `WM_CREATE`, `WM_SIZE` and `WM_MOVE`; #m_hWnd is already set. It sees the last message,
  /// `WM_NCDESTROY`, after shutdown(). Taking `WM_NCCREATE` with the result `FALSE`, or
  /// `WM_CREATE` with -1, makes the window's creation fail; taking `WM_DESTROY` keeps the
  /// framework from ending the run.
  ///
  /// @param hwnd the window (#m_hWnd).
  /// @param msg the message (`WM_MOUSEMOVE`, `WM_CHAR`, ...).
  /// @param wParam the message's first parameter.
  /// @param lParam the message's second parameter.
  /// @param result where a scene that takes the message puts the window procedure's result;
  ///   never null, 0 until the scene writes it.
  /// @return true to take the message, false to pass it on to the framework. The base passes
  ///   every message on.
  /// @since 0.1.0
  virtual bool windowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

  /// @brief Closes the window and ends the run with the given exit code.
  ///
  /// Sets #m_exitCode and posts `WM_CLOSE`. The current frame still renders; the window is then
  /// destroyed, run() calls shutdown() and returns `exitCode`.
  /// @param exitCode what run() returns, and with it `WinMain` (the process's exit code)
  /// @when In update() or render(), where the window exists. Not before run(): there is no
  ///   window yet, and nothing is closed.
  /// @since 0.1.0
  void quit(int exitCode);

  /// @brief The OpenGL context the scene got: version, profile, flags, depth, stencil, samples
  /// and swap interval, read from the driver right after the context was made current.
  /// @return the description; all zero (swap interval -1) before run() has made the context,
  ///   i.e. valid from init() on.
  /// @when From init() on.
  /// @since 0.1.0
  const GLContextInfo& contextInfo() const;

  /// @brief Switches between the framed window and a borderless topmost window of the screen's
  /// size (the display mode stays as it is).
  ///
  /// #m_isFullScreen flips; #m_windowWidth and #m_windowHeight follow. Leaving full screen
  /// restores the window's styles, position and size as they were when it was entered. A
  /// full-screen window that loses the activation is minimised.
  /// @when In update() or render(), where the window exists; the window's size messages are
  ///   handled before it returns. run() calls it before the first frame when #m_startFullScreen
  ///   is set.
  /// @since 0.1.0
  void toggleFullScreen();

  /// @brief Builds a GLSL program from a vertex and a fragment shader file.
  ///
  /// Each file is read whole, as stored, and compiled; the two are linked. The shader objects
  /// are deleted before it returns (the program keeps them alive as long as it lives).
  /// @param vertexShaderPath the vertex shader's file, relative to the working directory (`/`
  ///   separates the parts on both builds)
  /// @param fragmentShaderPath the fragment shader's file, likewise; not opened when the vertex
  ///   shader fails
  /// @return the linked program's name, which the scene owns (`glDeleteProgram` in
  ///   shutdown()), or 0 on failure.
  /// @failure 0, and nothing thrown: the scene decides, usually by throwing the message from
  ///   init(). A shader that fails to compile leaves its message in getCompileLog(), a program
  ///   that fails to link in getLinkLog(); each message names the file(s) and ends with the
  ///   driver's log. A file that cannot be read (missing, a directory, no permission, held by
  ///   another program without sharing, not a regular file) or is larger than a GL source can be
  ///   (more than 2147483647 bytes) is not compiled: why it was not read stands in the message in
  ///   place of the driver's log. Each call clears both messages first.
  /// @when With the context current: in init() (or update(), render(), shutdown()).
  /// @since 0.1.0
  GLuint loadShaderProgram(const char* vertexShaderPath, const char* fragmentShaderPath);
  /// @brief The message of the last shader that failed to compile.
  ///
  /// @return "Error compiling GLSL vertex shader: '<path>'" (or fragment), an empty line,
  ///   "Shader info log:" and the driver's log (or why the file was not read); empty when the
  ///   last loadShaderProgram() call compiled both shaders.
  /// @when Any time; after loadShaderProgram() returned 0, to say what failed.
  /// @since 0.1.0
  std::string getCompileLog() const;
  /// @brief The message of the last program that failed to link.
  ///
  /// @return "Error linking GLSL shaders into a shader program.", the lines "GLSL vertex shader:
  ///   '<path>'" and "GLSL fragment shader: '<path>'", an empty line, "Program info log:" and
  ///   the driver's log; empty when the last loadShaderProgram() call did not fail to link.
  /// @when Any time; after loadShaderProgram() returned 0, to say what failed.
  /// @since 0.1.0
  std::string getLinkLog() const;
  /// @brief Decodes an image file (JPEG, PNG, BMP, GIF, TIFF or ICO) into a mipmapped,
  /// repeating, trilinear 2D texture, anisotropic as #m_requestedAnisotropy asks.
  ///
  /// Afterwards `GL_TEXTURE_2D` of the active texture unit is bound to 0. Each call makes a new
  /// texture, also for a file loaded before.
  /// @param path the image file, relative to the working directory (`/` separates the parts on
  ///   both builds)
  /// @return the record, owned by the application: do not delete it or its texture (the context
  ///   teardown deletes the texture; the record lives as long as the application object). Null
  ///   on failure.
  /// @failure Null, with no message left: the scene says what failed. So for a file that is
  ///   missing or not a regular file, cannot be decoded, claims a picture wider or taller than
  ///   the context's `GL_MAX_TEXTURE_SIZE`, or fails the framework's check of its structure
  ///   (segments past its end, more pixels than its data can encode).
  /// @when With the context current: in init() (or update(), render()).
  /// @since 0.1.0
  Texture2D* loadTexture(const char* path);

  /// @name The framework's own steps of run()
  /// run() calls these in order; a scene does not.
  /// @{

  /// @brief Registers the window class and creates the window, hidden, with the client size
  /// asked for before run(), centred.
  ///
  /// The class is #m_windowClass, the title #m_windowTitle; the client area is #m_windowWidth x
  /// #m_windowHeight as set before run(), half the screen in a dimension left 0. #m_hWnd,
  /// #m_windowWidth and #m_windowHeight are set.
  /// @return true when the window exists; false when the class could not be registered or the
  ///   window not created (the class is unregistered again)
  /// @when Called by run() first; a scene does not call it.
  /// @since 0.1.0
  bool createWindow();
  /// @brief The window class's procedure: routes each message to the object's handleMessage().
  ///
  /// The object travels as the window's creation parameter and is kept in its user data, so
  /// that the messages sent during creation already reach it; #m_hWnd is set on every message.
  /// @param hwnd the window
  /// @param msg the message
  /// @param wParam the message's first parameter
  /// @param lParam the message's second parameter
  /// @return handleMessage()'s result; `DefWindowProcA`'s for the messages that come before
  ///   the object is known (before `WM_NCCREATE`)
  /// @when Called by the system, on the window's thread; a scene does not call it.
  /// @since 0.1.0
  static LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /// @brief Handles one message of the window: input, size, activation, and the quit message
  /// with #m_exitCode when the window is destroyed.
  ///
  /// Every message is first given to the Mouse; `WM_CHAR` is recorded for the Keyboard;
  /// `WM_SIZE` updates #m_windowWidth and #m_windowHeight; `WM_ACTIVATE` sets #m_isActive and
  /// attaches or detaches the Mouse; `WM_DESTROY` posts `WM_QUIT` with #m_exitCode.
  /// @param hwnd the window
  /// @param msg the message
  /// @param wParam the message's first parameter
  /// @param lParam the message's second parameter
  /// @return 0 for `WM_DESTROY`; `DefWindowProcA`'s result for every other message, which it
  ///   also gets
  /// @when Called by staticWindowProc(); a scene does not call it.
  /// @since 0.1.0
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /// @brief Shows the window and runs frames until `WM_QUIT`.
  ///
  /// Switches to full screen first when #m_startFullScreen is set. Each turn drains the message
  /// queue; while the window is inactive it sleeps until a message comes; otherwise it makes
  /// one frame: the Mouse and Keyboard snapshots, the frame time, update(), render(), the
  /// buffer swap. There is no frame-rate limit.
  /// @return the code `WM_QUIT` carries: #m_exitCode as it was when the window was destroyed
  /// @when Called by run() after init(); a scene does not call it.
  /// @since 0.1.0
  int mainLoop();
  /// @brief Chooses the pixel format (as #m_requestedSamples asks), creates the OpenGL 3.x
  /// context and makes it current.
  ///
  /// The contexts asked for, in order: 3.2 core profile, forward-compatible; 3.1
  /// forward-compatible; 3.0 forward-compatible. Sets #m_hDC, #m_hRC and #m_maxAnisotropy, then
  /// applies #m_requestedSwapInterval and fills #m_contextInfo (describeGLContext()).
  /// @failure Throws a `std::runtime_error` saying what failed, and leaves what it made for
  ///   destroyGLContext(): "GetDC() failed.", "GetVersionEx() failed.", "SetPixelFormat()
  ///   failed.", "Required extension WGL_ARB_create_context is not supported.",
  ///   "wglCreateContextAttribsARB() failed for OpenGL 3 context." (no 3.x context at all) or
  ///   "wglMakeCurrent() failed for OpenGL 3 context.". run() shows it and returns 1.
  /// @when Called by run() after createWindow(); a scene does not call it.
  /// @since 0.1.0
  void createGLContext();
  /// @brief Applies #m_requestedSwapInterval to the current context and reads the context's
  /// description into #m_contextInfo; createGLContext() calls it last.
  /// @when Called by createGLContext(); a scene does not call it.
  /// @since 0.1.0
  void describeGLContext();
  /// @brief Deletes the loaded textures' names, releases the contexts and unregisters the
  /// window class.
  ///
  /// Tolerates a partial creation, and a second call; never throws.
  /// @when Called by run() after shutdown(), and after a failed start; a scene does not call
  ///   it.
  /// @since 0.1.0
  void destroyGLContext();
  /// @}

  // Fields, in the order the framework keeps them. A scene may set those marked "Set before
  // run()" in its constructor, sets m_exitCode through quit(), and reads the others.

  /// @brief Set before run(): the window's title. Default "Orlumen".
  /// @when Set in the scene's constructor; read by createWindow().
  /// @since 0.1.0
  const char* m_windowTitle;
  /// @brief The window; null until run() creates it.
  /// @when Read from init() on (set by createWindow()).
  /// @since 0.1.0
  HWND m_hWnd;
  /// @brief The program's module handle (`GetModuleHandleA(NULL)`).
  /// @when Read any time after construction.
  /// @since 0.1.0
  HINSTANCE m_hInstance;
  /// @brief The window's device context; set by context creation.
  /// @when Read from init() on; null before createGLContext() and after destroyGLContext().
  /// @since 0.1.0
  HDC m_hDC;
  /// @brief The OpenGL rendering context; set by context creation.
  /// @when Read from init() on; null before createGLContext() and after destroyGLContext().
  /// @since 0.1.0
  HGLRC m_hRC;
  /// @brief The client area's width in pixels, kept current; set before run(), the first client
  /// width wanted.
  ///
  /// The default 0 takes half the screen's width; the window is centred on the screen. The
  /// screen's width in full screen, 0 while the window is minimised.
  /// @when Set in the scene's constructor (before run()); read from init() on (for the viewport
  ///   and the aspect ratio, in render()).
  /// @since 0.1.0
  int m_windowWidth;
  /// @brief The client area's height in pixels, kept current; set before run(), the first client
  /// height wanted.
  ///
  /// The default 0 takes half the screen's height. The screen's height in full screen, 0 while
  /// the window is minimised.
  /// @when Set in the scene's constructor (before run()); read from init() on (for the viewport
  ///   and the aspect ratio, in render()).
  /// @since 0.1.0
  int m_windowHeight;
  /// @brief The code run() returns when the window is destroyed; quit() sets it. Default 0.
  /// @when Set through quit(), in update() or render().
  /// @since 0.1.0
  int m_exitCode;
  /// @brief Set before run(): multisampling wanted for the window: 0 none (the default), -1 the
  /// best the driver offers, n > 0 a format with n samples.
  ///
  /// Where none matches, the ordinary pixel format is used, and the run goes on without
  /// multisampling.
  /// @when Set in the scene's constructor; read by createGLContext().
  /// @since 0.1.0
  int m_requestedSamples;
  /// @brief The largest anisotropic filtering degree the driver supports, filled in by context
  /// creation; 1 where anisotropic filtering is not supported.
  /// @when Read from init() on.
  /// @since 0.1.0
  int m_maxAnisotropy;
  /// @brief Set before run(): anisotropic filtering degree for textures loaded afterwards: 1
  /// off (the default), n > 1 up to #m_maxAnisotropy, -1 the most the driver offers.
  ///
  /// Any other value, and any value where the driver offers none, leaves it off.
  /// @when Set in the scene's constructor (or before a loadTexture() call); read by
  ///   loadTexture().
  /// @since 0.1.0
  int m_requestedAnisotropy;
  /// @brief The extended window style saved on entering full screen.
  /// @when Kept by toggleFullScreen(); a scene does not change it.
  /// @since 0.1.0
  LONG m_savedExStyle;
  /// @brief The window style saved on entering full screen.
  /// @when Kept by toggleFullScreen(); a scene does not change it.
  /// @since 0.1.0
  LONG m_savedStyle;
  /// @brief True while the window is in full-screen mode.
  ///
  /// It stays true while a full-screen window is minimised in the background.
  /// @when Read any time; toggleFullScreen() changes it.
  /// @since 0.1.0
  bool m_isFullScreen;
  /// @brief True while the window is the active window; frames run only then.
  /// @when Read any time; the window's activation messages change it.
  /// @since 0.1.0
  bool m_isActive;
  /// @brief Set before run(): true switches to full screen when the frame loop starts. Default
  /// false.
  /// @when Set in the scene's constructor; read by mainLoop().
  /// @since 0.1.0
  bool m_startFullScreen;
  /// @brief Set before run(): the swap interval wanted: 1 makes each buffer swap wait for a
  /// vertical blank (vsync), 0 makes none wait, n > 1 waits for n; the default -1 leaves the
  /// driver's own setting.
  ///
  /// Applied through `WGL_EXT_swap_control` once the context is current (natively over
  /// `GLX_EXT_swap_control` or `GLX_MESA_swap_control`). A driver without it, or one that
  /// refuses the value, leaves its own setting and the run goes on; contextInfo() tells what is
  /// in effect. Where the X server's GLX can wait for no vertical blank at all (Mesa's software
  /// renderer on Xvfb), both Wine and the native platform keep the interval and read it back,
  /// and frames are not held back.
  /// @when Set in the scene's constructor, before run().
  /// @since 0.1.0
  int m_requestedSwapInterval;
  /// @brief What contextInfo() returns; filled by context creation.
  /// @when Read through contextInfo(); a scene does not write it.
  /// @since 0.1.0
  GLContextInfo m_contextInfo;
  /// @brief The window's rectangle (screen coordinates, frame included) saved on entering full
  /// screen.
  /// @when Kept by toggleFullScreen(); a scene does not change it.
  /// @since 0.1.0
  RECT m_savedWindowRect;
  /// @brief The window class run() registers ("GL3ApplicationWindowClass").
  ///
  /// Filled in by the constructor: own device context, redrawn on resizing, staticWindowProc()
  /// as its procedure, the system's application icon and arrow cursor, no background brush.
  /// @when Read any time; registered by createWindow(), unregistered by destroyGLContext().
  /// @since 0.1.0
  WNDCLASSEXA m_windowClass;
  /// @brief What getCompileLog() returns.
  /// @when Written by loadShaderProgram(); read through getCompileLog().
  /// @since 0.1.0
  std::string m_compileLog;
  /// @brief What getLinkLog() returns.
  /// @when Written by loadShaderProgram(); read through getLinkLog().
  /// @since 0.1.0
  std::string m_linkLog;
  /// @brief Every texture loaded through loadTexture(); their names are deleted with the
  /// context.
  /// @when Appended to by loadTexture(); read any time. A scene does not change it.
  /// @since 0.1.0
  std::vector<std::shared_ptr<Texture2D>> m_textures;
};
