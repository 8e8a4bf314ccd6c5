// A coloured triangle on the Orlumen framework: it turns in the window, Space pauses it, Escape
// quits.
#include <orlumen/orlumen.h>

#include <cmath>
#include <stdexcept>

namespace {

#ifdef _WIN32
const char kVertexShaderPath[] = "Content\\Shaders\\triangle.vert";
const char kFragmentShaderPath[] = "Content\\Shaders\\triangle.frag";
#else
const char kVertexShaderPath[] = "Content/Shaders/triangle.vert";
const char kFragmentShaderPath[] = "Content/Shaders/triangle.frag";
#endif

// x, y, red, green, blue: the corners of a triangle about the window's centre.
const GLfloat kVertices[] = {
    0.0f,  0.8f,  1.0f, 0.2f, 0.2f,  //
    -0.7f, -0.6f, 0.2f, 1.0f, 0.2f,  //
    0.7f,  -0.6f, 0.2f, 0.2f, 1.0f,
};

}  // namespace

class Triangle : public GL3Application {
 public:
  Triangle() : m_program(0), m_vertexArray(0), m_vertexBuffer(0), m_angle(0.0f), m_paused(false) {
    m_windowTitle = "Orlumen Triangle";
  }

 protected:
  void init(int, char**) override {
    m_program = loadShaderProgram(kVertexShaderPath, kFragmentShaderPath);
    if (m_program == 0) {
      throw std::runtime_error(getLinkLog().empty() ? getCompileLog() : getLinkLog());
    }
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    const GLint position = glGetAttribLocation(m_program, "VertexPosition");
    const GLint colour = glGetAttribLocation(m_program, "VertexColour");
    glEnableVertexAttribArray(static_cast<GLuint>(position));
    glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat),
                          nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(colour));
    glVertexAttribPointer(static_cast<GLuint>(colour), 3, GL_FLOAT, GL_FALSE, 5 * sizeof(GLfloat),
                          reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glBindVertexArray(0);
  }

  void update(float elapsedTimeSec) override {
    const Keyboard& keyboard = Keyboard::instance();
    if (keyboard.keyWentDown(VK_ESCAPE)) quit(0);
    if (keyboard.keyWentDown(VK_SPACE)) m_paused = !m_paused;
    // A quarter turn every three seconds.
    if (!m_paused) m_angle = std::fmod(m_angle + 30.0f * elapsedTimeSec, 360.0f);
  }

  void render() override {
    GL3Application::render();  // viewport and clear
    glUseProgram(m_program);
    glUniform1f(glGetUniformLocation(m_program, "Angle"), degreesToRadians(m_angle));
    glUniform1f(glGetUniformLocation(m_program, "Aspect"),
                static_cast<float>(m_windowHeight) / static_cast<float>(m_windowWidth));
    glBindVertexArray(m_vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  // Also runs after a failed start, before anything was made.
  void shutdown() override {
    if (m_vertexArray != 0) glDeleteVertexArrays(1, &m_vertexArray);
    if (m_vertexBuffer != 0) glDeleteBuffers(1, &m_vertexBuffer);
    if (m_program != 0) glDeleteProgram(m_program);
    m_vertexArray = m_vertexBuffer = m_program = 0;
  }

 private:
  GLuint m_program;
  GLuint m_vertexArray;
  GLuint m_vertexBuffer;
  float m_angle;  // degrees
  bool m_paused;
};

// As on Windows; on Linux the framework's main() calls it.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Triangle triangle;
  return triangle.run();
}
