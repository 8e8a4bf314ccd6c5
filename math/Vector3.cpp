/*
 * Each function builds its result from its arguments by value, so `v = normalize(v)` is fine.
 */
#include "math/Vector3.h"

#include <cmath>

Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 normalize(const Vector3& v) {
  // For (3, 0, 4) the squared length is 25 and the length 5, giving about (0.6, 0, 0.8).
  const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
  const float length = std::sqrt(lengthSquared);
  // One division, three multiplications: the components are scaled by the rounded reciprocal.
  const float inverseLength = 1.0f / length;
  return {v.x * inverseLength, v.y * inverseLength, v.z * inverseLength};
}
