// The scene the benchmarks' yardsticks draw (scene.cpp). A host makes the window and a 3.2 core
// context, then calls loadSceneGL and initScene with the context current, and drawScene once a
// frame before its swap.
#pragma once

#include <GL/glcorearb.h>

struct SceneHost {
  const char* name;                          // what a failure's message starts with
  void (*(*getProcAddress)(const char*))();  // the context's entry point loader
  void (*cleanUp)();                         // before the process exits on a failure; may be null
};

void loadSceneGL(const SceneHost& host);
void initScene();
void drawScene(int width, int height, float angle);
// The angle after `elapsedSeconds` more of turning (degrees, half a radian a second).
float turnScene(float angle, float elapsedSeconds);
