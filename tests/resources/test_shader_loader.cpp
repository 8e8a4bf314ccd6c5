// GL3Application::loadShaderProgram and its helpers against the real driver, on each kind of
// context the framework can create.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "resources/ShaderLoader.h"
#include "tests/support/ExposedApplication.h"
#include "tests/support/GLTestContext.h"

namespace {

// With kGoodFragment this is a minimal pair that links: the vertex stage hands on nothing but
// gl_Position, so there is no varying the two stages could disagree on. Failure tests pair one
// half of it with a bad file, which leaves that file as the one cause.
const char kGoodVertex[] =
    "#version 130\n"
    "in vec3 VertexPosition;\n"
    "void main() { gl_Position = vec4(VertexPosition, 1.0); }\n";
const char kGoodFragment[] =
    "#version 130\n"
    "out vec4 FragColor;\n"
    "void main() { FragColor = vec4(1.0); }\n";
// The syntax error does not depend on the stage, so the same text serves as a failing vertex
// shader and as a failing fragment shader.
const char kBrokenShader[] =
    "#version 130\n"
    "void main() { this is not GLSL; }\n";
// Both compile; the link fails because the stages disagree on the varying's type. (A varying
// read but never written links on some drivers, Mesa among them.)
const char kVec3Vertex[] =
    "#version 130\n"
    "in vec3 VertexPosition;\n"
    "out vec3 Shade;\n"
    "void main() { Shade = VertexPosition; gl_Position = vec4(VertexPosition, 1.0); }\n";
const char kVec2Fragment[] =
    "#version 130\n"
    "in vec2 Shade;\n"
    "out vec4 FragColor;\n"
    "void main() { FragColor = vec4(Shade, 0.0, 1.0); }\n";

// Relative to the working directory, so the tests must run from the directory that holds Content.
const char kContentVertex[] = "Content/Shaders/phong_dir.vert";
const char kContentFragment[] = "Content/Shaders/phong_dir.frag";

// The driver's own log for a source compiled (or linked) apart from the loader.
std::string compileLogOf(const std::string& source, GLenum type) {
  // Log texts differ between drivers, so the tests do not spell one out: they compile the same
  // source here, on the same context, and expect the loader's message to end with the same words.
  // A context must be current.
  const GLuint shader = glCreateShader(type);
  const GLchar* text = source.c_str();
  // Null lengths make the GL read up to the terminating zero. It copies the text during the call,
  // so the pointer need not outlive it.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  // Read before the delete: the shader is attached to no program, so glDeleteShader destroys it at
  // once, and its log with it.
  const std::string log = getShaderInfoLog(shader);
  glDeleteShader(shader);
  return log;
}

// The counterpart of compileLogOf for link errors. Compile results are not looked at, so pass
// sources that compile; otherwise the log would be about a stage that failed earlier.
std::string linkLogOf(const std::string& vertexSource, const std::string& fragmentSource) {
  const GLuint program = glCreateProgram();
  for (const auto& stage : {std::make_pair(vertexSource, GLenum(GL_VERTEX_SHADER)),
                            std::make_pair(fragmentSource, GLenum(GL_FRAGMENT_SHADER))}) {
    const GLuint shader = glCreateShader(stage.second);
    const GLchar* text = stage.first.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    // Deleting an attached shader just flags it. The program keeps it alive for the link, and
    // glDeleteProgram below then frees both shaders too.
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  const std::string log = getProgramInfoLog(program);
  glDeleteProgram(program);
  return log;
}

// Runs its tests once for each context kind in the instantiation below, every time with a new
// context, a new host and a directory named after the test, so no log or file carries over from
// one test to the next.
class ShaderLoaderTest : public ::testing::TestWithParam<GLContextKind> {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no GL call is made without a
    // context. TearDown still runs.
    ASSERT_EQ(m_context.error(), "");
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names of parameterised tests hold slashes, as in EveryContextKind/ShaderLoaderTest. Turned
    // into underscores they give one directory directly under TestFiles; left in, they would nest
    // directories and TearDown would remove just the innermost.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    m_directory = std::filesystem::path("TestFiles") / name;
    std::filesystem::create_directories(m_directory);
  }
  void TearDown() override {
    // The error_code overload does not throw, so a file that cannot be deleted does not turn a
    // passed test into a failed one.
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
  }

  // Writes a file in this test's own directory and returns its relative path.
  std::string writeFile(const char* name, const std::string& bytes) {
    // The loader's messages quote the path as it was given, so tests must pass this returned
    // string to the loader and use the same string in the expected text.
    const std::string path = (m_directory / name).string();
    // Binary mode keeps line ends as written. The temporary stream closes at the end of this
    // statement, so the bytes are in the file before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Declared before the host, so the context exists when the host is built and outlives it, as
  // members are destroyed in reverse order.
  GLTestContext m_context{GetParam()};
  ExposedApplication m_host;
  std::filesystem::path m_directory;
};

TEST_P(ShaderLoaderTest, ContentShadersLinkAndOfferEveryNameTheSceneSets) {
  const GLuint program = m_host.loadShaderProgram(kContentVertex, kContentFragment);
  // Zero is the loader's failure value. The logs are printed here because they say which stage
  // failed and why.
  ASSERT_NE(program, 0u) << m_host.getCompileLog() << m_host.getLinkLog();
  EXPECT_EQ(m_host.getCompileLog(), "");
  EXPECT_EQ(m_host.getLinkLog(), "");

  // A location of -1 means the linked program has no active input of that name, and 0 is a valid
  // location, hence the comparison with >= 0. The GL may drop inputs that are declared but not
  // used, so the shader must really use these names.
  for (const char* attribute : {"VertexPosition", "VertexNormal", "VertexTexCoord"}) {
    EXPECT_GE(glGetAttribLocation(program, attribute), 0) << attribute;
  }
  // Setting a uniform at location -1 is silently ignored by the GL, so a renamed uniform would
  // show up as wrong lighting rather than as an error. Members of a struct uniform are looked up
  // one by one by their dotted names.
  for (const char* uniform :
       {"ProjectionMatrix", "ViewMatrix", "ModelMatrix", "NormalMatrix", "ColorMapSampler",
        "DirectionalLight1.direction", "DirectionalLight1.ambient", "DirectionalLight1.diffuse",
        "DirectionalLight1.specular", "Material1.ambient", "Material1.diffuse",
        "Material1.specular", "Material1.shininess"}) {
    EXPECT_GE(glGetUniformLocation(program, uniform), 0) << uniform;
  }
  glDeleteProgram(program);
}

TEST_P(ShaderLoaderTest, SuccessLeavesShadersFlaggedForDeletionAndClearsEarlierLogs) {
  // Planted directly in the host, so that empty logs after the load prove the loader cleared them
  // and not merely that nothing was ever written.
  m_host.m_compileLog = "an earlier compile failure";
  m_host.m_linkLog = "an earlier link failure";
  const GLuint program = m_host.loadShaderProgram(writeFile("good.vert", kGoodVertex).c_str(),
                                                  writeFile("good.frag", kGoodFragment).c_str());
  ASSERT_NE(program, 0u);
  EXPECT_EQ(m_host.getCompileLog(), "");
  EXPECT_EQ(m_host.getLinkLog(), "");

  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  EXPECT_EQ(linked, GL_TRUE);
  GLuint shaders[2] = {0, 0};
  GLsizei count = 0;
  getProcAddress<testgl::GetAttachedShaders>("glGetAttachedShaders")(program, 2, &count, shaders);
  ASSERT_EQ(count, 2);
  // A shader that is flagged but still attached can still be queried. The flag shows that the
  // loader has given up its own hold, so glDeleteProgram below is enough to free the shaders as
  // well.
  for (const GLuint shader : shaders) {
    GLint flagged = 0;
    glGetShaderiv(shader, GL_DELETE_STATUS, &flagged);
    EXPECT_EQ(flagged, GL_TRUE);
  }
  glDeleteProgram(program);
}

TEST_P(ShaderLoaderTest, VertexCompileFailureStopsBeforeTheFragmentShader) {
  const std::string vertex = writeFile("broken.vert", kBrokenShader);
  // Broken as well: had the loader gone on, the message would name this file.
  const std::string fragment = writeFile("broken.frag", kBrokenShader);

  EXPECT_EQ(m_host.loadShaderProgram(vertex.c_str(), fragment.c_str()), 0u);

  const std::string driverLog = compileLogOf(kBrokenShader, GL_VERTEX_SHADER);
  // An empty driver log would let the comparison below pass without showing that the log is
  // appended at all.
  EXPECT_NE(driverLog, "");
  EXPECT_EQ(m_host.getCompileLog(), "Error compiling GLSL vertex shader: '" + vertex +
                                        "'\n\nShader info log:\n" + driverLog);
  EXPECT_EQ(m_host.getLinkLog(), "");
}

TEST_P(ShaderLoaderTest, FragmentCompileFailureNamesTheFragmentFile) {
  // A vertex shader that compiles takes the loader on to the second stage, so the message has to
  // name the fragment file and that stage.
  const std::string vertex = writeFile("good.vert", kGoodVertex);
  const std::string fragment = writeFile("broken.frag", kBrokenShader);

  EXPECT_EQ(m_host.loadShaderProgram(vertex.c_str(), fragment.c_str()), 0u);

  const std::string driverLog = compileLogOf(kBrokenShader, GL_FRAGMENT_SHADER);
  EXPECT_NE(driverLog, "");
  EXPECT_EQ(m_host.getCompileLog(), "Error compiling GLSL fragment shader: '" + fragment +
                                        "'\n\nShader info log:\n" + driverLog);
  EXPECT_EQ(m_host.getLinkLog(), "");
}

TEST_P(ShaderLoaderTest, LinkFailureNamesBothFilesAndEndsWithTheProgramLog) {
  const std::string vertex = writeFile("vec3.vert", kVec3Vertex);
  const std::string fragment = writeFile("vec2.frag", kVec2Fragment);

  EXPECT_EQ(m_host.loadShaderProgram(vertex.c_str(), fragment.c_str()), 0u);

  const std::string expectedStart =
      "Error linking GLSL shaders into a shader program.\n"
      "GLSL vertex shader: '" +
      vertex +
      "'\n"
      "GLSL fragment shader: '" +
      fragment + "'\n\nProgram info log:\n";
  const std::string driverLog = linkLogOf(kVec3Vertex, kVec2Fragment);
  EXPECT_NE(driverLog, "");
  EXPECT_EQ(m_host.getLinkLog(), expectedStart + driverLog);
  // Empty because both stages compiled: the failure belongs to the link alone and is reported in
  // the link log alone.
  EXPECT_EQ(m_host.getCompileLog(), "");
}

TEST_P(ShaderLoaderTest, MissingVertexFileFailsNamingItAndSayingSo) {
  // Never created. The fragment file is good, so the missing path is the one thing that can fail.
  const std::string vertex = (m_directory / "missing.vert").string();
  const std::string fragment = writeFile("good.frag", kGoodFragment);

  EXPECT_EQ(m_host.loadShaderProgram(vertex.c_str(), fragment.c_str()), 0u);

  // The reader's reason stands where the driver's log would, under the same heading and ending in
  // a newline.
  EXPECT_EQ(m_host.getCompileLog(), "Error compiling GLSL vertex shader: '" + vertex +
                                        "'\n\nShader info log:\n"
                                        "The file cannot be opened: it does not exist.\n");
  EXPECT_EQ(m_host.getLinkLog(), "");
}

// A later call's messages replace an earlier one's: a link failure, then a compile failure,
// leaves only the compile failure (the scene raises the link log first when there is one).
TEST_P(ShaderLoaderTest, EachCallLeavesOnlyItsOwnMessage) {
  EXPECT_EQ(m_host.loadShaderProgram(writeFile("vec3.vert", kVec3Vertex).c_str(),
                                     writeFile("vec2.frag", kVec2Fragment).c_str()),
            0u);
  // Makes sure there is a link message to be replaced; without one the empty link log checked
  // below would prove nothing.
  ASSERT_NE(m_host.getLinkLog(), "");
  EXPECT_EQ(m_host.loadShaderProgram(writeFile("broken.vert", kBrokenShader).c_str(),
                                     writeFile("good.frag", kGoodFragment).c_str()),
            0u);
  EXPECT_EQ(m_host.getLinkLog(), "");
  EXPECT_NE(m_host.getCompileLog(), "");
}

// A shader another program holds open for writing (an editor, a build step) is read as it stands.
TEST_P(ShaderLoaderTest, AFileHeldOpenForWritingIsRead) {
  const std::string vertex = writeFile("held.vert", kGoodVertex);
  const std::string fragment = writeFile("good.frag", kGoodFragment);
#ifdef _WIN32
  // As editors hold a file they write: others may read it, not write it.
  const HANDLE holder = CreateFileA(vertex.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The holder has write access, so a reader gets in only if its own open also shares writing; an
  // open that shares just reading would fail here with a sharing violation.
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
#else
  // Append mode opens the file for writing without emptying it. A plain output stream would
  // truncate it, and the loader would find no shader to read.
  std::ofstream holder(vertex, std::ios::binary | std::ios::app);
  ASSERT_TRUE(holder.is_open());
#endif
  const GLuint program = m_host.loadShaderProgram(vertex.c_str(), fragment.c_str());
  EXPECT_NE(program, 0u) << m_host.getCompileLog();
  glDeleteProgram(program);
#ifdef _WIN32
  // Closed before TearDown, as Windows does not delete a file while a handle that does not share
  // deletion is open.
  CloseHandle(holder);
#endif
}

#ifdef _WIN32
// One that another program holds without letting anyone read it cannot be opened, and says so.
TEST_P(ShaderLoaderTest, AFileHeldOpenWithoutSharingFailsSayingSo) {
  const std::string vertex = writeFile("locked.vert", kGoodVertex);
  // A share mode of 0 makes every further open of the file fail until this handle is closed,
  // whatever access it asks for.
  const HANDLE holder = CreateFileA(vertex.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(m_host.loadShaderProgram(vertex.c_str(), kContentFragment), 0u);
  EXPECT_EQ(m_host.getCompileLog(), "Error compiling GLSL vertex shader: '" + vertex +
                                        "'\n\nShader info log:\n"
                                        "The file cannot be opened: another program holds it "
                                        "open.\n");
  CloseHandle(holder);
}
#endif

INSTANTIATE_TEST_SUITE_P(EveryContextKind, ShaderLoaderTest,
                         ::testing::Values(GLContextKind::Core32,
                                           GLContextKind::ForwardCompatible31,
                                           GLContextKind::ForwardCompatible30),
                         [](const ::testing::TestParamInfo<GLContextKind>& param) {
                           // The name becomes part of the test's name and so of its directory,
                           // which keeps the context kinds apart. GoogleTest accepts only letters,
                           // digits and underscores here, and the names must differ.
                           return std::string(toString(param.param));
                         });

// The source reaches the driver byte for byte: carriage returns kept, up to a zero byte.
TEST(CreateShaderFromFileTest, PassesTheFileBytesUnchangedUpToAZeroByte) {
  GLTestContext context;
  ASSERT_EQ(context.error(), "");
  std::filesystem::create_directories("TestFiles");
  const std::string path = "TestFiles/CreateShaderFromFile_crlf.vert";
  const std::string text = "#version 130\r\nvoid main()\r\n{\r\n}\r\n";
  // The text is 33 bytes, the zero one more and the trailing words 14, so the file has 48 bytes of
  // which 33 should count as source.
  std::ofstream(path, std::ios::binary) << text << '\0' << "trailing bytes";

  const GLuint shader = createShaderFromFile(path.c_str(), GL_VERTEX_SHADER);
  // The driver has its own copy of the source by now. Removing the file before the assertion means
  // that a failure leaves nothing behind.
  std::filesystem::remove(path);
  ASSERT_NE(shader, 0u);

  GLint length = 0;
  glGetShaderiv(shader, testgl::SHADER_SOURCE_LENGTH, &length);
  // For the 33 bytes of text the driver reports 34. Had the carriage returns been dropped, the
  // number would be smaller by four.
  EXPECT_EQ(length, static_cast<GLint>(text.size() + 1));  // with the terminating null
  // The 16 spare bytes let a source longer than expected show up as a longer string instead of
  // being cut to the length the test wants.
  std::string source(text.size() + 16, '\0');
  GLsizei written = 0;
  getProcAddress<testgl::GetShaderSource>("glGetShaderSource")(
      shader, static_cast<GLsizei>(source.size()), &written, &source[0]);
  // The count written leaves out the terminating null, so this trims the buffer to the source
  // itself.
  source.resize(static_cast<std::size_t>(written));
  EXPECT_EQ(source, text);

  // createShaderFromFile creates the shader and sets its source; compiling is left to the caller.
  GLint compiled = 0;  // not compiled yet
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  EXPECT_EQ(compiled, GL_FALSE);
  glDeleteShader(shader);
}

// The source the driver holds for a shader, up to the first zero byte.
std::string sourceOf(GLuint shader, std::size_t capacity) {
  // Capacity is the expected length. Even when that is 0 there is room for 15 stray characters and
  // the null, so a source that should be empty but is not gets noticed.
  std::string source(capacity + 16, '\0');
  GLsizei written = 0;
  getProcAddress<testgl::GetShaderSource>("glGetShaderSource")(
      shader, static_cast<GLsizei>(source.size()), &written, &source[0]);
  source.resize(static_cast<std::size_t>(written));
  return source;
}

// What stands at a shader's path, made in a directory of the test's own; `expected` is the
// number of source bytes the driver gets.
struct PathCase {
  // Used both as the test's name suffix and in its directory name, so it must be unique and made
  // of letters and digits.
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  std::size_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a case; otherwise it
// would print the struct's raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Past the 4 MiB a shader was once cut off at; a real shader may be that long.
const std::size_t kLong = (4u << 20) + 1;

// Spaces rather than zeros: the source ends at the first zero byte, so a file of zeros would count
// as empty whatever its size.
void fill(const std::filesystem::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, ' ');
}

class ShaderPathTest : public ::testing::TestWithParam<PathCase> {};

// A directory reports a huge length when sought to its end on some file systems, a FIFO blocks
// an open that waits for a writer, and neither is a shader: both give an empty source at once.
TEST_P(ShaderPathTest, ReadsOnlyWhatARegularFileOfShaderSizeHolds) {
  GLTestContext context;
  ASSERT_EQ(context.error(), "");
  const std::filesystem::path directory =
      std::filesystem::path("TestFiles") / (std::string("ShaderPath_") + GetParam().name);
  // An assertion that fails further down returns before the cleanup at the end. Clearing what such
  // a run left behind lets make start from an empty directory; mkfifo, for one, fails on a path
  // that exists.
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::filesystem::path path = directory / "shader.vert";
  GetParam().make(path);

  const GLuint shader = createShaderFromFile(path.string().c_str(), GL_VERTEX_SHADER);
  // Even for a directory or a FIFO a shader object comes back, with an empty source. Reporting
  // such a path as an error is seen through loadShaderProgram, in the tests further down.
  ASSERT_NE(shader, 0u);
  EXPECT_EQ(sourceOf(shader, GetParam().expected).size(), GetParam().expected);
  glDeleteShader(shader);
  std::filesystem::remove_all(directory);
}

// The long case is 4194305 bytes, one more than 4 MiB, so a reader that stopped at 4 MiB would
// come out a single byte short and fail.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShaderPathTest,
    ::testing::Values(
        PathCase{"Directory", [](const std::filesystem::path& p) { create_directory(p); }, 0},
#ifndef _WIN32
        PathCase{"Fifo", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }, 0},
#endif
        PathCase{"Long", [](const std::filesystem::path& p) { fill(p, kLong); }, kLong}),
    [](const ::testing::TestParamInfo<PathCase>& param) { return param.param.name; });

// The cap is the reader's parameter, so both of its sides cost a few bytes.
TEST(ReadShaderFileTest, ReadsAFileAtTheCapAndRefusesOnePastItUnread) {
  const std::filesystem::path directory = std::filesystem::path("TestFiles") / "ShaderCap";
  std::filesystem::create_directories(directory);
  const std::string path = (directory / "shader.vert").string();
  fill(path, 4096);
  // Old content that must be gone after the read, which shows that the reader replaces the string
  // and does not append to it.
  std::string source = "stale";
  // The cap is inclusive: a file of 4096 bytes is read under a cap of 4096 and refused under one
  // of 4095.
  EXPECT_EQ(readShaderFile(path.c_str(), 4096, source), ShaderFileRead::Read);
  EXPECT_EQ(source, std::string(4096, ' '));
  EXPECT_EQ(readShaderFile(path.c_str(), 4095, source), ShaderFileRead::TooLarge);
  // The string held 4096 spaces from the read before, so a refusal must clear it; a caller never
  // finds an earlier file's text there.
  EXPECT_EQ(source, "");
  EXPECT_EQ(readShaderFile((directory / "missing.vert").string().c_str(), 4096, source),
            ShaderFileRead::Unreadable);
  std::filesystem::remove_all(directory);
}

// Past what glShaderSource can be given, and taking no disk: refused by its size, at once.
TEST(ShaderLoaderPathTest, AFileLargerThanTheGLTakesFailsNamingItAndSayingWhy) {
  GLTestContext context;
  ASSERT_EQ(context.error(), "");
  const std::filesystem::path directory = std::filesystem::path("TestFiles") / "SparseShader";
  std::filesystem::create_directories(directory);
  const std::string vertex = (directory / "shader.vert").string();
  // resize_file needs an existing file, so an empty one is created and closed first.
  std::ofstream(vertex, std::ios::binary).close();
  // Growing the file sets its size without writing the content. One byte past the limit is the
  // smallest size that has to be refused.
  std::filesystem::resize_file(vertex, kMaxShaderFileBytes + 1);
  ExposedApplication host;

  EXPECT_EQ(host.loadShaderProgram(vertex.c_str(), kContentFragment), 0u);
  EXPECT_EQ(host.getCompileLog(), "Error compiling GLSL vertex shader: '" + vertex +
                                      "'\n\nShader info log:\n"
                                      "The file is larger than the GL takes: more than " +
                                      std::to_string(kMaxShaderFileBytes) + " bytes.\n");
  EXPECT_EQ(host.getLinkLog(), "");
  std::filesystem::remove_all(directory);
}

// What stands in place of the vertex shader, and what the message says of it in place of the
// driver's log.
struct UnopenableCase {
  const char* name;
  std::function<std::string(const std::filesystem::path&)> make;  // returns the shader's path
  // The sentence that follows "The file cannot be opened: ", with its full stop but without the
  // newline, which the test adds.
  const char* reason;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class UnopenableShaderTest : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableShaderTest, FailsNamingTheFileAndSayingWhy) {
  GLTestContext context;
  ASSERT_EQ(context.error(), "");
  const std::filesystem::path directory =
      std::filesystem::path("TestFiles") / (std::string("Unopenable_") + GetParam().name);
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  // The case hands back the path because it is not the same for all of them: one lies in a
  // subdirectory that is never made.
  const std::string vertex = GetParam().make(directory);
  ExposedApplication host;

  // The fragment path names a shader that works, so the failure can come from the vertex path
  // alone.
  EXPECT_EQ(host.loadShaderProgram(vertex.c_str(), kContentFragment), 0u);
  EXPECT_EQ(host.getCompileLog(),
            "Error compiling GLSL vertex shader: '" + vertex +
                "'\n\nShader info log:\nThe file cannot be opened: " + GetParam().reason + "\n");
  EXPECT_EQ(host.getLinkLog(), "");
  std::filesystem::remove_all(directory);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnopenableShaderTest,
    ::testing::Values(UnopenableCase{"Missing",
                                     [](const std::filesystem::path& d) {
                                       return (d / "none.vert").string();
                                     },
                                     "it does not exist."},
                      UnopenableCase{"InAMissingDirectory",
                                     [](const std::filesystem::path& d) {
                                       // Here the parent directory is missing as well. The system
                                       // may report that differently from a missing file, but the
                                       // message must be the same.
                                       return (d / "none" / "shader.vert").string();
                                     },
                                     "it does not exist."},
                      UnopenableCase{"Directory",
                                     [](const std::filesystem::path& d) {
                                       // Found without its namespace through the path argument.
                                       create_directory(d / "shader.vert");
                                       return (d / "shader.vert").string();
                                     },
                                     "it is a directory."}
#ifndef _WIN32
                      ,
                      UnopenableCase{"Fifo",
                                     [](const std::filesystem::path& d) {
                                       // Nobody opens the other end, so a plain blocking open for
                                       // reading would wait forever and hang the test instead of
                                       // failing it.
                                       mkfifo((d / "shader.vert").c_str(), 0600);
                                       return (d / "shader.vert").string();
                                     },
                                     "it is not a regular file."}
#endif
                      ),
    [](const ::testing::TestParamInfo<UnopenableCase>& param) { return param.param.name; });

}  // namespace
