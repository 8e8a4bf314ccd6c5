// Where no X display can be opened: said once on standard error, no window, and a message box
// that prints its text and answers OK, so the framework's run() can report why it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/x11/x11_internal.h"

namespace {

LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(X11NoDisplay, WindowsFailAndMessageBoxesPrint) {
  setenv("DISPLAY", ":9999", 1);  // no server there
  WNDCLASSEXA c{};
  c.cbSize = sizeof(WNDCLASSEXA);
  c.lpfnWndProc = procedure;
  c.lpszClassName = "GL3ApplicationWindowClass";
  ASSERT_NE(RegisterClassExA(&c), 0) << "classes need no display";

  testing::internal::CaptureStderr();
  EXPECT_EQ(CreateWindowExA(0, c.lpszClassName, "Orlumen", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_EQ(CreateWindowExA(0, c.lpszClassName, "Orlumen", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(
      MessageBoxA(nullptr, "Something failed.", "GL3Application Unhandled Exception", MB_ICONERROR),
      IDOK);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string notice = "orlumen: cannot open X display";
  ASSERT_NE(err.find(notice), std::string::npos) << err;
  EXPECT_EQ(err.find(notice, err.find(notice) + 1), std::string::npos) << "said once: " << err;
  EXPECT_NE(err.find("GL3Application Unhandled Exception: Something failed."), std::string::npos)
      << err;
  EXPECT_TRUE(UnregisterClassA(c.lpszClassName, nullptr));
}

// A post from another thread wakes the waiting thread, with no X connection to wake it.
TEST(X11NoDisplay, PostsFromAnotherThreadWakeTheWait) {
  setenv("DISPLAY", ":9999", 1);
  PostMessageA(nullptr, WM_USER, 1, 2);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PostQuitMessage(4);
  });
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 4u);
  poster.join();
}

}  // namespace
