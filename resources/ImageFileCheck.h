// A look at an image file's structure before a decoder is given it.
#pragma once

#include <string>

// False when the file at path cannot hold the picture it claims, so that no decoder should be
// handed it: not a regular file; a JPEG or PNG whose segments run past its end; a JPEG, PNG or
// BMP that claims more than 2^26 pixels, or more than its length can encode. Only headers and
// segment lengths are read. What it does not recognise is left to the decoder (true).
bool imageFileMayHoldItsPicture(const std::string& path);
