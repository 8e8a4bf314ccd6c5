// WGL: legacy contexts, the current context, wglGetProcAddress, and the driver's extension entry
// points wglCreateContextAttribsARB, wglChoosePixelFormatARB and wglGetExtensionsStringARB.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gl/WGL_ARB_create_context.h"
#include "gl/WGL_ARB_multisample.h"
#include "platform/scripted/scripted_gl_fallback.h"
#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace {

// Answers WGL calls from the script in place of a graphics driver; contexts are mere records in
// the shared state. The usual path is to set a pixel format on a window's DC, create a context,
// make it current, and then ask wglGetProcAddress for the driver functions, which it hands out
// only while a context is current. Both ways of creating a context copy the DC's pixel format into
// the record, and wglMakeCurrent later compares it with the format of the DC it is given. Deleting
// a context clears its alive flag and leaves the record in place.
constexpr int WGL_NO_ACCELERATION_ARB = 0x2025;

// An attribute list as "{0x2091, 3, ..., 0}", up to its terminating zero; like a driver, the
// recorder reads nothing after it.
struct AttributeText {
  // Returned by value, so the text of a temporary lives until the CallScope constructor it is
  // passed to has finished.
  char text[320];
};

AttributeText formatAttributes(const int* attributes) {
  AttributeText out;
  if (!attributes) {
    std::snprintf(out.text, sizeof(out.text), "NULL");
    return out;
  }
  int used = std::snprintf(out.text, sizeof(out.text), "{");
  // snprintf returns the length it wanted, not the length it wrote, so used can pass the buffer
  // size: at 315, a pair needing 11 characters makes it 326. The condition then ends the loop
  // before sizeof(out.text) - used could wrap to a huge size. A long list is cut short but still
  // terminated.
  for (int i = 0; used < static_cast<int>(sizeof(out.text)); i += 2) {
    if (attributes[i] == 0) {
      std::snprintf(out.text + used, sizeof(out.text) - used, "0}");
      break;
    }
    used += std::snprintf(out.text + used, sizeof(out.text) - used, "0x%x, %d, ", attributes[i],
                          attributes[i + 1]);
  }
  return out;
}

HGLRC newContext(int pixelFormat, bool legacy, int major, int minor, bool core) {
  State& s = state();
  // The counter moves on with each context and deleted records stay, so a later context does not
  // take over an old handle.
  const int index = s.nextContext++;
  Context& context = s.contexts[index];
  context.index = index;
  context.pixelFormat = pixelFormat;
  context.legacy = legacy;
  context.major = major;
  context.minor = minor;
  context.core = core;
  return contextHandle(index);
}

// The first list entry a driver would pick for these attributes: exact for the booleans and the
// acceleration, at least the value for the sizes and sample counts.
bool formatMatches(const script::DriverFormat& format, const int* attributes, bool& understood) {
  // Two results come back: the return value says whether this format fits, understood says whether
  // the list itself was valid. A mismatch does not end the loop, since an unknown attribute may
  // still follow and has to fail the whole call, not just this format.
  understood = true;
  bool matches = true;
  for (int i = 0; attributes[i] != 0; i += 2) {
    const int value = attributes[i + 1];
    switch (attributes[i]) {
      case WGL_DRAW_TO_WINDOW_ARB:
        matches = matches && (value != 0) == format.drawToWindow;
        break;
      // Accepted without a test, so asking for it rules out no format.
      case WGL_SUPPORT_OPENGL_ARB:
        break;
      case WGL_DOUBLE_BUFFER_ARB:
        matches = matches && (value != 0) == format.doubleBuffer;
        break;
      case WGL_ACCELERATION_ARB:
        // A value other than these two leaves the match as it was.
        if (value == WGL_FULL_ACCELERATION_ARB)
          matches = matches && format.fullAcceleration;
        else if (value == WGL_NO_ACCELERATION_ARB)
          matches = matches && !format.fullAcceleration;
        break;
      case WGL_PIXEL_TYPE_ARB:
        matches = matches && value == WGL_TYPE_RGBA_ARB;
        break;
      case WGL_COLOR_BITS_ARB:
        matches = matches && format.colorBits >= value;
        break;
      case WGL_ALPHA_BITS_ARB:
        matches = matches && format.alphaBits >= value;
        break;
      case WGL_DEPTH_BITS_ARB:
        matches = matches && format.depthBits >= value;
        break;
      case WGL_STENCIL_BITS_ARB:
        matches = matches && format.stencilBits >= value;
        break;
      case WGL_SAMPLE_BUFFERS_ARB:
        // Turns a sample count into a buffer count: 4 samples count as 1 buffer and 0 samples as
        // none, so a request for 1 needs a multisampled format while a request for 0 accepts
        // either kind.
        matches = matches && (format.samples > 0 ? 1 : 0) >= value;
        break;
      case WGL_SAMPLES_ARB:
        matches = matches && format.samples >= value;
        break;
      case WGL_COLOR_SAMPLES_NV:
        matches = matches && format.colorSamples >= value;
        break;
      default:
        // Tells the caller to give up on the list instead of trying the next format.
        understood = false;
        return false;
    }
  }
  return matches;
}

