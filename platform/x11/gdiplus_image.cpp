// GDI+ bitmaps for systems without GDI+: JPEG through libjpeg-turbo, PNG through libpng and
// uncompressed BMP read by hand, each decoded in one pass straight into 32-bit BGRA rows
// (PixelFormat32bppARGB), the only layout the bitmaps here ever hold.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

// clang-format off
#include "platform/gdiplus.h"
#include <jpeglib.h>  // after <cstdio>, which it needs and does not include
#include <jerror.h>
#include <png.h>
// clang-format on

namespace {

// GDI+ itself refuses larger pictures; past this a corrupt header would only ask for gigabytes.
constexpr std::uint32_t kMaxDimension = 32768;
// 256 MiB of pixels (8192 x 8192, or 32768 x 2048): twice the side of the largest texture any
// driver here accepts, and a bound on what one picture may cost however its header is made.
// The framework's look at a texture file (resources/ImageFileCheck.cpp) applies this bound, the
// deflate ratio and the JPEG least-data rule below as well; the two must stay equal.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
// What libjpeg may allocate for one picture beside the bitmap. A progressive picture keeps all
// its coefficients, 2 bytes a sample: this holds a 4096 x 4096 one of any layout and an
// 8192 x 8192 one with the usual halved chroma. A larger request fails (there is no backing
// store) before it is met.
constexpr long kMaxJpegMemory = 256L << 20;
// Progressive files need about ten scans; each one is a pass over the whole coefficient buffer,
// so a file made of thousands of tiny scans would take minutes.
constexpr int kMaxJpegScans = 100;
// libpng's default allows an ancillary chunk (text, profile) of any size the header names.
constexpr png_alloc_size_t kMaxPngChunk = 8u << 20;
// Deflate cannot do better than 1032 to 1 (a 258-byte match in two bits); a PNG shorter than its
// pixels / 1032 cannot hold them, whatever its header claims.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct FreePixels {
  void operator()(BYTE* pixels) const { std::free(pixels); }
};

struct Bitmap : GpBitmap {
  UINT width = 0;
  UINT height = 0;
  std::unique_ptr<BYTE[], FreePixels> pixels;  // height rows of 4 * width bytes, no padding
  // Memory holds the rows in the reverse of the image's current order. The decoders write the
  // bottom row first, so that the RotateNoneFlipY every texture loader asks for costs nothing:
  // it only clears this flag, and the lock hands out the rows where they already are.
  bool reversed = false;
  bool locked = false;

  std::size_t stride() const { return std::size_t{width} * 4; }
  BYTE* row(UINT y) { return pixels.get() + std::size_t{y} * stride(); }
  // Where the decoders put picture row y (0 = top): rows are stored bottom-up.
  BYTE* pictureRow(UINT y) { return row(height - 1 - y); }
};

struct GdiplusState {
  std::unordered_set<ULONG_PTR> tokens;  // one per GdiplusStartup not yet shut down
  ULONG_PTR nextToken = 1;
  std::unordered_set<const GpImage*> bitmaps;
};

GdiplusState& state() {
  static GdiplusState s;
  return s;
}

// Handles come from the caller; only ones this file made and has not yet freed are trusted.
Bitmap* findBitmap(GpImage* image) {
  if (image == nullptr || state().bitmaps.count(image) == 0) return nullptr;
  return static_cast<Bitmap*>(image);
}

// Large pictures go on transparent huge pages where the system allows them: in 4 KiB pages a
// 4096 x 4096 picture takes 16384 first-touch page faults, which cost more than decoding into it.
BYTE* allocatePixelMemory(std::size_t bytes) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (bytes < 2 * kHugePage) return static_cast<BYTE*>(std::malloc(bytes));
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);
  return static_cast<BYTE*>(memory);
}

// The decoders check their sizes with this before they read any pixel data, so that a corrupt
// header fails before memory is set aside for it.
bool acceptableSize(std::uint64_t width, std::uint64_t height) {
  return width != 0 && height != 0 && width <= kMaxDimension && height <= kMaxDimension &&
         width * height <= kMaxPixels;
}

