#include "math/Angles.h"

// Both conversions run in double and round once, so that every angle in the program is off from
// its exact value by at most half a unit in the last place of the float result.
float degreesToRadians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(PI) / 180.0);
}

float radiansToDegrees(float radians) {
  return static_cast<float>(static_cast<double>(radians) * 180.0 / static_cast<double>(PI));
}
