// The test kit (<orlumen/testing.h>) as a program's tests use it: a scene of the test's own and
// the real Demo, run for some frames with keys, time, start-up failures and a leak check. The
// executable links the kit alone, with no platform named, as an installed program's tests do.
#include <orlumen/orlumen.h>
#include <orlumen/testing.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "demo/Demo.h"
#include "tests/scripted/ScriptedTest.h"

using orlumen::testing::GLObject;
using orlumen::testing::GLObjectKind;
using orlumen::testing::SceneRun;
using orlumen::testing::ShaderStage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every start failure shows its box under this caption, so the start-failure test compares it once
// for all its cases.
const char kCaption[] = "GL3Application Unhandled Exception";
const char kTexture[] = "Content/Textures/classic_floor_tile_diffuse.jpg";

// What a scene saw in one frame.
struct Frame {
  // The frame timer's value as passed to update, which is an average over recent frames and not
  // always the last frame's own length.
  float elapsed;
  bool escapeDown;
  bool escapeWentDown;
  // Read from VK_LMENU although the tests press VK_MENU, so it also checks that the general Alt
  // key arrives as the left one.
  bool altDown;
  bool enterWentDown;
};

// Records each frame's input and time; quits on Q; optionally makes GL objects in init and
// deletes some of them in shutdown, and loads a texture.
class ProbeScene : public GL3Application {
 public:
  // One entry for each update, so frames[i] is the kit's frame i + 1.
  std::vector<Frame> frames;
  // Runs at the end of init, after any texture load, with the GL context current. It may therefore
  // create GL objects and look up entry points.
  std::function<void()> onInit;
  std::function<void()> onShutdown;
  // Null means that init loads nothing. A path must be set before the run starts.
  const char* texturePath = nullptr;
  // Owned by the application, so the scene must not delete it. It stays null after a failed load.
  Texture2D* texture = nullptr;
  // Tells a load that returned null from an init that never tried one, since texture is null in
  // both cases.
  bool textureTried = false;

 protected:
  void init(int, char**) override {
    if (texturePath) {
      textureTried = true;
      texture = loadTexture(texturePath);
    }
    if (onInit) onInit();
  }
  // The frame is recorded before Q is looked at, so the frame that quits has its entry too.
  void update(float elapsed) override {
    const Keyboard& keyboard = Keyboard::instance();
    frames.push_back(Frame{elapsed, keyboard.isKeyDown(VK_ESCAPE), keyboard.keyWentDown(VK_ESCAPE),
                           keyboard.isKeyDown(VK_LMENU), keyboard.keyWentDown(VK_RETURN)});
    // Posting returns at once and leaves WM_CLOSE in the queue, so the current frame still goes on
    // to its drawing. Q pressed for frame 4 thus gives four drawn frames and not three.
    if (keyboard.keyWentDown('Q')) PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
  }
  void shutdown() override {
    if (onShutdown) onShutdown();
  }
};

// CTest runs each test in a process of its own, as the kit asks.
class TestKitTest : public FrameworkTest {};

TEST_F(TestKitTest, RunsTheGivenFramesThenClosesTheWindow) {
  SceneRun run(7);
  ProbeScene scene;
  EXPECT_EQ(run.run(scene), 0);
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.framesDrawn(), 7);
  EXPECT_EQ(scene.frames.size(), 7u);
  EXPECT_THAT(run.messages(), IsEmpty());
}

// The 50 frames are only an upper bound here: the scene's own WM_CLOSE ends the run first, and
// still with exit code 0.
TEST_F(TestKitTest, ASceneThatQuitsEndsTheRunEarly) {
  SceneRun run(50);
  run.pressKey(4, 'Q');
  ProbeScene scene;
  EXPECT_EQ(run.run(scene), 0);
  EXPECT_EQ(run.framesDrawn(), 4) << "the frame that saw Q still draws";
}

// A press takes effect at the start of its frame and a release likewise. Pressed for 3 and
// released for 5, the key is down in frames 3 and 4, while keyWentDown holds in frame 3 alone
// because it reports the change and not the state.
TEST_F(TestKitTest, KeysAreDownFromTheirFrameUntilReleased) {
  SceneRun run(6);
  run.pressKey(3, VK_ESCAPE).releaseKey(5, VK_ESCAPE);
  ProbeScene scene;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_EQ(scene.frames.size(), 6u);
  const bool down[] = {false, false, true, true, false, false};
  const bool wentDown[] = {false, false, true, false, false, false};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(scene.frames[i].escapeDown, down[i]) << "frame " << i + 1;
    EXPECT_EQ(scene.frames[i].escapeWentDown, wentDown[i]) << "frame " << i + 1;
  }
}

