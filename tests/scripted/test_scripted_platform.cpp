// The scripted platform itself: the Win32 rules the framework relies on, which the framework's
// tests on this platform take for granted.
#include "tests/scripted/ScriptedTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A window procedure that keeps what it saw and answers WM_CREATE as told.
struct Probe {
  // Static because a window procedure is a plain function without an object; the fixture's SetUp
  // resets both fields, as they outlive a test.
  static LRESULT createResult;
  static LPVOID createParam;

  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) createParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    // WM_CREATE stops here, while WM_NCCREATE goes on to the default procedure, whose TRUE lets
    // the creation continue.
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
    // Value-initialised, so every field not set below is zero or null.
    windowClass = WNDCLASSEXA();
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = Probe::proc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "Probe";
  }

  // Registers the class only when needed, so a test can create several windows or register the
  // class itself first. The trace numbers the windows in order of creation: w1, then w2.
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
  // The filter also names WM_SHOWWINDOW and WM_ACTIVATE, so their absence from the result proves
  // that creation neither shows nor activates the window.
  EXPECT_THAT(script::names({"WM_NCCREATE", "WM_CREATE", "WM_SHOWWINDOW", "WM_ACTIVATE"}),
              ElementsAre("WM_NCCREATE", "WM_CREATE"));
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(ScriptedPlatformTest, CreateAnsweringMinusOneDestroysTheWindowAndFailsTheCreation) {
  Probe::createResult = -1;
  EXPECT_EQ(create(), nullptr);
  // CreateWindowExA comes first because a call is noted on entry, before the messages it sends.
  EXPECT_THAT(script::names({"WM_CREATE", "WM_DESTROY", "WM_NCDESTROY", "CreateWindowExA"}),
              ElementsAre("CreateWindowExA", "WM_CREATE", "WM_DESTROY", "WM_NCDESTROY"));
  EXPECT_TRUE(UnregisterClassA("Probe", windowClass.hInstance)) << "no window of the class is left";
}

TEST_F(ScriptedPlatformTest, TheDefaultProcedureDestroysTheWindowOnCloseWithinTheDispatch) {
  const HWND hwnd = create();
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  // The destruction is nested in this call: the procedure passes WM_CLOSE to DefWindowProcA, which
  // destroys the window before returning.
  DispatchMessageA(&msg);
  EXPECT_FALSE(IsWindow(hwnd)) << "gone when DispatchMessageA returns";
  const int close = script::find("DefWindowProcA(w1, WM_CLOSE");
  EXPECT_GE(close, 0);
  // The search starts at the position of the WM_CLOSE entry, so an earlier match would not count.
  EXPECT_GT(script::find("WM_DESTROY(w1", close), close);
  EXPECT_GT(script::find("WM_NCDESTROY(w1", close), close);
}

TEST_F(ScriptedPlatformTest, TheQuitFlagIsTakenAfterThePostedMessagesAPostedQuitKeepsItsPlace) {
  const HWND hwnd = create();
  // Sets a flag rather than queueing a message, so this 7 comes out last although it is asked for
  // first.
  PostQuitMessage(7);
  PostMessageA(hwnd, WM_USER, 1, 0);
  PostMessageA(hwnd, WM_QUIT, 9, 0);
  PostMessageA(hwnd, WM_USER, 2, 0);

  std::vector<std::pair<UINT, WPARAM>> taken;
  MSG msg;
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) taken.emplace_back(msg.message, msg.wParam);
  // PeekMessageA returns true for WM_QUIT as well, so the loop above runs past the posted 9 and
  // ends only when queue and flag are both used up.
  EXPECT_THAT(taken,
              ElementsAre(std::make_pair(WM_USER, WPARAM(1)), std::make_pair(WM_QUIT, WPARAM(9)),
                          std::make_pair(WM_USER, WPARAM(2)), std::make_pair(WM_QUIT, WPARAM(7))));
}

TEST_F(ScriptedPlatformTest, TheUserDataSlotHoldsAWholePointerWhileTheLongFormKeepsItsLowHalf) {
  const HWND hwnd = create();
  // Needs more than 32 bits: the low half is 0x34567890 and the high half 0x7F12, which a LONG
  // cannot hold.
  const LONG_PTR pointer = static_cast<LONG_PTR>(0x00007F1234567890LL);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, pointer);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), pointer);
  EXPECT_EQ(GetWindowLongA(hwnd, GWLP_USERDATA), static_cast<LONG>(0x34567890));
  // Writes back the very value the long form returned, as code that keeps a pointer in a LONG
  // would do.
  SetWindowLongA(hwnd, GWLP_USERDATA, static_cast<LONG>(0x34567890));
  EXPECT_NE(GetWindowLongPtrA(hwnd, GWLP_USERDATA), pointer) << "the long form loses the high half";
}

