/// @file testing.h
/// @brief Orlumen's test kit: runs a scene without a display and reports what it did.
///
/// A test links the CMake target `Orlumen::Testing` (pkg-config: `orlumen-testing`) instead of
/// `Orlumen::Framework`, and gets the framework on the scripted platform: Win32, WGL, OpenGL and
/// GDI+ answered by the kit, with no window system, driver or image decoder. A scene then runs
/// its real life cycle (window, OpenGL context, init, frames, shutdown) for a given number of
/// frames. The kit's driver gives a 3.2 core, forward-compatible context with depth 24,
/// stencil 8 and no samples (4 for GL3Application::m_requestedSamples = -1), which
/// GL3Application::contextInfo() reports; it draws nothing.
///
/// @code
/// #include <orlumen/orlumen.h>
/// #include <orlumen/testing.h>
///
/// TEST(MyScene, QuitsOnEscape) {
///   orlumen::testing::SceneRun run(100);
///   run.pressKey(3, VK_ESCAPE);
///   MyScene scene;
///   EXPECT_EQ(run.run(scene), 0);
///   EXPECT_EQ(run.framesDrawn(), 3);
///   EXPECT_TRUE(run.liveGLObjects().empty());
/// }
/// @endcode
///
/// A test executable that also links `Orlumen::Framework` (through a library of the program's,
/// say) names the kit's platform itself, or the linker finds two of them:
/// `set_target_properties(app_tests PROPERTIES ORLUMEN_PLATFORM Orlumen::PlatformScripted)`.
///
/// The kit is for Linux and the other systems on which Orlumen brings its own Win32 platform. On
/// Windows the framework calls the system's Win32, WGL and GDI+, and there is no kit.
///
/// Shaders and images are still read from files, relative to the working directory, as the
/// framework reads them: a scene's files must be where it looks for them. Only the decoding of
/// images is the kit's (every image decodes to a small picture unless the test says otherwise).
///
/// The framework keeps some state for the life of the process (the OpenGL entry points it
/// looked up, the frame timer's history, the keyboard's last snapshot): give each run a process
/// of its own, as CTest does with `gtest_discover_tests`.
///
/// Every name here is there since 0.1.0.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class GL3Application;

