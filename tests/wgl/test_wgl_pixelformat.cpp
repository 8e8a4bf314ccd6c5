// Pixel formats of the X11 platform: numbering, ChoosePixelFormat, DescribePixelFormat and
// SetPixelFormat over the GLX frame-buffer configurations of the screen.
#include <cstring>

#include "tests/wgl/WglTest.h"
// After the shared header: it includes the Win32 declarations first, as the platform needs.
#include "platform/x11/wgl_internal.h"

namespace {

using wgltest::WglTest;

// The result of DescribePixelFormat is dropped: for a format it refuses, such as the 0 of a failed
// ChoosePixelFormat, the caller gets the zeroed descriptor and its own checks on the fields have
// to notice.
PIXELFORMATDESCRIPTOR describe(HDC dc, int format) {
  PIXELFORMATDESCRIPTOR pfd = {};
  DescribePixelFormat(dc, format, sizeof(pfd), &pfd);
  return pfd;
}

class PixelFormatTest : public WglTest {};

TEST_F(PixelFormatTest, FormatsAreNumberedOneToN) {
  TestWindow window;
  ASSERT_NE(window.dc, nullptr);
  // With size 0 and no descriptor the call writes nothing and just returns the highest format
  // number.
  const int count = DescribePixelFormat(window.dc, 1, 0, nullptr);
  ASSERT_GT(count, 0);
  for (int format = 1; format <= count; ++format) {
    PIXELFORMATDESCRIPTOR pfd = {};
    // Success is reported as the number of formats, not as a plain TRUE, and that has to be the
    // same whichever format is asked about.
    ASSERT_EQ(DescribePixelFormat(window.dc, format, sizeof(pfd), &pfd), count) << format;
    EXPECT_EQ(pfd.nSize, sizeof(pfd));
    EXPECT_EQ(pfd.nVersion, 1);
    EXPECT_EQ(pfd.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL),
              static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL));
    EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
    // At least, not equal: a format with 8 bits in each of three channels may report 32 colour
    // bits.
    EXPECT_GE(pfd.cColorBits, pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
  }
  PIXELFORMATDESCRIPTOR pfd = {};
  // The numbers just outside the range at both ends, then a valid number without a device context.
  EXPECT_EQ(DescribePixelFormat(window.dc, 0, sizeof(pfd), &pfd), 0);
  EXPECT_EQ(DescribePixelFormat(window.dc, count + 1, sizeof(pfd), &pfd), 0);
  EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof(pfd), &pfd), 0);
}

TEST_F(PixelFormatTest, DescribeWritesNoMoreThanAskedFor) {
  TestWindow window;
  PIXELFORMATDESCRIPTOR pfd;
  // A recognisable pattern in every byte shows afterwards which ones were written.
  std::memset(&pfd, 0xAB, sizeof(pfd));
  // Four bytes hold just the two-byte nSize and nVersion. dwFlags starts at offset 4 and must keep
  // the pattern, while nSize still reports the full structure and not the 4 asked for.
  ASSERT_GT(DescribePixelFormat(window.dc, 1, 4, &pfd), 0);
  EXPECT_EQ(pfd.nSize, sizeof(pfd));
  EXPECT_EQ(pfd.dwFlags, 0xABABABABu);
}

// The colour shifts describe where the visual keeps each channel: one byte each, no overlap.
TEST_F(PixelFormatTest, ChannelsOfA32BitFormatDoNotOverlap) {
  TestWindow window;
  PIXELFORMATDESCRIPTOR want = {};
  want.nSize = sizeof(want);
  want.nVersion = 1;
  want.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  want.cColorBits = 32;
  want.cAlphaBits = 8;
  const PIXELFORMATDESCRIPTOR pfd = describe(window.dc, ChoosePixelFormat(window.dc, &want));
  // Also catches a failed choice, for which describe returns zeros.
  ASSERT_EQ(pfd.cAlphaBits, 8);
  // Four masks of 8 bits fill all 32 only when the shifts are 0, 8, 16 and 24 in some order; if
  // two channels shared a shift, at most 24 bits would be set. The unsigned constant keeps a shift
  // by 24 within its type.
  const unsigned masks = (0xFFu << pfd.cRedShift) | (0xFFu << pfd.cGreenShift) |
                         (0xFFu << pfd.cBlueShift) | (0xFFu << pfd.cAlphaShift);
  EXPECT_EQ(masks, 0xFFFFFFFFu);
}

