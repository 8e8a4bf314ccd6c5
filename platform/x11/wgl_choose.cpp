// wglChoosePixelFormatARB over the pixel formats of wgl_pixelformat.cpp, with the matching rules
// of WGL_ARB_pixel_format and WGL_ARB_multisample.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/x11/wgl_internal.h"

namespace x11::wgl {
namespace {

enum class Match { Exact, Minimum, Ignored };

// Sizes and the sample count are minimums, booleans and enumerations exact. Wine (over GLX)
// answers a request for 2 samples with a 4-sample format where that is the smallest there is, and
// so does this; the closest format still comes first, so a driver that has the very count asked
// for gives it.
Match matchRule(int attribute) {
  switch (attribute) {
    case WGL_COLOR_BITS_ARB:
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_ACCUM_BITS_ARB:
    case WGL_ACCUM_RED_BITS_ARB:
    case WGL_ACCUM_GREEN_BITS_ARB:
    case WGL_ACCUM_BLUE_BITS_ARB:
    case WGL_ACCUM_ALPHA_BITS_ARB:
    case WGL_DEPTH_BITS_ARB:
    case WGL_STENCIL_BITS_ARB:
    case WGL_AUX_BUFFERS_ARB:
    case WGL_NUMBER_OVERLAYS_ARB:
    case WGL_NUMBER_UNDERLAYS_ARB:
    case WGL_SAMPLE_BUFFERS_ARB:
    case WGL_SAMPLES_ARB:
      return Match::Minimum;
    case WGL_NUMBER_PIXEL_FORMATS_ARB:
    case WGL_RED_SHIFT_ARB:
    case WGL_GREEN_SHIFT_ARB:
    case WGL_BLUE_SHIFT_ARB:
    case WGL_ALPHA_SHIFT_ARB:
      return Match::Ignored;
  }
  if (attribute >= WGL_TRANSPARENT_RED_VALUE_ARB && attribute <= WGL_TRANSPARENT_INDEX_VALUE_ARB)
    return Match::Ignored;
  return Match::Exact;
}

struct Requirement {
  int attribute;
  int value;
};

}  // namespace

// An attribute no format knows (such as WGL_COLOR_SAMPLES_NV) matches nothing.
BOOL WINAPI wglChoosePixelFormatARB(HDC hdc, const int* attribIList, const FLOAT* attribFList,
                                    UINT maxFormats, int* formats, UINT* numFormats) {
  if (x11::windowFromDC(hdc) == nullptr || numFormats == nullptr ||
      (maxFormats > 0 && formats == nullptr)) {
    return FALSE;
  }
  std::vector<Requirement> requirements;
  for (const int* p = attribIList; p != nullptr && p[0] != 0; p += 2)
    requirements.push_back({p[0], p[1]});
  for (const FLOAT* p = attribFList; p != nullptr && p[0] != 0; p += 2)
    requirements.push_back({static_cast<int>(p[0]), static_cast<int>(std::lround(p[1]))});

  // Closest first: full acceleration, then the fewest samples beyond the count asked for (none
  // when none is asked for), then the fewest bits beyond the minimums, then nothing that costs
  // without being asked for (accumulation buffers, sRGB).
  int samplesAsked = 0;
  bool accumAsked = false;
  for (const Requirement& r : requirements) {
    if (r.attribute == WGL_SAMPLES_ARB) samplesAsked = r.value;
    if (r.attribute >= WGL_ACCUM_BITS_ARB && r.attribute <= WGL_ACCUM_ALPHA_BITS_ARB)
      accumAsked = true;
  }
  typedef std::tuple<bool, int, int, int, bool, int> Rank;
  std::vector<Rank> matches;
  const std::vector<PixelFormatInfo>& all = pixelFormats();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const PixelFormatInfo& f = all[i];
    int excessBits = 0;
    bool matched = true;
    // The fields read already are checked first: a format that fails on one of them costs no
    // read of the others.
    const unsigned known = f.read;
    for (int pass = 0; pass < 2 && matched; ++pass) {
      for (const Requirement& r : requirements) {
        const unsigned fields = fieldsOf(r.attribute);
        if (((fields & ~known) == 0) != (pass == 0)) continue;
        int value = 0;
        if (!pixelFormatAttribute(f, r.attribute, value)) {
          matched = false;
          break;
        }
        const Match rule = matchRule(r.attribute);
        if (rule == Match::Exact && value != r.value) matched = false;
        if (rule == Match::Minimum && value < r.value) matched = false;
        if (!matched) break;
        if (rule == Match::Minimum && r.attribute != WGL_SAMPLES_ARB &&
            r.attribute != WGL_SAMPLE_BUFFERS_ARB) {
          excessBits += value - r.value;
        }
      }
    }
    if (!matched) continue;
    readFields(f, kSlowField | kSamplesField | kAccumField | kSrgbField);
    matches.emplace_back(f.slow, f.samples - samplesAsked, excessBits,
                         accumAsked ? 0 : f.accumBits(), f.srgb, static_cast<int>(i) + 1);
  }
  std::sort(matches.begin(), matches.end());

  const std::size_t written = std::min<std::size_t>(maxFormats, matches.size());
  for (std::size_t i = 0; i < written; ++i) formats[i] = std::get<5>(matches[i]);
  *numFormats = static_cast<UINT>(matches.size());
  return TRUE;
}

}  // namespace x11::wgl