/// @brief The Orlumen framework's namespace for what is not a framework class.
/// @since 0.1.0
namespace orlumen {
/// @brief The test kit: running scenes on the scripted platform.
/// @since 0.1.0
namespace testing {

/// @brief The kinds of OpenGL object the kit's driver names, in the order liveGLObjects() lists.
/// @since 0.1.0
enum class GLObjectKind {
  Texture,            ///< glGenTextures, glCreateTextures; glDeleteTextures
  Buffer,             ///< glGenBuffers, glCreateBuffers; glDeleteBuffers
  VertexArray,        ///< glGenVertexArrays, glCreateVertexArrays; glDeleteVertexArrays
  Shader,             ///< glCreateShader; glDeleteShader
  Program,            ///< glCreateProgram; glDeleteProgram
  Framebuffer,        ///< glGenFramebuffers, glCreateFramebuffers; glDeleteFramebuffers
  Renderbuffer,       ///< glGenRenderbuffers, glCreateRenderbuffers; glDeleteRenderbuffers
  Sampler,            ///< glGenSamplers, glCreateSamplers; glDeleteSamplers
  Query,              ///< glGenQueries, glCreateQueries; glDeleteQueries
  TransformFeedback,  ///< glGenTransformFeedbacks, glCreateTransformFeedbacks; glDelete...
  ProgramPipeline,    ///< glGenProgramPipelines, glCreateProgramPipelines; glDelete...
};

/// @brief The kind's name in lower case words: "texture", "vertex array", ...
/// @param kind the kind
/// @return its name, a string that lives as long as the program
/// @when Any time.
/// @since 0.1.0
const char* kindName(GLObjectKind kind);

/// @brief One OpenGL object: its kind and the name the driver gave it.
/// @headerfile testing.h <orlumen/testing.h>
/// @since 0.1.0
struct GLObject {
  GLObjectKind kind;  ///< what it is @since 0.1.0
  unsigned int name;  ///< the name glGen* or glCreate* returned @since 0.1.0
};

/// @brief Same kind and same name.
/// @param a one object
/// @param b the other
/// @return true when both the kind and the name are the same
/// @since 0.1.0
bool operator==(const GLObject& a, const GLObject& b);
/// @brief Another kind or another name.
/// @param a one object
/// @param b the other
/// @return true when the kind or the name differs
/// @since 0.1.0
bool operator!=(const GLObject& a, const GLObject& b);
/// @brief Writes "buffer 2", "vertex array 1", ... (so that test failures name the object).
/// @param out the stream written to
/// @param object the object
/// @return out
/// @since 0.1.0
std::ostream& operator<<(std::ostream& out, const GLObject& object);

/// @brief A shader stage whose compilation a test can make fail.
/// @since 0.1.0
enum class ShaderStage {
  Vertex,    ///< GL_VERTEX_SHADER
  Fragment,  ///< GL_FRAGMENT_SHADER
};

/// @brief A message box the program showed: what the user would have read.
/// @headerfile testing.h <orlumen/testing.h>
/// @since 0.1.0
struct ShownMessage {
  std::string text;     ///< the message (MessageBoxA's text) @since 0.1.0
  std::string caption;  ///< the box's title (MessageBoxA's caption) @since 0.1.0
};

/// @brief The exit code of a run whose frame loop waited for a message that never came (a scene
/// whose window lost the activation, say): the run ends rather than waiting for ever.
/// @since 0.1.0
constexpr int kStarvedExitCode = 4040;

/// @brief One run of a scene on the scripted platform: what to do during it, then what happened.
/// @headerfile testing.h <orlumen/testing.h>
///
/// Set the run up, call run() once, then read the results. Frames are counted from 1; frame n is
/// the scene's n-th update, render and buffer swap. A frame below 1, a negative time or an empty
/// image throws std::invalid_argument. After the last frame the kit closes the
/// window as a user would (WM_CLOSE), unless the scene has ended the run before.
/// @since 0.1.0
class SceneRun {
 public:
  /// @brief A run of at most `frames` frames (at least 1).
  ///
  /// The run starts from the platform's initial state: no window, no context, no object,
  /// nothing counted.
  /// @param frames the most frames the scene draws before the kit closes its window
  /// @failure Fewer than 1 frame throws `std::invalid_argument`.
  /// @since 0.1.0
  explicit SceneRun(int frames);
  /// @brief The results go with it; the platform keeps its state until the next run.
  /// @since 0.1.0
  ~SceneRun();
  SceneRun(const SceneRun&) = delete;             ///< One run, one platform state. @since 0.1.0
  SceneRun& operator=(const SceneRun&) = delete;  ///< One run, one platform state. @since 0.1.0

  /// @name Input and time
  /// Set before run().
  /// @{

