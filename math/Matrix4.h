// Matrix4: sixteen floats, row-major, used with row vectors: a translation lies in row 3 and in
// A * B the transform A applies first. Handed to OpenGL unchanged with transpose GL_FALSE.
#pragma once

#include "math/Matrix3.h"
#include "math/Vector3.h"

struct Matrix4 {
  float m[16];

  float& operator()(int row, int column) { return m[4 * row + column]; }
  float operator()(int row, int column) const { return m[4 * row + column]; }
};

Matrix4 identity4();
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// a becomes a * b; correct when b is a itself.
Matrix4& operator*=(Matrix4& a, const Matrix4& b);

// Rotation about axis (used as given, not normalised) by angle degrees, counter-clockwise seen
// from the axis tip.
Matrix4 rotate(const Vector3& axis, float angleDegrees);
void rotate(Matrix4& out, const Vector3& axis, float angleDegrees);

void lookAt(Matrix4& out, const Vector3& eye, const Vector3& target, const Vector3& up);
Matrix4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

// fovx: horizontal field of view in degrees; aspect: width / height.
void perspective(Matrix4& out, float fovx, float aspect, float znear, float zfar);
Matrix4 perspective(float fovx, float aspect, float znear, float zfar);

Matrix3 upperLeft3x3(const Matrix4& m);
// transpose(inverse(upper-left 3x3 of model * view)), written into out; returns out.
const Matrix3& normalMatrix(Matrix3& out, const Matrix4& model, const Matrix4& view);
Matrix3 normalMatrix(const Matrix4& model, const Matrix4& view);
