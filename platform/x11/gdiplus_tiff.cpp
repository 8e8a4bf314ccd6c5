// TIFF files for the X11 platform's GDI+, decoded by libtiff: the first page, as GDI+ shows an
// image's frame 0. Strips and tiles are decompressed by libtiff (none, LZW with or without the
// predictor, PackBits, Deflate, CCITT, JPEG) and their samples turned into BGRA here as GDI+ turns
// them: 16-bit samples and colour map entries keep their high byte, associated alpha is divided
// out, CMYK becomes RGB. Layouts beyond those go through libtiff's RGBA reader.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/x11/gdiplus_internal.h"
#include "resources/ImageFileCheckTiff.h"

namespace x11::gdiplus {

namespace {

struct TiffInput {
  const BYTE* data;
  std::size_t size;
  std::size_t offset;
};

tmsize_t tiffRead(thandle_t handle, void* out, tmsize_t length) {
  TiffInput* input = static_cast<TiffInput*>(handle);
  if (length <= 0 || input->offset >= input->size) return 0;
  const std::size_t got = std::min(static_cast<std::size_t>(length), input->size - input->offset);
  std::memcpy(out, input->data + input->offset, got);
  input->offset += got;
  return static_cast<tmsize_t>(got);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  TiffInput* input = static_cast<TiffInput*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = input->offset;
  if (whence == SEEK_END) base = input->size;
  const std::uint64_t target = base + offset;
  input->offset = static_cast<std::size_t>(std::min<std::uint64_t>(target, input->size));
  return target;
}

int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffInput*>(handle)->size; }

// The file is already in memory: libtiff reads strips from it without copying.
int tiffMap(thandle_t handle, void** base, toff_t* size) {
  TiffInput* input = static_cast<TiffInput*>(handle);
  *base = const_cast<BYTE*>(input->data);
  *size = input->size;
  return 1;
}
void tiffUnmap(thandle_t, void*, toff_t) {}

// libtiff's own handlers print to standard error; the status says enough.
int tiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct CloseTiff {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// How the samples of a pixel become BGRA.
enum class Kind { Grey, Palette, Rgb, Cmyk };

struct Layout {
  Kind kind = Kind::Rgb;
  unsigned bits = 8, samples = 1;
  bool invert = false;      // min-is-white
  bool associated = false;  // alpha premultiplied
  bool alpha = false;       // a fourth sample of RGB
  std::uint16_t* map[3] = {};
};

void putPixel(BYTE* out, unsigned r, unsigned g, unsigned b, unsigned a) {
  out[0] = static_cast<BYTE>(b);
  out[1] = static_cast<BYTE>(g);
  out[2] = static_cast<BYTE>(r);
  out[3] = static_cast<BYTE>(a);
}

// Sample i of a row: packed most significant bit first below 8 bits; 16-bit samples are already
// in this machine's order (libtiff swaps them) and give their high byte.
unsigned sampleAt(const BYTE* row, std::uint64_t i, unsigned bits) {
  switch (bits) {
    case 8:
      return row[i];
    case 16: {
      std::uint16_t value;
      std::memcpy(&value, row + 2 * i, 2);
      return value;
    }
    default: {
      const std::uint64_t bit = i * bits;
      return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
  }
}

unsigned toByte(unsigned value, unsigned bits) {
  if (bits == 16) return value >> 8;
  if (bits == 8) return value;
  return value * 255 / ((1u << bits) - 1);
}

// GDI+ divides premultiplied colour by alpha through a 16.16 reciprocal (84 * 255 / 210 is 101
// there, not 102), and a colour above its alpha gives 255.
unsigned unpremultiply(unsigned colour, unsigned alpha) {
  const std::uint32_t reciprocal = (255u << 16) / alpha;
  return std::min<std::uint32_t>(255, (colour * reciprocal) >> 16);
}

void convertRow(const Layout& layout, const BYTE* in, BYTE* out, std::uint64_t width) {
  const unsigned bits = layout.bits, n = layout.samples;
  for (std::uint64_t x = 0; x < width; ++x, out += 4) {
    switch (layout.kind) {
      case Kind::Grey: {
        unsigned v = toByte(sampleAt(in, x * n, bits), bits);
        if (layout.invert) v = 255 - v;
        putPixel(out, v, v, v, 255);
        break;
      }
      case Kind::Palette: {
        const unsigned i = sampleAt(in, x, bits);
        putPixel(out, layout.map[0][i] >> 8, layout.map[1][i] >> 8, layout.map[2][i] >> 8, 255);
        break;
      }
      case Kind::Rgb: {
        unsigned r = toByte(sampleAt(in, x * n, bits), bits);
        unsigned g = toByte(sampleAt(in, x * n + 1, bits), bits);
        unsigned b = toByte(sampleAt(in, x * n + 2, bits), bits);
        unsigned a = layout.alpha ? toByte(sampleAt(in, x * n + 3, bits), bits) : 255;
        if (layout.alpha && layout.associated) {
          if (a == 0) {
            r = g = b = 0;
          } else {
            r = unpremultiply(r, a);
            g = unpremultiply(g, a);
            b = unpremultiply(b, a);
          }
        }
        putPixel(out, r, g, b, a);
        break;
      }
      case Kind::Cmyk: {
        const BYTE* p = in + 4 * x;
        const unsigned k = 255 - p[3];
        putPixel(out, (255 - p[0]) * k / 255, (255 - p[1]) * k / 255, (255 - p[2]) * k / 255, 255);
        break;
      }
    }
  }
}

// The layouts read here sample by sample; false for the others (planes apart, YCbCr, more
// samples, other depths), which libtiff's RGBA reader takes.
bool directLayout(TIFF* tiff, Layout& layout) {
  std::uint16_t photometric = 0, bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  if (planar != PLANARCONFIG_CONTIG) return false;
  layout.bits = bits;
  layout.samples = samples;
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      layout.kind = Kind::Grey;
      layout.invert = photometric == PHOTOMETRIC_MINISWHITE;
      return samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16);
    case PHOTOMETRIC_PALETTE:
      layout.kind = Kind::Palette;
      return samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
             TIFFGetField(tiff, TIFFTAG_COLORMAP, &layout.map[0], &layout.map[1], &layout.map[2]);
    case PHOTOMETRIC_RGB: {
      layout.kind = Kind::Rgb;
      if ((samples != 3 && samples != 4) || (bits != 8 && bits != 16)) return false;
      layout.alpha = samples == 4;
      std::uint16_t extraCount = 0;
      std::uint16_t* extra = nullptr;
      if (layout.alpha && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) &&
          extraCount > 0)
        layout.associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
      return true;
    }
    case PHOTOMETRIC_SEPARATED: {
      std::uint16_t inks = INKSET_CMYK;
      TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
      layout.kind = Kind::Cmyk;
      return samples == 4 && bits == 8 && inks == INKSET_CMYK;
    }
    default:
      return false;
  }
}

