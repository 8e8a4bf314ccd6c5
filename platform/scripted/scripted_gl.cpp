// The scripted OpenGL driver: the OpenGL 1.1 functions of opengl32, and the later entry points
// that wglGetProcAddress hands out. It keeps the object names and the little state the
// framework reads back; it draws nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "gl/GLFunctions.h"
#include "gl/WGL_ARB_create_context.h"
#include "platform/scripted/scripted_internal.h"

using namespace script;
using namespace script::detail;

namespace script {
namespace detail {

// Tests for a current context and counts the call when there is none, which
// glCallsWithoutContext() reports. Functions that ignore the result call it for that count alone,
// so dropping such a call would hide the misuse from tests.
bool haveContext() {
  if (state().currentContext) return true;
  ++state().glCallsWithoutContext;
  return false;
}

// Compares whole space-separated tokens: GL_EXT_texture is not found in a list that holds only
// GL_EXT_texture_filter_anisotropic, as a plain substring search would have it. A list that is
// nullopt contains nothing.
bool extensionListed(const std::optional<std::string>& list, const char* token) {
  if (!list) return false;
  const std::size_t length = std::strlen(token);
  std::string_view rest(*list);
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(' ');
    // Only spaces are left, as after a trailing blank.
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // The last token has no space after it; min turns npos into the length of what remains.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (end == length && rest.compare(0, length, token) == 0) return true;
    rest.remove_prefix(end);
  }
  return false;
}

}  // namespace detail
}  // namespace script