BOOL WINAPI driverSwapIntervalEXT(int interval) {
  CallScope call("wglSwapIntervalEXT", "%d", interval);
  // The interval needs a current context and may be 0 but not negative; on refusal the earlier
  // value stays.
  if (call.fails() || interval < 0 || !state().currentContext) return FALSE;
  state().swapInterval = interval;
  return TRUE;
}

int WINAPI driverGetSwapIntervalEXT(void) {
  CallScope call("wglGetSwapIntervalEXT", "%s", "");
  call.result("%d", state().swapInterval);
  return state().swapInterval;
}

HGLRC WINAPI driverCreateContextAttribsARB(HDC hdc, HGLRC share, const int* attributes) {
  CallScope call("wglCreateContextAttribsARB", "%s, %s, %s", nameOf(hdc).text, nameOf(share).text,
                 formatAttributes(attributes).text);
  const Window* window = windowOfDC(hdc);
  // A pixel format of 0 means that none was set on the window yet. A null share handle is fine,
  // but a non-null one must name a live context.
  if (call.fails() || !window || window->pixelFormat == 0 || (share && !liveContext(share))) {
    call.result("NULL");
    return NULL;
  }
  // These defaults hold when the list is null or leaves an attribute out, so a list without a
  // version asks for 1.0 and succeeds only if the script offers exactly that.
  int major = 1;
  int minor = 0;
  int profile = 0;
  int flags = 0;
  for (int i = 0; attributes && attributes[i] != 0; i += 2) {
    if (attributes[i] == WGL_CONTEXT_FLAGS_ARB) flags = attributes[i + 1];
    if (attributes[i] == WGL_CONTEXT_MAJOR_VERSION_ARB) major = attributes[i + 1];
    if (attributes[i] == WGL_CONTEXT_MINOR_VERSION_ARB) minor = attributes[i + 1];
    if (attributes[i] == WGL_CONTEXT_PROFILE_MASK_ARB) profile = attributes[i + 1];
  }
  const std::vector<std::pair<int, int>>& offered = current().contextVersions;
  // The pair has to be listed exactly: a script that offers just 3.3 refuses a request for 3.2.
  if (std::find(offered.begin(), offered.end(), std::make_pair(major, minor)) == offered.end()) {
    call.result("NULL");
    return NULL;
  }
  // From 3.2 on the core profile is the default.
  const bool atLeast32 = major > 3 || (major == 3 && minor >= 2);
  // Examples: 3.2 without a mask is core, 3.2 with only the compatibility bit is not, and 3.1 is
  // not, whatever the mask says.
  const bool core = atLeast32 && (profile == 0 || (profile & WGL_CONTEXT_CORE_PROFILE_BIT_ARB));
  const HGLRC context = newContext(window->pixelFormat, false, major, minor, core);
  // The record was made one line above, so the lookup is dereferenced without a check. The flags
  // are only stored; they do not affect whether creation succeeds.
  liveContext(context)->flags = flags;
  call.result("%s", nameOf(context).text);
  return context;
}

