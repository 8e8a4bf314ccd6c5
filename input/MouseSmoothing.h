// The smoothing steps of Mouse, one at a time, for the framework's own tests. Not installed.
#pragma once

#include "input/Mouse.h"

struct MouseSmoothing {
  static void smoothWithHistory(Mouse& mouse, float dx, float dy) {
    mouse.smoothWithHistory(dx, dy);
  }
  static void averageWithPrevious(Mouse& mouse, float dx, float dy) {
    mouse.averageWithPrevious(dx, dy);
  }
  // The result of the last step.
  static float smoothedX(const Mouse& mouse) { return mouse.m_smoothedX; }
  static float smoothedY(const Mouse& mouse) { return mouse.m_smoothedY; }
};
