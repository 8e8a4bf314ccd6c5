// The scene with its protected members open to the tests.
#pragma once

#include "demo/Demo.h"

// Republishes protected members of Demo through using-declarations, so tests can call single
// stages such as init, buildCube or render and inspect the resulting fields. It adds no state or
// behaviour, so what the tests exercise is Demo's own code.
class DemoHost : public Demo {
 public:
  using Demo::buildCube;
  using Demo::init;
  using Demo::render;
  using Demo::shutdown;
  using Demo::toggleFullScreen;
  using Demo::update;

  using Demo::m_angle;
  using Demo::m_isPaused;
  using Demo::m_modelMatrix;
  using Demo::m_normalMatrix;
  using Demo::m_program;
  using Demo::m_projectionMatrix;
  using Demo::m_texture;
  using Demo::m_vertexArray;
  using Demo::m_vertexBuffer;
  using Demo::m_viewMatrix;

  using Demo::loadShaderProgram;
  using Demo::loadTexture;
  using Demo::m_exitCode;
  using Demo::m_hWnd;
  using Demo::m_isFullScreen;
  using Demo::m_requestedAnisotropy;
  using Demo::m_requestedSamples;
  using Demo::m_startFullScreen;
  using Demo::m_textures;
  using Demo::m_windowHeight;
  using Demo::m_windowWidth;
};