BOOL WINAPI driverChoosePixelFormatARB(HDC hdc, const int* attribIList, const FLOAT* attribFList,
                                       UINT maxFormats, int* formats, UINT* numFormats) {
  CallScope call("wglChoosePixelFormatARB", "%s, %s, %s, %u", nameOf(hdc).text,
                 formatAttributes(attribIList).text, attribFList ? "floats" : "NULL", maxFormats);
  if (call.fails() || !windowOfDC(hdc) || !formats || !numFormats) {
    call.result("FALSE");
    return FALSE;
  }
  State& s = state();
  // Scripted answers come first, one per call in list order, and skip the matching altogether.
  // Once they are used up, calls fall through to the format list below.
  if (!s.script.chooseAnswers.empty()) {
    // Copied, because pop_front destroys the element a reference would point to.
    const ChooseAnswer answer = s.script.chooseAnswers.front();
    s.script.chooseAnswers.pop_front();
    *numFormats = answer.count;
    // With maxFormats 0 the caller's array may have no room at all, so only the count is passed
    // on.
    if (maxFormats > 0) formats[0] = answer.format;
    call.result("%s, %u, %d", answer.result ? "TRUE" : "FALSE", answer.count, answer.format);
    return answer.result;
  }

  // Matches in the order a driver would sort them: the fewest samples first.
  std::vector<int> matches;
  const std::vector<script::DriverFormat>& offered = s.script.pixelFormats;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    bool understood = true;
    const bool matched = !attribIList || formatMatches(offered[i], attribIList, understood);
    // One unknown attribute fails the call, even if earlier formats had already matched.
    if (!understood) {
      call.result("FALSE");
      return FALSE;
    }
    // Pixel format numbers start at 1, as 0 stands for no format; the sort below takes the 1 off
    // again to index the list.
    if (matched) matches.push_back(static_cast<int>(i) + 1);
  }
  // Stability keeps formats with equal sample counts in script order: with samples 4, 0, 4, 0 the
  // numbers 1 to 4 come out as 2, 4, 1, 3.
  std::stable_sort(matches.begin(), matches.end(), [&offered](int a, int b) {
    return offered[static_cast<std::size_t>(a - 1)].samples <
           offered[static_cast<std::size_t>(b - 1)].samples;
  });
  UINT written = 0;
  for (int format : matches) {
    // Stops at the caller's capacity, so the reported count is what was written: four matches with
    // maxFormats 1 give a count of 1.
    if (written == maxFormats) break;
    formats[written++] = format;
  }
  *numFormats = written;
  // If nothing was written, formats[0] holds nothing of ours and must not be read. No match still
  // returns TRUE, so callers have to look at the count.
  if (written > 0)
    call.result("TRUE, %u, %d", written, formats[0]);
  else
    call.result("TRUE, 0");
  return TRUE;
}

const char* WINAPI driverGetExtensionsStringARB(HDC hdc) {
  CallScope call("wglGetExtensionsStringARB", "%s", nameOf(hdc).text);
  const std::optional<std::string>& list = current().wglExtensions;
  // A list that is absent gives NULL, while one that is present but empty gives an empty string.
  if (call.fails() || !list) {
    call.result("NULL");
    return NULL;
  }
  // Points into the script's own string, so it stays valid only while that list is left unchanged.
  return list->c_str();
}

}  // namespace

