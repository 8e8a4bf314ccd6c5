// JPEG files for the X11 platform's GDI+, decoded by libjpeg-turbo straight into the bitmap's
// BGRA rows. Damaged files are shown as far as their data goes, as GDI+ shows them: bytes
// between segments, a wrong restart marker or data cut short leave the blocks libjpeg could not
// read grey. A file whose data is too short to describe the picture its header claims, or whose
// progressive scans the standard does not allow, is not decoded at all.
#include <algorithm>
#include <climits>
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

struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg's pointer to it is also a pointer to this
  std::jmp_buf jump;
  GpStatus status;
};

// libjpeg's own error exit ends the process. Errors are what libjpeg cannot go on from: a
// corrupt header or table, a size or layout it does not support, memory.
void jpegErrorExit(j_common_ptr info) {
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  errors->status =
      info->err->msg_code == JERR_OUT_OF_MEMORY || info->err->msg_code == JERR_NO_BACKING_STORE
          ? OutOfMemory
          : GenericError;
  std::longjmp(errors->jump, 1);
}

// Warnings are about data libjpeg reads past (extraneous bytes, a bad Huffman code, a restart
// marker out of place, a premature end), leaving grey what it could not read: decoded on, as GDI+
// does. libjpeg counts them; nothing is printed.
void jpegEmitMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;
}

// What the scans of a file hold, read from its markers without decoding: the coded bytes of all
// scans and of the first DC scans, and for a progressive file whether its script is one the
// standard allows.
struct ScanSummary {
  bool lawful = true;
  std::uint64_t entropyBytes = 0;
  std::uint64_t firstDcBytes = 0;
};

std::uint64_t blocksOf(const jpeg_component_info& component) {
  return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

// Per component and coefficient of a progressive file, the lowest bit sent so far.
constexpr int kUnsent = -1;
// A first scan may leave out up to 13 low bits, each sent by a refinement of its own.
constexpr unsigned kMaxPointTransform = 13;

// Whether a progressive scan (Ns, its components, Ss, Se, Ah and Al) may follow the scans before
// it: a DC band alone or an AC band of one component, each coefficient's bits sent once from the
// top down (a first scan, then refinements of one bit each, Ah the previous Al), no AC before its
// component's DC. libjpeg reads past such a script with a warning, a pass over the picture a
// scan; a lawful one has at most 64 x 14 scans a component.
bool takeProgressiveScan(const BYTE* scan, unsigned count, const jpeg_decompress_struct& info,
                         int (&lowestBit)[MAX_COMPONENTS][DCTSIZE2]) {
  const unsigned start = scan[1 + 2 * count], end = scan[2 + 2 * count];
  const int high = scan[3 + 2 * count] >> 4, low = scan[3 + 2 * count] & 15;
  if (start > end || end >= DCTSIZE2 || (start == 0 && end != 0) || (start != 0 && count != 1))
    return false;
  if (high > static_cast<int>(kMaxPointTransform) || low > static_cast<int>(kMaxPointTransform))
    return false;
  if (high != 0 && low != high - 1) return false;
  for (unsigned i = 0; i < count; ++i) {
    int c = 0;
    while (c < info.num_components && info.comp_info[c].component_id != scan[1 + 2 * i]) ++c;
    if (c == info.num_components) return false;
    int* bits = lowestBit[c];
    if (start != 0 && bits[0] == kUnsent) return false;
    for (unsigned k = start; k <= end; ++k) {
      if (high == 0 ? bits[k] != kUnsent : bits[k] != high) return false;
      bits[k] = low;
    }
  }
  return true;
}

// Walks the segments as libjpeg does: a stray byte before a marker is skipped, and a scan's data
// runs to the first marker that is not a restart marker (0xFF 0x00 is a stuffed data byte).
ScanSummary summarizeScans(const BYTE* data, std::size_t size, const jpeg_decompress_struct& info) {
  ScanSummary summary;
  int lowestBit[MAX_COMPONENTS][DCTSIZE2];
  for (auto& component : lowestBit)
    for (int& bit : component) bit = kUnsent;
  std::size_t at = 2;  // past SOI
  while (at < size) {
    if (data[at] != 0xFF) {
      ++at;
      continue;
    }
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) break;
    const BYTE marker = data[at++];
    if (marker == 0xD9) break;                                           // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (size - at < 2) break;
    const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
    if (length < 2 || length > size - at) break;
    const BYTE* segment = data + at + 2;
    at += length;
    if (marker != 0xDA) continue;
    // Start of scan: the components, then the spectral range and successive approximation.
    const unsigned count = length >= 3 ? segment[0] : 0;
    // More than four components in a scan is an error libjpeg raises when it gets there.
    if (count == 0 || count > MAX_COMPS_IN_SCAN || length < 6 + 2 * std::size_t{count}) continue;
    if (info.progressive_mode && !takeProgressiveScan(segment, count, info, lowestBit)) {
      summary.lawful = false;
      return summary;
    }
    const unsigned first = segment[1 + 2 * count];
    const unsigned high = segment[3 + 2 * count] >> 4;
    std::size_t end = at;
    while (end < size) {
      if (data[end] == 0xFF && end + 1 < size && data[end + 1] != 0x00 &&
          (data[end + 1] < 0xD0 || data[end + 1] > 0xD7)) {
        break;
      }
      ++end;
    }
    const std::uint64_t bytes = end - at;
    summary.entropyBytes += bytes;
    if (first == 0 && high == 0) summary.firstDcBytes += bytes;
    at = end;
  }
  return summary;
}

