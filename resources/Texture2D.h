// Texture2D: a decoded image and the OpenGL texture made from it.
#pragma once

#include <vector>

#include "platform/win32.h"

struct Texture2D {
  int width;
  int height;
  int pitch;      // bytes per row of pixels: 4 * width
  GLenum format;  // GL_BGRA
  GLenum type;    // GL_UNSIGNED_BYTE
  GLuint textureName;
  std::vector<unsigned char> pixels;  // bottom row first; blue, green, red, alpha per pixel
};
