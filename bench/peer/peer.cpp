// The benchmarks' peer: the same scene written the ordinary way on GLFW 3. The same shaders and
// texture from Content/, the same 960 x 540 client area, 4-sample multisampling, a 3.2 core
// forward-compatible context, the same matrices from orlumen_math, no swap interval and one draw
// of 36 vertices per frame (scene.cpp). Entry points are fetched once through glfwGetProcAddress
// and the uniform locations once after the link, as a GLFW program usually does. Escape quits,
// Space pauses.
//
// It is a yardstick for the benchmarks, not part of the program.
#define GLFW_INCLUDE_NONE
#include <GL/glcorearb.h>
#include <GLFW/glfw3.h>

#include <cstdio>

#include "scene.h"

namespace {

struct State {
  int width = 960;
  int height = 540;
  bool paused = false;
};

void onFramebufferSize(GLFWwindow* window, int width, int height) {
  State* state = static_cast<State*>(glfwGetWindowUserPointer(window));
  state->width = width;
  state->height = height;
}

void onKey(GLFWwindow* window, int key, int, int action, int) {
  if (action != GLFW_PRESS) return;
  if (key == GLFW_KEY_ESCAPE) glfwSetWindowShouldClose(window, GLFW_TRUE);
  if (key == GLFW_KEY_SPACE) {
    State* state = static_cast<State*>(glfwGetWindowUserPointer(window));
    state->paused = !state->paused;
  }
}

}  // namespace

int main() {
  if (!glfwInit()) {
    std::fprintf(stderr, "peer: glfwInit failed\n");
    return 1;
  }
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, 4);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(960, 540, "Orlumen GLFW peer", nullptr, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "peer: glfwCreateWindow failed\n");
    glfwTerminate();
    return 1;
  }
  State state;
  glfwSetWindowUserPointer(window, &state);
  glfwSetFramebufferSizeCallback(window, onFramebufferSize);
  glfwSetKeyCallback(window, onKey);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);
  glfwGetFramebufferSize(window, &state.width, &state.height);
  loadSceneGL(SceneHost{"peer", glfwGetProcAddress, glfwTerminate});
  initScene();

  float angle = 0.0f;
  double last = glfwGetTime();
  while (!glfwWindowShouldClose(window)) {
    glfwPollEvents();
    const double now = glfwGetTime();
    const float elapsed = static_cast<float>(now - last);
    last = now;
    if (!state.paused) angle = turnScene(angle, elapsed);
    drawScene(state.width, state.height, angle);
    glfwSwapBuffers(window);
  }

  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
