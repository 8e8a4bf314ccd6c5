// Building a GLSL program from a vertex and a fragment shader file. Failures come back as a 0
// result and a message for the user in m_compileLog or m_linkLog, ending with the driver's log.
#include "resources/ShaderLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/GL3Application.h"

namespace {

// Far beyond any real shader; a file that size is not one, and reading on would only hold the
// memory of whatever it is.
constexpr std::size_t kMaxShaderSize = 4u << 20;

// The file's bytes, or nothing when it is not a regular file (a directory, a FIFO or a device
// would fail, block or never end) or is larger than any shader. The length the stream reports
// is not trusted: it is what a seek says, which for some files is not what can be read.
std::string readShaderSource(const char* path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) return {};
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file.is_open()) return {};
  std::string source;
  char chunk[64 * 1024];
  while (file.read(chunk, sizeof(chunk)), file.gcount() > 0) {
    source.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (source.size() > kMaxShaderSize) return {};
  }
  return source;
}

}  // namespace

GLuint createShaderFromFile(const char* path, GLenum type) {
  const std::string source = readShaderSource(path);
  const GLuint shader = glCreateShader(type);
  const GLchar* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  return shader;
}

namespace {

// The log length counts the terminating null; a driver with nothing to say may report 0.
template <typename GetParameter, typename GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  if (length <= 0) return std::string();
  std::vector<GLchar> buffer(static_cast<std::size_t>(length));
  GLsizei written = 0;
  getLog(object, length, &written, buffer.data());
  return std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), '\0'));
}

}  // namespace

std::string getShaderInfoLog(GLuint shader) {
  return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string getProgramInfoLog(GLuint program) {
  return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

GLuint GL3Application::loadShaderProgram(const char* vertexShaderPath,
                                         const char* fragmentShaderPath) {
  GLint status = 0;

  const GLuint vertexShader = createShaderFromFile(vertexShaderPath, GL_VERTEX_SHADER);
  glCompileShader(vertexShader);
  glGetShaderiv(vertexShader, GL_COMPILE_STATUS, &status);
  if (status == 0) {
    m_compileLog = getShaderInfoLog(vertexShader);
    glDeleteShader(vertexShader);
    std::ostringstream message;
    message << "Error compiling GLSL vertex shader: '" << vertexShaderPath << "'\n"
            << "\n"
            << "Shader info log:\n"
            << m_compileLog;
    m_compileLog = message.str();
    return 0;
  }

  const GLuint fragmentShader = createShaderFromFile(fragmentShaderPath, GL_FRAGMENT_SHADER);
  glCompileShader(fragmentShader);
  glGetShaderiv(fragmentShader, GL_COMPILE_STATUS, &status);
  if (status == 0) {
    m_compileLog = getShaderInfoLog(fragmentShader);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    std::ostringstream message;
    message << "Error compiling GLSL fragment shader: '" << fragmentShaderPath << "'\n"
            << "\n"
            << "Shader info log:\n"
            << m_compileLog;
    m_compileLog = message.str();
    return 0;
  }

  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, fragmentShader);
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);

  // A linked program keeps its attached shaders alive until it is deleted itself.
  glDeleteShader(vertexShader);
  glDeleteShader(fragmentShader);

  if (linked != 0) return program;

  m_linkLog = getProgramInfoLog(program);
  glDeleteProgram(program);
  std::ostringstream message;
  message << "Error linking GLSL shaders into a shader program.\n"
          << "GLSL vertex shader: '" << vertexShaderPath << "'\n"
          << "GLSL fragment shader: '" << fragmentShaderPath << "'\n"
          << "\n"
          << "Program info log:\n"
          << m_linkLog;
  m_linkLog = message.str();
  return 0;
}

std::string GL3Application::getCompileLog() const { return m_compileLog; }

std::string GL3Application::getLinkLog() const { return m_linkLog; }
