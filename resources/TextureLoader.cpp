// Decoding an image file through GDI+ into a mipmapped OpenGL 2D texture owned by m_textures.
// The file is read once into memory, checked there, and decoded from a stream over those bytes.
#include "resources/TextureLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GL3Application.h"
#include "gl/GLFunctions.h"
#include "platform/gdiplus.h"
#include "resources/ImageFileCheck.h"
#include "resources/OpenedFile.h"
#include "resources/Texture2D.h"

int anisotropyDegree(int requested, int maximum) {
  if (maximum <= 1) return 0;
  if (requested == -1 || requested >= maximum) return maximum;
  if (requested > 1) return requested;
  return 0;
}

namespace {

// A movable memory block holding a file's bytes; freed here unless handed to a stream.
class FileMemory {
 public:
  ~FileMemory() {
    if (m_memory) GlobalFree(m_memory);
  }
  // Reads the file whole: its size when opened bounds the block, and a file that shrank since
  // leaves zeros at the end.
  bool read(OpenedFile& file) {
    if (file.size() > SIZE_MAX) return false;
    m_size = static_cast<std::size_t>(file.size());
    m_memory = GlobalAlloc(GMEM_MOVEABLE, m_size);
    if (!m_memory) return false;
    unsigned char* bytes = static_cast<unsigned char*>(GlobalLock(m_memory));
    if (!bytes) return false;
    const std::size_t got = file.read(bytes, m_size);
    std::memset(bytes + got, 0, m_size - got);
    GlobalUnlock(m_memory);
    return true;
  }
  HGLOBAL handle() const { return m_memory; }
  std::size_t size() const { return m_size; }
  HGLOBAL release() {
    HGLOBAL memory = m_memory;
    m_memory = nullptr;
    return memory;
  }

 private:
  HGLOBAL m_memory = nullptr;
  std::size_t m_size = 0;
};

// The file's bytes in a block a stream can be made on, or null when the file cannot be read or
// its bytes cannot describe a texture of at most maxDimension pixels a side.
HGLOBAL readCheckedImage(const char* path, std::uint32_t maxDimension) {
  OpenedFile file(path);
  if (!file.usable()) return nullptr;
  FileMemory memory;
  if (!memory.read(file)) return nullptr;
  unsigned char* bytes = static_cast<unsigned char*>(GlobalLock(memory.handle()));
  if (!bytes) return nullptr;
  bool sound = imageMayHoldItsPicture(bytes, memory.size(), maxDimension);
  if (sound) {
    // What the decoder is not given it cannot inflate. The stream spans the whole block, so
    // what the chunks no longer fill is cleared: a decoder stops at the end chunk anyway.
    const std::size_t kept = withoutUnneededChunks(bytes, memory.size());
    std::memset(bytes + kept, 0, memory.size() - kept);
  }
  GlobalUnlock(memory.handle());
  return sound ? memory.release() : nullptr;
}

}  // namespace

Texture2D* GL3Application::loadTexture(const char* path) {
  // The largest texture the current context takes; a larger picture is never decoded.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const std::uint32_t maxDimension = maxSize > 0 ? static_cast<std::uint32_t>(maxSize) : 0;

  // The file is opened once, checked as what was opened, and decoded from the very bytes that
  // were checked: the system's decoder trusts a header's claimed size, whatever the data holds.
  HGLOBAL memory = readCheckedImage(path, maxDimension);
  if (!memory) return nullptr;
  IStream* opened = nullptr;
  if (CreateStreamOnHGlobal(memory, TRUE, &opened) != S_OK || !opened) {
    GlobalFree(memory);
    return nullptr;
  }
  const std::shared_ptr<IStream> stream(opened, [](IStream* s) { s->Release(); });

  GpBitmap* decoded = nullptr;
  GdipCreateBitmapFromStream(stream.get(), &decoded);
  if (decoded == nullptr) return nullptr;
  // Declared after the stream, so disposed of before it: the bitmap reads from the stream.
  const std::shared_ptr<GpBitmap> bitmap(decoded, [](GpBitmap* b) { GdipDisposeImage(b); });

  // GDI+ hands out the top row first; OpenGL wants the bottom row first.
  GdipImageRotateFlip(bitmap.get(), RotateNoneFlipY);

  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(bitmap.get(), &width);
  GdipGetImageHeight(bitmap.get(), &height);
  // A format the check does not read still cannot make a texture larger than the GL takes.
  if (width > maxDimension || height > maxDimension) return nullptr;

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
