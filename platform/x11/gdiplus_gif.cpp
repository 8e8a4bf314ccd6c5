// GIF files for the X11 platform's GDI+, decoded by giflib: the first frame, as GDI+ shows an
// image's frame 0, on the logical screen (transparent where the frame does not reach), its
// transparent index with alpha 0 and its own colour, interlaced rows put in their places.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/x11/gdiplus_internal.h"
#include "resources/ImageDataBounds.h"

namespace x11::gdiplus {

namespace {

struct GifInput {
  const BYTE* data;
  std::size_t size;
  std::size_t offset;
};

int gifRead(GifFileType* gif, GifByteType* out, int length) {
  GifInput* input = static_cast<GifInput*>(gif->UserData);
  const std::size_t wanted = length < 0 ? 0 : static_cast<std::size_t>(length);
  const std::size_t got = std::min(wanted, input->size - input->offset);
  std::memcpy(out, input->data + input->offset, got);
  input->offset += got;
  return static_cast<int>(got);
}

struct CloseGif {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The LZW data bytes of the frame whose sub-blocks start at offset: the sum of their lengths.
std::uint64_t frameDataBytes(const GifInput& input, std::size_t offset) {
  std::uint64_t total = 0;
  while (offset < input.size) {
    const std::size_t length = input.data[offset++];
    if (length == 0) break;
    total += std::min(length, input.size - offset);
    offset += length;
  }
  return total;
}

}  // namespace

GpStatus decodeGif(const BYTE* data, std::size_t size, Bitmap& bitmap) {
  GifInput input{data, size, 0};
  int error = 0;
  const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&input, gifRead, &error));
  if (!gif) return GenericError;
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return GenericError;
    if (record == TERMINATE_RECORD_TYPE) return GenericError;  // no frame
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return GenericError;
      // The control block before the first frame says which index is transparent.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          transparent = control.TransparentColor;
      }
      while (block != nullptr)
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return GenericError;
      continue;
    }
    if (record == IMAGE_DESC_RECORD_TYPE) break;
    return GenericError;
  }
  if (DGifGetImageDesc(gif.get()) != GIF_OK) return GenericError;
  const GifImageDesc& frame = gif->Image;
  const std::uint64_t frameWidth = static_cast<std::uint64_t>(frame.Width);
  const std::uint64_t frameHeight = static_cast<std::uint64_t>(frame.Height);
  // The reader stands past the frame's code size (giflib has read it), at its sub-blocks: their
  // data must be able to describe the frame.
  if (input.offset == 0) return GenericError;
  const std::uint64_t pixels = frameWidth * frameHeight;
  if (imagebounds::lzwMostSymbols(frameDataBytes(input, input.offset), data[input.offset - 1],
                                  imagebounds::LzwFlavour::Gif, pixels) < pixels)
    return OutOfMemory;

  // A screen with no size is the first frame's.
  const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
  const std::uint64_t width = screen ? static_cast<std::uint64_t>(gif->SWidth) : frameWidth;
  const std::uint64_t height = screen ? static_cast<std::uint64_t>(gif->SHeight) : frameHeight;
  const GpStatus allocated = allocatePixels(bitmap, width, height);
  if (allocated != Ok) return allocated;
  std::memset(bitmap.pixels.get(), 0, bitmap.stride() * bitmap.height);
  if (frameWidth == 0 || frameHeight == 0) return Ok;

  // Entries past the map's end are black.
  std::uint32_t colours[256];
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  for (int i = 0; i < 256; ++i) {
    std::uint32_t bgr = 0;
    if (map != nullptr && i < map->ColorCount) {
      const GifColorType& c = map->Colors[i];
      bgr = c.Blue | (std::uint32_t{c.Green} << 8) | (std::uint32_t{c.Red} << 16);
    }
    colours[i] = bgr | (i == transparent ? 0u : 0xFF000000u);
  }

  std::unique_ptr<GifPixelType[]> line(new GifPixelType[frameWidth]);
  // Interlaced frames send every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
  // from 1.
  static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = frame.Interlace ? kStart[pass] : 0, step = frame.Interlace ? kStep[pass] : 1;
    for (std::uint64_t y = static_cast<std::uint64_t>(start); y < frameHeight; y += step) {
      if (DGifGetLine(gif.get(), line.get(), static_cast<int>(frameWidth)) != GIF_OK)
        return GenericError;
      const std::uint64_t canvasY = static_cast<std::uint64_t>(frame.Top) + y;
      if (canvasY >= height) continue;
      BYTE* out = bitmap.pictureRow(static_cast<UINT>(canvasY));
      for (std::uint64_t x = 0; x < frameWidth; ++x) {
        const std::uint64_t canvasX = static_cast<std::uint64_t>(frame.Left) + x;
        if (canvasX >= width) break;
        const std::uint32_t pixel = colours[line[x]];
        BYTE* to = out + 4 * canvasX;
        to[0] = static_cast<BYTE>(pixel);
        to[1] = static_cast<BYTE>(pixel >> 8);
        to[2] = static_cast<BYTE>(pixel >> 16);
        to[3] = static_cast<BYTE>(pixel >> 24);
      }
    }
  }
  return Ok;
}

}  // namespace x11::gdiplus
