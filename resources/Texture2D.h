/// @file
/// @brief Texture2D, the record GL3Application::loadTexture() gives back.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
#pragma once

#include <vector>

#include "../platform/win32.h"

/// @brief A decoded image and the OpenGL 2D texture made from it.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// The application owns it (see GL3Application::loadTexture()); a scene binds #textureName and
/// may read the pixels. The record lives as long as the application object; its texture is
/// deleted with the context, after GL3Application::shutdown(), and its name is stale then. A
/// scene reads the fields and changes none of them.
/// @since 0.1.0
struct Texture2D {
  int width;           ///< width in pixels @since 0.1.0
  int height;          ///< height in pixels @since 0.1.0
  int pitch;           ///< bytes per row of #pixels: 4 * width @since 0.1.0
  GLenum format;       ///< the pixels' format: `GL_BGRA` @since 0.1.0
  GLenum type;         ///< the pixels' component type: `GL_UNSIGNED_BYTE` @since 0.1.0
  GLuint textureName;  ///< @brief the OpenGL texture; deleted with the context, not before
                       ///< @since 0.1.0
  /// @brief The decoded pixels, bottom row first (as OpenGL takes them), blue, green, red and
  /// alpha per pixel.
  ///
  /// height * #pitch bytes; alpha is 255 for a picture without one (a JPEG). They stay after
  /// the upload, for the record's life.
  /// @since 0.1.0
  std::vector<unsigned char> pixels;
};
