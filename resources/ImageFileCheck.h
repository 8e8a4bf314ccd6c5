// A look at an image file's bytes, already in memory, before a decoder is given them.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the bytes cannot describe the picture they claim, break the format's rules in a way
// that leaves a decoder no bound, or claim a picture wider or taller than maxDimension (the GL's
// largest texture), so that no decoder should be handed them: a JPEG or PNG whose segments run
// past the end; a JPEG, PNG or BMP that claims more pixels than its data can encode at the
// format's best ratio; a run-length BMP whose data runs out before its last row or its end of
// bitmap; an arithmetic-coded JPEG; a progressive JPEG whose scans the standard does not allow;
// a GIF, TIFF or ICO that fails its own format's bounds (ImageFileCheckFormats.h).
// Every byte is looked at at most a few times, so the time follows the length. What it does not
// recognise is left to the decoder (true).
bool imageMayHoldItsPicture(const unsigned char* bytes, std::size_t size,
                            std::uint32_t maxDimension);

// For a PNG that imageMayHoldItsPicture accepted: moves the chunks a decoder needs to show the
// picture (the critical ones and the small fixed-size ancillary ones that change its pixels)
// to the front, in place and in order, and returns their length. Text, profile and unknown
// chunks are dropped: a decoder may inflate or keep them, whatever their size, and none of them
// changes a pixel. Any other file keeps its size.
std::size_t withoutUnneededChunks(unsigned char* bytes, std::size_t size);
