// The hidden dummy window with its legacy context, on the real window system and driver.
#include <gtest/gtest.h>

#include "gl/DummyGLWindow.h"
#include "tests/support/ExposedApplication.h"

namespace {

TEST(DummyGLWindow, MakesALegacyContextCurrentAndTakesEverythingAwayAgain) {
  DummyGLWindow window = DummyGLWindow();
  ASSERT_TRUE(createDummyWindow(window));
  EXPECT_NE(window.hWnd, nullptr);
  EXPECT_FALSE(IsWindowVisible(window.hWnd));
  EXPECT_NE(window.hDC, nullptr);
  EXPECT_NE(window.hRC, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), window.hRC);
  EXPECT_EQ(wglGetCurrentDC(), window.hDC);
  EXPECT_NE(glGetString(GL_EXTENSIONS), nullptr) << "a legacy context has the one-string list";
  EXPECT_TRUE(isClassRegistered("DummyGLWindowClass"));

  HWND hwnd = window.hWnd;
  destroyDummyWindow(window);
  EXPECT_EQ(window.hWnd, nullptr);
  EXPECT_EQ(window.hDC, nullptr);
  EXPECT_EQ(window.hRC, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_FALSE(isClassRegistered("DummyGLWindowClass"));
  EXPECT_FALSE(takeQuitMessage()) << "the nested loop took its own quit message";
}

TEST(DummyGLWindow, TwoRecordsTakeTurnsWithTheSameClass) {
  DummyGLWindow first = DummyGLWindow();
  DummyGLWindow second = DummyGLWindow();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(createDummyWindow(first));
    destroyDummyWindow(first);
    ASSERT_TRUE(createDummyWindow(second));
    // WM_CREATE stored into the record being created.
    EXPECT_EQ(wglGetCurrentDC(), second.hDC);
    EXPECT_EQ(wglGetCurrentContext(), second.hRC);
    EXPECT_EQ(first.hDC, nullptr);
    destroyDummyWindow(second);
  }
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

TEST(DummyGLWindow, FailsWhileTheClassNameIsTakenAndDestroyStillUnregisters) {
  DummyGLWindow first = DummyGLWindow();
  ASSERT_TRUE(createDummyWindow(first));
  DummyGLWindow second = DummyGLWindow();
  EXPECT_FALSE(createDummyWindow(second));
  EXPECT_EQ(second.hWnd, nullptr);
  EXPECT_EQ(wglGetCurrentContext(), first.hRC);
  destroyDummyWindow(first);
  destroyDummyWindow(second);
  EXPECT_FALSE(isClassRegistered("DummyGLWindowClass"));
}

// The nested loop dispatches whatever else the thread has queued, as it does for the
// application's window during context creation.
TEST(DummyGLWindow, DestroyDispatchesOtherWindowsMessages) {
  ExposedApplication app;
  ASSERT_TRUE(app.createWindow());
  DummyGLWindow window = DummyGLWindow();
  ASSERT_TRUE(createDummyWindow(window));
  PostMessageA(app.m_hWnd, WM_SIZE, 0, (100 << 16) | 200);
  destroyDummyWindow(window);
  EXPECT_EQ(app.m_windowWidth, 200);
  EXPECT_EQ(app.m_windowHeight, 100);
  app.discardWindow();
}

}  // namespace
