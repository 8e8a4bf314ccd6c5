/*
 * Builds rotation, view and projection matrices, multiplies them, and derives the matrix that
 * transforms normals. Angles given in degrees pass through degreesToRadians before they reach the
 * trigonometry helpers. The by-value overloads only wrap the forms that write into out, and
 * normalMatrix chains the product, upperLeft3x3 and Matrix3's inverse and transpose. Nothing is
 * kept between calls.
 */
#include "math/Matrix4.h"

#include <cmath>

#include "math/Angles.h"

namespace {

// The trigonometry runs in double and is rounded once to float, so that the native and the
// Windows builds, whose float libraries differ, produce the same matrices.
float cosine(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float sine(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float tangent(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float arcTangent(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }

}  // namespace

Matrix4 identity4() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  // The product is formed in a copy because operator*= overwrites its left operand.
  Matrix4 c = a;
  c *= b;
  return c;
}

Matrix4& operator*=(Matrix4& a, const Matrix4& b) {
  // b may be a itself: every element is computed from the old values before any is replaced.
  Matrix4 c;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      c(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j) + a(i, 3) * b(3, j);
    }
  }
  a = c;
  return a;
}

void rotate(Matrix4& out, const Vector3& axis, float angleDegrees) {
  const float rad = degreesToRadians(angleDegrees);
  const float cosA = cosine(rad);
  const float sinA = sine(rad);
  // Axis-angle rotation laid out for row vectors: about (0, 0, 1) by 90 degrees, t is about 1 and
  // row 0 comes out near (0, 1, 0, 0).
  const float t = 1.0f - cosA;
  const float x = axis.x, y = axis.y, z = axis.z;

  // clang-format off
  out = {{
      t * x * x + cosA, t * x * y + sinA * z, t * x * z - sinA * y, 0,
      t * x * y - sinA * z, t * y * y + cosA, t * y * z + sinA * x, 0,
      t * x * z + sinA * y, t * y * z - sinA * x, t * z * z + cosA, 0,
      0, 0, 0, 1,
  }};
  // clang-format on
}

Matrix4 rotate(const Vector3& axis, float angleDegrees) {
  Matrix4 m;
  rotate(m, axis, angleDegrees);
  return m;
}

void lookAt(Matrix4& out, const Vector3& eye, const Vector3& target, const Vector3& up) {
  // Points from the target back to the eye, since the camera looks down -z. With eye (0, 0, 5),
  // target at the origin and up (0, 1, 0), x is (1, 0, 0) and row 3 becomes (0, 0, -5, 1).
  const Vector3 z = normalize(eye - target);
  const Vector3 x = normalize(cross(up, z));
  const Vector3 y = normalize(cross(z, x));

  // clang-format off
  out = {{
      x.x, y.x, z.x, 0,
      x.y, y.y, z.y, 0,
      x.z, y.z, z.z, 0,
      -dot(x, eye), -dot(y, eye), -dot(z, eye), 1,
  }};
  // clang-format on
}

Matrix4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  Matrix4 m;
  lookAt(m, eye, target, up);
  return m;
}

void perspective(Matrix4& out, float fovx, float aspect, float znear, float zfar) {
  const float aspectInv = 1.0f / aspect;
  const float e = 1.0f / tangent(degreesToRadians(fovx) * 0.5f);
  // Half of this angle has the tangent aspectInv / e, so xScale equals e * aspect. For fovx 90 and
  // aspect 2, e is 1, fovy about 53.13 degrees, xScale 2 and yScale 4.
  const float fovy = 2.0f * arcTangent(aspectInv / e);
  const float xScale = 1.0f / tangent(fovy * 0.5f);
  const float yScale = xScale / aspectInv;

  // clang-format off
  out = {{
      xScale, 0, 0, 0,
      0, yScale, 0, 0,
      0, 0, (zfar + znear) / (znear - zfar), -1,
      0, 0, 2.0f * zfar * znear / (znear - zfar), 0,
  }};
  // clang-format on
}

Matrix4 perspective(float fovx, float aspect, float znear, float zfar) {
  Matrix4 m;
  perspective(m, fovx, aspect, znear, zfar);
  return m;
}

Matrix3 upperLeft3x3(const Matrix4& m) {
  return {{m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2)}};
}

const Matrix3& normalMatrix(Matrix3& out, const Matrix4& model, const Matrix4& view) {
  out = upperLeft3x3(model * view);
  // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: doubling x
  // halves a normal's x. Lengths may change, so results are not unit vectors in general.
  out = transpose(inverse(out));
  return out;
}

Matrix3 normalMatrix(const Matrix4& model, const Matrix4& view) {
  Matrix3 n;
  normalMatrix(n, model, view);
  return n;
}
