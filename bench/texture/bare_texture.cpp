/*
 * Writes patterned JPEG files and times the shortest route from such a file to a mipmapped GL
 * texture. The writer computes one row at a time and hands it straight to libjpeg, so the whole
 * picture is never in memory. The loader decodes into a single buffer, uploads it and waits for GL
 * before reading the clock again. It needs a current GL context, and both sides of a comparison
 * should take their times from the same clock here.
 */
#include "bench/texture/bare_texture.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio>, which it needs and does not include
// clang-format on

namespace {

typedef void (*GenerateMipmapFn)(GLenum target);

// The lookup runs on the first call only; later loads reuse the stored pointer.
GenerateMipmapFn generateMipmap() {
  static const GenerateMipmapFn fn = reinterpret_cast<GenerateMipmapFn>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGenerateMipmap")));
  return fn;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool writeTestJpeg(const std::string& path, int size) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(size);
  info.image_height = static_cast<JDIMENSION>(size);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);

  // Tiles of two tones with soft gradients and some noise: edges and texture in every block.
  std::vector<unsigned char> row(static_cast<std::size_t>(size) * 3);
  std::uint32_t noise = 12345;
  // 512 gives tiles of 64 pixels; sizes below 8 fall back to 1, which keeps the divisions by tile
  // valid.
  const int tile = size / 8 > 0 ? size / 8 : 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>(noise >> 27);  // 0..31
      const bool dark = ((x / tile) + (y / tile)) % 2 == 1;
      const int base = dark ? 70 : 180;
      unsigned char* p = &row[static_cast<std::size_t>(x) * 3];
      // Each gradient adds at most 39, so the channels stay within 30 to 250 and the casts never
      // wrap: the largest is 180 + 31 + 39 in red, the smallest 70 - 40 in blue.
      p[0] = static_cast<unsigned char>(base + grain + (x * 40) / size);
      p[1] = static_cast<unsigned char>(base - 20 + grain + (y * 40) / size);
      p[2] = static_cast<unsigned char>(base - 40 + grain + ((x ^ y) & 31));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Flushing here lets a failed write reach the caller; the closer drops the result of fclose.
  return std::fflush(file.get()) == 0;
}

double bareTextureLoad(const std::string& path) {
  const double start = nowSeconds();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return -1.0;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const std::size_t width = info.output_width;
  const std::size_t height = info.output_height;
  const std::size_t pitch = width * 4;
  // Left uninitialised, which saves a fill inside the timed span; the decoder overwrites every
  // row.
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[height * pitch]);
  while (info.output_scanline < height) {
    JSAMPROW rows[4];
    const JDIMENSION first = info.output_scanline;
    JDIMENSION count = info.rec_outbuf_height > 0 ? info.rec_outbuf_height : 1;
    if (count > 4) count = 4;
    if (count > height - first) count = static_cast<JDIMENSION>(height - first);
    // Flips the picture, as GL takes the bottom row first: with height 512, scanline 0 lands in
    // row 511 and scanline 511 in row 0.
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = pixels.get() + (height - 1 - first - i) * pitch;
    jpeg_read_scanlines(&info, rows, count);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  file.reset();

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.get());
  generateMipmap()(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  // GL may queue the upload and mipmap work, so without this wait the clock could stop too early.
  // Deleting the texture comes after the reading and is not counted.
  glFinish();
  pixels.reset();  // a loader that keeps no copy frees its pixels once they are uploaded
  const double seconds = nowSeconds() - start;

  glDeleteTextures(1, &texture);
  return seconds;
}

void finishGL() { glFinish(); }

double nowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
