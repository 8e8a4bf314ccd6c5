/// @file
/// Vector3 and its operations.
#pragma once

/// Three single-precision floats, contiguous in the order x, y, z: a plain value. Nothing keeps
/// it normalised.
struct Vector3 {
  float x;  ///< the x component
  float y;  ///< the y component
  float z;  ///< the z component
};

/// a - b, component by component.
Vector3 operator-(const Vector3& a, const Vector3& b);
/// The cross product a x b (right-handed: cross(x axis, y axis) is the z axis).
Vector3 cross(const Vector3& a, const Vector3& b);
/// The dot product a . b.
float dot(const Vector3& a, const Vector3& b);
/// v times the reciprocal of its length. A zero vector is not guarded against (the result is
/// not a number).
Vector3 normalize(const Vector3& v);
