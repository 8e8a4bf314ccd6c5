// The helpers behind GL3Application::loadShaderProgram. They need a current OpenGL 2.0 or later
// context and no application object.
#pragma once

#include <string>

#include "gl/GLFunctions.h"

// Reads the file whole (binary, no line-end translation) into a new shader object of the given
// type, without compiling it. A file that cannot be opened, is not a regular file or is larger
// than 4 MB gives an empty source, which the compile then rejects.
GLuint createShaderFromFile(const char* path, GLenum type);

// The object's info log; empty when the driver reports none.
std::string getShaderInfoLog(GLuint shader);
std::string getProgramInfoLog(GLuint program);
