/// @file
/// GL3Application, the framework's base class: a scene derives from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../platform/win32.h"

struct Texture2D;

/// @brief The OpenGL context a scene got, as the driver reports it once the context is current:
/// GL3Application::contextInfo().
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
  int majorVersion = 0;  ///< `GL_MAJOR_VERSION`, e.g. 4
  int minorVersion = 0;  ///< `GL_MINOR_VERSION`, e.g. 5
  /// `GL_CONTEXT_PROFILE_MASK`: `GL_CONTEXT_CORE_PROFILE_BIT` (1) for a core context,
  /// `GL_CONTEXT_COMPATIBILITY_PROFILE_BIT` (2) for a compatibility one, 0 for a 3.0 or 3.1
  /// context, which has no profiles.
  int profileMask = 0;
  /// `GL_CONTEXT_FLAGS`: `GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT` (1) set for the framework's
  /// forward-compatible contexts; `GL_CONTEXT_FLAG_DEBUG_BIT` (2) is never asked for.
  int flags = 0;
  int depthBits = 0;    ///< bits of the window's depth buffer (0: none)
  int stencilBits = 0;  ///< bits of the window's stencil buffer (0: none)
  int samples = 0;      ///< `GL_SAMPLES`: samples per pixel of the window (0: not multisampled)
  /// The swap interval in effect, read back from the driver (`wglGetSwapIntervalEXT`): 1 when
  /// each buffer swap waits for a vertical blank, 0 when none does; -1 where the driver has no
  /// `WGL_EXT_swap_control` and cannot tell.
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

/// The framework's base class. It owns the window, its device context, the OpenGL 3.x context and
/// the loaded textures, and runs the whole life cycle in run().
///
/// A scene derives one class from it, overrides init(), update(), render() and shutdown() (each
/// does nothing but render() by default), may set the request fields (#m_windowTitle,
/// #m_windowWidth, #m_windowHeight, #m_requestedSamples, #m_requestedSwapInterval,
/// #m_startFullScreen, #m_requestedAnisotropy) in its constructor, and the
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
/// OpenGL context is current.
class GL3Application {
 public:
  /// Fills in the defaults and the window-class description; creates no window and starts
  /// nothing.
  GL3Application();
  /// Releases the loaded texture records. The window and the contexts are gone already: run()
  /// has torn them down.
  virtual ~GL3Application();

  GL3Application(const GL3Application&) = delete;
  GL3Application& operator=(const GL3Application&) = delete;

  /// Runs the life cycle: starts the image decoder, creates the window (hidden) and the OpenGL
  /// context, calls init(), runs frames (update(), then render(), then the buffer swap) until
  /// the window is closed, calls shutdown(), tears the context and the window class down.
  ///
  /// A `std::exception` thrown by context creation, init(), a frame or shutdown() ends the run:
  /// shutdown() is called (also when init() never ran), the context is torn down and the
  /// exception's text is shown in a message box captioned "GL3Application Unhandled Exception".
  /// Call it once per object.
  ///
  /// @return the process exit code: #m_exitCode as it was when the window was destroyed; 1 after
  ///   a reported failure (a window that could not be made among them).
  int run();

 protected:
  /// Called once, after the OpenGL context is current and before the first frame, with the
  /// process's argument count and vector. Load shaders and textures here; throw a
  /// `std::runtime_error` whose text is the message for the user to fail the start. The base
  /// does nothing.
  virtual void init(int argc, char** argv);
  /// Called once a frame after update(); the buffers are swapped after it. The base sets the
  /// viewport to the client area and clears colour (0.3, 0.5, 0.9, 0), depth and stencil.
  virtual void render();
  /// Called once after the last frame, and also after a failed start (context creation or init()
  /// threw), before the context is torn down: release what init() made, tolerating what was
  /// never made. The base does nothing.
  virtual void shutdown();
  /// Called once a frame, before render(), with the smoothed frame time in seconds. Input
  /// (Keyboard, Mouse) has been snapshotted for this frame. The base does nothing.
  virtual void update(float elapsedTimeSec);

  /// Closes the window and ends the run with the given exit code: sets #m_exitCode and posts
  /// `WM_CLOSE`. The current frame still renders; run() then calls shutdown() and returns
  /// exitCode.
  void quit(int exitCode);

  /// @brief The OpenGL context the scene got: version, profile, flags, depth, stencil, samples
  /// and swap interval, read from the driver right after the context was made current.
  /// @return the description; all zero (swap interval -1) before run() has made the context,
  ///   i.e. valid from init() on.
  /// @since 0.1.0
  const GLContextInfo& contextInfo() const;

  /// Switches between the framed window and a borderless topmost window of the screen's size
  /// (the display mode stays as it is). #m_windowWidth and #m_windowHeight follow.
  void toggleFullScreen();