GpStatus readDirect(TIFF* tiff, const Layout& layout, Bitmap& bitmap) {
  const std::uint64_t width = bitmap.width, height = bitmap.height;
  const std::uint64_t pixelBits = std::uint64_t{layout.bits} * layout.samples;
  if (TIFFIsTiled(tiff)) {
    std::uint32_t tileWidth = 0, tileRows = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileRows);
    const tmsize_t tileSize = TIFFTileSize(tiff);
    const std::uint64_t rowBytes = (std::uint64_t{tileWidth} * pixelBits + 7) / 8;
    if (tileSize <= 0 || static_cast<std::uint64_t>(tileSize) < rowBytes * tileRows)
      return GenericError;
    std::unique_ptr<BYTE[]> tile(new BYTE[static_cast<std::size_t>(tileSize)]);
    for (std::uint64_t top = 0; top < height; top += tileRows) {
      for (std::uint64_t left = 0; left < width; left += tileWidth) {
        const std::uint32_t index = TIFFComputeTile(tiff, static_cast<std::uint32_t>(left),
                                                    static_cast<std::uint32_t>(top), 0, 0);
        if (TIFFReadEncodedTile(tiff, index, tile.get(), tileSize) < 0) return GenericError;
        const std::uint64_t across = std::min<std::uint64_t>(tileWidth, width - left);
        for (std::uint64_t r = 0; r < tileRows && top + r < height; ++r)
          convertRow(layout, tile.get() + r * rowBytes,
                     bitmap.pictureRow(static_cast<UINT>(top + r)) + 4 * left, across);
      }
    }
    return Ok;
  }
  std::uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const std::uint64_t stripRows =
      std::min<std::uint64_t>(std::max<std::uint32_t>(rowsPerStrip, 1), height);
  const std::uint64_t rowBytes = (width * pixelBits + 7) / 8;
  std::unique_ptr<BYTE[]> strip(new BYTE[static_cast<std::size_t>(stripRows * rowBytes)]);
  for (std::uint64_t top = 0, s = 0; top < height; top += stripRows, ++s) {
    const std::uint64_t rows = std::min(stripRows, height - top);
    if (TIFFReadEncodedStrip(tiff, static_cast<std::uint32_t>(s), strip.get(),
                             static_cast<tmsize_t>(rows * rowBytes)) < 0)
      return GenericError;
    for (std::uint64_t r = 0; r < rows; ++r)
      convertRow(layout, strip.get() + r * rowBytes, bitmap.pictureRow(static_cast<UINT>(top + r)),
                 width);
  }
  return Ok;
}

