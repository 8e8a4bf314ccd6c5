// Pixel formats over GLX: formats 1..N are the screen's frame-buffer configurations that render
// RGBA into windows. An X window's visual is fixed when it is made, so setting a pixel format
// gives the window a child window of the format's visual, and a GLX window over it to render
// into.
#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "platform/x11/wgl_internal.h"

namespace x11::wgl {
namespace {

// Reads one attribute of a configuration. The status glXGetFBConfigAttrib returns is dropped, so a
// failed read looks like a size of 0 or a switched-off flag, and callers have to accept 0 as "not
// there".
int glxAttribute(Display* display, GLXFBConfig config, int attribute) {
  int value = 0;  // stays 0 for attributes this GLX does not know
  glXGetFBConfigAttrib(display, config, attribute, &value);
  return value;
}

// Turns a visual's colour mask into the shift WGL reports, by counting the zero bits below the
// lowest set one: 0xFF0000 gives 16, 0x00FF00 gives 8 and 0x0000FF gives 0. An empty mask has to
// leave early, since the loop would never meet a set bit.
int lowestBit(unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Only the configuration and what its visual tells: the GLX attributes are read when needed.
std::vector<PixelFormatInfo> enumeratePixelFormats() {
  std::vector<PixelFormatInfo> formats;
  Display* display = x11::display();
  int major = 0, minor = 0;
  // Without a display, or with GLX before 1.3, which has no frame-buffer configurations, the table
  // is empty; every format lookup then fails and ChoosePixelFormat returns 0.
  if (display == nullptr || !glXQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 3)) {
    return formats;
  }
  const int wanted[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                        GLX_RGBA_BIT,     None};
  // Stays 0 if glXChooseFBConfig finds nothing and returns null, so the loop does not touch the
  // null array.
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, x11::screen(), wanted, &count);
  for (int i = 0; i < count; ++i) {
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
    // A configuration without an X visual cannot back a window. Skipping it leaves no gap in the
    // numbering: if the second of three configurations has none, the third becomes format 2.
    if (visual == nullptr) continue;
    // Zeroing also clears `read`, which marks every GLX field as still to be fetched. The three
    // colour shifts set below have no bit in `read`, because they are known from here on.
    PixelFormatInfo f = {};
    f.config = configs[i];
    f.redShift = lowestBit(visual->red_mask);
    f.greenShift = lowestBit(visual->green_mask);
    f.blueShift = lowestBit(visual->blue_mask);
    XFree(visual);
    formats.push_back(f);
  }
  // Frees only the array that lists the handles; the GLXFBConfig handles copied into the formats
  // stay usable.
  if (configs != nullptr) XFree(configs);
  return formats;
}

// The formats' fields are filled in as they are read; pixelFormats() hands the same out as const.
std::vector<PixelFormatInfo>& formatTable() {
  // Enumerated on the first call and not again, even if that call found nothing, so the display
  // has to be usable by then. The vector does not change size afterwards, which keeps pointers and
  // references to its elements valid for the life of the process.
  static std::vector<PixelFormatInfo> formats = enumeratePixelFormats();
  return formats;
}

// Fetches the requested fields from GLX and stores them in the table entry, then marks them read.
// A new field needs a FormatField bit inside kAllFields and a line here, or findPixelFormat would
// hand it out as 0.
void readInto(PixelFormatInfo& f, unsigned fields) {
  Display* display = x11::display();
  auto get = [&](int attribute) { return glxAttribute(display, f.config, attribute); };
  // Drops what is already known, so each field costs its driver search once. From here on `fields`
  // means "newly read", which the alpha shift test at the end relies on.
  fields &= ~f.read;
  if (fields & kColorField) f.colorBits = get(GLX_BUFFER_SIZE);
  if (fields & kRedField) f.redBits = get(GLX_RED_SIZE);
  if (fields & kGreenField) f.greenBits = get(GLX_GREEN_SIZE);
  if (fields & kBlueField) f.blueBits = get(GLX_BLUE_SIZE);
  if (fields & kAlphaField) f.alphaBits = get(GLX_ALPHA_SIZE);
  if (fields & kAccumField) {
    f.accumRedBits = get(GLX_ACCUM_RED_SIZE);
    f.accumGreenBits = get(GLX_ACCUM_GREEN_SIZE);
    f.accumBlueBits = get(GLX_ACCUM_BLUE_SIZE);
    f.accumAlphaBits = get(GLX_ACCUM_ALPHA_SIZE);
  }
  if (fields & kDepthField) f.depthBits = get(GLX_DEPTH_SIZE);
  if (fields & kStencilField) f.stencilBits = get(GLX_STENCIL_SIZE);
  if (fields & kAuxField) f.auxBuffers = get(GLX_AUX_BUFFERS);
  if (fields & kSamplesField) {
    f.sampleBuffers = get(GLX_SAMPLE_BUFFERS);
    // Samples count only where there is a sample buffer; otherwise 0 is stored without asking, and
    // `samples > 0` alone tells a multisampled format.
    f.samples = f.sampleBuffers > 0 ? get(GLX_SAMPLES) : 0;
  }
  if (fields & kSwapField) {
    switch (get(GLX_SWAP_METHOD_OML)) {
      case GLX_SWAP_EXCHANGE_OML:
        f.swapMethod = WGL_SWAP_EXCHANGE_ARB;
        break;
      case GLX_SWAP_COPY_OML:
        f.swapMethod = WGL_SWAP_COPY_ARB;
        break;
      // Also taken when GLX does not know the swap method attribute, since glxAttribute then
      // yields 0.
      default:
        f.swapMethod = WGL_SWAP_UNDEFINED_ARB;
        break;
    }
  }
  if (fields & kDoubleBufferField) f.doubleBuffer = get(GLX_DOUBLEBUFFER) != 0;
  if (fields & kStereoField) f.stereo = get(GLX_STEREO) != 0;
  // Only the slow caveat counts; a configuration GLX calls non-conformant is still reported as
  // fully accelerated.
  if (fields & kSlowField) f.slow = get(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
  if (fields & kSrgbField) f.srgb = get(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0;
  // Has to come before the alpha shift test, which looks in `f.read` for all four colour sizes.
  // They may arrive over several calls, and the shift is worked out by the call that brings the
  // last of them.
  f.read |= fields;
  // The visual has no alpha mask; the alpha bits sit above the colour bits.
  if ((fields & kAlphaShiftFields) != 0 && (f.read & kAlphaShiftFields) == kAlphaShiftFields &&
      f.alphaBits > 0) {
    // The first bit above the highest colour channel. With 8-bit channels at shifts 16, 8 and 0
    // the ends are 24, 16 and 8, so alpha starts at bit 24. A format without alpha bits keeps a
    // shift of 0.
    f.alphaShift =
        std::max({f.redShift + f.redBits, f.greenShift + f.greenBits, f.blueShift + f.blueBits});
  }
}

// One colormap per visual, shared by every window of that visual for the life of the display.
Colormap colormapFor(Display* display, const XVisualInfo& visual) {
  // Keyed by visual ID, since X refuses a window whose colormap belongs to another visual. Callers
  // share the colormap and must not free it.
  static std::unordered_map<VisualID, Colormap> colormaps;
  const auto known = colormaps.find(visual.visualid);
  if (known != colormaps.end()) return known->second;
  const Colormap colormap =
      XCreateColormap(display, RootWindow(display, visual.screen), visual.visual, AllocNone);
  colormaps.emplace(visual.visualid, colormap);
  return colormap;
}

// How far a format is from a descriptor, most important first; smaller is closer.
// ChoosePixelFormat never offers multisampling, and it prefers what costs nothing extra.
// The leading parts need one field each; most formats fall behind the best on one of them,
// before the rest is read.
constexpr unsigned kLeadingFields[] = {kDoubleBufferField, kStereoField, kSamplesField, kSlowField};
// Has to name every field that distance() uses, because distance() reads nothing itself and would
// take an unread field for 0. It includes the leading fields, so a format that has become the best
// can be compared on them without another read.
constexpr unsigned kDistanceFields = kDoubleBufferField | kStereoField | kSamplesField |
                                     kSlowField | kColorField | kAlphaField | kAccumField |
                                     kDepthField | kStencilField | kAuxField | kSrgbField;

// One leading part of the distance, from the field it needs; true is farther.
bool leadingPart(const PIXELFORMATDESCRIPTOR& wanted, const PixelFormatInfo& f, unsigned field) {
  // The sample and slow parts ignore the descriptor: a multisampled or slow format is farther
  // whatever was asked for. The default case stands for kSlowField, the last of kLeadingFields.
  switch (field) {
    case kDoubleBufferField:
      return ((wanted.dwFlags & PFD_DOUBLEBUFFER) != 0) != f.doubleBuffer;
    case kStereoField:
      return ((wanted.dwFlags & PFD_STEREO) != 0) != f.stereo;
    case kSamplesField:
      return f.samples > 0;
    default:
      return f.slow;
  }
}

// Whether `f` is behind `best` (read whole) on the leading parts, reading of `f` only the fields
// up to the part that decides.
bool behindOnLeadingParts(const PIXELFORMATDESCRIPTOR& wanted, const PixelFormatInfo& f,
                          const PixelFormatInfo& best) {
  // Walks the parts in the same order as the head of the tuple in distance(); if the two orders
  // differed, a format could be skipped that the full comparison would prefer. The first part that
  // differs decides: true means `f` is farther there, false means it is closer.
  for (unsigned field : kLeadingFields) {
    const bool mine = leadingPart(wanted, readFields(f, field), field);
    if (mine != leadingPart(wanted, best, field)) return mine;
  }
  // A tie on all four parts is not "behind": the caller then has to compare the whole distance.
  return false;
}

// Builds a tuple that compares part by part, with false before true. Missing bits come before
// surplus ones: for 32 colour, 0 alpha, 24 depth and 8 stencil bits, a format with 32, 8, 24 and 8
// has shortfall 0 and excess 8, while one with 32, 0, 24 and 0 has shortfall 8 and excess 0, so
// the first wins. The sRGB flag and then the lower format number settle ties. All of
// kDistanceFields must have been read.
auto distance(const PIXELFORMATDESCRIPTOR& wanted, const PixelFormatInfo& f, int format) {
  const auto shortfall = [](int want, int have) { return std::max(want - have, 0); };
  const auto excess = [](int want, int have) { return std::max(have - want, 0); };
  const int accumBits = f.accumBits();
  return std::make_tuple(
      leadingPart(wanted, f, kLeadingFields[0]), leadingPart(wanted, f, kLeadingFields[1]),
      leadingPart(wanted, f, kLeadingFields[2]), leadingPart(wanted, f, kLeadingFields[3]),
      shortfall(wanted.cColorBits, f.colorBits) + shortfall(wanted.cAlphaBits, f.alphaBits) +
          shortfall(wanted.cDepthBits, f.depthBits) +
          shortfall(wanted.cStencilBits, f.stencilBits) + shortfall(wanted.cAccumBits, accumBits) +
          shortfall(wanted.cAuxBuffers, f.auxBuffers),
      excess(wanted.cColorBits, f.colorBits) + excess(wanted.cAlphaBits, f.alphaBits) +
          excess(wanted.cDepthBits, f.depthBits) + excess(wanted.cStencilBits, f.stencilBits),
      excess(wanted.cAccumBits, accumBits) + excess(wanted.cAuxBuffers, f.auxBuffers), f.srgb,
      format);
}

}  // namespace

// --- Shared with the other WGL files -------------------------------------------------------------

const std::vector<PixelFormatInfo>& pixelFormats() { return formatTable(); }

// Fills the table entry in place and returns the same reference, so callers can wrap a format in
// this call wherever they use it. The cast is valid only for elements of formatTable(); a format
// object declared const must not be passed.
const PixelFormatInfo& readFields(const PixelFormatInfo& format, unsigned fields) {
  // Every format lives in formatTable(), which is not const.
  if ((fields & ~format.read) != 0) readInto(const_cast<PixelFormatInfo&>(format), fields);
  return format;
}

// Overwrites the elements in place, so pointers handed out earlier stay valid but show zeros until
// the fields are read again. The configuration and the three colour shifts are kept because
// readInto does not fetch them; the alpha shift is worked out anew.
void forgetPixelFormatFields() {
  for (PixelFormatInfo& f : formatTable()) {
    PixelFormatInfo unread = {};
    unread.config = f.config;
    unread.redShift = f.redShift;
    unread.greenShift = f.greenShift;
    unread.blueShift = f.blueShift;
    f = unread;
  }
}

const PixelFormatInfo* findPixelFormat(int format) {
  const std::vector<PixelFormatInfo>& formats = pixelFormats();
  // Rejects 0 and negative numbers before the cast to an unsigned type, which would turn a
  // negative one into a huge index.
  if (format < 1 || static_cast<std::size_t>(format) > formats.size()) return nullptr;
  return &readFields(formats[static_cast<std::size_t>(format) - 1], kAllFields);
}

// Must agree with pixelFormatAttribute: an attribute answered there from a GLX field but left out
// here would report 0 on a format not yet read. The red, green and blue shifts are absent because
// enumeration already stored them.
unsigned fieldsOf(int attribute) {
  switch (attribute) {
    case WGL_ACCELERATION_ARB:
      return kSlowField;
    case WGL_SWAP_METHOD_ARB:
      return kSwapField;
    case WGL_DOUBLE_BUFFER_ARB:
      return kDoubleBufferField;
    case WGL_STEREO_ARB:
      return kStereoField;
    case WGL_COLOR_BITS_ARB:
      return kColorField;
    case WGL_RED_BITS_ARB:
      return kRedField;
    case WGL_GREEN_BITS_ARB:
      return kGreenField;
    case WGL_BLUE_BITS_ARB:
      return kBlueField;
    case WGL_ALPHA_BITS_ARB:
      return kAlphaField;
    case WGL_ALPHA_SHIFT_ARB:
      // The alpha shift is derived from all four channel sizes, so asking for it reads them all.
      return kAlphaShiftFields;
    case WGL_ACCUM_BITS_ARB:
    case WGL_ACCUM_RED_BITS_ARB:
    case WGL_ACCUM_GREEN_BITS_ARB:
    case WGL_ACCUM_BLUE_BITS_ARB:
    case WGL_ACCUM_ALPHA_BITS_ARB:
      return kAccumField;
    case WGL_DEPTH_BITS_ARB:
      return kDepthField;
    case WGL_STENCIL_BITS_ARB:
      return kStencilField;
    case WGL_AUX_BUFFERS_ARB:
      return kAuxField;
    case WGL_SAMPLE_BUFFERS_ARB:
    case WGL_SAMPLES_ARB:
      return kSamplesField;
  }
  return 0;
}

// Reads only what fieldsOf names for this attribute, then answers from the stored fields. An
// unknown attribute returns false and leaves `value` untouched.
bool pixelFormatAttribute(const PixelFormatInfo& format, int attribute, int& value) {
  const PixelFormatInfo& f = readFields(format, fieldsOf(attribute));
  switch (attribute) {
    case WGL_NUMBER_PIXEL_FORMATS_ARB:
      value = static_cast<int>(pixelFormats().size());
      return true;
    case WGL_DRAW_TO_WINDOW_ARB:
    case WGL_SUPPORT_OPENGL_ARB:
      value = TRUE;
      return true;
    case WGL_DRAW_TO_BITMAP_ARB:
    case WGL_NEED_PALETTE_ARB:
    case WGL_NEED_SYSTEM_PALETTE_ARB:
    case WGL_SWAP_LAYER_BUFFERS_ARB:
    case WGL_NUMBER_OVERLAYS_ARB:
    case WGL_NUMBER_UNDERLAYS_ARB:
    case WGL_TRANSPARENT_ARB:
    case WGL_SHARE_DEPTH_ARB:
    case WGL_SHARE_STENCIL_ARB:
    case WGL_SHARE_ACCUM_ARB:
    case WGL_SUPPORT_GDI_ARB:
      value = FALSE;
      return true;
    case WGL_ACCELERATION_ARB:
      value = f.slow ? WGL_GENERIC_ACCELERATION_ARB : WGL_FULL_ACCELERATION_ARB;
      return true;
    case WGL_SWAP_METHOD_ARB:
      value = f.swapMethod;
      return true;
    case WGL_DOUBLE_BUFFER_ARB:
      value = f.doubleBuffer;
      return true;
    case WGL_STEREO_ARB:
      value = f.stereo;
      return true;
    case WGL_PIXEL_TYPE_ARB:
      value = WGL_TYPE_RGBA_ARB;
      return true;
    case WGL_COLOR_BITS_ARB:
      value = f.colorBits;
      return true;
    case WGL_RED_BITS_ARB:
      value = f.redBits;
      return true;
    case WGL_RED_SHIFT_ARB:
      value = f.redShift;
      return true;
    case WGL_GREEN_BITS_ARB:
      value = f.greenBits;
      return true;
    case WGL_GREEN_SHIFT_ARB:
      value = f.greenShift;
      return true;
    case WGL_BLUE_BITS_ARB:
      value = f.blueBits;
      return true;
    case WGL_BLUE_SHIFT_ARB:
      value = f.blueShift;
      return true;
    case WGL_ALPHA_BITS_ARB:
      value = f.alphaBits;
      return true;
    case WGL_ALPHA_SHIFT_ARB:
      value = f.alphaShift;
      return true;
    case WGL_ACCUM_BITS_ARB:
      value = f.accumBits();
      return true;
    case WGL_ACCUM_RED_BITS_ARB:
      value = f.accumRedBits;
      return true;
    case WGL_ACCUM_GREEN_BITS_ARB:
      value = f.accumGreenBits;
      return true;
    case WGL_ACCUM_BLUE_BITS_ARB:
      value = f.accumBlueBits;
      return true;
    case WGL_ACCUM_ALPHA_BITS_ARB:
      value = f.accumAlphaBits;
      return true;
    case WGL_DEPTH_BITS_ARB:
      value = f.depthBits;
      return true;
    case WGL_STENCIL_BITS_ARB:
      value = f.stencilBits;
      return true;
    case WGL_AUX_BUFFERS_ARB:
      value = f.auxBuffers;
      return true;
    case WGL_SAMPLE_BUFFERS_ARB:
      value = f.sampleBuffers;
      return true;
    case WGL_SAMPLES_ARB:
      value = f.samples;
      return true;
  }
  // The range covers the five transparent colour values 0x2037 to 0x203B, of which only the two
  // ends have constants. They are 0 because WGL_TRANSPARENT_ARB is reported as FALSE for every
  // format.
  if (attribute >= WGL_TRANSPARENT_RED_VALUE_ARB && attribute <= WGL_TRANSPARENT_INDEX_VALUE_ARB) {
    value = 0;
    return true;
  }
  return false;
}

// --- WGL_ARB_pixel_format queries ----------------------------------------------------------------

BOOL WINAPI wglGetPixelFormatAttribivARB(HDC hdc, int format, int layer, UINT count,
                                         const int* attributes, int* values) {
  // Only the main plane, layer 0, exists here; the overlay and underlay counts are reported as 0
  // as well.
  if (x11::windowFromDC(hdc) == nullptr || layer != 0 || attributes == nullptr ||
      values == nullptr) {
    return FALSE;
  }
  // The count needs no format; everything else does.
  const PixelFormatInfo* f = findPixelFormat(format);
  for (UINT i = 0; i < count; ++i) {
    // Tested before the null check on the format, so a caller can ask for the number of formats
    // with format 0, before it knows a valid one.
    if (attributes[i] == WGL_NUMBER_PIXEL_FORMATS_ARB) {
      values[i] = static_cast<int>(pixelFormats().size());
    } else if (f == nullptr || !pixelFormatAttribute(*f, attributes[i], values[i])) {
      // Stops at the first attribute that cannot be answered; the values already written for
      // earlier ones stay in the caller's array.
      return FALSE;
    }
  }
  return TRUE;
}

// Asks the integer version for one attribute at a time, which also checks the device context,
// layer and format. As there, a failure leaves the earlier values written.
BOOL WINAPI wglGetPixelFormatAttribfvARB(HDC hdc, int format, int layer, UINT count,
                                         const int* attributes, FLOAT* values) {
  if (attributes == nullptr || values == nullptr) return FALSE;
  for (UINT i = 0; i < count; ++i) {
    int value = 0;
    if (!wglGetPixelFormatAttribivARB(hdc, format, layer, 1, &attributes[i], &value)) return FALSE;
    values[i] = static_cast<FLOAT>(value);
  }
  return TRUE;
}

}  // namespace x11::wgl

// --- gdi32 ---------------------------------------------------------------------------------------

using x11::wgl::PixelFormatInfo;

extern "C" {

// Linear search for the smallest distance. Most candidates can be dropped after a field or two by
// behindOnLeadingParts; the rest have kDistanceFields read and are compared whole. Returns 0 if
// there is no window, no descriptor or no format.
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor) {
  if (descriptor == nullptr || x11::windowFromDC(hdc) == nullptr) return 0;
  const std::vector<PixelFormatInfo>& formats = x11::wgl::pixelFormats();
  int best = 0;
  // decltype does not evaluate its operand, so front() is not called on an empty table. The
  // starting value means nothing until `best` is set, which is why both tests below check `best`
  // first.
  decltype(x11::wgl::distance(*descriptor, formats.front(), 1)) bestDistance{};
  for (int format = 1; format <= static_cast<int>(formats.size()); ++format) {
    const PixelFormatInfo& f = formats[format - 1];
    // Behind the best already on a leading part, it is behind on the whole distance.
    if (best != 0 && x11::wgl::behindOnLeadingParts(*descriptor, f, formats[best - 1])) continue;
    const auto distance =
        x11::wgl::distance(*descriptor, x11::wgl::readFields(f, x11::wgl::kDistanceFields), format);
    if (best == 0 || distance < bestDistance) {
      best = format;
      bestDistance = distance;
    }
  }
  return best;
}

// The return value is the highest format number, so a null descriptor serves to ask for the count,
// whatever `format` is. With a descriptor, a format outside 1..N returns 0 and writes nothing.
int WINAPI DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
  if (x11::windowFromDC(hdc) == nullptr) return 0;
  const int count = static_cast<int>(x11::wgl::pixelFormats().size());
  if (descriptor == nullptr) return count;
  const PixelFormatInfo* f = x11::wgl::findPixelFormat(format);
  if (f == nullptr) return 0;

