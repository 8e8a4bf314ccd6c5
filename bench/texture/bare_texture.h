// The bare texture path the framework's loadTexture is measured against, and the test pictures.
// Kept apart from the framework's headers: this side calls the system's OpenGL directly.
#pragma once

#include <string>

// Writes a size x size JPEG (quality 90, 4:2:0) of a busy picture, so the decoder has real work.
bool writeTestJpeg(const std::string& path, int size);

// The least any loader can do: decode into 32-bit BGRA rows, bottom row first, with
// libjpeg-turbo; upload as RGBA8; generate the mipmaps; wait for the driver; free the pixels.
// Leaves no GL object behind. Returns the seconds it took, or a negative value when the file cannot
// be decoded.
double bareTextureLoad(const std::string& path);

// glFinish for the framework's side, and a monotonic clock in seconds.
void finishGL();
double nowSeconds();
