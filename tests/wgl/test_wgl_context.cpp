// WGL contexts of the X11 platform over GLX: legacy contexts, contexts from attribute lists,
// making current, deleting and swapping.
#include <cstdio>
#include <cstring>
#include <memory>

// clang-format off
#include "tests/wgl/WglTest.h"  // first: GoogleTest before the GLX headers and their macros
#include "platform/x11/wgl_internal.h"
// clang-format on

namespace {

using namespace wgltest;

void glVersion(int& major, int& minor) {
  major = minor = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
}

class ContextTest : public WglTest {
 protected:
  void SetUp() override {
    WglTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_NE(m_window.dc, nullptr);
    ASSERT_TRUE(m_window.setOrdinaryPixelFormat());
  }
  TestWindow m_window;
};

TEST_F(WglTest, ALegacyContextNeedsAPixelFormat) {
  TestWindow window;
  EXPECT_EQ(wglCreateContext(window.dc), nullptr);
  EXPECT_EQ(wglCreateContext(nullptr), nullptr);
}

TEST_F(ContextTest, ALegacyContextRendersOnceCurrent) {
  const HGLRC context = wglCreateContext(m_window.dc);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  EXPECT_EQ(wglGetCurrentContext(), context);
  EXPECT_EQ(wglGetCurrentDC(), m_window.dc);
  EXPECT_NE(glGetString(GL_VERSION), nullptr);

  // What is drawn reaches the window's back buffer.
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char rgba[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[1], 0);
  EXPECT_EQ(rgba[2], 255);
  EXPECT_TRUE(SwapBuffers(m_window.dc));

  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(wglGetCurrentDC(), nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
}

TEST_F(ContextTest, ReleasingWithTheDeviceContextStillReleases) {
  const HGLRC context = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  EXPECT_TRUE(wglMakeCurrent(m_window.dc, nullptr));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  wglDeleteContext(context);
}

TEST_F(ContextTest, DeletingTheCurrentContextReleasesIt) {
  const HGLRC context = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  EXPECT_TRUE(wglDeleteContext(context));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  // The handle is gone for good.
  EXPECT_FALSE(wglMakeCurrent(m_window.dc, context));
  EXPECT_FALSE(wglDeleteContext(context));
  EXPECT_FALSE(wglDeleteContext(nullptr));
}

TEST_F(ContextTest, AContextOnlyGoesCurrentOnItsOwnPixelFormat) {
  const HGLRC context = wglCreateContext(m_window.dc);
  ASSERT_NE(context, nullptr);
  TestWindow other;
  PIXELFORMATDESCRIPTOR pfd = {};
  const int otherFormat = GetPixelFormat(m_window.dc) == 1 ? 2 : 1;
  ASSERT_TRUE(SetPixelFormat(other.dc, otherFormat, &pfd));
  TestWindow unset;
  EXPECT_FALSE(wglMakeCurrent(other.dc, context));
  EXPECT_FALSE(wglMakeCurrent(unset.dc, context));
  EXPECT_FALSE(wglMakeCurrent(nullptr, context));
  // A failed call leaves nothing current, as on Windows.
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  EXPECT_FALSE(wglMakeCurrent(other.dc, context));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  wglDeleteContext(context);
}

TEST_F(ContextTest, ACurrentContextMovesToAnotherWindowOfItsFormat) {
  TestWindow second;
  PIXELFORMATDESCRIPTOR pfd = {};
  ASSERT_TRUE(SetPixelFormat(second.dc, GetPixelFormat(m_window.dc), &pfd));
  const HGLRC context = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  ASSERT_TRUE(wglMakeCurrent(second.dc, context));
  EXPECT_EQ(wglGetCurrentDC(), second.dc);
  EXPECT_EQ(wglGetCurrentContext(), context);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

// The window's buffers belong to the window: releasing the context that drew into them keeps
// them, so the next context on the window reads what the first left in its back buffer.
TEST_F(ContextTest, TheWindowsBuffersOutliveTheContextThatDrewIntoThem) {
  const HGLRC first = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, first));
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, nullptr));
  ASSERT_TRUE(wglDeleteContext(first));

  const HGLRC second = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, second));
  unsigned char rgba[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[1], 0);
  EXPECT_EQ(rgba[2], 255);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(second);
}

// As on Windows, a context stays current on a window that is destroyed under it, and is released
// and deleted afterwards as usual; the window's GL drawables go with it.
TEST_F(WglTest, AContextCurrentOnADestroyedWindowIsReleasedLater) {
  auto window = std::make_unique<TestWindow>();
  ASSERT_TRUE(window->setOrdinaryPixelFormat());
  const HWND hwnd = window->hwnd;
  ASSERT_NE(x11::glxDrawable(hwnd), 0u);
  const HGLRC context = wglCreateContext(window->dc);
  ASSERT_TRUE(wglMakeCurrent(window->dc, context));
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(x11::glxDrawable(hwnd), 0u);
  EXPECT_EQ(wglGetCurrentContext(), context);
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(context));
  window->hwnd = nullptr;  // destroyed already
  window->dc = nullptr;
  window.reset();

  // The connection and GLX still work: a new window takes a context.
  TestWindow next;
  ASSERT_TRUE(next.setOrdinaryPixelFormat());
  EXPECT_TRUE(next.makeLegacyContextCurrent());
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

