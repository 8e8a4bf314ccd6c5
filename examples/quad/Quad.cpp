// A textured quad on the Orlumen framework, drawn from an index buffer with blending, the depth
// test and face culling: it turns in the window, Space pauses it, Escape quits. Its texture is
// made here, a checkerboard with a block painted over its middle.
//
// Built with QUAD_GL_H_BEFORE, QUAD_GL_H_AFTER, QUAD_GLEXT_H_BEFORE or QUAD_GLEXT_H_AFTER it also
// includes the system's <GL/gl.h>, or <GL/glext.h> with its prototypes, before or after the
// framework's header (see CMakeLists.txt).
#if defined(QUAD_GL_H_BEFORE)
#  include <GL/gl.h>
#elif defined(QUAD_GLEXT_H_BEFORE)
#  define GL_GLEXT_PROTOTYPES
#  include <GL/gl.h>
#  include <GL/glext.h>
#endif

#include <orlumen/orlumen.h>

#if defined(QUAD_GL_H_AFTER)
#  include <GL/gl.h>
#elif defined(QUAD_GLEXT_H_AFTER)
#  define GL_GLEXT_PROTOTYPES
#  include <GL/gl.h>
#  include <GL/glext.h>
#endif

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

#ifdef _WIN32
const char kVertexShaderPath[] = "Content\\Shaders\\quad.vert";
const char kFragmentShaderPath[] = "Content\\Shaders\\quad.frag";
#else
const char kVertexShaderPath[] = "Content/Shaders/quad.vert";
const char kFragmentShaderPath[] = "Content/Shaders/quad.frag";
#endif

// x, y, z, u, v: the corners of a square about the window's centre, counter-clockwise.
const GLfloat kVertices[] = {
    -0.5f, -0.5f, 0.0f, 0.0f, 0.0f,  //
    0.5f,  -0.5f, 0.0f, 1.0f, 0.0f,  //
    0.5f,  0.5f,  0.0f, 1.0f, 1.0f,  //
    -0.5f, 0.5f,  0.0f, 0.0f, 1.0f,
};
const GLushort kIndices[] = {0, 1, 2, 2, 3, 0};

const GLsizei kTextureSize = 64;
const GLsizei kBlockSize = 16;
const GLfloat kTint[3] = {1.0f, 0.9f, 0.7f};

// RGBA rows: eight by eight squares of two colours.
std::vector<GLubyte> checkerboard() {
  std::vector<GLubyte> pixels(kTextureSize * kTextureSize * 4);
  for (GLsizei y = 0; y < kTextureSize; ++y) {
    for (GLsizei x = 0; x < kTextureSize; ++x) {
      const bool light = ((x / 8) + (y / 8)) % 2 == 0;
      GLubyte* p = &pixels[(y * kTextureSize + x) * 4];
      p[0] = light ? 240 : 40;
      p[1] = light ? 200 : 90;
      p[2] = light ? 80 : 160;
      p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace

class Quad : public GL3Application {
 public:
  Quad() { m_windowTitle = "Orlumen Quad"; }

 protected:
  void init(int, char**) override {
    m_program = loadShaderProgram(kVertexShaderPath, kFragmentShaderPath);
    if (m_program == 0) {
      throw std::runtime_error(getLinkLog().empty() ? getCompileLog() : getLinkLog());
    }
    makeTexture();

    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The store first, then its contents, as a program that streams vertices would.
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(kVertices), kVertices);
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    const GLint position = glGetAttribLocation(m_program, "VertexPosition");
    const GLint texCoord = glGetAttribLocation(m_program, "VertexTexCoord");
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat),
                          nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
    glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat),
                          reinterpret_cast<const void*>(3 * sizeof(GLfloat)));
    glBindVertexArray(0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  void update(float elapsedTimeSec) override {
    const Keyboard& keyboard = Keyboard::instance();
    if (keyboard.keyWentDown(VK_ESCAPE)) quit(0);
    if (keyboard.keyWentDown(VK_SPACE)) m_paused = !m_paused;
    // A quarter turn every two seconds.
    if (!m_paused) m_angle = std::fmod(m_angle + 45.0f * elapsedTimeSec, 360.0f);
  }

  void render() override {
    GL3Application::render();  // viewport and clear
    const float radians = degreesToRadians(m_angle);
    glUseProgram(m_program);
    glUniform2f(glGetUniformLocation(m_program, "Rotation"), std::cos(radians), std::sin(radians));
    glUniform1f(glGetUniformLocation(m_program, "Aspect"),
                static_cast<float>(m_windowHeight) / static_cast<float>(m_windowWidth));
    glUniform3fv(glGetUniformLocation(m_program, "Tint"), 1, kTint);
    glUniform1f(glGetUniformLocation(m_program, "Opacity"), 0.85f);
    glUniform1i(glGetUniformLocation(m_program, "Texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBindVertexArray(m_vertexArray);
    glDrawElements(GL_TRIANGLES, sizeof(kIndices) / sizeof(kIndices[0]), GL_UNSIGNED_SHORT,
                   nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  }

  // Also runs after a failed start, before anything was made.
  void shutdown() override {
    if (m_vertexArray != 0) glDeleteVertexArrays(1, &m_vertexArray);
    if (m_vertexBuffer != 0) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer != 0) glDeleteBuffers(1, &m_indexBuffer);
    if (m_texture != 0) glDeleteTextures(1, &m_texture);
    if (m_program != 0) glDeleteProgram(m_program);
    m_vertexArray = m_vertexBuffer = m_indexBuffer = m_texture = m_program = 0;
  }

 private:
  void makeTexture() {
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<GLubyte> board = checkerboard();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, board.data());
    // A white block over the middle squares.
    const std::vector<GLubyte> block(kBlockSize * kBlockSize * 4, 255);
    const GLint offset = (kTextureSize - kBlockSize) / 2;
    glTexSubImage2D(GL_TEXTURE_2D, 0, offset, offset, kBlockSize, kBlockSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, block.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  GLuint m_program = 0;
  GLuint m_vertexArray = 0;
  GLuint m_vertexBuffer = 0;
  GLuint m_indexBuffer = 0;
  GLuint m_texture = 0;
  float m_angle = 0.0f;  // degrees
  bool m_paused = false;
};

// As on Windows; on Linux the framework's main() calls it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Quad quad;
  return quad.run();
}
