// PNG files for the X11 platform's GDI+, decoded by libpng straight into the bitmap's BGRA rows.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "platform/x11/gdiplus_internal.h"

namespace x11::gdiplus {

namespace {

// Deflate cannot do better than 1032 to 1 (a 258-byte match in two bits); a PNG shorter than its
// pixels / 1032 cannot hold them, whatever its header claims.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct PngInput {
  const BYTE* data;
  std::size_t size;
  std::size_t offset;
};

// A file that ends early fails as libpng's own reader would.
void pngRead(png_structp png, png_bytep out, std::size_t length) {
  PngInput* input = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > input->size - input->offset) png_error(png, "unexpected end of file");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

// libpng's own handlers print to standard error; the status says enough.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// The fewest bits a row of the picture holds once inflated (filter bytes aside).
std::uint64_t pngBitsPerPixel(png_structp png, png_infop info) {
  return std::uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
}

}  // namespace

GpStatus decodePng(const BYTE* data, std::size_t size, Bitmap& bitmap) {
  PngInput input{data, size, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (png == nullptr) return OutOfMemory;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return OutOfMemory;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return GenericError;
  }
  png_set_read_fn(png, &input, pngRead);
  // PNG's own limit on either side; what the data can describe bounds the size below.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  // Text, profiles, palettes of suggestions: nothing here reads them, and libpng would allocate
  // whatever length such a chunk's header names before reading it (2 GB for a 50-byte file), so
  // they are skipped unread. Only tRNS, which decides the alpha, is still handled.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  const std::uint64_t width = png_get_image_width(png, info);
  const std::uint64_t height = png_get_image_height(png, info);
  // Each row is a filter byte and its pixels; the file must be long enough to inflate to them.
  const std::uint64_t rowBytes = (width * pngBitsPerPixel(png, info) + 7) / 8;
  if (height * (1 + rowBytes) > kMaxDeflateRatio * std::uint64_t{size}) {
    png_destroy_read_struct(&png, &info, nullptr);
    return OutOfMemory;
  }
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) {
    png_destroy_read_struct(&png, &info, nullptr);
    return allocated;
  }
  // Palette, low bit depths and tRNS become 8-bit channels; grey becomes colour; what has no
  // alpha gets an opaque one.
  png_set_expand(png);
  png_set_strip_16(png);
  if ((png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != bitmap.stride()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return GenericError;
  }
  // Interlaced passes fill in the same rows, so each pass reads into the bitmap itself.
  for (int pass = 0; pass < passes; ++pass) {
    for (UINT y = 0; y < bitmap.height; ++y) png_read_row(png, bitmap.pictureRow(y), nullptr);
  }
  // Up to the end marker: a file cut short after its pixels is as damaged as one cut inside them.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return Ok;
}

}  // namespace x11::gdiplus
