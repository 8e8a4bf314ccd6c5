// Building a GLSL program from a vertex and a fragment shader file. Failures come back as a 0
// result and a message for the user in m_compileLog or m_linkLog, ending with the driver's log
// (or, for a file that was not read, why).
#include "resources/ShaderLoader.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "app/GL3Application.h"
#include "resources/OpenedFile.h"

namespace {

std::string whyNotOpened(const OpenedFile& file) {
  const std::string start = "The file cannot be opened: ";
  switch (file.problem()) {
    case OpenedFile::Problem::Missing:
      return start + "it does not exist.";
    case OpenedFile::Problem::Directory:
      return start + "it is a directory.";
    case OpenedFile::Problem::Denied:
      return start + "access to it is denied.";
    case OpenedFile::Problem::HeldByAnother:
      return start + "another program holds it open.";
    case OpenedFile::Problem::NotAFile:
      return start + "it is not a regular file.";
    default:
      return "The file cannot be opened (system error " + std::to_string(file.systemError()) + ").";
  }
}

}  // namespace

ShaderFileRead readShaderFile(const char* path, std::uint64_t maxBytes, std::string& source,
                              std::string* why) {
  source.clear();
  OpenedFile file(path, OpenedFile::Sharing::WithEveryone);
  if (!file.usable()) {
    if (why) *why = whyNotOpened(file);
    return ShaderFileRead::Unreadable;
  }
  // Refused by its size alone: nothing of it is read.
  if (file.size() > maxBytes) {
    if (why) {
      *why =
          "The file is larger than the GL takes: more than " + std::to_string(maxBytes) + " bytes.";
    }
    return ShaderFileRead::TooLarge;
  }
  source.resize(static_cast<std::size_t>(file.size()));
  source.resize(file.read(&source[0], source.size()));
  return ShaderFileRead::Read;
}

namespace {

GLuint shaderWithSource(const std::string& source, GLenum type) {
  const GLuint shader = glCreateShader(type);
  const GLchar* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  return shader;
}

// The shader object for the file, with its source set; or 0, with why in refusal, when the
// file cannot be read or is larger than the GL takes.
GLuint createShader(const char* path, GLenum type, std::string& refusal) {
  std::string source;
  if (readShaderFile(path, kMaxShaderFileBytes, source, &refusal) != ShaderFileRead::Read) return 0;
  return shaderWithSource(source, type);
}

// The message for a shader that did not compile, or that the GL could not be given at all.
std::string compileFailure(const char* stage, const char* path, const std::string& refusal,
                           const std::string& log) {
  std::ostringstream message;
  // A file the GL was not given has its reason where the driver's log would be.
  message << "Error compiling GLSL " << stage << " shader: '" << path << "'\n"
          << "\n"
          << "Shader info log:\n";
  if (refusal.empty()) {
    message << log;
  } else {
    message << refusal << "\n";
  }
  return message.str();
}

}  // namespace

GLuint createShaderFromFile(const char* path, GLenum type) {
  std::string source;
  // A file that cannot be read gives an empty source, as a file that is empty does.
  if (readShaderFile(path, kMaxShaderFileBytes, source) == ShaderFileRead::TooLarge) return 0;
  return shaderWithSource(source, type);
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
  // Each call's messages are its own: a success leaves none, a failure only its own.
  m_compileLog.clear();
  m_linkLog.clear();

  // A file that cannot be read, or that the GL cannot take, is refused before any shader object
  // exists: refusal says why.
  std::string refusal;
  const GLuint vertexShader = createShader(vertexShaderPath, GL_VERTEX_SHADER, refusal);
  if (refusal.empty()) {
    glCompileShader(vertexShader);
    glGetShaderiv(vertexShader, GL_COMPILE_STATUS, &status);
  }
  if (status == 0) {
    if (refusal.empty()) {
      m_compileLog = getShaderInfoLog(vertexShader);
      glDeleteShader(vertexShader);
    }
    m_compileLog = compileFailure("vertex", vertexShaderPath, refusal, m_compileLog);
    return 0;
  }

  const GLuint fragmentShader = createShader(fragmentShaderPath, GL_FRAGMENT_SHADER, refusal);
  status = 0;
  if (refusal.empty()) {
    glCompileShader(fragmentShader);
    glGetShaderiv(fragmentShader, GL_COMPILE_STATUS, &status);
  }
  if (status == 0) {
    if (refusal.empty()) m_compileLog = getShaderInfoLog(fragmentShader);
    glDeleteShader(vertexShader);
    if (refusal.empty()) glDeleteShader(fragmentShader);
    m_compileLog = compileFailure("fragment", fragmentShaderPath, refusal, m_compileLog);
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