// One set of minimum sizes, where 0 asks for nothing. The flags are added to the window and OpenGL
// flags that the test always requests.
struct Request {
  const char* name;
  DWORD flags;
  BYTE colorBits, alphaBits, depthBits, stencilBits;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter in
// messages; otherwise it would print the raw bytes of the structure.
void PrintTo(const Request& request, std::ostream* out) { *out << request.name; }

class ChoosePixelFormatTest : public WglTest, public ::testing::WithParamInterface<Request> {};

// The choice meets every size asked for, with nothing a closer format would have spared, and
// never multisampling, which ChoosePixelFormat does not know of.
TEST_P(ChoosePixelFormatTest, ChoosesTheClosestFormat) {
  const Request& r = GetParam();
  TestWindow window;
  PIXELFORMATDESCRIPTOR want = {};
  want.nSize = sizeof(want);
  want.nVersion = 1;
  want.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | r.flags;
  want.iPixelType = PFD_TYPE_RGBA;
  want.cColorBits = r.colorBits;
  want.cAlphaBits = r.alphaBits;
  want.cDepthBits = r.depthBits;
  want.cStencilBits = r.stencilBits;
  const int chosen = ChoosePixelFormat(window.dc, &want);
  ASSERT_GT(chosen, 0);
  const PIXELFORMATDESCRIPTOR got = describe(window.dc, chosen);
  // Buffering is no minimum: the choice must be double-buffered exactly when the request is.
  EXPECT_EQ(got.dwFlags & PFD_DOUBLEBUFFER, r.flags & PFD_DOUBLEBUFFER);
  EXPECT_GE(got.cColorBits, r.colorBits);
  EXPECT_GE(got.cAlphaBits, r.alphaBits);
  EXPECT_GE(got.cDepthBits, r.depthBits);
  EXPECT_GE(got.cStencilBits, r.stencilBits);
  EXPECT_EQ(got.cAccumBits, 0);

  // Adds up the bits beyond the request. Asked for 24/0/16/0, a 24/0/24/8 format scores 0+0+8+8 =
  // 16 and a 32/8/24/8 one 32. The sum means something only if no size falls short, as a negative
  // term would cancel a surplus; hence the filter in the loop below.
  const auto excess = [&](const PIXELFORMATDESCRIPTOR& pfd) {
    return (pfd.cColorBits - r.colorBits) + (pfd.cAlphaBits - r.alphaBits) +
           (pfd.cDepthBits - r.depthBits) + (pfd.cStencilBits - r.stencilBits);
  };
  // PIXELFORMATDESCRIPTOR has no field for samples, so the count comes from the platform's own
  // record of the format.
  EXPECT_EQ(x11::wgl::findPixelFormat(chosen)->samples, 0);
  const int count = DescribePixelFormat(window.dc, 1, 0, nullptr);
  // Searches all formats for a better one. The chosen format takes part too and equals itself, and
  // ties with others are accepted.
  for (int format = 1; format <= count; ++format) {
    const PIXELFORMATDESCRIPTOR other = describe(window.dc, format);
    if ((other.dwFlags & PFD_DOUBLEBUFFER) != (r.flags & PFD_DOUBLEBUFFER)) continue;
    if (other.cColorBits < r.colorBits || other.cAlphaBits < r.alphaBits ||
        other.cDepthBits < r.depthBits || other.cStencilBits < r.stencilBits) {
      continue;
    }
    EXPECT_GE(excess(other), excess(got)) << "format " << format << " is closer than " << chosen;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ChoosePixelFormatTest,
    ::testing::Values(Request{"FrameworkWindow", PFD_DOUBLEBUFFER, 24, 0, 16, 0},
                      Request{"FrameworkDummy", 0, 24, 0, 16, 0},
                      Request{"DepthStencil", PFD_DOUBLEBUFFER, 24, 0, 24, 8},
                      Request{"ThirtyTwoBitWithAlpha", PFD_DOUBLEBUFFER, 32, 8, 24, 8},
                      Request{"Nothing", PFD_DOUBLEBUFFER, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Request>& request) {
      // The name becomes part of the test's name, so it must be unique in the list and made of
      // letters, digits and underscores.
      return std::string(request.param.name);
    });

TEST_F(PixelFormatTest, ChooseNeedsADeviceContextAndADescriptor) {
  TestWindow window;
  PIXELFORMATDESCRIPTOR want = {};
  want.nSize = sizeof(want);
  EXPECT_EQ(ChoosePixelFormat(window.dc, nullptr), 0);
  EXPECT_EQ(ChoosePixelFormat(nullptr, &want), 0);
}

TEST_F(PixelFormatTest, AWindowTakesOnePixelFormatForLife) {
  TestWindow window;
  // Formats count from 1, which leaves 0 to mean that none has been set.
  EXPECT_EQ(GetPixelFormat(window.dc), 0);
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  const int format = ChoosePixelFormat(window.dc, &pfd);
  // A valid number that differs from the choice, so the refusal below is about changing the format
  // and not about an unknown one.
  const int other = format == 1 ? 2 : 1;
  ASSERT_TRUE(SetPixelFormat(window.dc, format, &pfd));
  EXPECT_EQ(GetPixelFormat(window.dc), format);
  // Repeating the same format succeeds; only a change is refused.
  EXPECT_TRUE(SetPixelFormat(window.dc, format, &pfd));
  EXPECT_FALSE(SetPixelFormat(window.dc, other, &pfd));
  EXPECT_EQ(GetPixelFormat(window.dc), format);
}

TEST_F(PixelFormatTest, SetRejectsUnknownFormatsAndDeviceContexts) {
  TestWindow window;
  PIXELFORMATDESCRIPTOR pfd = {};
  const int count = DescribePixelFormat(window.dc, 1, 0, nullptr);
  EXPECT_FALSE(SetPixelFormat(window.dc, 0, &pfd));
  EXPECT_FALSE(SetPixelFormat(window.dc, count + 1, &pfd));
  EXPECT_FALSE(SetPixelFormat(nullptr, 1, &pfd));
  EXPECT_EQ(GetPixelFormat(window.dc), 0);
  // The refusals left the window free to take a format.
  EXPECT_TRUE(SetPixelFormat(window.dc, 1, &pfd));
}

// OpenGL draws into a child window of the format's visual that covers the client area.
TEST_F(PixelFormatTest, TheDrawableCoversTheClientAreaWithTheFormatsVisual) {
  // Width and height differ, so swapping them would be noticed.
  TestWindow window(80, 60);
  ASSERT_TRUE(window.setOrdinaryPixelFormat());
  const ::Window child = x11::drawable(window.hwnd);
  ASSERT_NE(child, 0u);
  Display* display = x11::display();
  XWindowAttributes attributes = {};
  ASSERT_TRUE(XGetWindowAttributes(display, child, &attributes));
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, 80);
  EXPECT_EQ(attributes.height, 60);
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(display, child, &root, &parent, &children, &count));
  // Xlib allocates the list of children and the caller must free it; it is null when there are
  // none. Only the parent is of interest here.
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, x11::xwindow(window.hwnd));

  const PIXELFORMATDESCRIPTOR pfd = describe(window.dc, GetPixelFormat(window.dc));
  // A visual's depth includes alpha only when it is 32: 8+8+8 gives 24 even if the format reports
  // 8 alpha bits, and 8+8+8+8 gives 32.
  EXPECT_EQ(attributes.depth, pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits +
                                  (attributes.depth == 32 ? pfd.cAlphaBits : 0));
}

}  // namespace