// Frame 1 has no earlier frame to compare with, so this guards the case where a key already down
// at the start would show no change.
TEST_F(TestKitTest, AKeyPressedForTheFirstFrameIsSeenThere) {
  SceneRun run(3);
  run.pressKey(1, VK_ESCAPE);
  ProbeScene scene;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_FALSE(scene.frames.empty());
  EXPECT_TRUE(scene.frames[0].escapeWentDown);
}

// Alt is never released, so it must still be down in frame 3 when Enter arrives. The Demo needs
// the two together.
TEST_F(TestKitTest, AltAndEnterComeAsTheDemoExpectsThem) {
  SceneRun run(4);
  run.pressKey(2, VK_MENU).pressKey(3, VK_RETURN).releaseKey(4, VK_RETURN);
  ProbeScene scene;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_EQ(scene.frames.size(), 4u);
  EXPECT_FALSE(scene.frames[0].altDown);
  EXPECT_TRUE(scene.frames[1].altDown);
  EXPECT_TRUE(scene.frames[2].altDown);
  EXPECT_TRUE(scene.frames[2].enterWentDown);
  // One message is for Alt itself in frame 2 and the other for Enter in frame 3; releases are not
  // counted under this name.
  EXPECT_EQ(run.calls("WM_SYSKEYDOWN"), 2) << "keys pressed while Alt is held are system keys";
}

// With equal frame times the timer's average equals each single time, and the first frame must
// already measure 0.25 and not zero.
TEST_F(TestKitTest, TheFrameTimerMeasuresTheGivenFrameTime) {
  SceneRun run(5);
  run.frameTime(0.25);
  ProbeScene scene;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_EQ(scene.frames.size(), 5u);
  for (const Frame& frame : scene.frames) EXPECT_FLOAT_EQ(frame.elapsed, 0.25f);
}

// The jump is added to the frame's normal time and does not replace it: 0.1 + 0.5 = 0.6 s for
// frame 3.
TEST_F(TestKitTest, ATimeJumpIsMeasuredInItsFrame) {
  SceneRun run(4);
  run.frameTime(0.1).advanceTime(3, 0.5);
  ProbeScene scene;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_EQ(scene.frames.size(), 4u);
  EXPECT_FLOAT_EQ(scene.frames[1].elapsed, 0.1f);
  // The timer averages its history: frame 3 took 0.6 s after two of 0.1 s.
  EXPECT_FLOAT_EQ(scene.frames[2].elapsed, (0.1f + 0.1f + 0.6f) / 3.0f);
}

// Frame 0, a run of no frames and a negative time are refused, while zero seconds is allowed. A
// refused call leaves the run usable, as the same object then runs its one frame with a press and
// a release both given for frame 1.
TEST_F(TestKitTest, FramesAreCountedFromOne) {
  EXPECT_THROW(SceneRun(0), std::invalid_argument);
  SceneRun run(1);
  EXPECT_THROW(run.pressKey(0, VK_SPACE), std::invalid_argument);
  EXPECT_THROW(run.releaseKey(0, VK_SPACE), std::invalid_argument);
  EXPECT_THROW(run.advanceTime(0, 1.0), std::invalid_argument);
  EXPECT_THROW(run.frameTime(-0.001), std::invalid_argument);
  run.pressKey(1, VK_SPACE).releaseKey(1, VK_SPACE).advanceTime(1, 0.0).frameTime(0.0);
  ProbeScene scene;
  EXPECT_EQ(run.run(scene), 0);
  EXPECT_EQ(run.framesDrawn(), 1);
}

// --- The leak check ------------------------------------------------------------------------------

using GenFunction = void(APIENTRY*)(GLsizei, GLuint*);
using DeleteFunction = void(APIENTRY*)(GLsizei, const GLuint*);

// The type argument must match the signature of the named function, as the cast checks nothing.
// Call it only while a context is current, which wglGetProcAddress needs; here that means from
// onInit or onShutdown.
template <typename Function>
Function entryPoint(const char* name) {
  return reinterpret_cast<Function>(wglGetProcAddress(name));
}