TEST_F(ScriptedPlatformTest, ClassRegistrationFollowsWindows) {
  // A changed copy, so that windowClass stays valid for the registrations below and in create().
  WNDCLASSEXA thirtyTwoBit = windowClass;
  thirtyTwoBit.cbSize = 48;
  EXPECT_EQ(RegisterClassExA(&thirtyTwoBit), 0) << "the 32-bit structure size is refused";
  EXPECT_NE(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "a class is registered once";

  // The class is already registered at this point, so create() only makes the window.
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
  // Pixel format indices start at 1, so 0 is refused and leaves the window free to take format 2.
  EXPECT_FALSE(SetPixelFormat(hdc, 0, &pfd));
  EXPECT_TRUE(SetPixelFormat(hdc, 2, &pfd));
  EXPECT_FALSE(SetPixelFormat(hdc, 1, &pfd)) << "the format of a window is set for good";
  // Setting the same format again succeeds; only a different one is refused.
  EXPECT_TRUE(SetPixelFormat(hdc, 2, &pfd));

  const HGLRC context = wglCreateContext(hdc);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(wglGetProcAddress("glUseProgram"), nullptr) << "no context is current";
  ASSERT_TRUE(wglMakeCurrent(hdc, context));
  EXPECT_NE(wglGetProcAddress("glUseProgram"), nullptr);
  EXPECT_EQ(wglGetProcAddress("glUseProgramARB"), nullptr) << "only the core names exist";

  // A made-up handle. The call fails and also drops the context that was current until now.
  EXPECT_FALSE(wglMakeCurrent(hdc, reinterpret_cast<HGLRC>(0x1)));
  EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a failed wglMakeCurrent leaves none current";
  wglDeleteContext(context);
  ReleaseDC(hwnd, hdc);
  DestroyWindow(hwnd);
  UnregisterClassA("Probe", windowClass.hInstance);
  // The context, the device context, the window and the class have each been given back above, so
  // nothing may be left on the list.
  EXPECT_THAT(script::held(), IsEmpty());
}

TEST_F(ScriptedPlatformTest, KeyMessagesChangeTheKeyStateWhenTheyAreTaken) {
  const HWND hwnd = create();
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0) << "not yet taken from the queue";
  MSG msg;
  // Taking the message is enough to change the key state; it is never dispatched here.
  ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
  EXPECT_NE(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  BYTE keys[256];
  GetKeyboardState(keys);
  // GetKeyboardState reports a pressed key in the top bit of a byte, 0x80, where GetKeyState uses
  // the top bit of a 16-bit value, 0x8000.
  EXPECT_EQ(keys[VK_ESCAPE] & 0x80, 0x80);
}

TEST_F(ScriptedPlatformTest, AScriptThatDeliversNothingEndsTheWait) {
  int idles = 0;
  // Counts the call but posts nothing, so the queue is still empty afterwards.
  script::current().onIdle = [&idles] { ++idles; };
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, NULL, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // The special exit code tells a script that ran dry from a quit the program asked for; without
  // this end GetMessageA would wait forever.
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(script::kStarvedExitCode));
  EXPECT_EQ(idles, 1);
}

TEST_F(ScriptedPlatformTest, AScriptedFailureHitsOnlyTheCallItNames) {
  // Calls are counted from 1, so the first and third GetDC succeed. create() makes none of its
  // own, as the total of 3 below shows.
  script::fail("GetDC", 2);
  const HWND hwnd = create();
  EXPECT_NE(GetDC(hwnd), nullptr);
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_NE(GetDC(hwnd), nullptr);
  // The failed call is counted like the others.
  EXPECT_EQ(script::count("GetDC"), 3);
}

// --- GL object names -----------------------------------------------------------------------------

using GenNames = void(APIENTRY*)(GLsizei, GLuint*);
using DeleteNames = void(APIENTRY*)(GLsizei, const GLuint*);

// One row for each kind of object, so the same naming test runs on all of them.
struct ObjectFunctions {
  const char* gen;
  const char* create;  // the direct-state-access form
  const char* destroy;
  script::GLObjectKind kind;
  bool createTakesTarget;  // glCreateTextures and glCreateQueries
  // OpenGL 1.1's own, which opengl32 exports rather than wglGetProcAddress finding them.
  GenNames exportedGen = nullptr;
  DeleteNames exportedDelete = nullptr;
};