TEST_F(ContextTest, SwapBuffersNeedsAPixelFormat) {
  TestWindow unset;
  EXPECT_FALSE(SwapBuffers(unset.dc));
  EXPECT_FALSE(SwapBuffers(nullptr));
}

// --- The X error trap
// ------------------------------------------------------------------------------

// The trap answers for its own requests: an error of an earlier request, still on its way when the
// trap opens, goes to the connection's own handler, and the trap's errors go nowhere else.
TEST_F(WglTest, AnErrorTrapAnswersForItsOwnRequestsOnly) {
  Display* display = x11::display();
  const Atom noAtom = 0x7FFFFFF0;
  const auto failingReply = [&] {
    if (char* name = XGetAtomName(display, noAtom)) XFree(name);
  };
  failingReply();  // outside any trap: recorded as the connection's last error
  ASSERT_EQ(x11::lastErrorCode(), BadAtom);

  const ::Window gone = XCreateSimpleWindow(display, x11::root(), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  XMapWindow(display, gone);  // fails; the answer is still on its way
  {
    x11::wgl::XErrorTrap trap(display);
    EXPECT_TRUE(trap.succeeded()) << "an earlier request's error counted against the trap";
  }
  XSync(display, False);
  EXPECT_EQ(x11::lastErrorCode(), BadWindow) << "the earlier error was lost";

  {
    x11::wgl::XErrorTrap trap(display);
    XMapWindow(display, gone);
    EXPECT_FALSE(trap.succeeded());
    failingReply();  // made after the answer, and still the trap's
  }
  XSync(display, False);
  EXPECT_EQ(x11::lastErrorCode(), BadWindow) << "the trap's errors reached the connection";

  // For a direct context GLX makes the error up itself, with the serial of the last request
  // sent: the trap's too. (A version no driver has is refused so.)
  TestWindow window;
  ASSERT_TRUE(window.setOrdinaryPixelFormat());
  const int impossible[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 9, WGL_CONTEXT_MINOR_VERSION_ARB, 9, 0};
  EXPECT_EQ(x11::wgl::wglCreateContextAttribsARB(window.dc, nullptr, impossible), nullptr);
  XSync(display, False);
  EXPECT_EQ(x11::lastErrorCode(), BadWindow) << "GLX's own error escaped the trap";
}

// --- wglCreateContextAttribsARB ------------------------------------------------------------------

struct Attributes {
  const char* name;
  int list[9];
  bool made;
  int major, minor;  // the least version the context must have
  // Profiles begin with 3.2: what a 3.0 or 3.1 request gets is the driver's choice (Mesa
  // answers with its newest core profile).
  enum Profile { Core, Compatibility, Any } profile;
  bool forwardCompatible;
};

void PrintTo(const Attributes& attributes, std::ostream* out) { *out << attributes.name; }

class CreateContextAttribsTest : public ContextTest,
                                 public ::testing::WithParamInterface<Attributes> {};

TEST_P(CreateContextAttribsTest, MakesWhatWasAskedForOrNothing) {
  const Attributes& a = GetParam();
  // The entry point is fetched under a legacy context, as the framework does.
  const HGLRC legacy = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, legacy));
  const auto create = getProcAddress<CreateContextAttribsARB>("wglCreateContextAttribsARB");
  ASSERT_NE(create, nullptr);
  const HGLRC context = create(m_window.dc, nullptr, a.list);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (!a.made) {
    EXPECT_EQ(context, nullptr);
    return;
  }
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, context));
  int major = 0, minor = 0;
  glVersion(major, minor);
  EXPECT_TRUE(major > a.major || (major == a.major && minor >= a.minor)) << major << "." << minor;
  GLint profile = 0, flags = 0;
  glGetIntegerv(gl::CONTEXT_PROFILE_MASK, &profile);
  glGetIntegerv(gl::CONTEXT_FLAGS, &flags);
  if (a.profile != Attributes::Any) {
    EXPECT_EQ((profile & gl::CONTEXT_CORE_PROFILE_BIT) != 0, a.profile == Attributes::Core);
  }
  EXPECT_EQ((flags & gl::CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0, a.forwardCompatible);
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
}

constexpr int kMajor = WGL_CONTEXT_MAJOR_VERSION_ARB;
constexpr int kMinor = WGL_CONTEXT_MINOR_VERSION_ARB;
constexpr int kFlags = WGL_CONTEXT_FLAGS_ARB;
constexpr int kProfile = WGL_CONTEXT_PROFILE_MASK_ARB;
constexpr int kForward = WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB;

