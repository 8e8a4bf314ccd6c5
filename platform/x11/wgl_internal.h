// What the WGL files of the X11 platform share: pixel formats made of GLX frame-buffer
// configurations, the WGL extension functions handed out by wglGetProcAddress, and a trap for
// the X errors GLX raises where WGL would only return a failure.
#pragma once

#include <vector>

// clang-format off
// The Win32 declarations come first: Xlib's Status macro would rewrite GDI+'s Status type, and
// the OpenGL headers define APIENTRY their own way.
#include "platform/win32.h"
#include "platform/x11/x11_internal.h"
#include <GL/glx.h>
// clang-format on

namespace x11::wgl {

// WGL_ARB_pixel_format and WGL_ARB_multisample attribute names and values.
constexpr int WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000;
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_DRAW_TO_BITMAP_ARB = 0x2002;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_NEED_PALETTE_ARB = 0x2004;
constexpr int WGL_NEED_SYSTEM_PALETTE_ARB = 0x2005;
constexpr int WGL_SWAP_LAYER_BUFFERS_ARB = 0x2006;
constexpr int WGL_SWAP_METHOD_ARB = 0x2007;
constexpr int WGL_NUMBER_OVERLAYS_ARB = 0x2008;
constexpr int WGL_NUMBER_UNDERLAYS_ARB = 0x2009;
constexpr int WGL_TRANSPARENT_ARB = 0x200A;
constexpr int WGL_SHARE_DEPTH_ARB = 0x200C;
constexpr int WGL_SHARE_STENCIL_ARB = 0x200D;
constexpr int WGL_SHARE_ACCUM_ARB = 0x200E;
constexpr int WGL_SUPPORT_GDI_ARB = 0x200F;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_STEREO_ARB = 0x2012;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_RED_BITS_ARB = 0x2015;
constexpr int WGL_RED_SHIFT_ARB = 0x2016;
constexpr int WGL_GREEN_BITS_ARB = 0x2017;
constexpr int WGL_GREEN_SHIFT_ARB = 0x2018;
constexpr int WGL_BLUE_BITS_ARB = 0x2019;
constexpr int WGL_BLUE_SHIFT_ARB = 0x201A;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_ALPHA_SHIFT_ARB = 0x201C;
constexpr int WGL_ACCUM_BITS_ARB = 0x201D;
constexpr int WGL_ACCUM_RED_BITS_ARB = 0x201E;
constexpr int WGL_ACCUM_GREEN_BITS_ARB = 0x201F;
constexpr int WGL_ACCUM_BLUE_BITS_ARB = 0x2020;
constexpr int WGL_ACCUM_ALPHA_BITS_ARB = 0x2021;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_AUX_BUFFERS_ARB = 0x2024;
constexpr int WGL_GENERIC_ACCELERATION_ARB = 0x2026;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_SWAP_EXCHANGE_ARB = 0x2028;
constexpr int WGL_SWAP_COPY_ARB = 0x2029;
constexpr int WGL_SWAP_UNDEFINED_ARB = 0x202A;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;
constexpr int WGL_TRANSPARENT_RED_VALUE_ARB = 0x2037;
constexpr int WGL_TRANSPARENT_INDEX_VALUE_ARB = 0x203B;
constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
constexpr int WGL_SAMPLES_ARB = 0x2042;

// A pixel format: a GLX frame-buffer configuration that renders RGBA into windows, with what
// WGL reports of it. Each GLX attribute read costs the driver a search through all of its
// configurations, so a field is read the first time a choice or a query needs it (`read` holds
// the FormatField bits of those read so far); findPixelFormat hands out formats read whole.
struct PixelFormatInfo {
  GLXFBConfig config;
  int colorBits;  // the whole colour buffer, alpha included, as Windows drivers count it
  int redBits, greenBits, blueBits, alphaBits;
  int redShift, greenShift, blueShift, alphaShift;
  int accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
  int depthBits, stencilBits, auxBuffers;
  int sampleBuffers, samples;
  int swapMethod;  // WGL_SWAP_*_ARB
  bool doubleBuffer, stereo;
  bool slow;  // GLX_SLOW_CONFIG: reported as generic, not full, acceleration
  bool srgb;
  unsigned read;

  int accumBits() const { return accumRedBits + accumGreenBits + accumBlueBits + accumAlphaBits; }
};

// The fields of PixelFormatInfo read from GLX together (the shifts come with the visual).
enum FormatField : unsigned {
  kColorField = 1u << 0,
  kRedField = 1u << 1,
  kGreenField = 1u << 2,
  kBlueField = 1u << 3,
  kAlphaField = 1u << 4,
  kAccumField = 1u << 5,  // the four accumulation sizes
  kDepthField = 1u << 6,
  kStencilField = 1u << 7,
  kAuxField = 1u << 8,
  kSamplesField = 1u << 9,  // the sample buffers and the samples
  kSwapField = 1u << 10,
  kDoubleBufferField = 1u << 11,
  kStereoField = 1u << 12,
  kSlowField = 1u << 13,
  kSrgbField = 1u << 14,
  kAllFields = (1u << 15) - 1,
  // The alpha shift sits above the colour bits.
  kAlphaShiftFields = kRedField | kGreenField | kBlueField | kAlphaField,
};

// Reads the fields of `fields` that `format` has not read yet. On the windows' thread.
const PixelFormatInfo& readFields(const PixelFormatInfo& format, unsigned fields);

// Forgets what was read of every format, as at the start of the process: the tests choose on
// formats read in part with it.
void forgetPixelFormatFields();

// Formats 1..N of the screen, numbered once for the life of the process: element i is format
// i + 1. Empty without a display or without GLX 1.3.
const std::vector<PixelFormatInfo>& pixelFormats();
// Null outside 1..N; every field read.
const PixelFormatInfo* findPixelFormat(int format);

// The fields an attribute's value comes from: 0 for attributes whose value is the same for every
// format, and for those no format knows.
unsigned fieldsOf(int attribute);

// What WGL_ARB_pixel_format reports for one attribute of a format, reading the fields it needs.
// False for attributes it does not know.
bool pixelFormatAttribute(const PixelFormatInfo& format, int attribute, int& value);

// Exact token of the screen's GLX extension string.
bool hasGlxExtension(const char* name);

// Catches the X errors of the requests made while it lives, which Xlib's default handler
// would answer by ending the process. Costs one round trip to the server (succeeded), and one
// more at the end for requests made after it.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has answered every request so far: true when none failed.
  bool succeeded();

 private:
  Display* m_display;
  XErrorHandler m_previous;
  unsigned long m_syncedTo;  // NextRequest when succeeded() last waited; 0: never
};

// The WGL extension functions wglGetProcAddress hands out (the framework declares functions of
// the same names that fetch these, hence the namespace).
HGLRC WINAPI wglCreateContextAttribsARB(HDC hdc, HGLRC shareContext, const int* attributes);
BOOL WINAPI wglChoosePixelFormatARB(HDC hdc, const int* attribIList, const FLOAT* attribFList,
                                    UINT maxFormats, int* formats, UINT* numFormats);
BOOL WINAPI wglGetPixelFormatAttribivARB(HDC hdc, int format, int layer, UINT count,
                                         const int* attributes, int* values);
BOOL WINAPI wglGetPixelFormatAttribfvARB(HDC hdc, int format, int layer, UINT count,
                                         const int* attributes, FLOAT* values);
const char* WINAPI wglGetExtensionsStringARB(HDC hdc);
BOOL WINAPI wglSwapIntervalEXT(int interval);
int WINAPI wglGetSwapIntervalEXT(void);

}  // namespace x11::wgl