// Six kinds of object are made in init and some deleted in shutdown; the rest must be reported.
// The list is grouped by kind and not by creation: the program comes before the framebuffer,
// though it was made after it.
TEST_F(TestKitTest, TheObjectsLeftAliveAreNamedByKind) {
  SceneRun run(2);
  ProbeScene scene;
  GLuint buffers[2] = {};
  GLuint vertexArray = 0, framebuffer = 0, renderbuffer = 0, program = 0, shader = 0;
  scene.texturePath = kTexture;
  scene.onInit = [&] {
    glGenBuffers(2, buffers);
    glGenVertexArrays(1, &vertexArray);
    entryPoint<GenFunction>("glGenFramebuffers")(1, &framebuffer);
    entryPoint<GenFunction>("glGenRenderbuffers")(1, &renderbuffer);
    shader = glCreateShader(GL_VERTEX_SHADER);
    program = glCreateProgram();
  };
  // Leaves the second buffer, the vertex array, the program and the framebuffer. The shader was
  // never attached to a program, so its deletion takes effect at once.
  scene.onShutdown = [&] {
    glDeleteBuffers(1, &buffers[0]);
    entryPoint<DeleteFunction>("glDeleteRenderbuffers")(1, &renderbuffer);
    glDeleteShader(shader);
  };
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_NE(scene.texture, nullptr);
  const std::vector<GLObject> live = run.liveGLObjects();
  // The texture belongs to the application, which deletes it with its context.
  EXPECT_THAT(live, ElementsAre(GLObject{GLObjectKind::Buffer, buffers[1]},
                                GLObject{GLObjectKind::VertexArray, vertexArray},
                                GLObject{GLObjectKind::Program, program},
                                GLObject{GLObjectKind::Framebuffer, framebuffer}));
  // Shaders and programs share one set of names in OpenGL. The shader took 1, so the program is 2,
  // while the vertex array and framebuffer each start their own kind at 1.
  std::ostringstream text;
  for (const GLObject& object : live) text << object << ';';
  EXPECT_EQ(text.str(), "buffer 2;vertex array 1;program 2;framebuffer 1;");
}

// Buffers made by glCreateBuffers must be tracked like those of glGenBuffers, and a delete of
// several names must remove each one. Here names[0] is reused for the vertex array once the
// buffers are gone.
TEST_F(TestKitTest, DeletingEverythingLeavesNothing) {
  SceneRun run(2);
  ProbeScene scene;
  GLuint names[3] = {};
  scene.onInit = [&] {
    entryPoint<GenFunction>("glCreateBuffers")(3, names);
    glDeleteBuffers(3, names);
    glGenVertexArrays(1, &names[0]);
    glDeleteVertexArrays(1, &names[0]);
    glDeleteProgram(glCreateProgram());
  };
  ASSERT_EQ(run.run(scene), 0);
  EXPECT_THAT(run.liveGLObjects(), IsEmpty());
}

// --- Images --------------------------------------------------------------------------------------

TEST_F(TestKitTest, AnImageDecodesToTheSizeTheTestGives) {
  // Width and height differ so that swapping them would fail the test.
  SceneRun run(1);
  run.image(kTexture, 3, 5);
  ProbeScene scene;
  scene.texturePath = kTexture;
  ASSERT_EQ(run.run(scene), 0);
  ASSERT_NE(scene.texture, nullptr);
  EXPECT_EQ(scene.texture->width, 3);
  EXPECT_EQ(scene.texture->height, 5);
}

// A texture that fails to load is no error to the kit: ProbeScene ignores the null and the run
// ends with 0. The Demo treats the same failure as fatal, as the UnreadableTexture case shows.
TEST_F(TestKitTest, AnUnreadableImageLoadsNoTexture) {
  SceneRun run(1);
  run.unreadableImage(kTexture);
  ProbeScene scene;
  scene.texturePath = kTexture;
  ASSERT_EQ(run.run(scene), 0);
  EXPECT_TRUE(scene.textureTried);
  EXPECT_EQ(scene.texture, nullptr);
}

// --- The real Demo -------------------------------------------------------------------------------

