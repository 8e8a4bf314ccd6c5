// The generated entry points (gl/GLEntryPoints.cpp), against the real driver: looked up as the
// hand-written ones are, arguments passed through in order, and, on Linux, the program's own
// definitions taken over the ones libOpenGL also exports.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/GLFunctions.h"
#include "tests/support/GLTestContext.h"

#ifndef _WIN32
#  include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32
// The two C libraries word a failed assert differently: here the expression comes first, below it
// comes after file and line. The dot in gl.GLEntryPoints matches either path separator, and
// expression must be a string literal, since it is joined to its neighbours.
#  define ASSERTION_REPORT(expression) expression ", file .*gl.GLEntryPoints\\.cpp, line \\d+"
#else
#  define ASSERTION_REPORT(expression) "gl.GLEntryPoints\\.cpp:[0-9]+: .*Assertion .*" expression
#endif

TEST(GeneratedEntryPointDeathTest, FirstCallWithoutAContextEndsTheProcessNamingThePointer) {
  // The calls below are expected to die only while no context is current; they run in child
  // processes, so this one keeps going.
  ASSERT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_DEATH(glGetStringi(GL_EXTENSIONS, 0), ASSERTION_REPORT("pfnGetStringi != 0"));
  EXPECT_DEATH(glBufferSubData(GL_ARRAY_BUFFER, 0, 0, nullptr),
               ASSERTION_REPORT("pfnBufferSubData != 0"));
}

TEST(GeneratedEntryPoint, PassesItsArgumentsToTheDriverInOrder) {
  GLTestContext context;
  ASSERT_EQ(context.error(), "");
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_COPY_READ_BUFFER, buffer);
  const unsigned char zeros[16] = {};
  glBufferData(GL_COPY_READ_BUFFER, sizeof(zeros), zeros, GL_DYNAMIC_DRAW);
  const unsigned char bytes[4] = {1, 2, 3, 4};
  // Offset 5 and size 4 differ, so the bytes must land at indices 5 to 8; exchanged arguments
  // would start at index 4 and fail the comparison.
  glBufferSubData(GL_COPY_READ_BUFFER, 5, sizeof(bytes), bytes);

  unsigned char readBack[16] = {};
  glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(readBack), readBack);
  const unsigned char expected[16] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(readBack, expected, sizeof(expected)), 0);

  GLint64 size = 0;
  glGetBufferParameteri64v(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteBuffers(1, &buffer);
}

#ifndef _WIN32
TEST(GeneratedEntryPoint, TheProgramsOwnDefinitionIsCalledNotLibOpenGLs) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so null means it was
  // not loaded; the handle still needs its dlclose.
  void* library = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "the program is linked with libOpenGL";
  void* exported = dlsym(library, "glBufferSubData");
  ASSERT_NE(exported, nullptr) << "libOpenGL also exports the later names";
  EXPECT_NE(reinterpret_cast<void*>(&glBufferSubData), exported);
  EXPECT_NE(reinterpret_cast<void*>(&glActiveTexture), dlsym(library, "glActiveTexture"));
  dlclose(library);
}
#endif

}  // namespace
