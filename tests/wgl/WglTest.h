// What the WGL tests share: the names and values they ask with, and a fixture that needs the X
// server.
#pragma once

#include <gtest/gtest.h>

#include "gl/EntryPoint.h"
#include "platform/win32.h"
#include "platform/x11/x11_internal.h"
#include "tests/support/TestWindow.h"

namespace wgltest {

constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
constexpr int WGL_SAMPLES_ARB = 0x2042;
constexpr int WGL_NUMBER_PIXEL_FORMATS_ARB = 0x2000;

constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_LAYER_PLANE_ARB = 0x2093;
constexpr int WGL_CONTEXT_FLAGS_ARB = 0x2094;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
constexpr int WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB = 0x0002;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x0001;
constexpr int WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB = 0x0002;

// OpenGL state the tests read back (the system's GL headers may define the same names as macros).
namespace gl {
constexpr GLenum CONTEXT_FLAGS = 0x821E;
constexpr GLenum CONTEXT_PROFILE_MASK = 0x9126;
constexpr GLenum SAMPLES = 0x80A9;
constexpr GLint CONTEXT_CORE_PROFILE_BIT = 0x1;
constexpr GLint CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT = 0x1;
}  // namespace gl

typedef HGLRC(WINAPI* CreateContextAttribsARB)(HDC hdc, HGLRC share, const int* attributes);
typedef BOOL(WINAPI* ChoosePixelFormatARB)(HDC hdc, const int* attribIList,
                                           const FLOAT* attribFList, UINT maxFormats, int* formats,
                                           UINT* numFormats);
typedef BOOL(WINAPI* GetPixelFormatAttribivARB)(HDC hdc, int format, int layer, UINT count,
                                                const int* attributes, int* values);
typedef const char*(WINAPI* GetExtensionsStringARB)(HDC hdc);

// Tests that need the X server: skipped without one.
class WglTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x11::display() == nullptr) GTEST_SKIP() << "no X display";
  }
  void TearDown() override { wglMakeCurrent(nullptr, nullptr); }
};

// A window on an ordinary pixel format with a legacy context current on it: where a program
// stands when it asks for the WGL extension functions.
class LegacyContextTest : public WglTest {
 protected:
  void SetUp() override {
    WglTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(m_window.setOrdinaryPixelFormat());
    ASSERT_TRUE(m_window.makeLegacyContextCurrent());
  }

  TestWindow m_window;
};

}  // namespace wgltest
