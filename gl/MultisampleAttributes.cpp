/*
 * Builds the zero-terminated name and value lists for wglChoosePixelFormatARB, returned by value
 * so that the caller owns the storage the driver reads.
 */
#include "gl/MultisampleAttributes.h"

#include "gl/WGL_ARB_multisample.h"

// clang-format off
std::array<int, 20> multisampleAttributes(int samples) {
  // Nine pairs and the closing zero pair make the 20 ints of the return type.
  return {WGL_DRAW_TO_WINDOW_ARB, 1,
          WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
          WGL_COLOR_BITS_ARB, 24,
          WGL_ALPHA_BITS_ARB, 8,
          WGL_DEPTH_BITS_ARB, 24,
          WGL_STENCIL_BITS_ARB, 8,
          WGL_DOUBLE_BUFFER_ARB, 1,
          WGL_SAMPLE_BUFFERS_ARB, 1,
          WGL_SAMPLES_ARB, samples,
          0, 0};
}

// Four pairs and the end pair: 10 ints.
std::array<int, 10> coverageSamplingAttributes(int colorSamples, int coverageSamples) {
  return {WGL_SAMPLE_BUFFERS_ARB, 1,
          WGL_COLOR_SAMPLES_NV, colorSamples,
          WGL_COVERAGE_SAMPLES_NV, coverageSamples,
          WGL_DOUBLE_BUFFER_ARB, 1,
          0, 0};
}
// clang-format on
