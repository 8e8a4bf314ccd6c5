// The benchmarks' scene, shared by the GLFW peer and the bare GLX floor: the same shaders and
// texture from Content/, 4-sample multisampling is the window's, the same matrices from
// orlumen_math and one draw of 36 vertices per frame. Entry points are fetched once through the
// host's loader and the uniform locations once after the link, as a program of that kind
// usually does.
#include "scene.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio>, which it needs and does not include
// clang-format on

#include "math/Angles.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

namespace {

const char kVertexShaderPath[] = "Content/Shaders/phong_dir.vert";
const char kFragmentShaderPath[] = "Content/Shaders/phong_dir.frag";
const char kTexturePath[] = "Content/Textures/classic_floor_tile_diffuse.jpg";

// The entry points above OpenGL 1.1, fetched once after the context is current.
struct GL {
  PFNGLVIEWPORTPROC Viewport;
  PFNGLCLEARCOLORPROC ClearColor;
  PFNGLCLEARPROC Clear;
  PFNGLENABLEPROC Enable;
  PFNGLDRAWARRAYSPROC DrawArrays;
  PFNGLGENTEXTURESPROC GenTextures;
  PFNGLBINDTEXTUREPROC BindTexture;
  PFNGLTEXPARAMETERIPROC TexParameteri;
  PFNGLTEXIMAGE2DPROC TexImage2D;
  PFNGLGENERATEMIPMAPPROC GenerateMipmap;
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLGETATTRIBLOCATIONPROC GetAttribLocation;
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLUNIFORM1FPROC Uniform1f;
  PFNGLUNIFORM3FPROC Uniform3f;
  PFNGLUNIFORM4FPROC Uniform4f;
  PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv;
  PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
};
// All entries are null until loadSceneGL has filled them, so no function below that calls through
// this table may run earlier.
GL gl;

// A copy of the caller's struct, kept because load needs the loader and fail can need the name and
// the clean-up hook at any later point.
SceneHost s_host;

// Declared ahead because load calls it; the definition follows in the reopened unnamed namespace,
// which is the same one within this source file.
[[noreturn]] void fail(const std::string& message);

// F is deduced from the table field, so the loader's generic function pointer is cast to exactly
// that field's type. A null result ends the process, which lets the drawing code call through the
// table without checks.
template <typename F>
void load(F& pointer, const char* name) {
  pointer = reinterpret_cast<F>(s_host.getProcAddress(name));
  if (pointer == nullptr) fail(std::string("no ") + name);
}

}  // namespace

void loadSceneGL(const SceneHost& host) {
  // Stored before the first load, which already calls the loader through s_host and, if a name is
  // missing, reports through it.
  s_host = host;
  load(gl.Viewport, "glViewport");
  load(gl.ClearColor, "glClearColor");
  load(gl.Clear, "glClear");
  load(gl.Enable, "glEnable");
  load(gl.DrawArrays, "glDrawArrays");
  load(gl.GenTextures, "glGenTextures");
  load(gl.BindTexture, "glBindTexture");
  load(gl.TexParameteri, "glTexParameteri");
  load(gl.TexImage2D, "glTexImage2D");
  load(gl.GenerateMipmap, "glGenerateMipmap");
  load(gl.ActiveTexture, "glActiveTexture");
  load(gl.CreateShader, "glCreateShader");
  load(gl.ShaderSource, "glShaderSource");
  load(gl.CompileShader, "glCompileShader");
  load(gl.GetShaderiv, "glGetShaderiv");
  load(gl.GetShaderInfoLog, "glGetShaderInfoLog");
  load(gl.CreateProgram, "glCreateProgram");
  load(gl.AttachShader, "glAttachShader");
  load(gl.LinkProgram, "glLinkProgram");
  load(gl.GetProgramiv, "glGetProgramiv");
  load(gl.GetProgramInfoLog, "glGetProgramInfoLog");
  load(gl.DeleteShader, "glDeleteShader");
  load(gl.UseProgram, "glUseProgram");
  load(gl.GetUniformLocation, "glGetUniformLocation");
  load(gl.GetAttribLocation, "glGetAttribLocation");
  load(gl.Uniform1i, "glUniform1i");
  load(gl.Uniform1f, "glUniform1f");
  load(gl.Uniform3f, "glUniform3f");
  load(gl.Uniform4f, "glUniform4f");
  load(gl.UniformMatrix3fv, "glUniformMatrix3fv");
  load(gl.UniformMatrix4fv, "glUniformMatrix4fv");
  load(gl.GenVertexArrays, "glGenVertexArrays");
  load(gl.BindVertexArray, "glBindVertexArray");
  load(gl.GenBuffers, "glGenBuffers");
  load(gl.BindBuffer, "glBindBuffer");
  load(gl.BufferData, "glBufferData");
  load(gl.VertexAttribPointer, "glVertexAttribPointer");
  load(gl.EnableVertexAttribArray, "glEnableVertexAttribArray");
}

namespace {

// The message goes out before the host's clean-up runs. Since this never returns, callers need no
// error path of their own: code after a failed check can count on the check having held.
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", s_host.name, message.c_str());
  if (s_host.cleanUp != nullptr) s_host.cleanUp();
  std::exit(1);
}

