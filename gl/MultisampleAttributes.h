// The attribute lists the multisample choice hands to wglChoosePixelFormatARB, each ended by a
// zero pair. Shared with the tests of the platform's wglChoosePixelFormatARB, which answer
// exactly what the framework asks.
#pragma once

#include <array>

// Ordinary multisampling: a fully accelerated, double-buffered window format with 24-bit colour,
// 8-bit alpha, 24-bit depth, 8-bit stencil and `samples` samples.
std::array<int, 20> multisampleAttributes(int samples);

// Coverage sampling: only the sample buffer, the two sample counts and double buffering; the
// rest is left to the driver's order of the matching formats.
std::array<int, 10> coverageSamplingAttributes(int colorSamples, int coverageSamples);