INSTANTIATE_TEST_SUITE_P(
    Lists, CreateContextAttribsTest,
    ::testing::Values(
        Attributes{
            "Core32ForwardCompatible",
            {kMajor, 3, kMinor, 2, kFlags, kForward, kProfile, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0},
            true,
            3,
            2,
            Attributes::Core,
            true},
        Attributes{"ForwardCompatible31",
                   {kMajor, 3, kMinor, 1, kFlags, kForward, 0},
                   true,
                   3,
                   1,
                   Attributes::Any,
                   true},
        Attributes{"ForwardCompatible30",
                   {kMajor, 3, kMinor, 0, kFlags, kForward, 0},
                   true,
                   3,
                   0,
                   Attributes::Any,
                   true},
        Attributes{"Compatibility32",
                   {kMajor, 3, kMinor, 2, kProfile, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, 0},
                   true,
                   3,
                   2,
                   Attributes::Compatibility,
                   false},
        Attributes{"EmptyList", {0}, true, 1, 0, Attributes::Compatibility, false},
        Attributes{"MainLayerPlane",
                   {WGL_CONTEXT_LAYER_PLANE_ARB, 0, 0},
                   true,
                   1,
                   0,
                   Attributes::Compatibility,
                   false},
        Attributes{
            "ImpossibleVersion", {kMajor, 9, kMinor, 9, 0}, false, 0, 0, Attributes::Any, false},
        Attributes{"UnknownProfileBit",
                   {kMajor, 3, kMinor, 2, kProfile, 0x40, 0},
                   false,
                   0,
                   0,
                   Attributes::Any,
                   false},
        Attributes{"OverlayPlane",
                   {WGL_CONTEXT_LAYER_PLANE_ARB, 1, 0},
                   false,
                   0,
                   0,
                   Attributes::Any,
                   false},
        Attributes{"UnknownAttribute", {0x7777, 1, 0}, false, 0, 0, Attributes::Any, false}),
    [](const ::testing::TestParamInfo<Attributes>& attributes) {
      return std::string(attributes.param.name);
    });

// A refused version is an answer, not a broken connection: the next request still works.
TEST_F(ContextTest, ARefusedVersionLeavesTheDisplayUsable) {
  const HGLRC legacy = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, legacy));
  const auto create = getProcAddress<CreateContextAttribsARB>("wglCreateContextAttribsARB");
  ASSERT_NE(create, nullptr);
  const int impossible[] = {kMajor, 9, kMinor, 9, 0};
  EXPECT_EQ(create(m_window.dc, nullptr, impossible), nullptr);
  EXPECT_EQ(wglGetCurrentContext(), legacy);
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  const int core[] = {kMajor, 3, kMinor, 2, kProfile, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
  const HGLRC context = create(m_window.dc, nullptr, core);
  EXPECT_NE(context, nullptr);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  wglDeleteContext(legacy);
}

TEST_F(ContextTest, ASharedContextMustBeALiveOne) {
  const HGLRC legacy = wglCreateContext(m_window.dc);
  ASSERT_TRUE(wglMakeCurrent(m_window.dc, legacy));
  const auto create = getProcAddress<CreateContextAttribsARB>("wglCreateContextAttribsARB");
  ASSERT_NE(create, nullptr);
  const int core[] = {kMajor, 3, kMinor, 2, kProfile, WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0};
  const HGLRC sharing = create(m_window.dc, legacy, core);
  EXPECT_NE(sharing, nullptr);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(sharing);
  wglDeleteContext(legacy);
  EXPECT_EQ(create(m_window.dc, legacy, core), nullptr);
}

// The framework's own window takes the multisampled format the choice found.
TEST_F(WglTest, AMultisampledFormatGivesAMultisampledContext) {
  TestWindow probe;
  ASSERT_TRUE(probe.setOrdinaryPixelFormat());
  const HGLRC legacy = wglCreateContext(probe.dc);
  ASSERT_TRUE(wglMakeCurrent(probe.dc, legacy));
  const auto choose = getProcAddress<ChoosePixelFormatARB>("wglChoosePixelFormatARB");
  ASSERT_NE(choose, nullptr);
  const int list[] = {WGL_DRAW_TO_WINDOW_ARB,
                      1,
                      WGL_DOUBLE_BUFFER_ARB,
                      1,
                      WGL_SAMPLE_BUFFERS_ARB,
                      1,
                      WGL_SAMPLES_ARB,
                      4,
                      0,
                      0};
  int format = 0;
  UINT count = 0;
  ASSERT_TRUE(choose(probe.dc, list, nullptr, 1, &format, &count));
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (count == 0) GTEST_SKIP() << "no 4-sample format on this driver";

  TestWindow window;
  PIXELFORMATDESCRIPTOR pfd = {};
  ASSERT_TRUE(SetPixelFormat(window.dc, format, &pfd));
  const HGLRC context = wglCreateContext(window.dc);
  ASSERT_TRUE(wglMakeCurrent(window.dc, context));
  GLint samples = 0;
  glGetIntegerv(gl::SAMPLES, &samples);
  EXPECT_EQ(samples, 4);
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

}  // namespace