// libtiff's RGBA reader writes 32-bit pixels, red in the low byte, straight into the bitmap's
// rows, bottom row first as they are stored; red and blue then change places.
GpStatus readRgba(TIFF* tiff, Bitmap& bitmap) {
  std::uint32_t* raster = reinterpret_cast<std::uint32_t*>(bitmap.pixels.get());
  if (!TIFFReadRGBAImageOriented(tiff, bitmap.width, bitmap.height, raster, ORIENTATION_BOTLEFT, 0))
    return GenericError;
  for (UINT y = 0; y < bitmap.height; ++y) {
    BYTE* row = bitmap.row(y);
    const std::uint32_t* in = raster + std::size_t{y} * bitmap.width;
    for (UINT x = 0; x < bitmap.width; ++x) {
      const std::uint32_t pixel = in[x];
      putPixel(row + 4 * x, TIFFGetR(pixel), TIFFGetG(pixel), TIFFGetB(pixel), TIFFGetA(pixel));
    }
  }
  return Ok;
}

}  // namespace

GpStatus decodeTiff(const BYTE* data, std::size_t size, Bitmap& bitmap) {
  TiffInput input{data, size, 0};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return OutOfMemory;
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
  const std::unique_ptr<TIFF, CloseTiff> tiff(
      TIFFClientOpenExt("image", "r", &input, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                        tiffMap, tiffUnmap, options));
  TIFFOpenOptionsFree(options);
  if (!tiff) return GenericError;
  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
    return GenericError;
  // Every strip or tile must hold data enough for its rows, counted from the file's own byte
  // counts (libtiff replaces a raw strip's count that looks short with its own estimate): the
  // structure check's walk, with no limit on the size. A scheme with no known bound is not read.
  const ImageVerdict verdict = checkTiff(data, size, UINT32_MAX);
  if (verdict == ImageVerdict::Refused) return OutOfMemory;
  if (verdict == ImageVerdict::Unknown) return NotImplemented;
  Layout layout;
  const bool direct = directLayout(tiff.get(), layout);
  char message[1024];
  if (!direct && !TIFFRGBAImageOK(tiff.get(), message)) return NotImplemented;
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) return allocated;
  return direct ? readDirect(tiff.get(), layout, bitmap) : readRgba(tiff.get(), bitmap);
}

}  // namespace x11::gdiplus
