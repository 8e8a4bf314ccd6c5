// The helpers behind GL3Application::loadShaderProgram. They need a current OpenGL 2.0 or later
// context and no application object.
#pragma once

#include <cstdint>
#include <string>

#include "gl/GLFunctions.h"

// The largest shader file the loader reads: glShaderSource counts a source's length in a GLint.
constexpr std::uint64_t kMaxShaderFileBytes = 0x7FFFFFFF;

enum class ShaderFileRead {
  Read,        // source holds the file's bytes
  Unreadable,  // missing, not a regular file, or not to be opened: source is empty
  TooLarge,    // larger than maxBytes, and not read: source is empty
};

// Reads the file whole, as stored (binary, no line-end translation), opening it once and without
// waiting on whatever the path names, and as the C run time opens a file: while other programs
// hold it open, for writing too. Where it is not read, *why (when given) says so for the user
// in a sentence ("The file cannot be opened: it does not exist.").
ShaderFileRead readShaderFile(const char* path, std::uint64_t maxBytes, std::string& source,
                              std::string* why = nullptr);

// Reads the file into a new shader object of the given type, without compiling it. A file that
// cannot be read gives an empty source, which the compile then rejects; one larger than
// kMaxShaderFileBytes gives no shader object at all (0).
GLuint createShaderFromFile(const char* path, GLenum type);

// The object's info log; empty when the driver reports none.
std::string getShaderInfoLog(GLuint shader);
std::string getProgramInfoLog(GLuint program);