extern "C" {

HGLRC WINAPI wglCreateContext(HDC hdc) {
  CallScope call("wglCreateContext", "%s", nameOf(hdc).text);
  const Window* window = windowOfDC(hdc);
  // A context takes the pixel format of its DC, so the format has to be set first.
  if (call.fails() || !window || window->pixelFormat == 0) {
    call.result("NULL");
    return NULL;
  }
  // A legacy context is recorded as 2.1 without a core profile; the script's contextVersions are
  // not consulted here.
  const HGLRC context = newContext(window->pixelFormat, true, 2, 1, false);
  call.result("%s", nameOf(context).text);
  return context;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
  CallScope call("wglDeleteContext", "%s", nameOf(context).text);
  Context* found = liveContext(context);
  if (call.fails() || !found) return FALSE;
  State& s = state();
  // A context current on the calling thread is made not current first.
  if (s.currentContext == context) {
    s.currentContext = NULL;
    s.currentDC = NULL;
  }
  // The record stays in the table; the flag is what marks the handle as dead.
  found->alive = false;
  return TRUE;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context) {
  CallScope call("wglMakeCurrent", "%s, %s", nameOf(hdc).text, nameOf(context).text);
  State& s = state();
  // On failure the thread's current context is made not current, as WGL does.
  const auto failed = [&s, &call]() {
    s.currentContext = NULL;
    s.currentDC = NULL;
    call.result("FALSE");
    return FALSE;
  };
  if (call.fails()) return failed();
  // A null context is a request to release the current one; it succeeds whatever the DC is.
  if (!context) {
    s.currentContext = NULL;
    s.currentDC = NULL;
    return TRUE;
  }
  const Context* found = liveContext(context);
  const Window* window = windowOfDC(hdc);
  // The formats must be equal, but the window need not be the one the context was made on: a
  // context created for format 3 can be used on another window that also has format 3.
  if (!found || !window || window->pixelFormat != found->pixelFormat) return failed();
  s.currentContext = context;
  s.currentDC = hdc;
  return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void) {
  CallScope call("wglGetCurrentContext", "%s", "");
  call.result("%s", nameOf(state().currentContext).text);
  return state().currentContext;
}

HDC WINAPI wglGetCurrentDC(void) {
  CallScope call("wglGetCurrentDC", "%s", "");
  call.result("%s", nameOf(state().currentDC).text);
  return state().currentDC;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
  CallScope call("wglGetProcAddress", "%s", name ? name : "NULL");
  const Script& script = current();
  PROC proc = nullptr;
  // Like opengl32: nothing without a current context.
  if (!call.fails() && name && state().currentContext) {
    // The name alone picks the branch. An extension function that the script switches off
    // therefore gives NULL and is not looked for among the GL entry points further down.
    if (std::strcmp(name, "wglCreateContextAttribsARB") == 0) {
      if (script.hasCreateContextAttribs)
        proc = reinterpret_cast<PROC>(&driverCreateContextAttribsARB);
    } else if (std::strcmp(name, "wglChoosePixelFormatARB") == 0) {
      if (script.hasChoosePixelFormat) proc = reinterpret_cast<PROC>(&driverChoosePixelFormatARB);
    } else if (std::strcmp(name, "wglSwapIntervalEXT") == 0) {
      // The two swap functions have no switch of their own; they depend on WGL_EXT_swap_control
      // being in the extension list.
      if (extensionListed(script.wglExtensions, "WGL_EXT_swap_control"))
        proc = reinterpret_cast<PROC>(&driverSwapIntervalEXT);
    } else if (std::strcmp(name, "wglGetSwapIntervalEXT") == 0) {
      if (extensionListed(script.wglExtensions, "WGL_EXT_swap_control"))
        proc = reinterpret_cast<PROC>(&driverGetSwapIntervalEXT);
    } else if (std::strcmp(name, "wglGetExtensionsStringARB") == 0) {
      if (script.hasGetExtensionsString)
        proc = reinterpret_cast<PROC>(&driverGetExtensionsStringARB);
    } else if (script.missingEntryPoints.find(name) == script.missingEntryPoints.end()) {
      proc = glEntryPoint(name);
      // The fallback is asked last, so it cannot replace a function that glEntryPoint already
      // provides.
      if (!proc) proc = scriptedGLFallback(name);
    }
  }
  call.result("%s", proc ? "found" : "NULL");
  return proc;
}

}  // extern "C"
