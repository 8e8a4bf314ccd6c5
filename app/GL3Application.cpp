#include "app/GL3Application.h"

#include <cstdlib>
#include <exception>

#include "platform/gdiplus.h"
#include "resources/Texture2D.h"

namespace {

const char kWindowFailureMessage[] = "Unable to create the application window.";

}  // namespace

GL3Application::GL3Application()
    : m_windowTitle("Orlumen"),
      m_hWnd(NULL),
      m_hInstance(GetModuleHandleA(NULL)),
      m_hDC(NULL),
      m_hRC(NULL),
      m_windowWidth(0),
      m_windowHeight(0),
      m_exitCode(0),
      m_requestedSamples(0),
      m_maxAnisotropy(1),
      m_requestedAnisotropy(1),
      m_savedExStyle(0),
      m_savedStyle(0),
      m_isFullScreen(false),
      m_isActive(false),
      m_startFullScreen(false),
      m_requestedSwapInterval(-1),
      m_contextInfo(),
      m_savedWindowRect(),
      m_windowClass() {
  m_windowClass.cbSize = sizeof(WNDCLASSEXA);
  m_windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  m_windowClass.lpfnWndProc = staticWindowProc;
  m_windowClass.cbClsExtra = 0;
  m_windowClass.cbWndExtra = 0;
  m_windowClass.hInstance = m_hInstance;
  m_windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  m_windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
  m_windowClass.hbrBackground = NULL;
  m_windowClass.lpszMenuName = NULL;
  m_windowClass.lpszClassName = "GL3ApplicationWindowClass";
  m_windowClass.hIconSm = NULL;
}

// run has released the window and both contexts; only the members are left.
GL3Application::~GL3Application() {}

int GL3Application::run() {
  // The texture loader decodes through GDI+; it stays up until after the context is gone.
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = NULL;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  ULONG_PTR token = 0;
  GdiplusStartup(&token, &input, NULL);

  int result = 0;
  try {
    if (createWindow()) {
      try {
        createGLContext();
        init(__argc, __argv);
        result = mainLoop();
        shutdown();
        destroyGLContext();
      } catch (...) {
        shutdown();
        throw;
      }
    } else {
      // Nothing was made that needs undoing, but a program that never showed its window has
      // failed, and says so like every other failure to start.
      MessageBoxA(NULL, kWindowFailureMessage, "GL3Application Unhandled Exception", MB_ICONERROR);
      result = 1;
    }
  } catch (const std::exception& e) {
    destroyGLContext();
    MessageBoxA(NULL, e.what(), "GL3Application Unhandled Exception", MB_ICONERROR);
    result = 1;
  }

  GdiplusShutdown(token);
  return result;
}

void GL3Application::init(int, char**) {}

const GLContextInfo& GL3Application::contextInfo() const { return m_contextInfo; }

void GL3Application::render() {
  glViewport(0, 0, m_windowWidth, m_windowHeight);
  glClearColor(0.3f, 0.5f, 0.9f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GL3Application::shutdown() {}

void GL3Application::update(float) {}

bool GL3Application::windowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

// The window closes through the default handling; WM_DESTROY then posts the quit message with
// m_exitCode.
void GL3Application::quit(int exitCode) {
  m_exitCode = exitCode;
  PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}