namespace {

// A fixed buffer returned by value, so naming an enum allocates nothing. As a temporary in a
// CallScope argument list it lives until the constructor returns, which is long enough for the
// text pointer to be read.
struct EnumName {
  char text[48];
};

// Searches the table from the top and falls back to at least four hex digits, so an unlisted 5
// reads 0x0005. The longest name listed has 33 characters and fits the 48-byte buffer.
EnumName enumName(GLenum value) {
  static const struct {
    GLenum value;
    const char* name;
  } kNames[] = {
      {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
      {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
      {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
      {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
      {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
      {GL_TEXTURE_MAX_ANISOTROPY_EXT, "GL_TEXTURE_MAX_ANISOTROPY_EXT"},
      {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, "GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT"},
      {GL_LINEAR, "GL_LINEAR"},
      {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
      {GL_REPEAT, "GL_REPEAT"},
      {GL_RGBA8, "GL_RGBA8"},
      {GL_BGRA, "GL_BGRA"},
      {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
      {GL_FLOAT, "GL_FLOAT"},
      {GL_TRIANGLES, "GL_TRIANGLES"},
      {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
      {GL_CULL_FACE, "GL_CULL_FACE"},
      {GL_EXTENSIONS, "GL_EXTENSIONS"},
      {GL_VENDOR, "GL_VENDOR"},
      {GL_RENDERER, "GL_RENDERER"},
      {GL_VERSION, "GL_VERSION"},
      {GL_TEXTURE0, "GL_TEXTURE0"},
      {GL_ARRAY_BUFFER, "GL_ARRAY_BUFFER"},
      {GL_STATIC_DRAW, "GL_STATIC_DRAW"},
      {GL_VERTEX_SHADER, "GL_VERTEX_SHADER"},
      {GL_FRAGMENT_SHADER, "GL_FRAGMENT_SHADER"},
      {GL_COMPILE_STATUS, "GL_COMPILE_STATUS"},
      {GL_LINK_STATUS, "GL_LINK_STATUS"},
      {GL_INFO_LOG_LENGTH, "GL_INFO_LOG_LENGTH"},
      {GL_MAJOR_VERSION, "GL_MAJOR_VERSION"},
      {GL_MINOR_VERSION, "GL_MINOR_VERSION"},
      {GL_VIEWPORT, "GL_VIEWPORT"},
      {GL_TEXTURE_BINDING_2D, "GL_TEXTURE_BINDING_2D"},
      {GL_MAX_TEXTURE_SIZE, "GL_MAX_TEXTURE_SIZE"},
  };
  EnumName name;
  for (const auto& entry : kNames) {
    if (entry.value == value) {
      std::snprintf(name.text, sizeof(name.text), "%s", entry.name);
      return name;
    }
  }
  std::snprintf(name.text, sizeof(name.text), "0x%04x", value);
  return name;
}

// The first n names of a list, as "{1, 2}".
struct NameList {
  char text[96];
};

// A null list prints as "{}". A list too long for the buffer is cut off and has no closing brace,
// which shows in the record that names are left out.
NameList nameList(GLsizei n, const GLuint* names) {
  NameList out;
  int used = std::snprintf(out.text, sizeof(out.text), "{");
  // snprintf returns the length it would have needed, so used can pass the buffer size once the
  // text is cut. The loop test and the check below keep that value from being used as an offset.
  for (GLsizei i = 0; names && i < n && used < static_cast<int>(sizeof(out.text)); ++i)
    used += std::snprintf(out.text + used, sizeof(out.text) - used, i ? ", %u" : "%u", names[i]);
  if (used < static_cast<int>(sizeof(out.text)))
    std::snprintf(out.text + used, sizeof(out.text) - used, "}");
  return out;
}

}  // namespace

namespace script {
namespace detail {

namespace {

// Shaders and programs share one name space.
int nameSpaceOf(GLObjectKind kind) {
  // Maps a program to the shader counter, so creating two shaders and then a program gives 1, 2
  // and 3. Only the counter is shared; the live names stay in separate sets per kind.
  return static_cast<int>(kind == GLObjectKind::Program ? GLObjectKind::Shader : kind);
}

}  // namespace

// The counter is raised before use, so the first name is 1 and 0 stays free for GL's meaning of no
// object. Deleting does not lower it, so a stale name does not come to denote a newer object.
GLuint newObject(GLObjectKind kind) {
  State& s = state();
  const GLuint name = ++s.nextName[nameSpaceOf(kind)];
  s.objects[static_cast<int>(kind)].insert(name);
  return name;
}

// Shared by the glGen* and glCreate* functions; functionName is what the call is recorded and
// counted under. The names become the recorded result. Without a context the caller's array is
// left as it was.
void generateObjects(const char* functionName, GLObjectKind kind, GLsizei n, GLuint* names) {
  CallScope call(functionName, "%d", n);
  if (!haveContext() || !names) return;
  for (GLsizei i = 0; i < n; ++i) names[i] = newObject(kind);
  call.result("%s", nameList(n, names).text);
}

// Takes the names out of the live set that liveObjects() and held() report from. Zero, a repeated
// name and a name that was not made have no entry to erase and pass silently, as in GL.
void deleteObjects(const char* functionName, GLObjectKind kind, GLsizei n, const GLuint* names) {
  CallScope call(functionName, "%d, %s", n, nameList(n, names).text);
  if (!haveContext() || !names) return;
  std::set<GLuint>& live = state().objects[static_cast<int>(kind)];
  for (GLsizei i = 0; i < n; ++i) live.erase(names[i]);
}

}  // namespace detail
}  // namespace script

namespace {

// Room for one 4 x 4 matrix at its longest: %g writes a float in at most 12 characters, so 16 * 12
// digits, 15 separators of 2 and the braces make 224.
struct MatrixText {
  char text[256];
};

// Works like nameList: null gives "{}", and an array of matrices that does not fit is cut off
// without a closing brace.
MatrixText matrixText(int count, const GLfloat* values) {
  MatrixText out;
  int used = std::snprintf(out.text, sizeof(out.text), "{");
  for (int i = 0; values && i < count && used < static_cast<int>(sizeof(out.text)); ++i)
    used += std::snprintf(out.text + used, sizeof(out.text) - used, i ? ", %g" : "%g", values[i]);
  if (used < static_cast<int>(sizeof(out.text)))
    std::snprintf(out.text + used, sizeof(out.text) - used, "}");
  return out;
}

// Null when no live context is current, which glExtensions() tests for. The other callers
// dereference the result, so they must have passed haveContext() first.
const Context* currentContext() { return liveContext(state().currentContext); }

// The driver's description of the pixel format a context was made on (null for a format the
// script does not offer).
const DriverFormat* formatOfContext(const Context& context) {
  const std::vector<DriverFormat>& formats = current().pixelFormats;
  // Formats count from 1, so format 2 is formats[1] and a context with format 0 has no
  // description. The pointer goes into the script's vector and does not survive a change to it.
  if (context.pixelFormat < 1 || static_cast<std::size_t>(context.pixelFormat) > formats.size())
    return nullptr;
  return &formats[static_cast<std::size_t>(context.pixelFormat) - 1];
}

// A core profile has no GL_EXTENSIONS string; a legacy or compatible context has the script's.
const std::optional<std::string>& glExtensions() {
  // Static because the function returns a reference, which needs an empty value that outlives the
  // call.
  static const std::optional<std::string> none;
  const Context* context = currentContext();
  if (!context || context->core) return none;
  return current().glExtensions;
}

// --- The entry points above OpenGL 1.1 -----------------------------------------------------------

void APIENTRY fakeActiveTexture(GLenum texture) {
  // The pattern of the entry points that only record: the scope comes first, so the call is
  // recorded even without a context, and haveContext() then counts the misuse. The active unit is
  // not kept; the driver has a single texture binding.
  CallScope call("glActiveTexture", "%s", enumName(texture).text);
  haveContext();
}

void APIENTRY fakeBindBuffer(GLenum target, GLuint buffer) {
  CallScope call("glBindBuffer", "%s, %u", enumName(target).text, buffer);
  haveContext();
}

// The data is not read or stored; the record only tells whether there was a pointer. GLsizeiptr
// differs in width between platforms, hence the cast to match %lld.
void APIENTRY fakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  CallScope call("glBufferData", "%s, %lld, %s, %s", enumName(target).text,
                 static_cast<long long>(size), data ? "data" : "NULL", enumName(usage).text);
  haveContext();
}

// Stores the shader's name and not its state, so a shader attached first and compiled later still
// counts when fakeLinkProgram looks it up. Unknown programs and shaders are ignored.
void APIENTRY fakeAttachShader(GLuint program, GLuint shader) {
  CallScope call("glAttachShader", "%u, %u", program, shader);
  if (!haveContext()) return;
  auto found = state().programs.find(program);
  if (found != state().programs.end() && state().shaders.count(shader))
    found->second.attached.push_back(shader);
}

// Decides the status that fakeGetShaderiv reports and fakeLinkProgram depends on. Any type other
// than GL_VERTEX_SHADER follows the fragment flag.
void APIENTRY fakeCompileShader(GLuint shader) {
  CallScope call("glCompileShader", "%u", shader);
  if (!haveContext()) return;
  auto found = state().shaders.find(shader);
  if (found == state().shaders.end()) return;
  Shader& compiled = found->second;
  const Script& script = current();
  const bool allowed = compiled.type == GL_VERTEX_SHADER ? script.vertexShaderCompiles
                                                         : script.fragmentShaderCompiles;
  // Assigned on each compile, so a shader that compiled before can fail after its source or the
  // script changes.
  compiled.compiled = allowed && !compiled.source.empty() && !call.fails();
}

// Returns 0, GL's failure value, without a context or when the script fails the call; no name is
// used up then.
GLuint APIENTRY fakeCreateProgram(void) {
  CallScope call("glCreateProgram", "%s", "");
  if (!haveContext() || call.fails()) return 0;
  const GLuint program = newObject(GLObjectKind::Program);
  // Indexing creates the empty program entry that attaching, linking and the queries look for.
  state().programs[program];
  call.result("%u", program);
  return program;
}

// The type is kept because fakeCompileShader picks the script's flag by it. As with programs, 0
// means failure.
GLuint APIENTRY fakeCreateShader(GLenum type) {
  CallScope call("glCreateShader", "%s", enumName(type).text);
  if (!haveContext() || call.fails()) return 0;
  const GLuint shader = newObject(GLObjectKind::Shader);
  state().shaders[shader].type = type;
  call.result("%u", shader);
  return shader;
}

// Drops both the program's record and its live name, so later queries on it write nothing.
void APIENTRY fakeDeleteProgram(GLuint program) {
  CallScope call("glDeleteProgram", "%u", program);
  if (!haveContext()) return;
  state().programs.erase(program);
  state().objects[static_cast<int>(GLObjectKind::Program)].erase(program);
}

// Removes only the live name and keeps the entry in shaders. A shader deleted after being attached
// can therefore still be linked, and its status and log can still be read.
void APIENTRY fakeDeleteShader(GLuint shader) {
  CallScope call("glDeleteShader", "%u", shader);
  if (haveContext()) state().objects[static_cast<int>(GLObjectKind::Shader)].erase(shader);
}

void APIENTRY fakeEnableVertexAttribArray(GLuint index) {
  CallScope call("glEnableVertexAttribArray", "%u", index);
  haveContext();
}

// Answers from the script's table without looking at the program: the same name has the same
// location in each one, linked or not. Names not in the table give -1.
GLint APIENTRY fakeGetAttribLocation(GLuint program, const GLchar* name) {
  CallScope call("glGetAttribLocation", "%u, %s", program, name ? name : "NULL");
  if (!haveContext() || !name) return -1;
  const auto& locations = current().attribLocations;
  // The map's std::less<> lets a string_view be the key, so the lookup builds no std::string.
  auto found = locations.find(std::string_view(name));
  const GLint location = found == locations.end() ? -1 : found->second;
  call.result("%d", location);
  return location;
}

// An unknown program leaves *params untouched, so a caller should set it beforehand.
void APIENTRY fakeGetProgramiv(GLuint program, GLenum name, GLint* params) {
  CallScope call("glGetProgramiv", "%u, %s", program, enumName(name).text);
  if (!haveContext() || !params) return;
  auto found = state().programs.find(program);
  if (found == state().programs.end()) return;
  if (name == GL_LINK_STATUS) *params = found->second.linked ? GL_TRUE : GL_FALSE;
  // GL counts the terminating null: a log of "abc" gives 4, while an empty log gives 0 and not 1.
  if (name == GL_INFO_LOG_LENGTH) {
    const std::string& log = current().programInfoLog;
    *params = log.empty() ? 0 : static_cast<GLint>(log.size() + 1);
  }
  if (name == GL_ATTACHED_SHADERS) *params = static_cast<GLint>(found->second.attached.size());
  call.result("%d", *params);
}

// Copies as much as fits and always terminates what it writes: "error" into a buffer of 4 becomes
// "err" with length 3. Length leaves out the null, unlike GL_INFO_LOG_LENGTH. With no buffer or no
// room, nothing is written, length included.
void copyLog(const std::string& log, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  if (!infoLog || bufSize <= 0) return;
  const std::size_t copied = std::min(log.size(), static_cast<std::size_t>(bufSize - 1));
  std::memcpy(infoLog, log.data(), copied);
  infoLog[copied] = '\0';
  if (length) *length = static_cast<GLsizei>(copied);
}

void APIENTRY fakeGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog) {
  CallScope call("glGetProgramInfoLog", "%u, %d", program, bufSize);
  if (haveContext() && state().programs.count(program))
    copyLog(current().programInfoLog, bufSize, length, infoLog);
}

// Like fakeGetProgramiv. The log length comes from the script's one shaderInfoLog, whichever
// shader is asked and whether or not it compiled.
void APIENTRY fakeGetShaderiv(GLuint shader, GLenum name, GLint* params) {
  CallScope call("glGetShaderiv", "%u, %s", shader, enumName(name).text);
  if (!haveContext() || !params) return;
  auto found = state().shaders.find(shader);
  if (found == state().shaders.end()) return;
  if (name == GL_COMPILE_STATUS) *params = found->second.compiled ? GL_TRUE : GL_FALSE;
  if (name == GL_INFO_LOG_LENGTH) {
    const std::string& log = current().shaderInfoLog;
    *params = log.empty() ? 0 : static_cast<GLint>(log.size() + 1);
  }
  call.result("%d", *params);
}

void APIENTRY fakeGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                   GLchar* infoLog) {
  CallScope call("glGetShaderInfoLog", "%u, %d", shader, bufSize);
  if (haveContext() && state().shaders.count(shader))
    copyLog(current().shaderInfoLog, bufSize, length, infoLog);
}

// The uniform counterpart of fakeGetAttribLocation: the program is recorded but not consulted. A
// test that adds a uniform to a shader must list it in uniformLocations, or its location is -1.
GLint APIENTRY fakeGetUniformLocation(GLuint program, const GLchar* name) {
  CallScope call("glGetUniformLocation", "%u, %s", program, name ? name : "NULL");
  if (!haveContext() || !name) return -1;
  const auto& locations = current().uniformLocations;
  auto found = locations.find(std::string_view(name));
  const GLint location = found == locations.end() ? -1 : found->second;
  call.result("%d", location);
  return location;
}

// Linking succeeds when at least one shader is attached, each attached one has compiled, the
// script lets programs link and fail() does not apply. It does not ask for both a vertex and a
// fragment stage.
void APIENTRY fakeLinkProgram(GLuint program) {
  CallScope call("glLinkProgram", "%u", program);
  if (!haveContext()) return;
  auto found = state().programs.find(program);
  if (found == state().programs.end()) return;
  // Starts out false for a program without shaders, which the loop alone would let through.
  bool stages = !found->second.attached.empty();
  for (GLuint shader : found->second.attached) {
    // Looked up now, so it is the latest compile of each shader that counts.
    auto attached = state().shaders.find(shader);
    stages = stages && attached != state().shaders.end() && attached->second.compiled;
  }
  found->second.linked = stages && current().programLinks && !call.fails();
}

// Joins the strings into the source that fakeCompileShader tests for being empty. The compile
// status stays as it was until the next glCompileShader.
void APIENTRY fakeShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                               const GLint* length) {
  CallScope call("glShaderSource", "%u, %d, %s", shader, count, length ? "lengths" : "NULL");
  if (!haveContext()) return;
  auto found = state().shaders.find(shader);
  if (found == state().shaders.end()) return;
  std::string& source = found->second.source;
  // A new source replaces the old one; without this a second call would append to it.
  source.clear();
  for (GLsizei i = 0; string && i < count; ++i) {
    // No length array, or a negative length, means a null-terminated string: "ab" and "cd" with
    // lengths 1 and -1 give "acd".
    if (length && length[i] >= 0)
      source.append(string[i], static_cast<std::size_t>(length[i]));
    else
      source.append(string[i]);
  }
  call.result("%zu bytes", source.size());
}

void APIENTRY fakeUseProgram(GLuint program) {
  CallScope call("glUseProgram", "%u", program);
  haveContext();
}

// The uniform setters store nothing; a test reads the values from the recorded arguments. %g
// shortens them, so 1.0f is recorded as 1 and 0.5f as 0.5.
void APIENTRY fakeUniform1f(GLint location, GLfloat v0) {
  CallScope call("glUniform1f", "%d, %g", location, v0);
  haveContext();
}

void APIENTRY fakeUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
  CallScope call("glUniform3f", "%d, %g, %g, %g", location, v0, v1, v2);
  haveContext();
}

void APIENTRY fakeUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  CallScope call("glUniform4f", "%d, %g, %g, %g, %g", location, v0, v1, v2, v3);
  haveContext();
}

void APIENTRY fakeUniform1i(GLint location, GLint v0) {
  CallScope call("glUniform1i", "%d, %d", location, v0);
  haveContext();
}

// The matrix text is built only while recording, since the argument would be formatted before
// CallScope could decline it and this runs often. It covers 9 values per matrix, so a count of 2
// prints 18.
void APIENTRY fakeUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value) {
  CallScope call("glUniformMatrix3fv", "%d, %d, %s, %s", location, count,
                 transpose ? "GL_TRUE" : "GL_FALSE",
                 state().script.recordCalls ? matrixText(9 * count, value).text : "");
  haveContext();
}

// As above with 16 values per matrix, in the order they lie in memory; transpose is recorded but
// not applied.
void APIENTRY fakeUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value) {
  CallScope call("glUniformMatrix4fv", "%d, %d, %s, %s", location, count,
                 transpose ? "GL_TRUE" : "GL_FALSE",
                 state().script.recordCalls ? matrixText(16 * count, value).text : "");
  haveContext();
}

// With a buffer bound, GL takes the pointer as a byte offset, so it is recorded as a number: an
// attribute that starts 12 bytes into the vertex shows 12.
void APIENTRY fakeVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer) {
  CallScope call("glVertexAttribPointer", "%u, %d, %s, %s, %d, %zu", index, size,
                 enumName(type).text, normalized ? "GL_TRUE" : "GL_FALSE", stride,
                 reinterpret_cast<std::size_t>(pointer));
  haveContext();
}