GpStatus allocatePixels(Bitmap& bitmap, std::uint64_t width, std::uint64_t height) {
  if (!acceptableSize(width, height)) return OutOfMemory;
  const std::uint64_t bytes = width * height * 4;
  if (bytes > SIZE_MAX) return OutOfMemory;
  bitmap.width = static_cast<UINT>(width);
  bitmap.height = static_cast<UINT>(height);
  // Not value-initialised: every byte is written by the decoder.
  bitmap.pixels.reset(allocatePixelMemory(static_cast<std::size_t>(bytes)));
  if (!bitmap.pixels) return OutOfMemory;
  bitmap.reversed = true;
  return Ok;
}

void reverseRows(Bitmap& bitmap) {
  const std::size_t stride = bitmap.stride();
  for (UINT top = 0, bottom = bitmap.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(bitmap.row(top), bitmap.row(top) + stride, bitmap.row(bottom));
}

// Windows paths in UTF-16 to the UTF-8 the file system here takes; '\' separates directories
// as it does on Windows. False for text that is not UTF-16 (an unpaired surrogate).
bool toFileSystemPath(const WCHAR* path, std::string& out) {
  for (const WCHAR* p = path; *p; ++p) {
    std::uint32_t c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c == '\\') c = '/';
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

// --- JPEG ----------------------------------------------------------------------------------------

struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg's pointer to it is also a pointer to this
  std::jmp_buf jump;
  GpStatus status;
};

// libjpeg's own error exit ends the process.
void jpegErrorExit(j_common_ptr info) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->status = info->err->msg_code == JERR_OUT_OF_MEMORY ? OutOfMemory : GenericError;
  std::longjmp(errors->jump, 1);
}

// libjpeg reports corrupt data as a warning and goes on: it pads a file that ends early with an
// end-of-image marker, fills what is missing with grey and hands out rows that its upsampler
// never wrote. Every such picture is a failed decode here. The one warning about no data at all
// (a JFIF revision newer than libjpeg knows) decodes as it should.
void jpegEmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  if (info->err->msg_code == JWRN_JFIF_MAJOR) {
    ++info->err->num_warnings;
    return;
  }
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->status = GenericError;
  std::longjmp(errors->jump, 1);
}

// Called between the pieces of input libjpeg reads, with the number of the scan it is in.
void jpegProgress(j_common_ptr info) {
  const j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->status = GenericError;
  std::longjmp(errors->jump, 1);
}

// The fewest bytes of entropy-coded data that can describe the picture: every 8 x 8 block of a
// sequential Huffman-coded file takes at least a DC code and an end-of-block code, a bit each;
// a progressive file holds at least its first (DC) scan, a bit a block of one component.
std::uint64_t jpegLeastDataBytes(const jpeg_decompress_struct& info) {
  std::uint64_t least = UINT64_MAX, all = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const std::uint64_t blocks =
        std::uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
    least = std::min(least, blocks);
    all += blocks;
  }
  if (info.num_components == 0) return 0;
  return info.progressive_mode ? least / 8 : all * 2 / 8;
}

// libjpeg-turbo converts every colour space to BGRA itself except CMYK, which Adobe's
// applications write with inverted components.
void cmykToBgra(BYTE* row, UINT width, bool inverted) {
  for (UINT x = 0; x < width; ++x, row += 4) {
    unsigned c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<BYTE>((y * k + 127) / 255);
    row[1] = static_cast<BYTE>((m * k + 127) / 255);
    row[2] = static_cast<BYTE>((c * k + 127) / 255);
    row[3] = 255;
  }
}

