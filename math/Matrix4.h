/// @file
/// @brief Matrix4 and the transforms a scene builds each frame.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
/// Every function here is a pure function of its arguments (or writes only into its `out`
/// argument): it may be called any time, on any thread, and allocates nothing.
///
/// The convention: matrices are row-major and used with row vectors. A point (x, y, z) is
/// transformed as the row (x, y, z, 1) times the matrix, so a translation lies in row 3 and in a
/// product `a * b` the transform a applies first, then b (a model-view matrix is model * view).
/// Hand a matrix to OpenGL unchanged, with transpose `GL_FALSE`:
///
/// @code
/// const Matrix4 modelView = rotate(Vector3{0, 1, 0}, angleDegrees) * view;
/// glUniformMatrix4fv(location, 1, GL_FALSE, modelView.m);
/// @endcode
///
/// OpenGL reads the 16 floats as a column-major matrix, which is the column-vector form of the
/// same transform: the shader writes `projection * modelView * vec4(position, 1)`.
#pragma once

#include "Matrix3.h"
#include "Vector3.h"

/// @brief Sixteen single-precision floats in row-major order: element [i][j] (row i, column j)
/// is `m[4 * i + j]`.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// Used with row vectors (see the file's description).
///
/// A Matrix4 made without values holds unspecified elements; every function that gives one
/// writes all sixteen.
/// @since 0.1.0
struct Matrix4 {
  float m[16];  ///< the elements, row by row @since 0.1.0

  /// @brief Element [row][column], to write.
  /// @param row the row, 0 to 3
  /// @param column the column, 0 to 3
  /// @return `m[4 * row + column]`; a row or column outside 0 to 3 is not checked
  /// @since 0.1.0
  float& operator()(int row, int column) { return m[4 * row + column]; }
  /// @brief Element [row][column], to read.
  /// @param row the row, 0 to 3
  /// @param column the column, 0 to 3
  /// @return `m[4 * row + column]`; a row or column outside 0 to 3 is not checked
  /// @since 0.1.0
  float operator()(int row, int column) const { return m[4 * row + column]; }
};

/// @brief The identity.
/// @return the 4 x 4 identity matrix
/// @since 0.1.0
Matrix4 identity4();
/// @brief The product a * b: the transform a applies first, then b.
/// @param a the transform applied first
/// @param b the transform applied after it
/// @return a * b
/// @since 0.1.0
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
/// @brief a becomes a * b; correct when b is a itself.
/// @param a the transform applied first; replaced by the product
/// @param b the transform applied after it
/// @return a
/// @since 0.1.0
Matrix4& operator*=(Matrix4& a, const Matrix4& b);

/// @brief A rotation by angleDegrees about axis, counter-clockwise seen from the axis's tip
/// (right-handed: about (0, 0, 1) by 90 degrees +x goes to +y).
/// @param axis the axis, used as given: pass a unit vector (a longer one scales as well)
/// @param angleDegrees the angle in degrees
/// @return the rotation
/// @since 0.1.0
Matrix4 rotate(const Vector3& axis, float angleDegrees);
/// @brief rotate(axis, angleDegrees), written into out.
/// @param out the matrix written, all sixteen elements
/// @param axis the axis, used as given: pass a unit vector
/// @param angleDegrees the angle in degrees
/// @since 0.1.0
void rotate(Matrix4& out, const Vector3& axis, float angleDegrees);

/// @brief A view from eye towards target, with up as the rough up direction, written into out.
///
/// The camera looks down its own -z axis, +y up, +x to the right.
/// @param out the matrix written, all sixteen elements
/// @param eye where the camera is
/// @param target the point it looks at
/// @param up the rough up direction; need not be a unit vector, nor at right angles to the
///   view direction
/// @failure Eye equal to target, or up along the view direction, is not guarded against: the
///   elements are then not numbers.
/// @since 0.1.0
void lookAt(Matrix4& out, const Vector3& eye, const Vector3& target, const Vector3& up);
/// @brief lookAt(out, eye, target, up), returned.
/// @param eye where the camera is
/// @param target the point it looks at
/// @param up the rough up direction
/// @return the view matrix
/// @failure As the form that writes into out.
/// @since 0.1.0
Matrix4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

/// @brief A perspective projection into OpenGL's clip space (depth -1 at znear, 1 at zfar; the
/// camera looks down -z), written into out.
///
/// As built, [0][0] = aspect / tan(fovx / 2) and [1][1] = aspect * [0][0]: fovx is the
/// horizontal field of view only when aspect is 1 (a wider viewport sees less than fovx
/// across), and the two scales always keep the image unstretched. For fovx 90 and aspect 4/3,
/// [0][0] is 4/3 and [1][1] is 16/9.
/// @param out the matrix written, all sixteen elements
/// @param fovx the field of view in degrees (see above)
/// @param aspect the viewport's width / height
/// @param znear the distance to the near plane, greater than 0
/// @param zfar the distance to the far plane, greater than znear
/// @failure znear equal to zfar, or a zero aspect, is not guarded against: the matrix is then
///   no projection (infinite, zero or not-a-number elements).
/// @since 0.1.0
void perspective(Matrix4& out, float fovx, float aspect, float znear, float zfar);
/// @brief perspective(out, fovx, aspect, znear, zfar), returned.
/// @param fovx the field of view in degrees
/// @param aspect the viewport's width / height
/// @param znear the distance to the near plane, greater than 0
/// @param zfar the distance to the far plane, greater than znear
/// @return the projection matrix
/// @failure As the form that writes into out.
/// @since 0.1.0
Matrix4 perspective(float fovx, float aspect, float znear, float zfar);

/// @brief The upper-left 3 x 3 of m: [i][j] = m[i][j] for i, j in 0..2.
/// @param m the matrix
/// @return its upper-left 3 x 3
/// @since 0.1.0
Matrix3 upperLeft3x3(const Matrix4& m);
/// @brief The matrix that transforms normals under model * view, transpose(inverse(upper-left
/// 3 x 3 of model * view)), written into out.
/// @param out the matrix written, all nine elements
/// @param model the model transform
/// @param view the view transform
/// @return out
/// @failure The identity when that 3 x 3 is singular (|det| < #EPSILON).
/// @since 0.1.0
const Matrix3& normalMatrix(Matrix3& out, const Matrix4& model, const Matrix4& view);
/// @brief normalMatrix(out, model, view), returned.
/// @param model the model transform
/// @param view the view transform
/// @return the normal matrix
/// @failure The identity when the upper-left 3 x 3 of model * view is singular.
/// @since 0.1.0
Matrix3 normalMatrix(const Matrix4& model, const Matrix4& view);
