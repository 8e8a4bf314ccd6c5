// Matrix3: nine floats, row-major; element [i][j] is m[3 * i + j].
#pragma once

struct Matrix3 {
  float m[9];

  float& operator()(int row, int column) { return m[3 * row + column]; }
  float operator()(int row, int column) const { return m[3 * row + column]; }
};

Matrix3 identity3();
// The inverse, or the identity when |det| < EPSILON.
Matrix3 inverse(const Matrix3& m);
Matrix3 transpose(const Matrix3& m);
