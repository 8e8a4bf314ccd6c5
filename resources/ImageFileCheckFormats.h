// The structure checks of the formats the system's decoder reads besides JPEG, PNG and BMP, each
// in its own file (ImageFileCheckGif.cpp, ImageFileCheckTiff.h, ImageFileCheckIco.cpp), for
// imageMayHoldItsPicture to call once the signature is recognised.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ImageVerdict { Sound, Refused, Unknown };

ImageVerdict checkGif(const unsigned char* bytes, std::size_t size, std::uint32_t maxDimension);
ImageVerdict checkIco(const unsigned char* bytes, std::size_t size, std::uint32_t maxDimension);