TEST_F(TestKitTest, TheDemoDrawsEveryFrameQuitsOnEscapeAndLeaksNothing) {
  // Escape must end the run long before the 100 frames. The frame that sees it is still drawn,
  // hence 3 frames and 3 calls of glDrawArrays, one a frame.
  SceneRun run(100);
  run.pressKey(3, VK_ESCAPE);
  Demo demo;
  EXPECT_EQ(run.run(demo), 0);
  EXPECT_EQ(run.framesDrawn(), 3);
  EXPECT_EQ(run.calls("glDrawArrays"), 3);
  EXPECT_THAT(run.messages(), IsEmpty());
  EXPECT_THAT(run.liveGLObjects(), IsEmpty());
}

// One way for the Demo's start to fail. The plan is a plain function pointer, so the lambdas given
// for it must capture nothing.
struct StartFailure {
  const char* name;
  void (*plan)(SceneRun&);
  const char* message;
};

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const StartFailure& c, std::ostream* out) { *out << c.name; }

class TestKitStartFailureTest : public TestKitTest,
                                public ::testing::WithParamInterface<StartFailure> {};

// The plan must be applied before the run, since the failures strike during start-up. Whatever the
// cause, no frame is drawn, exactly one box appears and the exit code is 1. The check for live
// objects matters most for the later causes, where shaders already exist when the start is given
// up.
TEST_P(TestKitStartFailureTest, TheBoxSaysWhyAndTheRunEndsWithOne) {
  SceneRun run(10);
  GetParam().plan(run);
  Demo demo;
  EXPECT_EQ(run.run(demo), 1);
  EXPECT_EQ(run.framesDrawn(), 0);
  ASSERT_EQ(run.messages().size(), 1u);
  EXPECT_EQ(run.messages()[0].text, GetParam().message);
  EXPECT_EQ(run.messages()[0].caption, kCaption);
  EXPECT_THAT(run.liveGLObjects(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, TestKitStartFailureTest,
    ::testing::Values(
        StartFailure{"NoOpenGL3Context", [](SceneRun& run) { run.noOpenGL3Context(); },
                     "wglCreateContextAttribsARB() failed for OpenGL 3 context."},
        StartFailure{"VertexShader",
                     [](SceneRun& run) {
                       // The log given here must come back unchanged as the end of the expected
                       // message, after "Shader info log:".
                       run.failShaderCompile(ShaderStage::Vertex, "0:3(7): error: vertex");
                     },
                     "Error compiling GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n\n"
                     "Shader info log:\n0:3(7): error: vertex"},
        StartFailure{"FragmentShader",
                     [](SceneRun& run) {
                       // Only the fragment stage fails, so the vertex shader has compiled by then
                       // and must be deleted as well.
                       run.failShaderCompile(ShaderStage::Fragment, "0:1(1): error: fragment");
                     },
                     "Error compiling GLSL fragment shader: 'Content/Shaders/phong_dir.frag'\n\n"
                     "Shader info log:\n0:1(1): error: fragment"},
        StartFailure{"Link", [](SceneRun& run) { run.failProgramLink("error: link"); },
                     "Error linking GLSL shaders into a shader program.\n"
                     "GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n"
                     "GLSL fragment shader: 'Content/Shaders/phong_dir.frag'\n\n"
                     "Program info log:\nerror: link"},
        StartFailure{"UnreadableTexture", [](SceneRun& run) { run.unreadableImage(kTexture); },
                     "Unable to load texture: classic_floor_tile_diffuse.jpg"}),
    [](const ::testing::TestParamInfo<StartFailure>& param) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be unique
      // within the suite.
      return std::string(param.param.name);
    });

// The shader paths are relative, so a run started in an empty directory finds no shader file. The
// message gives the platform's reason where a compile log would otherwise stand.
TEST_F(TestKitTest, AWorkingDirectoryWithoutTheShadersIsAMissingShader) {
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path empty = before / "testkit-empty-directory";
  std::filesystem::create_directories(empty);
  SceneRun run(10);
  run.workingDirectory(empty.string());
  Demo demo;
  EXPECT_EQ(run.run(demo), 1);
  // The kit changes the directory for the run only and must put it back, even when the start
  // fails.
  EXPECT_EQ(std::filesystem::current_path(), before);
  // Removed before the next ASSERT, which could leave the test early. The call throws if the
  // directory is not empty, so the run must have written nothing there.
  std::filesystem::remove(empty);
  ASSERT_EQ(run.messages().size(), 1u);
  EXPECT_EQ(run.messages()[0].text,
            "Error compiling GLSL vertex shader: 'Content/Shaders/phong_dir.vert'\n\n"
            "Shader info log:\nThe file cannot be opened: it does not exist.\n");
}

// The run also takes a callable that makes and runs its own scene, as a program's main does. The
// exit code is what the callable returns, 0 + 5 = 5, and not the scene's own code.
TEST_F(TestKitTest, AProgramRunsThroughItsEntryPoint) {
  SceneRun run(2);
  run.pressKey(2, 'Q');
  // Starts at -1, a count no run can give, so a callable that never ran would show.
  int drawnBeforeReturn = -1;
  EXPECT_EQ(run.run([&run, &drawnBeforeReturn] {
    ProbeScene scene;
    const int code = scene.run();
    // Read while the run is still going on, to show that the count is current as soon as the
    // scene's loop returns.
    drawnBeforeReturn = run.framesDrawn();
    return code + 5;
  }),
            5);
  EXPECT_EQ(run.exitCode(), 5);
  EXPECT_EQ(drawnBeforeReturn, 2);
}

}  // namespace

