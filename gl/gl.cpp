/*
 * Gives the program its OpenGL entry points beyond the base API and answers whether an extension
 * is offered. Each macro line supplies a return type, a name without its prefix, the parameter
 * list and the matching argument list, so the last two must agree in order and count. The
 * extension query works on its own: its first call brings up a dummy window, splits the OpenGL and
 * WGL extension strings into names, stores them in one process-wide set and takes the window down.
 * Later calls only search that set, as long as it holds something.
 */
#include "gl/GLFunctions.h"

#include <string_view>

#include "gl/DummyGLWindow.h"
#include "gl/EntryPoint.h"
#include "gl/ExtensionTokens.h"

// A missing entry point must end the process in every build type.
#undef NDEBUG
#include <cassert>

#include "gl/GLEntryPointMacro.h"

// clang-format off
ORLUMEN_GL_ENTRY_POINT(void, ActiveTexture, (GLenum texture), (texture))
ORLUMEN_GL_ENTRY_POINT(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))
ORLUMEN_GL_ENTRY_POINT(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))
ORLUMEN_GL_ENTRY_POINT(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))
ORLUMEN_GL_ENTRY_POINT(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))
ORLUMEN_GL_ENTRY_POINT(void, AttachShader, (GLuint program, GLuint shader), (program, shader))
ORLUMEN_GL_ENTRY_POINT(void, CompileShader, (GLuint shader), (shader))
ORLUMEN_GL_ENTRY_POINT(GLuint, CreateProgram, (void), ())
ORLUMEN_GL_ENTRY_POINT(GLuint, CreateShader, (GLenum type), (type))
ORLUMEN_GL_ENTRY_POINT(void, DeleteProgram, (GLuint program), (program))
ORLUMEN_GL_ENTRY_POINT(void, DeleteShader, (GLuint shader), (shader))
ORLUMEN_GL_ENTRY_POINT(void, EnableVertexAttribArray, (GLuint index), (index))
ORLUMEN_GL_ENTRY_POINT(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))
ORLUMEN_GL_ENTRY_POINT(void, GetProgramiv, (GLuint program, GLenum name, GLint* params), (program, name, params))
ORLUMEN_GL_ENTRY_POINT(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (program, bufSize, length, infoLog))
ORLUMEN_GL_ENTRY_POINT(void, GetShaderiv, (GLuint shader, GLenum name, GLint* params), (shader, name, params))
ORLUMEN_GL_ENTRY_POINT(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog), (shader, bufSize, length, infoLog))
ORLUMEN_GL_ENTRY_POINT(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))
ORLUMEN_GL_ENTRY_POINT(void, LinkProgram, (GLuint program), (program))
ORLUMEN_GL_ENTRY_POINT(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), (shader, count, string, length))
ORLUMEN_GL_ENTRY_POINT(void, UseProgram, (GLuint program), (program))
ORLUMEN_GL_ENTRY_POINT(void, Uniform1f, (GLint location, GLfloat v0), (location, v0))
ORLUMEN_GL_ENTRY_POINT(void, Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))
ORLUMEN_GL_ENTRY_POINT(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), (location, v0, v1, v2, v3))
ORLUMEN_GL_ENTRY_POINT(void, Uniform1i, (GLint location, GLint v0), (location, v0))
ORLUMEN_GL_ENTRY_POINT(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value))
ORLUMEN_GL_ENTRY_POINT(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value))
ORLUMEN_GL_ENTRY_POINT(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer), (index, size, type, normalized, stride, pointer))
ORLUMEN_GL_ENTRY_POINT(void, GenerateMipmap, (GLenum target), (target))
ORLUMEN_GL_ENTRY_POINT(void, BindVertexArray, (GLuint array), (array))
ORLUMEN_GL_ENTRY_POINT(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))
ORLUMEN_GL_ENTRY_POINT(void, GenVertexArrays, (GLsizei n, GLuint* arrays), (n, arrays))
// clang-format on

#undef ORLUMEN_GL_ENTRY_POINT

// --- The extension set -----------------------------------------------------------------------

namespace {

// WINAPI must stay in the type: on 32-bit Windows a call through a pointer with another calling
// convention would corrupt the stack.
typedef const char*(WINAPI* GetExtensionsStringARB)(HDC hdc);

// In use only inside isExtensionSupported, between creating and destroying it in the same call.
DummyGLWindow s_dummyWindow;

// The set is constructed at the first call, so it is ready even if asked for during static
// initialisation.
ExtensionSet& extensionSet() {
  static ExtensionSet extensions;
  return extensions;
}

// Compares explicitly instead of calling isspace, so the result depends on no locale and a
// negative char is fine.
bool isExtensionSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Adds to the set without clearing it, which lets the OpenGL and WGL lists be merged by two calls.
// For "GL_A  GL_B " it adds GL_A and GL_B; repeated or trailing spaces yield no empty name.
void insertExtensionTokens(const char* list, ExtensionSet& extensions) {
  // glGetString returns null on error, which counts here as an empty list.
  if (!list) return;
  const char* p = list;
  while (*p) {
    while (*p && isExtensionSpace(*p)) ++p;
    const char* begin = p;
    while (*p && !isExtensionSpace(*p)) ++p;
    // With trailing spaces the last pass stops at the terminator with p equal to begin, and
    // nothing is added.
    if (p != begin) extensions.emplace(begin, p - begin);
  }
}

// Matches whole names, case included: "GL_EXT_texture" is not found merely because
// "GL_EXT_texture3D" is listed. The name must not be null, since a string_view is built from it.
bool isExtensionSupported(const char* name) {
  ExtensionSet& extensions = extensionSet();
  // Emptiness doubles as the "not read yet" mark, so a query that gathered no names is repeated at
  // the next call.
  if (extensions.empty()) {
    if (!createDummyWindow(s_dummyWindow)) {
      // Runs after a failed creation too, so it has to cope with a window that is only partly set
      // up. The set stays empty, and the next call tries again.
      destroyDummyWindow(s_dummyWindow);
      return false;
    }
    // Must come before the dummy window is destroyed, because glGetString reads from the current
    // context.
    insertExtensionTokens(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extensions);
    // Not cached: a missing function only means there is no WGL list under this context.
    GetExtensionsStringARB getExtensionsString =
        getProcAddress<GetExtensionsStringARB>("wglGetExtensionsStringARB");
    if (getExtensionsString)
      insertExtensionTokens(getExtensionsString(wglGetCurrentDC()), extensions);
    destroyDummyWindow(s_dummyWindow);
  }
  return extensions.find(std::string_view(name)) != extensions.end();
}
