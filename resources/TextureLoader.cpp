// Decoding an image file through GDI+ into a mipmapped OpenGL 2D texture owned by m_textures.
#include "resources/TextureLoader.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GL3Application.h"
#include "gl/GLFunctions.h"
#include "platform/gdiplus.h"
#include "resources/ImageFileCheck.h"
#include "resources/Texture2D.h"

int anisotropyDegree(int requested, int maximum) {
  if (maximum <= 1) return 0;
  if (requested == -1 || requested >= maximum) return maximum;
  if (requested > 1) return requested;
  return 0;
}

Texture2D* GL3Application::loadTexture(const char* path) {
  // The system's decoder trusts a header's claimed size, whatever the file's length.
  if (!imageFileMayHoldItsPicture(path)) return nullptr;

  // Byte for byte, no code page: the paths this program uses are plain ASCII.
  const std::string narrowPath(path);
  std::basic_string<WCHAR> widePath;
  widePath.reserve(narrowPath.size());
  for (const char c : narrowPath)
    widePath.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));

  GpBitmap* decoded = nullptr;
  GdipCreateBitmapFromFile(widePath.c_str(), &decoded);
  if (decoded == nullptr) return nullptr;
  const std::shared_ptr<GpBitmap> bitmap(decoded, [](GpBitmap* b) { GdipDisposeImage(b); });

  // GDI+ hands out the top row first; OpenGL wants the bottom row first.
  GdipImageRotateFlip(bitmap.get(), RotateNoneFlipY);

  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(bitmap.get(), &width);
  GdipGetImageHeight(bitmap.get(), &height);

  std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>();
  texture->width = static_cast<int>(width);
  texture->height = static_cast<int>(height);
  texture->pitch = static_cast<int>(((static_cast<std::size_t>(width) * 32 + 31) >> 3) &
                                    ~static_cast<std::size_t>(3));
  texture->format = GL_BGRA;
  texture->type = GL_UNSIGNED_BYTE;
  const std::size_t pitch = static_cast<std::size_t>(texture->pitch);
  const std::size_t size = static_cast<std::size_t>(height) * pitch;
  // Room for every row now, filled by the copy below: a resize would first write the whole
  // image with zeros, a pass as costly as the copy itself for a large picture.
  texture->pixels.reserve(size);

  GpRect rect;
  rect.X = 0;
  rect.Y = 0;
  rect.Width = static_cast<INT>(width);
  rect.Height = static_cast<INT>(height);
  BitmapData locked = {};
  // An unreadable file ends here: its size stayed 0 and the lock fails.
  if (GdipBitmapLockBits(bitmap.get(), &rect, ImageLockModeRead, PixelFormat32bppARGB, &locked) !=
      Ok) {
    return nullptr;
  }

  const unsigned char* source = static_cast<const unsigned char*>(locked.Scan0);
  std::vector<unsigned char>& pixels = texture->pixels;
  if (size != 0) {
    if (locked.Stride == texture->pitch) {
      pixels.assign(source, source + size);
    } else {
      for (UINT row = 0; row < height; ++row) {
        const unsigned char* line = source + static_cast<std::ptrdiff_t>(row) * locked.Stride;
        pixels.insert(pixels.end(), line, line + pitch);
      }
    }
  }
  GdipBitmapUnlockBits(bitmap.get(), &locked);

  glGenTextures(1, &texture->textureName);
  glBindTexture(GL_TEXTURE_2D, texture->textureName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  const int degree = anisotropyDegree(m_requestedAnisotropy, m_maxAnisotropy);
  if (degree != 0) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, degree);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, texture->format,
               texture->type, texture->pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);

  m_textures.push_back(texture);
  return texture.get();
}