namespace {

// A camera scene as the guide writes it: the mouse turns it while the left button is held, the
// wheel zooms, typed text is kept, and it draws with an index buffer.
class CameraScene : public GL3Application {
 public:
  // The input of one frame, copied in update so that the test can check it after the run.
  struct Seen {
    int dx, dy;
    bool dragging;
    float wheel;
    std::u32string typed;
    int cursorX;
  };
  std::vector<Seen> frames;
  float yaw = 0.0f;
  GLContextInfo context;
  int width = 0, height = 0;

  // The wishes go into the base class's members before run, so they are in place when the window
  // and context are made.
  CameraScene(int wantedWidth = 0, int wantedHeight = 0, int samples = 0) {
    m_windowWidth = wantedWidth;
    m_windowHeight = wantedHeight;
    m_requestedSamples = samples;
  }

 protected:
  void init(int, char**) override {
    // Taken in init, when the context exists, and kept as a copy for the test to read once the
    // window is gone.
    context = contextInfo();
    width = m_windowWidth;
    height = m_windowHeight;
  }
  void update(float) override {
    const Mouse& mouse = Mouse::instance();
    const Keyboard& keyboard = Keyboard::instance();
    const bool dragging = mouse.isButtonDown(Mouse::LeftButton);
    // Movement counts only while the button is down, by the state at this update: a press and a
    // move given for the same frame already turn the camera.
    if (dragging) yaw += mouse.xMovement() * 0.1f;
    // The typed text is copied by its length because it lasts for one frame only; the next frame's
    // text starts empty.
    frames.push_back(
        Seen{mouse.xMovement(), mouse.yMovement(), dragging, mouse.wheelDelta(),
             std::u32string(keyboard.typedText(), keyboard.typedText() + keyboard.typedLength()),
             mouse.cursorX()});
  }
  void render() override {
    // The base class's render comes first. The glClear calls that one test counts come from there,
    // as this scene makes none itself.
    GL3Application::render();
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  }
};

}  // namespace

// A name the kit knows but the run never called counts as 0. That includes functions newer than
// the 3.2 context the kit reports.
TEST_F(TestKitTest, EveryOpenGLFunctionIsCountedByItsName) {
  SceneRun run(4);
  CameraScene scene;
  run.run(scene);
  EXPECT_EQ(run.calls("glDrawElements"), 4);
  EXPECT_EQ(run.calls("glClear"), 4);
  EXPECT_EQ(run.calls("glDrawArrays"), 0) << "known, and never called";
  EXPECT_EQ(run.calls("glMultiDrawElementsIndirectCount"), 0) << "4.6's, never called";
  EXPECT_EQ(run.calls("SwapBuffers"), 4);
  // Only a lower bound, as the number of size messages is not something the test fixes.
  EXPECT_GE(run.calls("WM_SIZE"), 1) << "messages by their names";
}

// A misspelt name must throw, since a silent 0 would let a test of "never called" pass. The list
// has a missing last letter, wrong case, an empty name and an unknown message, and the error must
// quote the name as given.
TEST_F(TestKitTest, AnUnknownNameIsRefusedByName) {
  SceneRun run(1);
  CameraScene scene;
  run.run(scene);
  for (const char* name : {"nonsense", "glDrawElement", "gldrawelements", "", "WM_NOTHING"}) {
    try {
      run.calls(name);
      // Reached only if the call did not throw. The failure is not fatal, so the other names are
      // still tried.
      ADD_FAILURE() << "\"" << name << "\" was counted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("\"" + std::string(name) + "\""), std::string::npos)
          << error.what();
    }
  }
}

