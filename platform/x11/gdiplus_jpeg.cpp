// JPEG files for the X11 platform's GDI+, decoded by libjpeg-turbo straight into the bitmap's
// BGRA rows.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

// clang-format off
#include "platform/x11/gdiplus_internal.h"
#include <jpeglib.h>  // after <cstdio>, which it needs and does not include
#include <jerror.h>
// clang-format on

namespace x11::gdiplus {

namespace {

// What libjpeg may allocate for one picture beside the bitmap. A progressive picture keeps all
// its coefficients, 2 bytes a sample: this holds a 4096 x 4096 one of any layout and an
// 8192 x 8192 one with the usual halved chroma. A larger request fails (there is no backing
// store) before it is met.
constexpr long kMaxJpegMemory = 256L << 20;
// Progressive files need about ten scans; each one is a pass over the whole coefficient buffer,
// so a file made of thousands of tiny scans would take minutes.
constexpr int kMaxJpegScans = 100;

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

}  // namespace

GpStatus decodeJpeg(const BYTE* data, std::size_t size, Bitmap& bitmap) {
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
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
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
  if (jpegLeastDataBytes(info) > info.src->bytes_in_buffer) {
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

}  // namespace x11::gdiplus