void APIENTRY fakeGenerateMipmap(GLenum target) {
  CallScope call("glGenerateMipmap", "%s", enumName(target).text);
  haveContext();
}

void APIENTRY fakeBindVertexArray(GLuint array) {
  CallScope call("glBindVertexArray", "%u", array);
  haveContext();
}

// --- Object names ----------------------------------------------------------------------------
// Each kind's glGen*, glCreate* (the direct-state-access form) and glDelete*: one line here per
// kind, and one entry in kEntryPoints, is all a further kind needs.

#define ORLUMEN_OBJECT_NAMES(Plural, kind)                           \
  void APIENTRY fakeGen##Plural(GLsizei n, GLuint* names) {          \
    generateObjects("glGen" #Plural, kind, n, names);                \
  }                                                                  \
  void APIENTRY fakeCreate##Plural(GLsizei n, GLuint* names) {       \
    generateObjects("glCreate" #Plural, kind, n, names);             \
  }                                                                  \
  void APIENTRY fakeDelete##Plural(GLsizei n, const GLuint* names) { \
    deleteObjects("glDelete" #Plural, kind, n, names);               \
  }
// This line defines fakeGenBuffers, fakeCreateBuffers and fakeDeleteBuffers. Plural must be
// spelled as in the GL name, because it also makes up the recorded name, and each of the three
// functions has its own line in kEntryPoints.
ORLUMEN_OBJECT_NAMES(Buffers, GLObjectKind::Buffer)
ORLUMEN_OBJECT_NAMES(VertexArrays, GLObjectKind::VertexArray)
ORLUMEN_OBJECT_NAMES(Framebuffers, GLObjectKind::Framebuffer)
ORLUMEN_OBJECT_NAMES(Renderbuffers, GLObjectKind::Renderbuffer)
ORLUMEN_OBJECT_NAMES(Samplers, GLObjectKind::Sampler)
ORLUMEN_OBJECT_NAMES(TransformFeedbacks, GLObjectKind::TransformFeedback)
ORLUMEN_OBJECT_NAMES(ProgramPipelines, GLObjectKind::ProgramPipeline)
#undef ORLUMEN_OBJECT_NAMES

