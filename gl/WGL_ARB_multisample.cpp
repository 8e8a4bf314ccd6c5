/*
 * Finds a multisample pixel format for the application's window by asking the driver under a
 * short-lived dummy window. Both public choosers clear the result, create the dummy, check for
 * coverage sampling, try formats until one matches and destroy the dummy again; a result of 0
 * means that none was found. The dummy window, the function pointer and the extension lists are
 * shared by the whole process, so two searches must not overlap.
 */
#include "gl/WGL_ARB_multisample.h"

#include <cstring>
#include <optional>
#include <string>

#include "gl/DummyGLWindow.h"
#include "gl/EntryPoint.h"
#include "gl/MultisampleAttributes.h"

// A missing entry point must end the process in every build type.
#undef NDEBUG
#include <cassert>

namespace {

typedef BOOL(WINAPI* ChoosePixelFormatARB)(HDC hdc, const int* attribIList,
                                           const FLOAT* attribFList, UINT maxFormats, int* formats,
                                           UINT* numFormats);
typedef const char*(WINAPI* GetExtensionsStringARB)(HDC hdc);

struct CoverageMode {
  int colorSamples;
  int coverageSamples;
};

const CoverageMode kCSAA8x = {4, 8};
const CoverageMode kCSAA16x = {4, 16};
const CoverageMode kCSAA8xQ = {8, 8};
const CoverageMode kCSAA16xQ = {8, 16};

ChoosePixelFormatARB pfnChoosePixelFormatARB = 0;
DummyGLWindow s_dummyWindow;
// Unset until a list has been read, so a failed read is tried again at the next query, while a
// list once read is kept.
std::optional<std::string> s_glExtensions;
std::optional<std::string> s_wglExtensions;

// One format at most; a match is TRUE with a non-zero count.
bool choosePixelFormat(const int* attributes, int& pixelFormat) {
  // A local result keeps the caller's value unchanged on failure, which lets the choosers try one
  // mode after another on the same variable.
  int format = 0;
  UINT count = 0;
  if (wglChoosePixelFormatARB(s_dummyWindow.hDC, attributes, NULL, 1, &format, &count) != TRUE ||
      count == 0)
    return false;
  pixelFormat = format;
  return true;
}

bool chooseCoverageMode(const CoverageMode& mode, int& pixelFormat) {
  // The temporary array lives until the end of the full expression, so its data outlasts the call.
  return choosePixelFormat(
      coverageSamplingAttributes(mode.colorSamples, mode.coverageSamples).data(), pixelFormat);
}

bool chooseMSAAPixelFormat(int samples, int& pixelFormat) {
  return choosePixelFormat(multisampleAttributes(samples).data(), pixelFormat);
}

void chooseBestCSAAPixelFormat(int& pixelFormat) {
  // More colour samples go before more coverage: 8/16, 8/8, 4/16, then 4/8.
  for (const CoverageMode& mode : {kCSAA16xQ, kCSAA8xQ, kCSAA16x, kCSAA8x})
    if (chooseCoverageMode(mode, pixelFormat)) return;
}

void chooseBestMSAAPixelFormat(int& pixelFormat) {
  // Tries 16, 8, 4, 2 and 1; halving 1 gives 0 and ends the loop.
  for (int samples = 16; samples > 0; samples /= 2)
    if (chooseMSAAPixelFormat(samples, pixelFormat)) return;
}

// The requested count only picks the colour-sample class; the higher coverage goes first.
void chooseCSAAPixelFormat(int samples, int& pixelFormat) {
  // A request for 4 tries 4/16, then 4/8; a request for 16 tries 8/16, then 8/8.
  if (samples < 8) {
    if (!chooseCoverageMode(kCSAA16x, pixelFormat)) chooseCoverageMode(kCSAA8x, pixelFormat);
  } else {
    if (!chooseCoverageMode(kCSAA16xQ, pixelFormat)) chooseCoverageMode(kCSAA8xQ, pixelFormat);
  }
}

bool isCoverageSamplingOffered() {
  return isExtensionListed("GL_NV_multisample_coverage") &&
         isExtensionListed("WGL_NV_multisample_coverage");
}

bool occursIn(const std::optional<std::string>& list, const char* name) {
  return list && std::strstr(list->c_str(), name) != NULL;
}

}  // namespace

void chooseBestMultisamplePixelFormat(int& pixelFormat) {
  pixelFormat = 0;
  if (createDummyWindow(s_dummyWindow)) {
    if (isCoverageSamplingOffered())
      chooseBestCSAAPixelFormat(pixelFormat);
    else
      chooseBestMSAAPixelFormat(pixelFormat);
  }
  destroyDummyWindow(s_dummyWindow);
}

// Without coverage sampling only the given count is asked for: if 8 finds nothing, 4 is not tried
// and the result stays 0.
void chooseMultisamplePixelFormat(int samples, int& pixelFormat) {
  pixelFormat = 0;
  if (createDummyWindow(s_dummyWindow)) {
    if (isCoverageSamplingOffered())
      chooseCSAAPixelFormat(samples, pixelFormat);
    else
      chooseMSAAPixelFormat(samples, pixelFormat);
  }
  destroyDummyWindow(s_dummyWindow);
}

// Needs a current context until both lists are read; the choosers call it while the dummy window's
// context is current.
bool isExtensionListed(const char* name) {
  if (!s_glExtensions) {
    const GLubyte* list = glGetString(GL_EXTENSIONS);
    if (list) s_glExtensions = reinterpret_cast<const char*>(list);
  }
  if (!s_wglExtensions) {
    // This entry point is itself an extension, so a null pointer is an accepted answer here and
    // leaves the WGL list unset.
    GetExtensionsStringARB getExtensionsString =
        getProcAddress<GetExtensionsStringARB>("wglGetExtensionsStringARB");
    const char* list = getExtensionsString ? getExtensionsString(wglGetCurrentDC()) : NULL;
    if (list) s_wglExtensions = list;
  }
  return occursIn(s_glExtensions, name) || occursIn(s_wglExtensions, name);
}

BOOL wglChoosePixelFormatARB(HDC hdc, const int* attribIList, const FLOAT* attribFList,
                             UINT maxFormats, int* formats, UINT* numFormats) {
  // The lookup needs a current context, which the dummy window provides; later calls reuse the
  // pointer.
  if (pfnChoosePixelFormatARB == 0)
    pfnChoosePixelFormatARB = getProcAddress<ChoosePixelFormatARB>("wglChoosePixelFormatARB");
  assert(pfnChoosePixelFormatARB != 0);
  return pfnChoosePixelFormatARB(hdc, attribIList, attribFList, maxFormats, formats, numFormats);
}
