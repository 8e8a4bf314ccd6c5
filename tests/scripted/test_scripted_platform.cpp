// The scripted platform itself: the Win32 rules the framework relies on, which the framework's
// tests on this platform take for granted.
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A window procedure that keeps what it saw and answers WM_CREATE as told.
struct Probe {
  static LRESULT createResult;
  static LPVOID createParam;

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) createParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    if (msg == WM_CREATE) return createResult;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};
LRESULT Probe::createResult = 0;
LPVOID Probe::createParam = nullptr;

class ScriptedPlatformTest : public ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    Probe::createResult = 0;
    Probe::createParam = nullptr;
    windowClass = WNDCLASSEXA();
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = Probe::proc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "Probe";
  }

  HWND create(LPVOID param = nullptr) {
    if (!script::isClassRegistered("Probe")) RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "Probe", "probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL,
                           windowClass.hInstance, param);
  }

  WNDCLASSEXA windowClass;
};

TEST_F(ScriptedPlatformTest,
       CreationSendsNcCreateWithTheParameterThenCreateAndLeavesTheWindowHidden) {
  int object = 0;
  const HWND hwnd = create(&object);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Probe::createParam, &object);
  EXPECT_THAT(script::names({"WM_NCCREATE", "WM_CREATE", "WM_SHOWWINDOW", "WM_ACTIVATE"}),
              ElementsAre("WM_NCCREATE", "WM_CREATE"));
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(ScriptedPlatformTest, CreateAnsweringMinusOneDestroysTheWindowAndFailsTheCreation) {
  Probe::createResult = -1;
  EXPECT_EQ(create(), nullptr);
  EXPECT_THAT(script::names({"WM_CREATE", "WM_DESTROY", "WM_NCDESTROY", "CreateWindowExA"}),
              ElementsAre("CreateWindowExA", "WM_CREATE", "WM_DESTROY", "WM_NCDESTROY"));
  EXPECT_TRUE(UnregisterClassA("Probe", windowClass.hInstance)) << "no window of the class is left";
}

TEST_F(ScriptedPlatformTest, TheDefaultProcedureDestroysTheWindowOnCloseWithinTheDispatch) {
  const HWND hwnd = create();
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(hwnd)) << "gone when DispatchMessageA returns";
  const int close = script::find("DefWindowProcA(w1, WM_CLOSE");
  EXPECT_GE(close, 0);
  EXPECT_GT(script::find("WM_DESTROY(w1", close), close);
  EXPECT_GT(script::find("WM_NCDESTROY(w1", close), close);
}

TEST_F(ScriptedPlatformTest, TheQuitFlagIsTakenAfterThePostedMessagesAPostedQuitKeepsItsPlace) {
  const HWND hwnd = create();
  PostQuitMessage(7);
  PostMessageA(hwnd, WM_USER, 1, 0);
  PostMessageA(hwnd, WM_QUIT, 9, 0);
  PostMessageA(hwnd, WM_USER, 2, 0);

  std::vector<std::pair<UINT, WPARAM>> taken;
  MSG msg;
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) taken.emplace_back(msg.message, msg.wParam);
  EXPECT_THAT(taken,
              ElementsAre(std::make_pair(WM_USER, WPARAM(1)), std::make_pair(WM_QUIT, WPARAM(9)),
                          std::make_pair(WM_USER, WPARAM(2)), std::make_pair(WM_QUIT, WPARAM(7))));
}

TEST_F(ScriptedPlatformTest, TheUserDataSlotHoldsAWholePointerWhileTheLongFormKeepsItsLowHalf) {
  const HWND hwnd = create();
  const LONG_PTR pointer = static_cast<LONG_PTR>(0x00007F1234567890LL);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, pointer);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), pointer);
  EXPECT_EQ(GetWindowLongA(hwnd, GWLP_USERDATA), static_cast<LONG>(0x34567890));
  SetWindowLongA(hwnd, GWLP_USERDATA, static_cast<LONG>(0x34567890));
  EXPECT_NE(GetWindowLongPtrA(hwnd, GWLP_USERDATA), pointer) << "the long form loses the high half";
}

TEST_F(ScriptedPlatformTest, ClassRegistrationFollowsWindows) {
  WNDCLASSEXA thirtyTwoBit = windowClass;
  thirtyTwoBit.cbSize = 48;
  EXPECT_EQ(RegisterClassExA(&thirtyTwoBit), 0) << "the 32-bit structure size is refused";
  EXPECT_NE(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "a class is registered once";

  const HWND hwnd = create();
  EXPECT_FALSE(UnregisterClassA("Probe", windowClass.hInstance)) << "a window of the class exists";
  DestroyWindow(hwnd);
  EXPECT_TRUE(UnregisterClassA("Probe", windowClass.hInstance));
  EXPECT_FALSE(UnregisterClassA("Probe", windowClass.hInstance));
}

TEST_F(ScriptedPlatformTest, AWindowTakesOnePixelFormatAndAContextNeedsIt) {
  const HWND hwnd = create();
  const HDC hdc = GetDC(hwnd);
  PIXELFORMATDESCRIPTOR pfd = PIXELFORMATDESCRIPTOR();
  pfd.nSize = sizeof(pfd);
  EXPECT_EQ(wglCreateContext(hdc), nullptr) << "no pixel format yet";
  EXPECT_FALSE(SetPixelFormat(hdc, 0, &pfd));
  EXPECT_TRUE(SetPixelFormat(hdc, 2, &pfd));
  EXPECT_FALSE(SetPixelFormat(hdc, 1, &pfd)) << "the format of a window is set for good";
  EXPECT_TRUE(SetPixelFormat(hdc, 2, &pfd));

  const HGLRC context = wglCreateContext(hdc);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(wglGetProcAddress("glUseProgram"), nullptr) << "no context is current";
  ASSERT_TRUE(wglMakeCurrent(hdc, context));
  EXPECT_NE(wglGetProcAddress("glUseProgram"), nullptr);
  EXPECT_EQ(wglGetProcAddress("glUseProgramARB"), nullptr) << "only the core names exist";

  EXPECT_FALSE(wglMakeCurrent(hdc, reinterpret_cast<HGLRC>(0x1)));
  EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a failed wglMakeCurrent leaves none current";
  wglDeleteContext(context);
  ReleaseDC(hwnd, hdc);
  DestroyWindow(hwnd);
  UnregisterClassA("Probe", windowClass.hInstance);
  EXPECT_THAT(script::held(), IsEmpty());
}

TEST_F(ScriptedPlatformTest, KeyMessagesChangeTheKeyStateWhenTheyAreTaken) {
  const HWND hwnd = create();
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0) << "not yet taken from the queue";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_NE(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  BYTE keys[256];
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_ESCAPE] & 0x80, 0x80);
}

TEST_F(ScriptedPlatformTest, AScriptThatDeliversNothingEndsTheWait) {
  int idles = 0;
  script::current().onIdle = [&idles] { ++idles; };
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, NULL, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(script::kStarvedExitCode));
  EXPECT_EQ(idles, 1);
}

TEST_F(ScriptedPlatformTest, AScriptedFailureHitsOnlyTheCallItNames) {
  script::fail("GetDC", 2);
  const HWND hwnd = create();
  EXPECT_NE(GetDC(hwnd), nullptr);
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_NE(GetDC(hwnd), nullptr);
  EXPECT_EQ(script::count("GetDC"), 3);
}

}  // namespace