// glGenTextures and glDeleteTextures are OpenGL 1.1's; glGenQueries has no target, its
// direct-state-access form has one, like glCreateTextures.
void APIENTRY fakeCreateTextures(GLenum, GLsizei n, GLuint* names) {
  // The target is dropped. The names come from the same counter as glGenTextures, so the two ways
  // of making a texture cannot give the same name.
  generateObjects("glCreateTextures", GLObjectKind::Texture, n, names);
}

// Written out because the macro would give glCreateQueries no target parameter, and its signature
// would not match the one callers use.
void APIENTRY fakeGenQueries(GLsizei n, GLuint* names) {
  generateObjects("glGenQueries", GLObjectKind::Query, n, names);
}

void APIENTRY fakeCreateQueries(GLenum, GLsizei n, GLuint* names) {
  generateObjects("glCreateQueries", GLObjectKind::Query, n, names);
}

void APIENTRY fakeDeleteQueries(GLsizei n, const GLuint* names) {
  deleteObjects("glDeleteQueries", GLObjectKind::Query, n, names);
}

// The window's own buffers (the default framebuffer) are those of its pixel format.
void APIENTRY fakeGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum name,
                                                      GLint* params) {
  CallScope call("glGetFramebufferAttachmentParameteriv", "%s, 0x%04x, 0x%04x",
                 enumName(target).text, attachment, name);
  if (!haveContext() || !params) return;
  const Context* context = currentContext();
  // The format is the one the context was made on. Null, for a format not offered, is treated
  // below as a buffer without bits.
  const DriverFormat* format = formatOfContext(*context);
  // Any attachment other than GL_DEPTH and GL_STENCIL is taken for a colour buffer.
  const int bits = !format                    ? 0
                   : attachment == GL_DEPTH   ? format->depthBits
                   : attachment == GL_STENCIL ? format->stencilBits
                                              : format->colorBits;
  switch (name) {
    // A format with 0 stencil bits has no stencil buffer, so its type is GL_NONE; with the default
    // 8 bits it is GL_FRAMEBUFFER_DEFAULT.
    case GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE:
      *params = bits > 0 ? GL_FRAMEBUFFER_DEFAULT : GL_NONE;
      break;
    case GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE:
      *params = bits;
      break;
    // A parameter not handled here writes nothing and records no result.
    default:
      return;
  }
  call.result("%d", *params);
}