  /// @brief The key goes down before frame `frame` starts: that frame's Keyboard snapshot sees
  /// it down, and went-down.
  ///
  /// While `VK_MENU` (Alt) is down, keys come as the system keys they are on Windows.
  /// @param frame the frame, from 1
  /// @param virtualKey a Win32 virtual-key code (`VK_ESCAPE`, @c 'A', ...)
  /// @return this run, for the next setting
  /// @failure A frame below 1 throws `std::invalid_argument`.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& pressKey(int frame, int virtualKey);
  /// @brief The key comes up before frame `frame` starts.
  /// @param frame the frame, from 1
  /// @param virtualKey a Win32 virtual-key code (`VK_ESCAPE`, @c 'A', ...)
  /// @return this run, for the next setting
  /// @failure A frame below 1 throws `std::invalid_argument`.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& releaseKey(int frame, int virtualKey);
  /// @brief The mouse moves by (`dx`, `dy`) before frame `frame` starts: a raw mouse message
  /// (Mouse::xMovement(), Mouse::xDelta()) and a cursor move (Mouse::cursorX()) follow each
  /// other, as on Windows. The cursor starts at (0, 0) in the client area. Several moves for
  /// one frame arrive one after the other, and that frame's Mouse::xMovement() is their sum.
  /// @param frame the frame (from 1) whose update sees the move
  /// @param dx movement right (negative: left), in device units and pixels alike
  /// @param dy movement down (negative: up)
  /// @return this run, for chaining
  /// @since 0.1.0
  SceneRun& moveMouse(int frame, int dx, int dy);
  /// @brief The mouse button goes down before frame `frame` starts, at the cursor's position:
  /// that frame's Mouse snapshot sees it down. A drag is pressButton(), moveMouse() over some
  /// frames, then releaseButton().
  /// @param frame the frame (from 1) whose update sees it
  /// @param button Mouse::LeftButton, Mouse::RightButton or Mouse::MiddleButton (0, 1 or 2;
  ///   another value throws std::invalid_argument)
  /// @return this run, for chaining
  /// @since 0.1.0
  SceneRun& pressButton(int frame, int button);
  /// @brief The mouse button comes up before frame `frame` starts.
  /// @param frame the frame (from 1) whose update sees it up
  /// @param button as for pressButton()
  /// @return this run, for chaining
  /// @since 0.1.0
  SceneRun& releaseButton(int frame, int button);
  /// @brief The wheel turns before frame `frame` starts: that frame's Mouse::wheelDelta() is
  /// `notches` (summed over the turns given for the frame).
  /// @param frame the frame (from 1) whose update sees it
  /// @param notches positive away from the user; fractions for fine wheels (in 1/120ths)
  /// @return this run, for chaining
  /// @since 0.1.0
  SceneRun& turnWheel(int frame, double notches);
  /// @brief The text is typed before frame `frame` starts: that frame's Keyboard::typedText()
  /// holds its characters, in order, as `WM_CHAR` messages bring them (UTF-16 code units, a pair
  /// for a character beyond the first plane). Keys are not pressed: the key snapshots and
  /// Keyboard::keyPresses() do not change.
  /// @param frame the frame (from 1) whose update sees it
  /// @param utf8 the text, in UTF-8; text that is not UTF-8 throws std::invalid_argument
  /// @return this run, for chaining
  /// @since 0.1.0
  SceneRun& typeText(int frame, const std::string& utf8);
  /// @brief The time between two frames, as the frame timer measures it (default: 1/60 s).
  /// @param seconds the time, 0 or more
  /// @return this run, for the next setting
  /// @failure A negative time (or not a number) throws `std::invalid_argument`.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& frameTime(double seconds);
  /// @brief The clock jumps `seconds` ahead before frame `frame` (from frame 2: the first frame
  /// starts the timer).
  ///
  /// The frame timer then measures the jump with that frame's own time, as it would a stall.
  /// Two jumps before the same frame add up.
  /// @param frame the frame, from 1
  /// @param seconds the jump, 0 or more
  /// @return this run, for the next setting
  /// @failure A frame below 1 or a negative time throws `std::invalid_argument`.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& advanceTime(int frame, double seconds);
  /// @}

  /// @name Files and start-up failures
  /// Set before run().
  /// @{

