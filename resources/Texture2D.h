/// @file
/// Texture2D, the record GL3Application::loadTexture() gives back.
#pragma once

#include <vector>

#include "../platform/win32.h"

/// A decoded image and the OpenGL 2D texture made from it. The application owns it (see
/// GL3Application::loadTexture()); a scene binds #textureName and may read the pixels.
struct Texture2D {
  int width;           ///< width in pixels
  int height;          ///< height in pixels
  int pitch;           ///< bytes per row of #pixels: 4 * width
  GLenum format;       ///< the pixels' format: `GL_BGRA`
  GLenum type;         ///< the pixels' component type: `GL_UNSIGNED_BYTE`
  GLuint textureName;  ///< the OpenGL texture; deleted with the context, not before
  /// The decoded pixels, bottom row first (as OpenGL takes them), blue, green, red and alpha per
  /// pixel.
  std::vector<unsigned char> pixels;
};