struct EntryPoint {
  const char* name;
  PROC proc;
};

// Makes the GL name and the function from one word, so the two cannot drift apart: ActiveTexture
// gives "glActiveTexture" and &fakeActiveTexture. The cast to PROC loses the signature, so a
// caller must cast back to the function's real type.
#define ORLUMEN_FAKE(name) \
  { "gl" #name, reinterpret_cast<PROC>(&fake##name) }
const EntryPoint kEntryPoints[] = {
    ORLUMEN_FAKE(ActiveTexture),
    ORLUMEN_FAKE(BindBuffer),
    ORLUMEN_FAKE(DeleteBuffers),
    ORLUMEN_FAKE(GenBuffers),
    ORLUMEN_FAKE(BufferData),
    ORLUMEN_FAKE(AttachShader),
    ORLUMEN_FAKE(CompileShader),
    ORLUMEN_FAKE(CreateProgram),
    ORLUMEN_FAKE(CreateShader),
    ORLUMEN_FAKE(DeleteProgram),
    ORLUMEN_FAKE(DeleteShader),
    ORLUMEN_FAKE(EnableVertexAttribArray),
    ORLUMEN_FAKE(GetAttribLocation),
    ORLUMEN_FAKE(GetProgramiv),
    ORLUMEN_FAKE(GetProgramInfoLog),
    ORLUMEN_FAKE(GetShaderiv),
    ORLUMEN_FAKE(GetFramebufferAttachmentParameteriv),
    ORLUMEN_FAKE(GetShaderInfoLog),
    ORLUMEN_FAKE(GetUniformLocation),
    ORLUMEN_FAKE(LinkProgram),
    ORLUMEN_FAKE(ShaderSource),
    ORLUMEN_FAKE(UseProgram),
    ORLUMEN_FAKE(Uniform1f),
    ORLUMEN_FAKE(Uniform3f),
    ORLUMEN_FAKE(Uniform4f),
    ORLUMEN_FAKE(Uniform1i),
    ORLUMEN_FAKE(UniformMatrix3fv),
    ORLUMEN_FAKE(UniformMatrix4fv),
    ORLUMEN_FAKE(VertexAttribPointer),
    ORLUMEN_FAKE(GenerateMipmap),
    ORLUMEN_FAKE(BindVertexArray),
    ORLUMEN_FAKE(DeleteVertexArrays),
    ORLUMEN_FAKE(GenVertexArrays),
    ORLUMEN_FAKE(CreateBuffers),
    ORLUMEN_FAKE(CreateVertexArrays),
    ORLUMEN_FAKE(CreateTextures),
    ORLUMEN_FAKE(GenFramebuffers),
    ORLUMEN_FAKE(CreateFramebuffers),
    ORLUMEN_FAKE(DeleteFramebuffers),
    ORLUMEN_FAKE(GenRenderbuffers),
    ORLUMEN_FAKE(CreateRenderbuffers),
    ORLUMEN_FAKE(DeleteRenderbuffers),
    ORLUMEN_FAKE(GenSamplers),
    ORLUMEN_FAKE(CreateSamplers),
    ORLUMEN_FAKE(DeleteSamplers),
    ORLUMEN_FAKE(GenQueries),
    ORLUMEN_FAKE(CreateQueries),
    ORLUMEN_FAKE(DeleteQueries),
    ORLUMEN_FAKE(GenTransformFeedbacks),
    ORLUMEN_FAKE(CreateTransformFeedbacks),
    ORLUMEN_FAKE(DeleteTransformFeedbacks),
    ORLUMEN_FAKE(GenProgramPipelines),
    ORLUMEN_FAKE(CreateProgramPipelines),
    ORLUMEN_FAKE(DeleteProgramPipelines),
};
#undef ORLUMEN_FAKE

}  // namespace

