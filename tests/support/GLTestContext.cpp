#include "tests/support/GLTestContext.h"

namespace {

const char kWindowClass[] = "OrlumenGLTestWindow";

constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
constexpr int WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB = 0x0002;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x0001;

typedef HGLRC(WINAPI* CreateContextAttribs)(HDC hdc, HGLRC share, const int* attributes);

}  // namespace

const char* toString(GLContextKind kind) {
  switch (kind) {
    case GLContextKind::Core32:
      return "Core32";
    case GLContextKind::ForwardCompatible31:
      return "ForwardCompatible31";
    case GLContextKind::ForwardCompatible30:
      return "ForwardCompatible30";
  }
  return "?";
}

GLTestContext::GLTestContext(GLContextKind kind, int width, int height) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExA(&windowClass);  // already registered by an earlier fixture: fine

  m_hWnd = CreateWindowExA(0, kWindowClass, "Orlumen test", WS_OVERLAPPEDWINDOW, 0, 0, width,
                           height, nullptr, nullptr, instance, nullptr);
  if (m_hWnd == nullptr) {
    m_error = "CreateWindowExA failed";
    return;
  }
  m_hDC = GetDC(m_hWnd);

  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 8;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(m_hDC, &pfd);
  if (format == 0 || !SetPixelFormat(m_hDC, format, &pfd)) {
    m_error = "no pixel format";
    return;
  }

  const HGLRC legacy = wglCreateContext(m_hDC);
  if (legacy == nullptr || !wglMakeCurrent(m_hDC, legacy)) {
    m_error = "wglCreateContext failed";
    return;
  }
  const CreateContextAttribs create = proc<CreateContextAttribs>("wglCreateContextAttribsARB");

  int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                      3,
                      WGL_CONTEXT_MINOR_VERSION_ARB,
                      2,
                      WGL_CONTEXT_FLAGS_ARB,
                      WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
                      WGL_CONTEXT_PROFILE_MASK_ARB,
                      WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                      0};
  if (kind != GLContextKind::Core32) {
    attributes[3] = kind == GLContextKind::ForwardCompatible31 ? 1 : 0;
    attributes[6] = 0;  // no profile
  }
  if (create != nullptr) m_hRC = create(m_hDC, nullptr, attributes);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (m_hRC == nullptr || !wglMakeCurrent(m_hDC, m_hRC)) {
    m_error = std::string("no OpenGL context of kind ") + toString(kind);
    return;
  }
}

GLTestContext::~GLTestContext() {
  if (m_hRC != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
  }
  if (m_hDC != nullptr) ReleaseDC(m_hWnd, m_hDC);
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

OffscreenTarget::OffscreenTarget(int width, int height) {
  const auto genFramebuffers = GLTestContext::proc<testgl::GenObjects>("glGenFramebuffers");
  const auto bindFramebuffer = GLTestContext::proc<testgl::BindObject>("glBindFramebuffer");
  const auto genRenderbuffers = GLTestContext::proc<testgl::GenObjects>("glGenRenderbuffers");
  const auto bindRenderbuffer = GLTestContext::proc<testgl::BindObject>("glBindRenderbuffer");
  const auto storage = GLTestContext::proc<testgl::RenderbufferStorage>("glRenderbufferStorage");
  const auto attach =
      GLTestContext::proc<testgl::FramebufferRenderbuffer>("glFramebufferRenderbuffer");

  genFramebuffers(1, &m_framebuffer);
  bindFramebuffer(testgl::FRAMEBUFFER, m_framebuffer);
  genRenderbuffers(2, m_renderbuffers);
  bindRenderbuffer(testgl::RENDERBUFFER, m_renderbuffers[0]);
  storage(testgl::RENDERBUFFER, GL_RGBA8, width, height);
  attach(testgl::FRAMEBUFFER, testgl::COLOR_ATTACHMENT0, testgl::RENDERBUFFER, m_renderbuffers[0]);
  bindRenderbuffer(testgl::RENDERBUFFER, m_renderbuffers[1]);
  storage(testgl::RENDERBUFFER, testgl::DEPTH24_STENCIL8, width, height);
  attach(testgl::FRAMEBUFFER, testgl::DEPTH_STENCIL_ATTACHMENT, testgl::RENDERBUFFER,
         m_renderbuffers[1]);
  bindRenderbuffer(testgl::RENDERBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
  GLTestContext::proc<testgl::BindObject>("glBindFramebuffer")(testgl::FRAMEBUFFER, 0);
  GLTestContext::proc<testgl::DeleteObjects>("glDeleteFramebuffers")(1, &m_framebuffer);
  GLTestContext::proc<testgl::DeleteObjects>("glDeleteRenderbuffers")(2, m_renderbuffers);
}

bool OffscreenTarget::complete() const {
  return GLTestContext::proc<testgl::CheckFramebufferStatus>("glCheckFramebufferStatus")(
             testgl::FRAMEBUFFER) == testgl::FRAMEBUFFER_COMPLETE;
}

void OffscreenTarget::readPixel(int x, int y, unsigned char rgba[4]) const {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
