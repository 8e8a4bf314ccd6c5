/*
 * Gives the application's window its OpenGL context and takes it away again. Creation runs in a
 * fixed order: device context, pixel format, extension checks, context, make current; the later
 * steps rest on the earlier ones. A failed step throws std::runtime_error and leaves in m_hDC and
 * m_hRC what was obtained so far. Destruction tests these same members, so it releases only what
 * is there.
 */
#include <stdexcept>

#include "app/GL3Application.h"
#include "gl/GLContextAttributes.h"
#include "gl/WGL_ARB_create_context.h"
#include "gl/WGL_ARB_multisample.h"
#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"

void GL3Application::createGLContext() {
  m_hDC = GetDC(m_hWnd);
  if (!m_hDC) throw std::runtime_error("GetDC() failed.");

  PIXELFORMATDESCRIPTOR pfd = PIXELFORMATDESCRIPTOR();
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;

  OSVERSIONINFOA osVersion = OSVERSIONINFOA();
  osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  // Deprecated since Windows 8.1, which reports at most 6.2 to a program whose manifest names no
  // newer version: still the right answer to the one question asked here, Vista or later.
#if defined(__GNUC__) || defined(__clang__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#elif defined(_MSC_VER)
#  pragma warning(push)
#  pragma warning(disable : 4996)
#endif
  if (!GetVersionExA(&osVersion)) throw std::runtime_error("GetVersionEx() failed.");
#if defined(__GNUC__) || defined(__clang__)
#  pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#  pragma warning(pop)
#endif
  // From Vista on, a pixel format without this flag turns desktop composition off.
  if (osVersion.dwMajorVersion >= 6) pfd.dwFlags |= PFD_SUPPORT_COMPOSITION;

  // 0 stands for no format yet. A request of 0 samples takes the plain format, -1 the best
  // multisample format, and another value, such as 4, that count. The multisample functions leave
  // 0 when nothing matches, and the plain choice below then steps in.
  int pixelFormat = 0;
  if (m_requestedSamples == 0)
    pixelFormat = ChoosePixelFormat(m_hDC, &pfd);
  else if (m_requestedSamples == -1)
    chooseBestMultisamplePixelFormat(pixelFormat);
  else
    chooseMultisamplePixelFormat(m_requestedSamples, pixelFormat);
  if (pixelFormat == 0) pixelFormat = ChoosePixelFormat(m_hDC, &pfd);

  // Windows lets a window's pixel format be set only once, so the choice must be final here; that
  // is why the multisample search runs on a dummy window.
  if (!SetPixelFormat(m_hDC, pixelFormat, &pfd))
    throw std::runtime_error("SetPixelFormat() failed.");

  if (!isExtensionSupported("WGL_ARB_create_context"))
    throw std::runtime_error("Required extension WGL_ARB_create_context is not supported.");
  // Kept in a variable because the limit itself can be read only once the new context is current,
  // further down.
  bool hasAnisotropicFiltering = isExtensionSupported("GL_EXT_texture_filter_anisotropic");
  if (!hasAnisotropicFiltering) m_maxAnisotropy = 1;

  // Stops at the first request the driver grants: if 3.2 core is refused and 3.1 granted, 3.0 is
  // not tried.
  for (const int* attributes : kGLContextAttributeLists) {
    m_hRC = wglCreateContextAttribsARB(m_hDC, NULL, attributes);
    if (m_hRC) break;
  }
  if (!m_hRC) throw std::runtime_error("wglCreateContextAttribsARB() failed for OpenGL 3 context.");

  if (!wglMakeCurrent(m_hDC, m_hRC))
    throw std::runtime_error("wglMakeCurrent() failed for OpenGL 3 context.");

  if (hasAnisotropicFiltering) glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);

  // Comes last, since its queries need the context to be current.
  describeGLContext();
}

void GL3Application::destroyGLContext() {
  // Before the context goes: glDeleteTextures needs it current.
  for (const std::shared_ptr<Texture2D>& texture : m_textures)
    glDeleteTextures(1, &texture->textureName);

  if (m_hDC) {
    // The context is unbound before it is deleted, and goes before the device context it was made
    // on.
    if (m_hRC) {
      wglMakeCurrent(m_hDC, NULL);
      wglDeleteContext(m_hRC);
      m_hRC = NULL;
    }
    ReleaseDC(m_hWnd, m_hDC);
    m_hDC = NULL;
  }
  UnregisterClassA(m_windowClass.lpszClassName, m_hInstance);
}
