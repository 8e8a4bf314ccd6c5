// The scene's life cycle: its GPU resources and the constant light and material inputs.
#include "demo/Demo.h"

#include <stdexcept>

#include "gl/GLFunctions.h"
#include "resources/Texture2D.h"

namespace {

#ifdef _WIN32
const char kVertexShaderPath[] = "Content\\Shaders\\phong_dir.vert";
const char kFragmentShaderPath[] = "Content\\Shaders\\phong_dir.frag";
const char kTexturePath[] = "Content\\Textures\\classic_floor_tile_diffuse.jpg";
#else
const char kVertexShaderPath[] = "Content/Shaders/phong_dir.vert";
const char kFragmentShaderPath[] = "Content/Shaders/phong_dir.frag";
const char kTexturePath[] = "Content/Textures/classic_floor_tile_diffuse.jpg";
#endif

}  // namespace

Demo::Demo()
    : m_isPaused(false),
      m_angle(0.0f),
      m_texture(nullptr),
      m_program(0),
      m_vertexArray(0),
      m_vertexBuffer(0),
      m_projectionMatrix(),
      m_viewMatrix(),
      m_modelMatrix(),
      m_normalMatrix() {
  m_requestedSamples = -1;  // the best multisampled format the driver offers
  m_startFullScreen = false;
}

// The GL objects went in shutdown(), while the context was still current.
Demo::~Demo() = default;

void Demo::init(int /*argc*/, char** /*argv*/) {
  m_program = loadShaderProgram(kVertexShaderPath, kFragmentShaderPath);
  if (m_program == 0) {
    if (!getLinkLog().empty()) throw std::runtime_error(getLinkLog());
    if (!getCompileLog().empty()) throw std::runtime_error(getCompileLog());
  }

  m_texture = loadTexture(kTexturePath);
  if (m_texture == nullptr) {
    throw std::runtime_error("Unable to load texture: classic_floor_tile_diffuse.jpg");
  }

  buildCube();

  // Set once: the program keeps these for its lifetime. A name the shaders do not use has
  // location -1, and GL ignores the set.
  glUseProgram(m_program);
  glUniform1i(glGetUniformLocation(m_program, "ColorMapSampler"), 0);
  glUniform3f(glGetUniformLocation(m_program, "DirectionalLight1.direction"), 0.0f, 0.0f, -1.0f);
  glUniform4f(glGetUniformLocation(m_program, "DirectionalLight1.ambient"), 1.0f, 1.0f, 1.0f, 1.0f);
  glUniform4f(glGetUniformLocation(m_program, "DirectionalLight1.diffuse"), 1.0f, 1.0f, 1.0f, 1.0f);
  glUniform4f(glGetUniformLocation(m_program, "DirectionalLight1.specular"), 1.0f, 1.0f, 1.0f,
              1.0f);
  glUniform4f(glGetUniformLocation(m_program, "Material1.ambient"), 0.19225f, 0.19225f, 0.19225f,
              1.0f);
  glUniform4f(glGetUniformLocation(m_program, "Material1.diffuse"), 0.50754f, 0.50754f, 0.50754f,
              1.0f);
  glUniform4f(glGetUniformLocation(m_program, "Material1.specular"), 0.508273f, 0.508273f,
              0.508273f, 1.0f);
  glUniform1f(glGetUniformLocation(m_program, "Material1.shininess"), 51.2f);
}

// Runs after a normal end and after any failure from context creation on, so each object may or
// may not exist; calling it again deletes nothing.
void Demo::shutdown() {
  if (m_vertexArray != 0) {
    glDeleteVertexArrays(1, &m_vertexArray);
    m_vertexArray = 0;
  }
  if (m_vertexBuffer != 0) {
    glDeleteBuffers(1, &m_vertexBuffer);
    m_vertexBuffer = 0;
  }
  if (m_program != 0) {
    glUseProgram(0);
    glDeleteProgram(m_program);
    m_program = 0;
  }
  // m_texture belongs to m_textures; context teardown deletes its GL name.
}