// An exact, case-sensitive search. OpenGL 1.1 functions such as glClear are not in the table and
// give null, as Windows' wglGetProcAddress does for them. The script's missingEntryPoints is not
// consulted here.
PROC script::detail::glEntryPoint(const char* name) {
  for (const EntryPoint& entry : kEntryPoints)
    if (std::strcmp(entry.name, name) == 0) return entry.proc;
  return nullptr;
}

// --- OpenGL 1.1 ----------------------------------------------------------------------------------

extern "C" {

const GLubyte* APIENTRY glGetString(GLenum name) {
  CallScope call("glGetString", "%s", enumName(name).text);
  if (!haveContext()) return nullptr;
  // Static because the caller keeps the pointer after the call. The next GL_VERSION query
  // overwrites it, which matters if contexts of two versions are compared.
  static char version[32];
  const char* text = nullptr;
  switch (name) {
    case GL_VENDOR:
      text = "Orlumen";
      break;
    case GL_RENDERER:
      text = "Scripted";
      break;
    case GL_VERSION: {
      const Context* context = currentContext();
      // A 3.2 context reports "3.2 Scripted": the number comes first, as GL requires, so code that
      // parses it works.
      std::snprintf(version, sizeof(version), "%d.%d Scripted", context->major, context->minor);
      text = version;
      break;
    }
    case GL_EXTENSIONS:
      // Stays null for a core profile or a script without the string. Otherwise the pointer goes
      // into the script's own string and holds until that is changed.
      if (glExtensions()) text = glExtensions()->c_str();
      break;
  }
  call.result("%s", text ? text : "NULL");
  return reinterpret_cast<const GLubyte*>(text);
}

// Answers from the script, the current context or the kept state, depending on the name. A name
// not handled leaves *data untouched and records no result.
void APIENTRY glGetIntegerv(GLenum name, GLint* data) {
  CallScope call("glGetIntegerv", "%s", enumName(name).text);
  if (!haveContext() || !data) return;
  const State& s = state();
  const Context* context = currentContext();
  switch (name) {
    // Asks the script's list and not glExtensions(), which is empty for a core context: the limit
    // can be read there although the string cannot.
    case GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT:
      // An enum of an extension the driver lacks is invalid and writes nothing.
      if (!extensionListed(s.script.glExtensions, "GL_EXT_texture_filter_anisotropic")) return;
      *data = s.script.maxAnisotropy;
      break;
    case GL_MAJOR_VERSION:
      *data = context->major;
      break;
    case GL_MINOR_VERSION:
      *data = context->minor;
      break;
    // The last name given to glBindTexture for GL_TEXTURE_2D, so code can save and restore the
    // binding.
    case GL_TEXTURE_BINDING_2D:
      *data = static_cast<GLint>(s.boundTexture);
      break;
    case GL_MAX_TEXTURE_SIZE:
      *data = s.script.maxTextureSize;
      break;
    // Writes four integers, so data must have room for them; the recorded result shows only the
    // first, x.
    case GL_VIEWPORT:
      std::memcpy(data, s.viewport, sizeof(s.viewport));
      break;
    case GL_CONTEXT_PROFILE_MASK:
      *data = context->core ? GL_CONTEXT_CORE_PROFILE_BIT : GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;
      break;
    case GL_CONTEXT_FLAGS:
      // WGL's forward-compatible bit is 2 and its debug bit 1; GL's are the other way round.
      *data = ((context->flags & WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB)
                   ? GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT
                   : 0) |
              ((context->flags & WGL_CONTEXT_DEBUG_BIT_ARB) ? GL_CONTEXT_FLAG_DEBUG_BIT : 0);
      break;
    // Taken from the pixel format the context was made on; 0 means not multisampled or a format
    // the script does not offer.
    case GL_SAMPLES: {
      const DriverFormat* format = formatOfContext(*context);
      *data = format ? format->samples : 0;
      break;
    }
    default:
      return;
  }
  call.result("%d", *data);
}

// Reports no error whatever came before, so a test finds wrong calls through the record or
// glCallsWithoutContext() and not here.
GLenum APIENTRY glGetError(void) {
  CallScope call("glGetError", "%s", "");
  haveContext();
  return GL_NO_ERROR;
}

void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  generateObjects("glGenTextures", GLObjectKind::Texture, n, textures);
}

