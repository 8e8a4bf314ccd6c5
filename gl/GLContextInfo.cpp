// What the scene got: the swap interval it asked for applied, and the context described as the
// driver reports it.
#include "app/GL3Application.h"
#include "gl/GLFunctions.h"
#include "gl/WGL_EXT_swap_control.h"

namespace {

// The size of one buffer of the window (the default framebuffer), 0 where it has none.
int defaultBufferBits(GLenum buffer, GLenum sizeName) {
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type == GL_NONE) return 0;
  GLint bits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, buffer, sizeName, &bits);
  return bits;
}

}  // namespace

void GL3Application::describeGLContext() {
  const bool swapControl = isExtensionSupported("WGL_EXT_swap_control");
  if (swapControl && m_requestedSwapInterval >= 0) wglSwapIntervalEXT(m_requestedSwapInterval);

  GLContextInfo info;
  glGetIntegerv(GL_MAJOR_VERSION, &info.majorVersion);
  glGetIntegerv(GL_MINOR_VERSION, &info.minorVersion);
  // Profiles came with 3.2: a 3.0 or 3.1 context has none, and the query is an error there.
  if (info.majorVersion > 3 || (info.majorVersion == 3 && info.minorVersion >= 2))
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &info.profileMask);
  glGetIntegerv(GL_CONTEXT_FLAGS, &info.flags);
  info.depthBits = defaultBufferBits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  info.stencilBits = defaultBufferBits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  glGetIntegerv(GL_SAMPLES, &info.samples);
  info.swapInterval = swapControl ? wglGetSwapIntervalEXT() : -1;
  // The scene's first glGetError must not report the framework's queries. GL keeps one flag
  // per kind of error, and core OpenGL has eight kinds.
  for (int kind = 0; kind < 8 && glGetError() != GL_NO_ERROR; ++kind) {
  }
  m_contextInfo = info;
}
