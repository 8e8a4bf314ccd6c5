/// @file
/// @brief Matrix3 and its operations.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
/// Every function here is a pure function of its arguments: it may be called any time, on any
/// thread.
#pragma once

/// @brief Nine single-precision floats in row-major order: element [i][j] (row i, column j) is
/// `m[3 * i + j]`.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// Used with row vectors, like Matrix4. Handed to OpenGL unchanged:
/// `glUniformMatrix3fv(location, 1, GL_FALSE, n.m)`.
///
/// A Matrix3 made without values holds unspecified elements; every function that gives one
/// writes all nine.
/// @since 0.1.0
struct Matrix3 {
  float m[9];  ///< the elements, row by row @since 0.1.0

  /// @brief Element [row][column], to write.
  /// @param row the row, 0 to 2
  /// @param column the column, 0 to 2
  /// @return `m[3 * row + column]`; a row or column outside 0 to 2 is not checked
  /// @since 0.1.0
  float& operator()(int row, int column) { return m[3 * row + column]; }
  /// @brief Element [row][column], to read.
  /// @param row the row, 0 to 2
  /// @param column the column, 0 to 2
  /// @return `m[3 * row + column]`; a row or column outside 0 to 2 is not checked
  /// @since 0.1.0
  float operator()(int row, int column) const { return m[3 * row + column]; }
};

/// @brief The identity.
/// @return the 3 x 3 identity matrix
/// @since 0.1.0
Matrix3 identity3();
/// @brief The inverse, or the identity when |det| < #EPSILON.
/// @param m the matrix
/// @return the inverse of m (a determinant of exactly EPSILON is inverted)
/// @failure A singular or nearly singular m (|det| < #EPSILON) gives the identity.
/// @since 0.1.0
Matrix3 inverse(const Matrix3& m);
/// @brief The transpose: [i][j] of the result is [j][i] of m.
/// @param m the matrix
/// @return the transpose of m
/// @since 0.1.0
Matrix3 transpose(const Matrix3& m);