void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
  deleteObjects("glDeleteTextures", GLObjectKind::Texture, n, textures);
}

// True from the moment the name is made until it is deleted; binding it first is not required.
GLboolean APIENTRY glIsTexture(GLuint texture) {
  CallScope call("glIsTexture", "%u", texture);
  return haveContext() && state().objects[static_cast<int>(GLObjectKind::Texture)].count(texture)
             ? GL_TRUE
             : GL_FALSE;
}

void APIENTRY glBindTexture(GLenum target, GLuint texture) {
  CallScope call("glBindTexture", "%s, %u", enumName(target).text, texture);
  // Other targets are recorded but leave the 2D binding alone. The name is not checked against the
  // live textures, and 0 unbinds.
  if (haveContext() && target == GL_TEXTURE_2D) state().boundTexture = texture;
}

void APIENTRY glTexParameteri(GLenum target, GLenum name, GLint value) {
  // An anisotropy is a plain number, not an enum: 16 is recorded as 16, where enumName would print
  // 0x0010. Both texts are temporaries that last until the scope is constructed.
  CallScope call("glTexParameteri", "%s, %s, %s", enumName(target).text, enumName(name).text,
                 name == GL_TEXTURE_MAX_ANISOTROPY_EXT ? std::to_string(value).c_str()
                                                       : enumName(static_cast<GLenum>(value)).text);
  haveContext();
}