  /// Builds a GLSL program from a vertex and a fragment shader file, paths relative to the
  /// working directory.
  ///
  /// @return the program's name, or 0 on failure. A shader that fails to compile (a missing or
  ///   unreadable file among them: it reads as empty) leaves its message in getCompileLog(), a
  ///   program that fails to link in getLinkLog(); each message names the file(s) and ends with
  ///   the driver's log. Nothing is thrown; the scene decides.
  GLuint loadShaderProgram(const char* vertexShaderPath, const char* fragmentShaderPath);
  /// The message of the last shader that failed to compile:
  /// "Error compiling GLSL vertex shader: '<path>'" (or fragment), an empty line,
  /// "Shader info log:" and the driver's log. Empty while none failed.
  std::string getCompileLog() const;
  /// The message of the last program that failed to link:
  /// "Error linking GLSL shaders into a shader program.", the two shader paths, an empty line,
  /// "Program info log:" and the driver's log. Empty while none failed.
  std::string getLinkLog() const;
  /// Decodes an image file (JPEG, PNG or BMP; path relative to the working directory) into a
  /// mipmapped, repeating, trilinear 2D texture, anisotropic as #m_requestedAnisotropy asks.
  ///
  /// @return the record, owned by the application (its texture is deleted with the context), or
  ///   null when the file is missing, cannot be decoded or fails the framework's check of its
  ///   structure. No message is left: the scene says what failed.
  Texture2D* loadTexture(const char* path);

  /// @name The framework's own steps of run()
  /// run() calls these in order; a scene does not.
  /// @{

  /// Registers the window class from #m_windowClass and creates the window, hidden, with a
  /// client area of #m_windowWidth x #m_windowHeight as set before run() (half the screen in a
  /// dimension left 0), centred. False when either fails.
  bool createWindow();
  /// The window class's procedure: routes each message to the object's handleMessage().
  static LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /// Handles one message of the window: input, size, activation, and the quit message with
  /// #m_exitCode when the window is destroyed.
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /// Shows the window and runs frames until `WM_QUIT`; returns its code.
  int mainLoop();
  /// Chooses the pixel format (as #m_requestedSamples asks), creates the OpenGL 3.x context and
  /// makes it current, applies #m_requestedSwapInterval and fills #m_contextInfo. Throws a
  /// `std::runtime_error` saying what failed.
  void createGLContext();
  /// @brief Applies #m_requestedSwapInterval to the current context and reads the context's
  /// description into #m_contextInfo; createGLContext() calls it last.
  /// @since 0.1.0
  void describeGLContext();
  /// Deletes the loaded textures' names, releases the contexts and unregisters the window class;
  /// tolerates a partial creation.
  void destroyGLContext();
  /// @}

  // Fields, in the order the framework keeps them. A scene may set those marked "Set before
  // run()" in its constructor, sets m_exitCode through quit(), and reads the others.

  /// Set before run(): the window's title. Default "Orlumen".
  const char* m_windowTitle;
  /// The window; null until run() creates it.
  HWND m_hWnd;
  /// The program's module handle.
  HINSTANCE m_hInstance;
  /// The window's device context; set by context creation.
  HDC m_hDC;
  /// The OpenGL rendering context; set by context creation.
  HGLRC m_hRC;
  /// The client area's width in pixels, kept current. Set before run(): the first client width
  /// wanted (the default 0 takes half the screen's width); the window is centred on the screen.
  int m_windowWidth;
  /// The client area's height in pixels, kept current. Set before run(): the first client
  /// height wanted (the default 0 takes half the screen's height).
  int m_windowHeight;
  /// The code run() returns when the window is destroyed; quit() sets it. Default 0.
  int m_exitCode;
  /// Set before run(): multisampling wanted for the window: 0 none (the default), -1 the best the
  /// driver offers, n > 0 a format with n samples. Where none matches, the ordinary pixel format is
  /// used.
  int m_requestedSamples;
  /// The largest anisotropic filtering degree the driver supports, filled in by context creation;
  /// 1 where anisotropic filtering is not supported.
  int m_maxAnisotropy;
  /// Set before run(): anisotropic filtering degree for textures loaded afterwards: 1 off (the
  /// default), n > 1 up to #m_maxAnisotropy, -1 the most the driver offers.
  int m_requestedAnisotropy;
  /// The extended window style saved on entering full screen.
  LONG m_savedExStyle;
  /// The window style saved on entering full screen.
  LONG m_savedStyle;
  /// True while the window is in full-screen mode.
  bool m_isFullScreen;
  /// True while the window is the active window; frames run only then.
  bool m_isActive;
  /// Set before run(): true switches to full screen when the frame loop starts. Default false.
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
  /// @since 0.1.0
  int m_requestedSwapInterval;
  /// @brief What contextInfo() returns; filled by context creation.
  /// @since 0.1.0
  GLContextInfo m_contextInfo;
  /// The window's rectangle (screen coordinates, frame included) saved on entering full screen.
  RECT m_savedWindowRect;
  /// The window class run() registers ("GL3ApplicationWindowClass").
  WNDCLASSEXA m_windowClass;
  /// What getCompileLog() returns.
  std::string m_compileLog;
  /// What getLinkLog() returns.
  std::string m_linkLog;
  /// Every texture loaded through loadTexture(); their names are deleted with the context.
  std::vector<std::shared_ptr<Texture2D>> m_textures;
};