  PIXELFORMATDESCRIPTOR d = {};
  d.nSize = sizeof(d);
  d.nVersion = 1;
  d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_SUPPORT_COMPOSITION |
              (f->doubleBuffer ? PFD_DOUBLEBUFFER : 0) | (f->stereo ? PFD_STEREO : 0);
  d.iPixelType = PFD_TYPE_RGBA;
  d.cColorBits = static_cast<BYTE>(f->colorBits);
  d.cRedBits = static_cast<BYTE>(f->redBits);
  d.cRedShift = static_cast<BYTE>(f->redShift);
  d.cGreenBits = static_cast<BYTE>(f->greenBits);
  d.cGreenShift = static_cast<BYTE>(f->greenShift);
  d.cBlueBits = static_cast<BYTE>(f->blueBits);
  d.cBlueShift = static_cast<BYTE>(f->blueShift);
  d.cAlphaBits = static_cast<BYTE>(f->alphaBits);
  d.cAlphaShift = static_cast<BYTE>(f->alphaShift);
  d.cAccumBits = static_cast<BYTE>(f->accumBits());
  d.cAccumRedBits = static_cast<BYTE>(f->accumRedBits);
  d.cAccumGreenBits = static_cast<BYTE>(f->accumGreenBits);
  d.cAccumBlueBits = static_cast<BYTE>(f->accumBlueBits);
  d.cAccumAlphaBits = static_cast<BYTE>(f->accumAlphaBits);
  d.cDepthBits = static_cast<BYTE>(f->depthBits);
  d.cStencilBits = static_cast<BYTE>(f->stencilBits);
  d.cAuxBuffers = static_cast<BYTE>(f->auxBuffers);
  d.iLayerType = PFD_MAIN_PLANE;
  // Copies no more than the caller made room for; a smaller `bytes` gets the leading part of the
  // structure, with nSize still giving the full size.
  std::memcpy(descriptor, &d, std::min<std::size_t>(bytes, sizeof(d)));
  return count;
}