void PrintTo(const ObjectFunctions& f, std::ostream* out) { *out << f.gen; }

class ScriptedObjectNamesTest : public ScriptedTest,
                                public ::testing::WithParamInterface<ObjectFunctions> {};

TEST_P(ScriptedObjectNamesTest, NamesStayAliveUntilDeletedAndAreNeverReused) {
  using CreateWithTarget = void(APIENTRY*)(GLenum, GLsizei, GLuint*);
  // Must come before the lookups, since wglGetProcAddress finds nothing without a current context.
  CurrentContext context;
  const ObjectFunctions& f = GetParam();
  const GenNames gen =
      f.exportedGen ? f.exportedGen : reinterpret_cast<GenNames>(wglGetProcAddress(f.gen));
  // Kept untyped, because the signature depends on createTakesTarget and is chosen at the call.
  const PROC create = wglGetProcAddress(f.create);
  const DeleteNames destroy = f.exportedDelete
                                  ? f.exportedDelete
                                  : reinterpret_cast<DeleteNames>(wglGetProcAddress(f.destroy));
  ASSERT_TRUE(gen && create && destroy);
  GLuint names[4] = {};
  // Yields names 1 and 2. The create form then yields 3, so both forms draw on one counter.
  gen(2, names);
  // The target is an extra first argument; calling through the other signature would put the count
  // in its place.
  if (f.createTakesTarget)
    reinterpret_cast<CreateWithTarget>(create)(0, 1, &names[2]);
  else
    reinterpret_cast<GenNames>(create)(1, &names[2]);
  EXPECT_EQ(names[0], 1u);
  EXPECT_EQ(names[2], 3u);
  // 0 is never an object's name and 99 was not handed out, so neither may disturb the live
  // objects.
  const GLuint unknown[] = {0, 99};
  destroy(2, unknown);  // ignored, as GL ignores them
  destroy(2, names);
  gen(1, &names[3]);
  EXPECT_EQ(names[3], 4u) << "a deleted name is not handed out again";
  // Names 1 and 2 are deleted, so 3 from the create form and 4 from the last gen remain, in that
  // order.
  const std::vector<script::GLObject> live = script::liveObjects();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].kind, f.kind);
  EXPECT_EQ(live[0].name, 3u);
  EXPECT_EQ(live[1].name, 4u);
  EXPECT_EQ(script::held().back(), std::string(script::kindName(f.kind)) + " 4");
}

// Builds the three function names from the plural, so Buffers gives glGenBuffers, glCreateBuffers
// and glDeleteBuffers. The exported pointers keep their null default, which sends the test to
// wglGetProcAddress.
#define ORLUMEN_OBJECT(Plural, kind, target) \
  ObjectFunctions { "glGen" #Plural, "glCreate" #Plural, "glDelete" #Plural, kind, target }
// Also takes the addresses of the linked functions, for objects whose gen and delete functions
// opengl32 exports itself.
#define ORLUMEN_OBJECT_11(Plural, kind, target)                                            \
  ObjectFunctions {                                                                        \
    "glGen" #Plural, "glCreate" #Plural, "glDelete" #Plural, kind, target, &glGen##Plural, \
        &glDelete##Plural                                                                  \
  }
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptedObjectNamesTest,
    ::testing::Values(
        ORLUMEN_OBJECT(Buffers, script::GLObjectKind::Buffer, false),
        ORLUMEN_OBJECT(VertexArrays, script::GLObjectKind::VertexArray, false),
        ORLUMEN_OBJECT_11(Textures, script::GLObjectKind::Texture, true),
        ORLUMEN_OBJECT(Framebuffers, script::GLObjectKind::Framebuffer, false),
        ORLUMEN_OBJECT(Renderbuffers, script::GLObjectKind::Renderbuffer, false),
        ORLUMEN_OBJECT(Samplers, script::GLObjectKind::Sampler, false),
        ORLUMEN_OBJECT(Queries, script::GLObjectKind::Query, true),
        ORLUMEN_OBJECT(TransformFeedbacks, script::GLObjectKind::TransformFeedback, false),
        ORLUMEN_OBJECT(ProgramPipelines, script::GLObjectKind::ProgramPipeline, false)));
#undef ORLUMEN_OBJECT
#undef ORLUMEN_OBJECT_11

