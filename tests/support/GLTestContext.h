// A hidden window with an OpenGL 3.x context current on the calling thread, made with WGL
// directly, so that tests of the resource loaders and the scene need none of the framework's
// context code. Also the few later GL entry points only tests use.
#pragma once

#include <ostream>
#include <string>

#include "gl/EntryPoint.h"
#include "gl/GLFunctions.h"
#include "tests/support/TestWindow.h"

// The attribute lists the framework tries (kGLContextAttributeLists), strongest first.
enum class GLContextKind { Core32, ForwardCompatible31, ForwardCompatible30 };
const char* toString(GLContextKind kind);
inline std::ostream& operator<<(std::ostream& out, GLContextKind kind) {
  return out << toString(kind);
}

class GLTestContext {
 public:
  explicit GLTestContext(GLContextKind kind = GLContextKind::Core32);
  ~GLTestContext();

  GLTestContext(const GLTestContext&) = delete;
  GLTestContext& operator=(const GLTestContext&) = delete;

  // Empty when the context is current; otherwise what failed.
  const std::string& error() const { return m_error; }

 private:
  TestWindow m_window;
  HGLRC m_hRC = nullptr;
  std::string m_error;
};

// Later entry points and constants the tests read state back with (the program itself never
// needs them).
namespace testgl {
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum RENDERBUFFER = 0x8D41;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum DEPTH24_STENCIL8 = 0x88F0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum VERTEX_ATTRIB_ARRAY_ENABLED = 0x8622;
constexpr GLenum VERTEX_ATTRIB_ARRAY_SIZE = 0x8623;
constexpr GLenum VERTEX_ATTRIB_ARRAY_STRIDE = 0x8624;
constexpr GLenum VERTEX_ATTRIB_ARRAY_TYPE = 0x8625;
constexpr GLenum VERTEX_ATTRIB_ARRAY_NORMALIZED = 0x886A;
constexpr GLenum VERTEX_ATTRIB_ARRAY_BUFFER_BINDING = 0x889F;
constexpr GLenum VERTEX_ATTRIB_ARRAY_POINTER = 0x8645;
constexpr GLenum SHADER_SOURCE_LENGTH = 0x8B88;

typedef void(APIENTRY* GetBufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size,
                                         void* data);
typedef void(APIENTRY* GetBufferParameteriv)(GLenum target, GLenum name, GLint* value);
typedef void(APIENTRY* GetVertexAttribiv)(GLuint index, GLenum name, GLint* value);
typedef void(APIENTRY* GetVertexAttribPointerv)(GLuint index, GLenum name, void** pointer);
typedef void(APIENTRY* GetUniformfv)(GLuint program, GLint location, GLfloat* value);
typedef void(APIENTRY* GetUniformiv)(GLuint program, GLint location, GLint* value);
typedef void(APIENTRY* GetAttachedShaders)(GLuint program, GLsizei maxCount, GLsizei* count,
                                           GLuint* shaders);
typedef void(APIENTRY* GetShaderSource)(GLuint shader, GLsizei bufSize, GLsizei* length,
                                        GLchar* source);
typedef GLboolean(APIENTRY* IsObject)(GLuint name);
typedef void(APIENTRY* GenObjects)(GLsizei n, GLuint* names);
typedef void(APIENTRY* DeleteObjects)(GLsizei n, const GLuint* names);
typedef void(APIENTRY* BindObject)(GLenum target, GLuint name);
typedef void(APIENTRY* RenderbufferStorage)(GLenum target, GLenum format, GLsizei width,
                                            GLsizei height);
typedef void(APIENTRY* FramebufferRenderbuffer)(GLenum target, GLenum attachment,
                                                GLenum renderbufferTarget, GLuint renderbuffer);
typedef GLenum(APIENTRY* CheckFramebufferStatus)(GLenum target);
}  // namespace testgl

// An off-screen colour, depth and stencil target bound as the draw and read framebuffer, so that
// what a render draws can be read back whether or not the window is visible.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();

  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool complete() const;
  // Red, green, blue, alpha of the pixel at (x, y), y counted from the bottom.
  void readPixel(int x, int y, unsigned char rgba[4]) const;

 private:
  GLuint m_framebuffer = 0;
  GLuint m_renderbuffers[2] = {0, 0};
};