// Several moves or wheel turns for one frame add up: frame 2 gives 10 + 5 = 15 across and 2 - 1 =
// 1 down, frame 5 gives 2 - 0.5 = 1.5 of wheel. The cursor sums all the moves, 4 + 15 - 3 + 100 =
// 116, but the yaw only those of frames 2 and 3: (15 - 3) * 0.1 = 1.2. The 100 of frame 4 does not
// turn it, as the button is released in that same frame.
TEST_F(TestKitTest, ADragTurnsTheCameraAndTypedTextArrivesInItsFrame) {
  SceneRun run(6);
  run.moveMouse(1, 4, 0)  // not dragging yet
      .pressButton(2, Mouse::LeftButton)
      .moveMouse(2, 10, 2)
      .moveMouse(2, 5, -1)
      .moveMouse(3, -3, 0)
      .releaseButton(4, Mouse::LeftButton)
      .moveMouse(4, 100, 0)
      .turnWheel(5, 2)
      .turnWheel(5, -0.5)
      .typeText(5, "Hé\xF0\x9F\x98\x80");
  CameraScene scene;
  EXPECT_EQ(run.run(scene), 0);
  ASSERT_EQ(scene.frames.size(), 6u);
  const std::vector<CameraScene::Seen>& f = scene.frames;
  EXPECT_EQ(f[0].dx, 4);
  EXPECT_FALSE(f[0].dragging);
  EXPECT_EQ(f[1].dx, 15);
  EXPECT_EQ(f[1].dy, 1);
  EXPECT_TRUE(f[1].dragging);
  EXPECT_EQ(f[2].dx, -3);
  EXPECT_TRUE(f[2].dragging);
  EXPECT_FALSE(f[3].dragging);
  EXPECT_EQ(f[3].cursorX, 116) << "the cursor follows the moves from (0, 0)";
  EXPECT_EQ(f[4].dx, 0) << "the mouse has stopped";
  EXPECT_FLOAT_EQ(f[4].wheel, 1.5f);
  // The four bytes at the end of the text arrive as one character, so the frame holds three.
  EXPECT_EQ(f[4].typed, U"H\u00e9\U0001F600");
  EXPECT_EQ(f[5].typed, U"");
  EXPECT_FLOAT_EQ(scene.yaw, 1.2f) << "turned by the drag alone";
}

TEST_F(TestKitTest, InputForAFrameBelowOneOrAnUnknownButtonOrTextNotUtf8IsRefused) {
  SceneRun run(1);
  EXPECT_THROW(run.moveMouse(0, 1, 1), std::invalid_argument);
  EXPECT_THROW(run.typeText(0, "a"), std::invalid_argument);
  EXPECT_THROW(run.pressButton(1, 3), std::invalid_argument);
  EXPECT_THROW(run.releaseButton(1, -1), std::invalid_argument);
  // In order: a lead byte with nothing after it, a continuation byte alone, an overlong form of
  // '/', a surrogate (U+D800), and U+110000, one past the last code point.
  for (const char* bad : {"\xC3", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
    EXPECT_THROW(run.typeText(1, bad), std::invalid_argument) << bad;
  EXPECT_NO_THROW(run.typeText(1, "\xF4\x8F\xBF\xBF"));  // U+10FFFF, the last one
}

// The size asked for in the constructor must reach init unchanged, while the context's values are
// those the kit's driver reports. The sample request of -1 ends as 4 samples.
TEST_F(TestKitTest, TheSceneReadsTheContextItGotAndTheSizeItAskedFor) {
  SceneRun run(1);
  CameraScene scene(800, 600, -1);
  run.run(scene);
  EXPECT_EQ(scene.width, 800);
  EXPECT_EQ(scene.height, 600);
  EXPECT_EQ(scene.context.majorVersion, 3);
  EXPECT_EQ(scene.context.minorVersion, 2);
  EXPECT_TRUE(scene.context.core());
  EXPECT_TRUE(scene.context.forwardCompatible());
  EXPECT_EQ(scene.context.depthBits, 24);
  EXPECT_EQ(scene.context.stencilBits, 8);
  EXPECT_EQ(scene.context.samples, 4);
  EXPECT_EQ(scene.context.swapInterval, -1) << "the kit's driver has no WGL_EXT_swap_control";
}