GpStatus decodeJpeg(std::FILE* file, Bitmap& bitmap, std::uint64_t fileSize) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress = {};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegErrorExit;
  errors.manager.emit_message = jpegEmitMessage;
  errors.status = GenericError;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return errors.status;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = kMaxJpegMemory;
  progress.progress_monitor = jpegProgress;
  info.progress = &progress;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);

  // Arithmetic coding can describe a large flat picture in a few bytes, so no file length bounds
  // what it costs; GDI+ does not read it either.
  if (info.arith_code) {
    jpeg_destroy_decompress(&info);
    return NotImplemented;
  }
  if (!acceptableSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return OutOfMemory;
  }
  // The header has been read up to the first scan, so what is left of the file is at most the
  // scans' data.
  const long offset = std::ftell(file);
  const std::uint64_t remaining =
      offset < 0 || static_cast<std::uint64_t>(offset) > fileSize ? 0 : fileSize - offset;
  if (jpegLeastDataBytes(info) > remaining + info.src->bytes_in_buffer) {
    jpeg_destroy_decompress(&info);
    return GenericError;
  }

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  // A progressive file is read whole here, so a corrupt one fails before the bitmap exists.
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height ||
      info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return GenericError;
  }
  const GpStatus allocated = allocatePixels(bitmap, info.output_width, info.output_height);
  if (allocated != Ok) {
    jpeg_destroy_decompress(&info);
    return allocated;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[4];
    const JDIMENSION first = info.output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(
        std::min<JDIMENSION>(4, std::max(info.rec_outbuf_height, 1)), info.output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = bitmap.pictureRow(first + i);
    const JDIMENSION read = jpeg_read_scanlines(&info, rows, count);
    if (read == 0) {  // no progress: rows would stay unwritten
      jpeg_destroy_decompress(&info);
      return GenericError;
    }
    if (cmyk) {
      for (JDIMENSION i = 0; i < read; ++i)
        cmykToBgra(rows[i], bitmap.width, info.saw_Adobe_marker);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return Ok;
}

// --- PNG -----------------------------------------------------------------------------------------

// libpng's own handlers print to standard error; the status says enough.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// The fewest bits a row of the picture holds once inflated (filter bytes aside).
std::uint64_t pngBitsPerPixel(png_structp png, png_infop info) {
  return std::uint64_t{png_get_bit_depth(png, info)} * png_get_channels(png, info);
}

GpStatus decodePng(std::FILE* file, Bitmap& bitmap, std::uint64_t fileSize) {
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
  png_init_io(png, file);
  png_set_user_limits(png, kMaxDimension, kMaxDimension);
  png_set_chunk_malloc_max(png, kMaxPngChunk);
  // Text, profiles, palettes of suggestions: nothing here reads them, and libpng would allocate
  // whatever length such a chunk's header names before reading it (2 GB for a 50-byte file), so
  // they are skipped unread. Only tRNS, which decides the alpha, is still handled.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  const std::uint64_t width = png_get_image_width(png, info);
  const std::uint64_t height = png_get_image_height(png, info);
  if (!acceptableSize(width, height)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return OutOfMemory;
  }
  if (width * height * pngBitsPerPixel(png, info) / 8 / kMaxDeflateRatio > fileSize) {
    png_destroy_read_struct(&png, &info, nullptr);
    return GenericError;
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

// --- BMP -----------------------------------------------------------------------------------------

std::uint32_t readU16(const BYTE* p) { return p[0] | (p[1] << 8); }
std::uint32_t readU32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

// One channel described by a BI_BITFIELDS mask, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // mask >> shift

  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    maximum = mask >> shift;
  }
  BYTE extract(std::uint32_t pixel, BYTE absent) const {
    if (mask == 0) return absent;
    const std::uint32_t value = (pixel & mask) >> shift;
    if (maximum == 255) return static_cast<BYTE>(value);
    return static_cast<BYTE>((std::uint64_t{value} * 255 + maximum / 2) / maximum);
  }
};

GpStatus decodeBmp(std::FILE* file, Bitmap& bitmap, std::uint64_t fileSize) {
  constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;
  BYTE header[14 + 124] = {};
  if (std::fread(header, 1, 18, file) != 18) return GenericError;
  const std::uint32_t dataOffset = readU32(header + 10);
  const std::uint32_t infoSize = readU32(header + 14);
  if (infoSize != 12 && (infoSize < 40 || infoSize > 124)) return UnknownImageFormat;
  const BYTE* info = header + 14;
  if (std::fread(header + 18, 1, infoSize - 4, file) != infoSize - 4) return GenericError;

  std::int64_t width, height;
  std::uint32_t bitCount, compression = kRgb;
  if (infoSize == 12) {
    width = readU16(info + 4);
    height = readU16(info + 6);
    bitCount = readU16(info + 10);
  } else {
    width = static_cast<std::int32_t>(readU32(info + 4));
    height = static_cast<std::int32_t>(readU32(info + 8));
    bitCount = readU16(info + 14);
    compression = readU32(info + 16);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return GenericError;

  Channel red(0x00FF0000), green(0x0000FF00), blue(0x000000FF), alpha(0);
  if (compression == kBitfields || compression == kAlphaBitfields) {
    if (bitCount != 32) return NotImplemented;
    // BITMAPINFOHEADER keeps the masks just after itself.
    if (infoSize == 40) {
      const std::size_t masks = compression == kAlphaBitfields ? 16 : 12;
      if (std::fread(header + 14 + 40, 1, masks, file) != masks) return GenericError;
    }
    red = Channel(readU32(info + 40));
    green = Channel(readU32(info + 44));
    blue = Channel(readU32(info + 48));
    if (compression == kAlphaBitfields || infoSize >= 56) alpha = Channel(readU32(info + 52));
  } else if (compression != kRgb || (bitCount != 24 && bitCount != 32)) {
    return NotImplemented;
  }
  // 32-bit BI_RGB pixels are BGR plus a byte GDI+ ignores: they read as opaque.
  const bool plain = red.mask == 0x00FF0000 && green.mask == 0x0000FF00 &&
                     blue.mask == 0x000000FF && (alpha.mask == 0 || alpha.mask == 0xFF000000);

  const std::uint64_t fileStride = ((std::uint64_t(width) * bitCount + 31) / 32) * 4;
  // Checked before allocating, so that a short file cannot ask for a large picture.
  if (dataOffset < 14 + infoSize || dataOffset > fileSize ||
      fileStride * std::uint64_t(height) > fileSize - dataOffset) {
    return GenericError;
  }
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) return allocated;
  if (std::fseek(file, static_cast<long>(dataOffset), SEEK_SET) != 0) return GenericError;

  for (UINT fileRow = 0; fileRow < bitmap.height; ++fileRow) {
    // A file row (at most 4 * width bytes, padding included) lands in its own bitmap row and is
    // widened there, right to left so that no byte is overwritten before it is read.
    BYTE* row = topDown ? bitmap.pictureRow(fileRow) : bitmap.row(fileRow);
    if (std::fread(row, 1, fileStride, file) != fileStride) return GenericError;
    if (bitCount == 24) {
      for (UINT x = bitmap.width; x-- > 0;) {
        const BYTE b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        row[4 * x + 3] = 255;
      }
    } else if (plain) {
      if (alpha.mask == 0) {
        for (UINT x = 0; x < bitmap.width; ++x) row[4 * x + 3] = 255;
      }
    } else {
      for (UINT x = 0; x < bitmap.width; ++x) {
        const std::uint32_t pixel = readU32(row + 4 * x);
        row[4 * x] = blue.extract(pixel, 0);
        row[4 * x + 1] = green.extract(pixel, 0);
        row[4 * x + 2] = red.extract(pixel, 0);
        row[4 * x + 3] = alpha.extract(pixel, 255);
      }
    }
  }
  return Ok;
}

GpStatus openFailure(int error) {
  if (error == ENOENT || error == ENOTDIR) return FileNotFound;
  if (error == EACCES) return AccessDenied;
  return Win32Error;
}

GpStatus decodeFile(const std::string& path, Bitmap& bitmap) {
  // Only regular files are images. A FIFO would block the open until a writer came, a device
  // may act on being opened, and a directory's length means nothing: the path is looked at
  // first, and opened without waiting in case it changed in between.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return openFailure(errno);
  if (!S_ISREG(status.st_mode)) return AccessDenied;
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return openFailure(errno);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(descriptor, "rb"), std::fclose);
  if (!file) {
    close(descriptor);
    return Win32Error;
  }
  if (fstat(descriptor, &status) != 0) return Win32Error;
  if (!S_ISREG(status.st_mode)) return AccessDenied;
  // Reads of a regular file never wait anyway; the flag only mattered for the open.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);

  // The content decides, never the name.
  BYTE signature[8] = {};
  const std::size_t length = std::fread(signature, 1, sizeof(signature), file.get());
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return Win32Error;
  static const BYTE kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (length >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF)
    return decodeJpeg(file.get(), bitmap, fileSize);
  if (length == 8 && std::memcmp(signature, kPng, 8) == 0)
    return decodePng(file.get(), bitmap, fileSize);
  if (length >= 2 && signature[0] == 'B' && signature[1] == 'M')
    return decodeBmp(file.get(), bitmap, fileSize);
  return UnknownImageFormat;
}

}  // namespace

