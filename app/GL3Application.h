// GL3Application: the framework's base class. It owns the window, its device context, the
// OpenGL 3.x context and the loaded textures, and runs the life cycle in run().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32.h"

struct Texture2D;

class GL3Application {
 public:
  GL3Application();
  virtual ~GL3Application();

  GL3Application(const GL3Application&) = delete;
  GL3Application& operator=(const GL3Application&) = delete;

  // The process exit code: the WM_QUIT code, or 1 after a reported start-up failure (a window
  // that could not be made among them).
  int run();

 protected:
  // The five virtual slots, in this order: destructor, init, render, shutdown, update.
  virtual void init(int argc, char** argv);
  virtual void render();
  virtual void shutdown();
  virtual void update(float elapsedTimeSec);

  // Window and messages (app/Window.cpp).
  bool createWindow();
  static LRESULT CALLBACK staticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void toggleFullScreen();

  // Frame loop (app/MainLoop.cpp).
  int mainLoop();

  // OpenGL context (gl/GLContext.cpp).
  void createGLContext();
  void destroyGLContext();

  // Resources (resources/ShaderLoader.cpp, resources/TextureLoader.cpp).
  GLuint loadShaderProgram(const char* vertexShaderPath, const char* fragmentShaderPath);
  std::string getCompileLog() const;
  std::string getLinkLog() const;
  Texture2D* loadTexture(const char* path);

  const char* m_windowTitle;
  HWND m_hWnd;
  HINSTANCE m_hInstance;
  HDC m_hDC;
  HGLRC m_hRC;
  int m_windowWidth;
  int m_windowHeight;
  int m_exitCode;
  int m_requestedSamples;
  int m_maxAnisotropy;
  int m_requestedAnisotropy;
  LONG m_savedExStyle;
  LONG m_savedStyle;
  bool m_isFullScreen;
  bool m_isActive;
  bool m_startFullScreen;
  RECT m_savedWindowRect;
  WNDCLASSEXA m_windowClass;
  std::string m_compileLog;
  std::string m_linkLog;
  std::vector<std::shared_ptr<Texture2D>> m_textures;
};