TEST_F(ScriptedPlatformTest, ShadersAndProgramsShareOneNameSpace) {
  CurrentContext context;
  using CreateShader = GLuint(APIENTRY*)(GLenum);
  using CreateProgram = GLuint(APIENTRY*)();
  using DeleteName = void(APIENTRY*)(GLuint);
  const auto createShader = reinterpret_cast<CreateShader>(wglGetProcAddress("glCreateShader"));
  const auto createProgram = reinterpret_cast<CreateProgram>(wglGetProcAddress("glCreateProgram"));
  const auto deleteShader = reinterpret_cast<DeleteName>(wglGetProcAddress("glDeleteShader"));
  const auto deleteProgram = reinterpret_cast<DeleteName>(wglGetProcAddress("glDeleteProgram"));
  const GLuint shader = createShader(0x8B31);  // GL_VERTEX_SHADER
  const GLuint program = createProgram();
  EXPECT_NE(shader, program);
  // Both names are live, 1 for the shader and 2 for the program, so only a check of the kind can
  // make these two calls do nothing.
  deleteProgram(shader);  // not a program: nothing happens
  deleteShader(program);  // not a shader: nothing happens
  EXPECT_THAT(script::held(), ::testing::IsSupersetOf({"shader 1", "program 2"}));
  deleteShader(shader);
  deleteProgram(program);
  // Searches for a part of each line, so a shader under whatever name would be found.
  for (const std::string& line : script::held()) EXPECT_EQ(line.find("shader"), std::string::npos);
  for (const std::string& line : script::held()) EXPECT_EQ(line.find("program"), std::string::npos);
}

// The Win32 a scene calls beyond the framework's, as on Windows and the X11 platform.
TEST_F(ScriptedPlatformTest, TheWindowTextGoesThroughTheProcedure) {
  HWND hwnd = create();
  ASSERT_TRUE(SetWindowTextA(hwnd, "Scene - 60 fps"));
  EXPECT_EQ(script::window(hwnd)->title, "Scene - 60 fps");
  // Room for 7 characters and the terminator, so the 14-character title is cut to "Scene -", while
  // GetWindowTextLengthA still reports the full 14.
  char text[8];
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof(text)), 7);
  EXPECT_STREQ(text, "Scene -");
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 14);
  EXPECT_NE(script::find("WM_SETTEXT(w1"), -1);
}

TEST_F(ScriptedPlatformTest, TheCursorStaysOnTheScreenAndInItsConfinement) {
  // Both coordinates lie outside the screen, which is 1080 high: -5 becomes 0 and 5000 becomes
  // 1079, the last row.
  SetCursorPos(-5, 5000);
  POINT p = {};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 1079);
  // The right and bottom edges are exclusive, so the cursor can reach x = 199 and y = 149 at most.
  // From (0, 1079) it is moved to (100, 149).
  const RECT clip = {100, 100, 200, 150};
  ClipCursor(&clip);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100) << "moved into the rectangle";
  EXPECT_EQ(p.y, 149);
  SetCursorPos(500, 120);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 199);
  // NULL lifts the confinement, so the same x = 500 that was held at 199 is now reached.
  ClipCursor(NULL);
  SetCursorPos(500, 120);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 500);
  // ShowCursor returns a display count that starts at 0 here: hiding takes it to -1 and showing
  // brings it back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(ScriptedPlatformTest, CaptureAndLeaveTrackingTellTheWindow) {
  HWND first = create();
  HWND second = create();
  EXPECT_EQ(SetCapture(first), nullptr);
  // Returns the window that held the capture before, and that window is told of its loss.
  EXPECT_EQ(SetCapture(second), first);
  EXPECT_NE(script::find("WM_CAPTURECHANGED(w1"), -1);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_NE(script::find("WM_CAPTURECHANGED(w2"), -1);

  SetCursorPos(1000, 1000);  // outside both windows
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, first, 0};
  // The cursor is already outside the window, so WM_MOUSELEAVE is posted at once instead of at a
  // later move.
  ASSERT_TRUE(TrackMouseEvent(&track));
  MSG msg;
  // Filters by window and by this one message, so anything else in the queue does not matter.
  ASSERT_TRUE(PeekMessageA(&msg, first, WM_MOUSELEAVE, WM_MOUSELEAVE, PM_REMOVE));
}

TEST_F(ScriptedPlatformTest, OnlyTheSystemDllsLoadAndTheScreenIsOneMonitor) {
  EXPECT_NE(LoadLibraryA("USER32.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("xinput1_4.dll"), nullptr);
  // Read directly after the failed load, since a later call may replace the error code.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  script::current().screenWidth = 1366;
  HWND hwnd = create();
  MONITORINFO info = MONITORINFO();
  // GetMonitorInfoA needs the structure's size to be set before the call.
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor.right, 1366);
  EXPECT_EQ(GetDeviceCaps(GetDC(hwnd), LOGPIXELSX), 96);
}

}  // namespace