// --- GDI+ flat API -------------------------------------------------------------------------------

extern "C" {

// There is no background thread to suppress and no debug hook to call, so the output block is
// never written.
GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                               GdiplusStartupOutput*) {
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
  try {
    GdiplusState& s = state();
    const ULONG_PTR issued = s.nextToken++;
    s.tokens.insert(issued);
    *token = issued;
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

VOID WINAPI GdiplusShutdown(ULONG_PTR token) { state().tokens.erase(token); }

GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  if (bitmap == nullptr) return InvalidParameter;
  *bitmap = nullptr;
  if (filename == nullptr) return InvalidParameter;
  if (state().tokens.empty()) return GdiplusNotInitialized;
  try {
    std::string path;
    if (!toFileSystemPath(filename, path)) return InvalidParameter;
    std::unique_ptr<Bitmap> decoded(new Bitmap);
    const GpStatus status = decodeFile(path, *decoded);
    if (status != Ok) return status;
    state().bitmaps.insert(decoded.get());
    *bitmap = decoded.release();
    return Ok;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
}

GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  switch (type) {
    case RotateNoneFlipNone:
      return Ok;
    case RotateNoneFlipY:
      bitmap->reversed = !bitmap->reversed;
      return Ok;
  }
  return NotImplemented;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  const Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || width == nullptr) return InvalidParameter;
  *width = bitmap->width;
  return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  const Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || height == nullptr) return InvalidParameter;
  *height = bitmap->height;
  return Ok;
}