// Whether the file's data can describe the picture. Huffman coding takes at least a bit a code:
// a sequential file spends at least two on every 8 x 8 block of every component (its DC
// difference and an end of block), and a progressive one brings every block's DC coefficient in
// its first DC scans, a bit a block. Data cut short is shown as far as it goes, the rest grey.
bool describesPicture(const ScanSummary& scans, const jpeg_decompress_struct& info) {
  if (info.num_components <= 0) return false;
  std::uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) blocks += blocksOf(info.comp_info[c]);
  if (info.progressive_mode) return scans.firstDcBytes * 8 >= blocks;
  return scans.entropyBytes * 8 >= blocks * 2;
}

// What libjpeg needs for this picture beside the bitmap: a file of several scans (progressive
// or not) keeps every coefficient of every component, 64 of 2 bytes a block, padded to whole
// MCUs; the decoding works on a band of rows of each component and of the output, a few MCU rows
// high. A larger request than this would need a backing store, which fails.
long jpegMemoryLimit(const jpeg_decompress_struct& info) {
  std::uint64_t coefficients = 0, rowSamples = 0;
  const std::uint64_t mcuRows = info.max_v_samp_factor * std::uint64_t{DCTSIZE};
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    const std::uint64_t wide =
        (std::uint64_t{component.width_in_blocks} + component.h_samp_factor) /
        component.h_samp_factor * component.h_samp_factor;
    const std::uint64_t high =
        (std::uint64_t{component.height_in_blocks} + component.v_samp_factor) /
        component.v_samp_factor * component.v_samp_factor;
    coefficients += wide * high * DCTSIZE2 * sizeof(JCOEF);
    rowSamples += wide * DCTSIZE;
  }
  if (!info.progressive_mode && info.comps_in_scan == info.num_components) coefficients = 0;
  // The band: each component's rows (with the context above and below that smooth upsampling
  // reads, and the row pointers to them), and the upsampled rows of every output channel.
  const std::uint64_t outputRow =
      (std::uint64_t{info.image_width} + info.max_h_samp_factor * DCTSIZE) *
      std::max(info.num_components, 4);
  const std::uint64_t band = (rowSamples + outputRow) * mcuRows * 4;
  // libjpeg's own tables (quantisation, Huffman look-ups, range limits, colour conversion) and
  // the structures of its modules, beside the picture.
  const std::uint64_t tables = 64u << 10;
  const std::uint64_t total = coefficients + band + tables;
  return total > static_cast<std::uint64_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(total);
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
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegErrorExit;
  errors.manager.emit_message = jpegEmitMessage;
  errors.status = GenericError;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return errors.status;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return GenericError;
  }

  // Arithmetic coding can describe a large flat picture in a few bytes, so no file length bounds
  // what it costs; Windows' decoder does not read it either.
  if (info.arith_code) {
    jpeg_destroy_decompress(&info);
    return NotImplemented;
  }
  const ScanSummary scans = summarizeScans(data, size, info);
  if (!scans.lawful) {
    jpeg_destroy_decompress(&info);
    return GenericError;
  }
  if (!describesPicture(scans, info)) {
    jpeg_destroy_decompress(&info);
    return OutOfMemory;
  }
  info.mem->max_memory_to_use = jpegMemoryLimit(info);

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  // A file of several scans is read whole here, before the bitmap exists: its coefficients and
  // the picture are not held at once beside a third copy. Scans cost a pass over the blocks they
  // cover each, and each takes at least its header's bytes of the file.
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
  // What follows the last row (more scans of a damaged file, trailing bytes) changes nothing.
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return Ok;
}

}  // namespace x11::gdiplus