// Stream-buffer iterators copy each byte, white space included, where formatted extraction would
// skip it. An empty file gives an empty string and is no failure here.
std::string readFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) fail(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

GLuint compile(GLenum stage, const char* path) {
  const std::string source = readFile(path);
  // Points into source, which must stay alive until ShaderSource has copied the text. The null
  // length array passed there means the text ends at its terminating zero.
  const GLchar* text = source.c_str();
  const GLuint shader = gl.CreateShader(stage);
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // Zero-filled, so it is a valid empty string even if the driver writes no log. The size passed
    // includes the terminator, so at most 4095 characters are kept.
    char log[4096] = {};
    gl.GetShaderInfoLog(shader, sizeof(log), nullptr, log);
    fail(std::string(path) + ": " + log);
  }
  return shader;
}

GLuint buildProgram() {
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShaderPath);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShaderPath);
  const GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vertex);
  gl.AttachShader(program, fragment);
  gl.LinkProgram(program);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  // Checked apart from the compile status: two stages that compile can still fail to link, for
  // instance when their interfaces do not match.
  if (ok != GL_TRUE) {
    char log[4096] = {};
    gl.GetProgramInfoLog(program, sizeof(log), nullptr, log);
    fail(std::string("link: ") + log);
  }
  // While attached, a shader is only marked for deletion, so the program keeps working and the
  // shaders go when it does.
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  return program;
}

// Decoded straight into blue, green, red, alpha rows, bottom row first, as OpenGL wants them.
GLuint loadTexture(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) fail(std::string("cannot read ") + path);
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  // The error manager has to be in place before the decompressor is created, because creating it
  // can already report an error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Must stand between reading the header, which sets a default output format, and starting the
  // decompression, which fixes it. This libjpeg-turbo format writes four bytes a pixel, the size
  // the buffer and row arithmetic below assume.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const std::size_t width = info.output_width;
  const std::size_t height = info.output_height;
  std::vector<unsigned char> pixels(width * height * 4);
  while (info.output_scanline < height) {
    // JPEG rows arrive top first and are stored from the end of the buffer: with a height of 4,
    // scanline 0 goes to row 3 and scanline 3 to row 0. The read advances output_scanline, so the
    // target is worked out anew each time.
    JSAMPROW row = pixels.data() + (height - 1 - info.output_scanline) * width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);

  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // This filter samples the smaller levels, so the texture is complete only once GenerateMipmap
  // has built them from level 0 below.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // GL_BGRA with unsigned bytes matches the decoder's output. Rows are a multiple of four bytes,
  // which suits the default unpack alignment, and OpenGL copies the pixels, so the vector may go
  // at return.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
                static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  gl.GenerateMipmap(GL_TEXTURE_2D);
  return texture;
}

// One interleaved vertex of 8 floats, 32 bytes: position at offset 0, normal at 12, texture
// coordinate at 24. The struct's size is the stride in attribute, and initScene passes the
// component counts by hand, so they must change together with the arrays.
struct Vertex {
  float position[3];
  float normal[3];
  float texCoord[2];
};

// Six faces, corners counter-clockwise from the bottom-left as seen from outside.
void buildCube(Vertex (&vertices)[36]) {
  struct Face {
    float normal[3];
    float corners[4][3];
  };
  // Each face lists its own four corners, because a corner shared by three faces needs a different
  // normal in each.
  static const Face kFaces[6] = {
      {{1, 0, 0}, {{.5f, -.5f, .5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {.5f, .5f, .5f}}},
      {{-1, 0, 0}, {{-.5f, -.5f, -.5f}, {-.5f, -.5f, .5f}, {-.5f, .5f, .5f}, {-.5f, .5f, -.5f}}},
      {{0, 1, 0}, {{-.5f, .5f, .5f}, {.5f, .5f, .5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f}}},
      {{0, -1, 0}, {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, .5f}}},
      {{0, 0, 1}, {{-.5f, -.5f, .5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}, {-.5f, .5f, .5f}}},
      {{0, 0, -1}, {{.5f, -.5f, -.5f}, {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f}}},
  };
  static const float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Two triangles sharing the diagonal from corner 0 to corner 2, both counter-clockwise like the
  // face itself. Reversing one would make face culling drop it.
  static const int kCorners[6] = {0, 1, 2, 0, 2, 3};
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 6; ++i) {
      // For example, f = 2 and i = 4 fill vertex 16 with corner 2 of the upward face: position
      // (.5, .5, -.5), texture coordinate (1, 1).
      Vertex& v = vertices[6 * f + i];
      const int c = kCorners[i];
      for (int k = 0; k < 3; ++k) {
        v.position[k] = kFaces[f].corners[c][k];
        v.normal[k] = kFaces[f].normal[k];
      }
      v.texCoord[0] = kTexCoords[c][0];
      v.texCoord[1] = kTexCoords[c][1];
    }
  }
}