// The lock hands out the bitmap's own rows: they already are 32bppARGB, top row first with a
// positive stride, so there is nothing to convert and nothing to write back.
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* image, const GpRect* rect, UINT flags,
                                   PixelFormat format, BitmapData* lockedData) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
  if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) return InvalidParameter;
  if ((flags & ImageLockModeUserInputBuf) != 0 || format != PixelFormat32bppARGB)
    return NotImplemented;
  GpRect area = {0, 0, static_cast<INT>(bitmap->width), static_cast<INT>(bitmap->height)};
  if (rect != nullptr) {
    area = *rect;
    if (area.X < 0 || area.Y < 0 || area.Width <= 0 || area.Height <= 0 ||
        std::int64_t{area.X} + area.Width > std::int64_t{bitmap->width} ||
        std::int64_t{area.Y} + area.Height > std::int64_t{bitmap->height}) {
      return InvalidParameter;
    }
  }
  if (bitmap->locked) return WrongState;
  if (bitmap->reversed) {
    reverseRows(*bitmap);
    bitmap->reversed = false;
  }
  bitmap->locked = true;
  lockedData->Width = static_cast<UINT>(area.Width);
  lockedData->Height = static_cast<UINT>(area.Height);
  lockedData->Stride = static_cast<INT>(bitmap->stride());
  lockedData->PixelFormat = PixelFormat32bppARGB;
  lockedData->Scan0 = bitmap->row(static_cast<UINT>(area.Y)) + std::size_t(area.X) * 4;
  lockedData->Reserved = 0;
  return Ok;
}

GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* image, BitmapData* lockedData) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr || lockedData == nullptr) return InvalidParameter;
  if (!bitmap->locked) return WrongState;
  bitmap->locked = false;
  return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image) {
  Bitmap* bitmap = findBitmap(image);
  if (bitmap == nullptr) return InvalidParameter;
  state().bitmaps.erase(image);
  delete bitmap;
  return Ok;
}

}  // extern "C"
