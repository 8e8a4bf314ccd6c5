// Vector3: three single-precision floats, a plain value.
#pragma once

struct Vector3 {
  float x;
  float y;
  float z;
};

Vector3 operator-(const Vector3& a, const Vector3& b);
Vector3 cross(const Vector3& a, const Vector3& b);
float dot(const Vector3& a, const Vector3& b);
// v times the reciprocal of its length; a zero vector is not guarded against.
Vector3 normalize(const Vector3& v);