void attribute(GLuint program, const char* name, GLint components, std::size_t offset) {
  const GLint location = gl.GetAttribLocation(program, name);
  // The location is -1 when the linked program has no active attribute of that name; cast to
  // unsigned, it would become a huge invalid index.
  if (location < 0) return;
  // Records the buffer now bound to GL_ARRAY_BUFFER in the bound vertex array, so both must be
  // bound before this is called. The offset travels as a pointer but counts bytes into that
  // buffer.
  gl.VertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE,
                         sizeof(Vertex), reinterpret_cast<const void*>(offset));
  gl.EnableVertexAttribArray(static_cast<GLuint>(location));
}

// Locations of the uniforms that drawScene sets each frame. OpenGL silently ignores a set to
// location -1, so a matrix the shaders do not use does no harm.
struct Scene {
  GLint projection = -1;
  GLint view = -1;
  GLint model = -1;
  GLint normal = -1;
};
Scene s_scene;

}  // namespace

// Needs loadSceneGL first and the context current. It leaves the program, vertex array and texture
// bound, and drawScene relies on that: it binds nothing itself.
void initScene() {
  const GLuint program = buildProgram();
  const GLuint texture = loadTexture(kTexturePath);

  static Vertex vertices[36];
  buildCube(vertices);
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  gl.GenVertexArrays(1, &vertexArray);
  gl.BindVertexArray(vertexArray);
  gl.GenBuffers(1, &vertexBuffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
  attribute(program, "VertexPosition", 3, offsetof(Vertex, position));
  attribute(program, "VertexNormal", 3, offsetof(Vertex, normal));
  attribute(program, "VertexTexCoord", 2, offsetof(Vertex, texCoord));

  // The Uniform calls write to the program in use, so this has to come before them. The values
  // stay with the program and are not sent again per frame.
  gl.UseProgram(program);
  // The sampler takes a texture unit number, not a texture name: 0 goes with GL_TEXTURE0, where
  // the texture is bound below.
  gl.Uniform1i(gl.GetUniformLocation(program, "ColorMapSampler"), 0);
  gl.Uniform3f(gl.GetUniformLocation(program, "DirectionalLight1.direction"), 0, 0, -1);
  gl.Uniform4f(gl.GetUniformLocation(program, "DirectionalLight1.ambient"), 1, 1, 1, 1);
  gl.Uniform4f(gl.GetUniformLocation(program, "DirectionalLight1.diffuse"), 1, 1, 1, 1);
  gl.Uniform4f(gl.GetUniformLocation(program, "DirectionalLight1.specular"), 1, 1, 1, 1);
  gl.Uniform4f(gl.GetUniformLocation(program, "Material1.ambient"), 0.19225f, 0.19225f, 0.19225f,
               1);
  gl.Uniform4f(gl.GetUniformLocation(program, "Material1.diffuse"), 0.50754f, 0.50754f, 0.50754f,
               1);
  gl.Uniform4f(gl.GetUniformLocation(program, "Material1.specular"), 0.508273f, 0.508273f,
               0.508273f, 1);
  gl.Uniform1f(gl.GetUniformLocation(program, "Material1.shininess"), 51.2f);
  s_scene.projection = gl.GetUniformLocation(program, "ProjectionMatrix");
  s_scene.view = gl.GetUniformLocation(program, "ViewMatrix");
  s_scene.model = gl.GetUniformLocation(program, "ModelMatrix");
  s_scene.normal = gl.GetUniformLocation(program, "NormalMatrix");

  gl.Enable(GL_DEPTH_TEST);
  gl.Enable(GL_CULL_FACE);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  gl.ClearColor(0.3f, 0.5f, 0.9f, 0.0f);
}

// Height must not be zero, as the aspect ratio divides by it. The casts keep the fraction: 1920 by
// 1080 gives about 1.78, where integer division would give 1.
void drawScene(int width, int height, float angle) {
  Matrix4 projection, view, model;
  Matrix3 normal;
  gl.Viewport(0, 0, width, height);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  perspective(projection, 90.0f, static_cast<float>(width) / static_cast<float>(height), 1.0f,
              20.0f);
  // From 4 units away the turning cube, whose corners lie about 0.71 from the axis, spans depths
  // of roughly 3.3 to 4.7, well within the near and far planes at 1 and 20.
  lookAt(view, Vector3{0, 0, 4}, Vector3{0, 0, 0}, Vector3{0, 1, 0});
  rotate(model, Vector3{0, 1, 0}, angle);
  // Takes both model and view, so it has to follow them and be redone whenever the angle changes.
  normalMatrix(normal, model, view);
  gl.UniformMatrix4fv(s_scene.projection, 1, GL_FALSE, projection.m);
  gl.UniformMatrix4fv(s_scene.view, 1, GL_FALSE, view.m);
  gl.UniformMatrix4fv(s_scene.model, 1, GL_FALSE, model.m);
  gl.UniformMatrix3fv(s_scene.normal, 1, GL_FALSE, normal.m);
  // The count must match the 36 vertices buildCube writes, six faces of two triangles.
  gl.DrawArrays(GL_TRIANGLES, 0, 36);
}

float turnScene(float angle, float elapsedSeconds) {
  return std::fmod(radiansToDegrees(elapsedSeconds) * 0.5f + angle, 360.0f);
}