// 0 means the device context has no window or the window has no format yet; SetPixelFormat relies
// on the same meaning.
int WINAPI GetPixelFormat(HDC hdc) {
  const HWND window = x11::windowFromDC(hdc);
  return window != nullptr ? x11::pixelFormat(window) : 0;
}

// The descriptor only matters to metafiles on Windows; the format index decides.
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
  const HWND window = x11::windowFromDC(hdc);
  const PixelFormatInfo* f = x11::wgl::findPixelFormat(format);
  if (window == nullptr || f == nullptr) return FALSE;
  // A window's pixel format is set once for its whole life.
  const int current = x11::pixelFormat(window);
  // Setting the same format again succeeds without making a second child window; a different one
  // is refused.
  if (current != 0) return current == format;

  Display* display = x11::display();
  const ::Window parent = x11::xwindow(window);
  if (parent == 0) return FALSE;
  XVisualInfo* visual = glXGetVisualFromFBConfig(display, f->config);
  if (visual == nullptr) return FALSE;

  // Has to be in place before the first request below. Xlib queues requests and hears of errors
  // later, so a refused window would otherwise reach the default handler.
  x11::wgl::XErrorTrap trap(display);
  // Zeroed so that a failed query leaves a size of 0, which becomes 1 by 1 below; X does not
  // accept a window without width or height.
  XWindowAttributes client = {};
  XGetWindowAttributes(display, parent, &client);
  XSetWindowAttributes attributes = {};
  // Needed because a window takes its parent's colormap by default, and X rejects that when the
  // child's visual is a different one.
  attributes.colormap = x11::wgl::colormapFor(display, *visual);
  attributes.border_pixel = 0;          // required when the depth differs from the parent's
  attributes.background_pixmap = None;  // OpenGL draws every pixel: X need not clear first
  // No event mask: input and the rest propagate to the window itself.
  const ::Window child = XCreateWindow(
      display, parent, 0, 0, static_cast<unsigned>(std::max(client.width, 1)),
      static_cast<unsigned>(std::max(client.height, 1)), 0, visual->depth, InputOutput,
      visual->visual, CWColormap | CWBorderPixel | CWBackPixmap, &attributes);
  XMapWindow(display, child);
  XFree(visual);
  const GLXWindow glxWindow = glXCreateWindow(display, f->config, child, nullptr);
  // Both tests are needed: IDs are chosen on the client side, so a non-zero glxWindow does not
  // show that the server accepted it. succeeded() waits for the answers to every request above,
  // the child window's creation included.
  if (!trap.succeeded() || glxWindow == None) {
    if (glxWindow != None) glXDestroyWindow(display, glxWindow);
    // The GLX window goes first, as it was made over this one. The trap lives until the function
    // returns, so an error from destroying a window that was never created is caught too.
    XDestroyWindow(display, child);
    return FALSE;
  }
  // The window is told of its drawables only once the server has accepted both, so a failed
  // attempt records no format and another can be tried.
  x11::setDrawable(window, child, format);
  x11::setGlxDrawable(window, glxWindow);
  return TRUE;
}

}  // extern "C"
