/// @file
/// Matrix3 and its operations.
#pragma once

/// Nine single-precision floats in row-major order: element [i][j] (row i, column j) is
/// `m[3 * i + j]`. Used with row vectors, like Matrix4. Handed to OpenGL unchanged:
/// `glUniformMatrix3fv(location, 1, GL_FALSE, n.m)`.
///
/// A Matrix3 made without values holds unspecified elements; every function that gives one
/// writes all nine.
struct Matrix3 {
  float m[9];  ///< the elements, row by row

  /// Element [row][column].
  float& operator()(int row, int column) { return m[3 * row + column]; }
  /// Element [row][column].
  float operator()(int row, int column) const { return m[3 * row + column]; }
};

/// The identity.
Matrix3 identity3();
/// The inverse, or the identity when |det| < #EPSILON (a determinant of exactly EPSILON is
/// inverted).
Matrix3 inverse(const Matrix3& m);
/// The transpose: [i][j] of the result is [j][i] of m.
Matrix3 transpose(const Matrix3& m);
