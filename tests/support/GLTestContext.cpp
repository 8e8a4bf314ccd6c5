/*
 * Sets up a real OpenGL context on a test window, and an offscreen framebuffer to draw into and
 * read pixels back from. The GLTestContext constructor picks a pixel format, makes a legacy
 * context current to look up wglCreateContextAttribsARB, then replaces it with a context of the
 * requested kind; a step that fails leaves its reason in m_error. OffscreenTarget looks its GL
 * functions up through getProcAddress, so a context has to be current from its construction to its
 * destruction.
 */
#include "tests/support/GLTestContext.h"

#include "gl/GLContextAttributes.h"

namespace {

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

GLTestContext::GLTestContext(GLContextKind kind) {
  if (m_window.hwnd == nullptr) {
    m_error = "CreateWindowExA failed";
    return;
  }
  if (!m_window.setOrdinaryPixelFormat()) {
    m_error = "no pixel format";
    return;
  }
  // wglCreateContextAttribsARB is handed out only under a current context.
  if (!m_window.makeLegacyContextCurrent()) {
    m_error = "wglCreateContext failed";
    return;
  }
  const auto create = getProcAddress<CreateContextAttribs>("wglCreateContextAttribsARB");
  // The kind serves as an index, so GLContextKind and kGLContextAttributeLists must keep the same
  // order.
  if (create != nullptr)
    m_hRC = create(m_window.dc, nullptr, kGLContextAttributeLists[static_cast<int>(kind)]);
  // The legacy context was needed only to get at the entry point, so it goes before the requested
  // one is made current.
  m_window.deleteContext();
  if (m_hRC == nullptr || !wglMakeCurrent(m_window.dc, m_hRC))
    m_error = std::string("no OpenGL context of kind ") + toString(kind);
}

GLTestContext::~GLTestContext() {
  // Also covers a context that was created but could not be made current.
  if (m_hRC != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(m_hRC);
  }
}

OffscreenTarget::OffscreenTarget(int width, int height) {
  const auto genFramebuffers = getProcAddress<testgl::GenObjects>("glGenFramebuffers");
  const auto bindFramebuffer = getProcAddress<testgl::BindObject>("glBindFramebuffer");
  const auto genRenderbuffers = getProcAddress<testgl::GenObjects>("glGenRenderbuffers");
  const auto bindRenderbuffer = getProcAddress<testgl::BindObject>("glBindRenderbuffer");
  const auto storage = getProcAddress<testgl::RenderbufferStorage>("glRenderbufferStorage");
  const auto attach = getProcAddress<testgl::FramebufferRenderbuffer>("glFramebufferRenderbuffer");

  genFramebuffers(1, &m_framebuffer);
  bindFramebuffer(testgl::FRAMEBUFFER, m_framebuffer);
  genRenderbuffers(2, m_renderbuffers);
  // The storage and attach calls work on bound objects, so each renderbuffer is bound before its
  // own pair of calls.
  bindRenderbuffer(testgl::RENDERBUFFER, m_renderbuffers[0]);
  storage(testgl::RENDERBUFFER, GL_RGBA8, width, height);
  attach(testgl::FRAMEBUFFER, testgl::COLOR_ATTACHMENT0, testgl::RENDERBUFFER, m_renderbuffers[0]);
  bindRenderbuffer(testgl::RENDERBUFFER, m_renderbuffers[1]);
  storage(testgl::RENDERBUFFER, testgl::DEPTH24_STENCIL8, width, height);
  attach(testgl::FRAMEBUFFER, testgl::DEPTH_STENCIL_ATTACHMENT, testgl::RENDERBUFFER,
         m_renderbuffers[1]);
  // The framebuffer itself stays bound, so that drawing, complete and readPixel work on it.
  bindRenderbuffer(testgl::RENDERBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
  getProcAddress<testgl::BindObject>("glBindFramebuffer")(testgl::FRAMEBUFFER, 0);
  getProcAddress<testgl::DeleteObjects>("glDeleteFramebuffers")(1, &m_framebuffer);
  getProcAddress<testgl::DeleteObjects>("glDeleteRenderbuffers")(2, m_renderbuffers);
}

bool OffscreenTarget::complete() const {
  return getProcAddress<testgl::CheckFramebufferStatus>("glCheckFramebufferStatus")(
             testgl::FRAMEBUFFER) == testgl::FRAMEBUFFER_COMPLETE;
}

// Writes 4 bytes to rgba from the framebuffer bound for reading; y counts from the bottom row, as
// usual in OpenGL.
void OffscreenTarget::readPixel(int x, int y, unsigned char rgba[4]) const {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
