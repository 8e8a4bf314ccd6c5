// Demo: the program's scene, a textured cube turning about its vertical axis, lit per fragment
// by one directional light.
#pragma once

#include "app/GL3Application.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"

struct Texture2D;

class Demo : public GL3Application {
 public:
  Demo();
  ~Demo() override;

 protected:
  void init(int argc, char** argv) override;
  void render() override;
  void shutdown() override;
  void update(float elapsedTimeSec) override;

  void buildCube();

  bool m_isPaused;
  float m_angle;
  Texture2D* m_texture;
  GLuint m_program;
  GLuint m_vertexArray;
  GLuint m_vertexBuffer;
  Matrix4 m_projectionMatrix;
  Matrix4 m_viewMatrix;
  Matrix4 m_modelMatrix;
  Matrix3 m_normalMatrix;
};
