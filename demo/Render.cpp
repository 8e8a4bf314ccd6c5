// The scene's per-frame render: the four transforms from the fixed camera and the current angle,
// then the cube in one draw call.
#include "demo/Demo.h"
#include "gl/GLFunctions.h"
#include "math/Vector3.h"
#include "resources/Texture2D.h"

void Demo::render() {
  // Depth function, cull mode and front face stay at the GL defaults: less, back,
  // counter-clockwise.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);

  GL3Application::render();  // viewport and clear

  const float aspect = static_cast<float>(m_windowWidth) / static_cast<float>(m_windowHeight);
  perspective(m_projectionMatrix, 90.0f, aspect, 1.0f, 20.0f);
  lookAt(m_viewMatrix, Vector3{0.0f, 0.0f, 4.0f}, Vector3{0.0f, 0.0f, 0.0f},
         Vector3{0.0f, 1.0f, 0.0f});
  rotate(m_modelMatrix, Vector3{0.0f, 1.0f, 0.0f}, m_angle);

  // Row-major with row vectors, handed over untransposed: the shaders see the column-vector form.
  glUseProgram(m_program);
  glUniformMatrix4fv(glGetUniformLocation(m_program, "ProjectionMatrix"), 1, GL_FALSE,
                     m_projectionMatrix.m);
  glUniformMatrix4fv(glGetUniformLocation(m_program, "ViewMatrix"), 1, GL_FALSE, m_viewMatrix.m);
  glUniformMatrix4fv(glGetUniformLocation(m_program, "ModelMatrix"), 1, GL_FALSE, m_modelMatrix.m);
  const GLint normalMatrixLocation = glGetUniformLocation(m_program, "NormalMatrix");
  normalMatrix(m_normalMatrix, m_modelMatrix, m_viewMatrix);
  glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, m_normalMatrix.m);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_texture->textureName);
  glBindVertexArray(m_vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 36);

  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}
