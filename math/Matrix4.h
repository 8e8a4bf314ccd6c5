/// @file
/// Matrix4 and the transforms a scene builds each frame.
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

/// Sixteen single-precision floats in row-major order: element [i][j] (row i, column j) is
/// `m[4 * i + j]`. Used with row vectors (see the file's description).
///
/// A Matrix4 made without values holds unspecified elements; every function that gives one
/// writes all sixteen.
struct Matrix4 {
  float m[16];  ///< the elements, row by row

  /// Element [row][column].
  float& operator()(int row, int column) { return m[4 * row + column]; }
  /// Element [row][column].
  float operator()(int row, int column) const { return m[4 * row + column]; }
};

/// The identity.
Matrix4 identity4();
/// The product a * b: the transform a applies first, then b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
/// a becomes a * b; correct when b is a itself.
Matrix4& operator*=(Matrix4& a, const Matrix4& b);

/// A rotation by angleDegrees about axis, counter-clockwise seen from the axis's tip
/// (right-handed: about (0, 0, 1) by 90 degrees +x goes to +y). The axis is used as given: pass
/// a unit vector.
Matrix4 rotate(const Vector3& axis, float angleDegrees);
/// rotate(axis, angleDegrees), written into out.
void rotate(Matrix4& out, const Vector3& axis, float angleDegrees);

/// A view from eye towards target, with up as the rough up direction, written into out. The
/// camera looks down its own -z axis, +y up, +x to the right. Eye equal to target, or up along
/// the view direction, is not guarded against.
void lookAt(Matrix4& out, const Vector3& eye, const Vector3& target, const Vector3& up);
/// lookAt(out, eye, target, up), returned.
Matrix4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

/// A perspective projection into OpenGL's clip space (depth -1 at znear, 1 at zfar; the camera
/// looks down -z), written into out. fovx is given in degrees and aspect is the viewport's
/// width / height. As built, [0][0] = aspect / tan(fovx / 2) and [1][1] = aspect * [0][0]: fovx
/// is the horizontal field of view only when aspect is 1 (a wider viewport sees less than fovx
/// across), and the two scales always keep the image unstretched. For fovx 90 and aspect 4/3,
/// [0][0] is 4/3 and [1][1] is 16/9. znear equal to zfar, or a zero aspect, is not guarded
/// against.
void perspective(Matrix4& out, float fovx, float aspect, float znear, float zfar);
/// perspective(out, fovx, aspect, znear, zfar), returned.
Matrix4 perspective(float fovx, float aspect, float znear, float zfar);

/// The upper-left 3 x 3 of m: [i][j] = m[i][j] for i, j in 0..2.
Matrix3 upperLeft3x3(const Matrix4& m);
/// The matrix that transforms normals under model * view, transpose(inverse(upper-left 3 x 3 of
/// model * view)), written into out (the identity when that 3 x 3 is singular).
/// @return out
const Matrix3& normalMatrix(Matrix3& out, const Matrix4& model, const Matrix4& view);
/// normalMatrix(out, model, view), returned.
Matrix3 normalMatrix(const Matrix4& model, const Matrix4& view);
