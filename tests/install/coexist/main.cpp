// A scene on the framework that brings its own names: Xlib (its Status, Bool and None macros)
// or <windows.h> first, its own math/Vector3.h, and the names GDI+ would take (Rect, Ok, Point,
// Image, Size, Matrix, Status).
#ifdef _WIN32
#include <windows.h>
#else
#include <X11/Xlib.h>
#endif

#include <orlumen/orlumen.h>

#include "math/Vector3.h"  // the program's own

struct Rect {
  int left, top, right, bottom;
};
enum Result { Ok, Failed };
struct Point {
  int x, y;
};
struct Image {
  int id;
};
struct Size {
  int width, height;
};
struct Matrix {
  float m[4];
};

namespace {

int useProgramNames() {
  const Rect rect = {0, 0, 4, 3};
  const Point point = {1, 2};
  const Image image = {5};
  const Size size = {rect.right, rect.bottom};
  const Matrix matrix = {{1.0f, 0.0f, 0.0f, 1.0f}};
  const program::Vector3 own = {{1.0, 2.0, 3.0}};
  const Result result = point.x + image.id + size.width > 0 && own.values[2] > 0.0 ? Ok : Failed;
  return result == Ok && matrix.m[0] > 0.0f ? 0 : 1;
}

}  // namespace

class Coexist : public GL3Application {
 public:
  Coexist() { m_windowTitle = "Orlumen Coexist"; }

 protected:
  void update(float) override {
    const Vector3 axis = {0.0f, 1.0f, 0.0f};  // the framework's
    const Matrix4 model = rotate(axis, 90.0f);
    if (Keyboard::instance().keyWentDown(VK_ESCAPE) ||
        Mouse::instance().buttonWentDown(Mouse::LeftButton)) {
      quit(useProgramNames() + (model(0, 0) > 1.0f ? 1 : 0));
    }
  }
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifndef _WIN32
  // Xlib's own names stay usable beside the framework's.
  const Status status = 0;
  const Bool none = None == 0 ? True : False;
  if (status != 0 || !none) return 2;
#endif
  Coexist scene;
  return scene.run();
}