  /// @brief The run takes place in this directory (the program's working directory, from which
  /// it reads `Content/`), and changes back afterwards.
  ///
  /// A directory without the scene's shader files gives the start-up failure of a missing
  /// shader.
  /// @param directory the directory, absolute or relative to the current one; empty (the
  ///   default) stays in the current one
  /// @return this run, for the next setting
  /// @failure A directory that cannot be entered makes run() throw `std::runtime_error` ("SceneRun:
  ///   cannot change to <directory>") before the program starts.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& workingDirectory(const std::string& directory);
  /// @brief The image file at `path` (as the scene passes it to loadTexture) decodes to a
  /// picture of this size. The file itself must exist.
  /// @param path the path as the scene passes it to GL3Application::loadTexture()
  /// @param width the picture's width in pixels, at least 1
  /// @param height the picture's height in pixels, at least 1
  /// @return this run, for the next setting
  /// @failure A width or height below 1 throws `std::invalid_argument`.
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& image(const std::string& path, int width, int height);
  /// @brief The image file at `path` cannot be decoded, as a damaged file: the texture fails
  /// to load.
  /// @param path the path as the scene passes it to GL3Application::loadTexture()
  /// @return this run, for the next setting
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& unreadableImage(const std::string& path);
  /// @brief The driver creates no OpenGL 3.x context: the context creation fails with its
  /// message.
  /// @return this run, for the next setting
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& noOpenGL3Context();
  /// @brief Shaders of this stage fail to compile, with this info log.
  /// @param stage the stage that fails
  /// @param log the driver's info log the failure reports
  /// @return this run, for the next setting
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& failShaderCompile(ShaderStage stage, const std::string& log);
  /// @brief Programs fail to link, with this info log.
  /// @param log the driver's info log the failure reports
  /// @return this run, for the next setting
  /// @when Before run().
  /// @since 0.1.0
  SceneRun& failProgramLink(const std::string& log);
  /// @}

  /// @name Running
  /// @{

  /// @brief Runs the scene (GL3Application::run) to its end; returns its exit code.
  /// @param scene the scene, constructed and not run before
  /// @return what GL3Application::run() returned; #kStarvedExitCode when its frame loop waited
  ///   for a message that never came
  /// @failure See workingDirectory().
  /// @when Once, after the settings.
  /// @since 0.1.0
  int run(GL3Application& scene);
  /// @brief Runs a whole program, e.g. `[] { return WinMain(NULL, NULL, NULL, 0); }`, to its
  /// end; returns what it returns.
  /// @param program the program, which runs its scene
  /// @return what the program returned
  /// @failure See workingDirectory().
  /// @when Once, after the settings.
  /// @since 0.1.0
  int run(const std::function<int()>& program);
  /// @}

  /// @name What happened
  /// @{

  /// @brief What run() returned (-1 before it).
  /// @return the exit code of the run, or -1
  /// @when Any time; after run().
  /// @since 0.1.0
  int exitCode() const;
  /// @brief How many frames the scene drew (buffer swaps).
  /// @return the number of buffer swaps of the run
  /// @when After run().
  /// @since 0.1.0
  int framesDrawn() const;
  /// @brief How often the named Win32, WGL, GDI+ or OpenGL function was called during the run
  /// ("glDrawArrays", "glDrawElements", "MessageBoxA", ...): every OpenGL function of versions
  /// 1.0 to 4.6 is counted by its exact name, as is every platform function the kit answers,
  /// and a window message by its name ("WM_CHAR").
  /// @param functionName the function's exact name (case matters)
  /// @return the number of calls, 0 for a function that was never called
  /// @throws std::invalid_argument for a name that is none of these (a misspelt one, say),
  ///   with a message that names it, so that it cannot pass for a call that never happened
  /// @when After run().
  /// @since 0.1.0
  int calls(const std::string& functionName) const;
  /// @brief The message boxes shown, in order.
  /// @return each box's text and caption
  /// @when After run().
  /// @since 0.1.0
  std::vector<ShownMessage> messages() const;
  /// @brief The OpenGL objects made and not deleted, by kind, then by name: after a run, what
  /// the scene leaked. A shader counts as deleted once glDeleteShader is called.
  /// @return the objects still alive, empty for a scene that deleted everything
  /// @when After run().
  /// @since 0.1.0
  std::vector<GLObject> liveGLObjects() const;
  /// @}

 private:
  struct Plan;
  std::unique_ptr<Plan> m_plan;
};

}  // namespace testing
}  // namespace orlumen