// The output parameter is not written, so the caller sees whatever it put there before.
// glGetTexLevelParameteriv and glGetTexImage do the same.
void APIENTRY glGetTexParameteriv(GLenum target, GLenum name, GLint*) {
  CallScope call("glGetTexParameteriv", "%s, %s", enumName(target).text, enumName(name).text);
  haveContext();
}

void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint*) {
  CallScope call("glGetTexLevelParameteriv", "%s, %d, %s", enumName(target).text, level,
                 enumName(name).text);
  haveContext();
}

// The image is neither read nor kept; the record tells only whether pixels were passed, and the
// sizes are not compared with maxTextureSize.
void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                           GLsizei height, GLint border, GLenum format, GLenum type,
                           const GLvoid* pixels) {
  CallScope call("glTexImage2D", "%s, %d, %s, %d, %d, %d, %s, %s, %s", enumName(target).text, level,
                 enumName(static_cast<GLenum>(internalFormat)).text, width, height, border,
                 enumName(format).text, enumName(type).text, pixels ? "pixels" : "NULL");
  haveContext();
}

void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid*) {
  CallScope call("glGetTexImage", "%s, %d, %s, %s", enumName(target).text, level,
                 enumName(format).text, enumName(type).text);
  haveContext();
}

// The value has no effect on later calls. The name is recorded in hex because the pixel store
// parameters are not in enumName's table.
void APIENTRY glPixelStorei(GLenum name, GLint value) {
  CallScope call("glPixelStorei", "0x%04x, %d", name, value);
  haveContext();
}

// Every pixel holds the last clear colour: that is all this driver ever draws.
void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLenum type, GLvoid* pixels) {
  CallScope call("glReadPixels", "%d, %d, %d, %d, 0x%04x, %s", x, y, width, height, format,
                 enumName(type).text);
  // Only RGBA bytes are produced; any other format or type leaves the buffer as it was.
  if (!haveContext() || !pixels || format != GL_RGBA || type != GL_UNSIGNED_BYTE) return;
  // The colour comes straight from glClearColor, so it shows even before glClear is called.
  const GLfloat* colour = state().clearColor;
  unsigned char* out = static_cast<unsigned char*>(pixels);
  // Fills width * height pixels of 4 bytes without gaps; x and y make no difference. Adding 0.5
  // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and values above 1 are clamped to 255.
  for (GLsizei i = 0; i < width * height; ++i)
    for (int c = 0; c < 4; ++c)
      out[4 * i + c] =
          static_cast<unsigned char>(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Kept so that glGetIntegerv can return it for GL_VIEWPORT. Without a context the old viewport
// stays.
void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  CallScope call("glViewport", "%d, %d, %d, %d", x, y, width, height);
  if (!haveContext()) return;
  GLint* viewport = state().viewport;
  viewport[0] = x;
  viewport[1] = y;
  viewport[2] = width;
  viewport[3] = height;
}

// Stored as given; the clamping to 0..1 happens in glReadPixels.
void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  CallScope call("glClearColor", "%g, %g, %g, %g", red, green, blue, alpha);
  if (!haveContext()) return;
  GLfloat* colour = state().clearColor;
  colour[0] = red;
  colour[1] = green;
  colour[2] = blue;
  colour[3] = alpha;
}

// Changes no state, since glReadPixels works from the clear colour; the mask can be checked only
// in the record.
void APIENTRY glClear(GLbitfield mask) {
  CallScope call("glClear", "0x%x", mask);
  haveContext();
}

void APIENTRY glEnable(GLenum capability) {
  CallScope call("glEnable", "%s", enumName(capability).text);
  // A set, so enabling twice is undone by a single glDisable, as in GL.
  if (haveContext()) state().enabled.insert(capability);
}

void APIENTRY glDisable(GLenum capability) {
  CallScope call("glDisable", "%s", enumName(capability).text);
  if (haveContext()) state().enabled.erase(capability);
}

// Reflects only glEnable and glDisable; without a context the answer is GL_FALSE and the call is
// counted as misuse.
GLboolean APIENTRY glIsEnabled(GLenum capability) {
  CallScope call("glIsEnabled", "%s", enumName(capability).text);
  return haveContext() && state().enabled.count(capability) ? GL_TRUE : GL_FALSE;
}

// Draws nothing and does not check that a program or vertex array is bound; the recorded mode,
// first vertex and count are all a test can see.
void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  CallScope call("glDrawArrays", "%s, %d, %d", enumName(mode).text, first, count);
  haveContext();
}

// Returns at once, as does glFlush: this driver queues no work to wait for.
void APIENTRY glFinish(void) {
  CallScope call("glFinish", "%s", "");
  haveContext();
}

void APIENTRY glFlush(void) {
  CallScope call("glFlush", "%s", "");
  haveContext();
}

}  // extern "C"
