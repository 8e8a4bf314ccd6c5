/*
 * Checks 4x4 matrix products, rotations, view and projection matrices, and the 3x3 normal matrix
 * against worked tables and geometric properties. Points are row vectors, so translation sits in
 * the last row and a product applies its left factor first. Results go to the expectMatrix
 * overloads, while transformPoint carries points through rotations and views to show where they
 * land. Functions that write into a caller's matrix are given one full of NaN, so an element they
 * skip shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Matrix4.h"

namespace {

// cos of the float nearest below pi/2: the rotations by 90 degrees keep this residue.
constexpr float kCosA = 7.54979013e-8f;

// A tolerance of 0 demands equality. A NaN in either matrix fails at any tolerance, since no
// comparison with NaN holds; the tests that start from NaN rely on this.
void expectMatrix(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "[" << i << "][" << j << "]";
}

void expectMatrix(const Matrix3& actual, const Matrix3& expected, float tolerance) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "[" << i << "][" << j << "]";
}

// The row vector (p, 1) times m, as the shaders apply it.
Vector3 transformPoint(const Vector3& p, const Matrix4& m) {
  // The fourth component is neither computed nor divided by, so this suits rotations, translations
  // and views, whose last column is (0, 0, 0, 1), but not a perspective matrix.
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
          p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

Matrix4 translation(float x, float y, float z) {
  Matrix4 m = identity4();
  m(3, 0) = x;
  m(3, 1) = y;
  m(3, 2) = z;
  return m;
}

Matrix4 scale(float x, float y, float z) {
  return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}};
}

Matrix4 filledWithNaN() {
  Matrix4 m;
  for (float& f : m.m) f = std::numeric_limits<float>::quiet_NaN();
  return m;
}

// Element (i, j) is 4i + j + 1, so no two are equal and a swapped index shows. kSparse is not
// symmetric, so the order of factors shows too: element (0, 0) is 1 - 3 = -2 for kSequence *
// kSparse, but 1 + 18 = 19 the other way round.
const Matrix4 kSequence = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
const Matrix4 kSparse = {{1, 0, 2, 0, 0, 1, 0, 3, -1, 0, 1, 0, 0, 2, 0, 1}};

TEST(Matrix4, LayoutIsRowMajor) {
  EXPECT_EQ(kSequence(1, 2), 7);
  EXPECT_EQ(kSequence(3, 0), 13);
  static_assert(sizeof(Matrix4) == 16 * sizeof(float), "sixteen contiguous floats");
  expectMatrix(identity4(), scale(1, 1, 1), 0);
}

TEST(Matrix4, Product) {
  expectMatrix(kSequence * kSparse,
               {{-2, 10, 5, 10, -2, 22, 17, 26, -2, 34, 29, 42, -2, 46, 41, 58}}, 0);
  expectMatrix(kSparse * kSequence, {{19, 22, 25, 28, 44, 48, 52, 56, 8, 8, 8, 8, 23, 26, 29, 32}},
               0);
  expectMatrix(kSequence * identity4(), kSequence, 0);
}

TEST(Matrix4, InPlaceProductWithItself) {
  Matrix4 a = kSequence;
  // Both operands are the matrix being written, so the old elements must outlive the first stores.
  // Element (0, 1) is 2 + 12 + 30 + 56 = 100; had 90 already replaced the 1 at (0, 0), it would
  // come to 278.
  Matrix4& result = (a *= a);
  EXPECT_EQ(&result, &a);
  expectMatrix(a, {{90, 100, 110, 120, 202, 228, 254, 280, 314, 356, 398, 440, 426, 484, 542, 600}},
               0);

  Matrix4 b = kSequence;
  b *= kSparse;
  expectMatrix(b, kSequence * kSparse, 0);
}

// With row vectors the left factor applies first.
TEST(Matrix4, LeftFactorAppliesFirst) {
  // The origin moves to (1, 0, 0), then turns to (0, 1, 0). With the factors swapped the rotation
  // would leave the origin in place and the result would be (1, 0, 0).
  const Matrix4 m = translation(1, 0, 0) * rotate({0, 0, 1}, 90);
  const Vector3 p = transformPoint({0, 0, 0}, m);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
  EXPECT_NEAR(p.z, 0, 1e-6f);
}

TEST(Matrix4, Rotate) {
  struct Case {
    const char* name;
    Vector3 axis;
    float angle;
    Matrix4 expected;
  };
  const Case cases[] = {
      {"z by 90", {0, 0, 1}, 90, {{kCosA, 1, 0, 0, -1, kCosA, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
      {"y by 90", {0, 1, 0}, 90, {{kCosA, 0, -1, 0, 0, 1, 0, 0, 1, 0, kCosA, 0, 0, 0, 0, 1}}},
      {"x by -90", {1, 0, 0}, -90, {{1, 0, 0, 0, 0, kCosA, -1, 0, 0, 1, kCosA, 0, 0, 0, 0, 1}}},
      {"by 0", {0, 1, 0}, 0, identity4()},
      {"by 0 about a diagonal", {0.6f, 0.8f, 0}, 0, identity4()},
      {"z by 180", {0, 0, 1}, 180, scale(-1, -1, 1)},
      // The axis is used as given: its length scales the sine terms and, squared, the t terms.
      {"non-unit axis", {0, 0, 2}, 90, {{kCosA, 2, 0, 0, -2, kCosA, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This tolerance is wider than kCosA, so these cases cannot tell the residue from zero;
    // RotateKeepsTheResidueOfPi does that.
    expectMatrix(rotate(c.axis, c.angle), c.expected, 1e-6f);
  }
}

TEST(Matrix4, RotateKeepsTheResidueOfPi) {
  const Matrix4 r = rotate({0, 0, 1}, 90);
  EXPECT_NE(r(0, 0), 0.0f);
  EXPECT_NEAR(r(0, 0), kCosA, 1e-13f);
  // The sine can be compared exactly: it falls short of 1 by about 3e-15, far less than a float
  // can resolve there.
  EXPECT_EQ(r(0, 1), 1.0f);
  EXPECT_EQ(r(1, 0), -1.0f);
  EXPECT_EQ(r(1, 1), r(0, 0));

  // Counter-clockwise seen from the axis tip: +x goes to +y.
  const Vector3 p = transformPoint({1, 0, 0}, r);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
}

// About any unit axis and by any angle the matrix is orthonormal and leaves the axis alone.
TEST(Matrix4, RotateAboutAUnitAxisIsARotation) {
  const Vector3 axis = normalize({1, -2, 3});
  for (float angle : {-270.0f, -45.0f, 10.0f, 33.3f, 90.0f, 179.0f, 720.0f}) {
    SCOPED_TRACE(angle);
    const Matrix4 r = rotate(axis, angle);
    Matrix4 rt = r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) rt(i, j) = r(j, i);
    // The transpose of an orthonormal matrix is its inverse. That alone would also hold for a
    // rotation about a wrong axis, hence the check on the axis below.
    expectMatrix(r * rt, identity4(), 1e-6f);

    const Vector3 p = transformPoint(axis, r);
    EXPECT_NEAR(p.x, axis.x, 1e-6f);
    EXPECT_NEAR(p.y, axis.y, 1e-6f);
    EXPECT_NEAR(p.z, axis.z, 1e-6f);
  }
}

TEST(Matrix4, LookAt) {
  struct Case {
    const char* name;
    Vector3 eye, target, up;
    Matrix4 expected;
  };
  // The columns of the 3x3 part are the camera's right, up and backward axes. In the oblique case
  // backward is (1, 2, 3) / sqrt(14), the third column, and the last row holds minus the distance,
  // -sqrt(14) = -3.741657.
  const Case cases[] = {
      {"scene camera", {0, 0, 4}, {0, 0, 0}, {0, 1, 0}, translation(0, 0, -4)},
      {"oblique",
       {1, 2, 3},
       {0, 0, 0},
       {0, 1, 0},
       {{0.948683f, -0.169031f, 0.267261f, 0,   //
         0, 0.845154f, 0.534522f, 0,            //
         -0.316228f, -0.507093f, 0.801784f, 0,  //
         0, 0, -3.741657f, 1}}},
      {"off-centre target", {2, 0, 4}, {2, 0, 0}, {0, 1, 0}, translation(-2, 0, -4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix4 v = lookAt(c.eye, c.target, c.up);
    expectMatrix(v, c.expected, 1e-6f);

    // The eye lands at the origin and the target straight ahead, down -z.
    const Vector3 eye = transformPoint(c.eye, v);
    const Vector3 target = transformPoint(c.target, v);
    EXPECT_NEAR(eye.x, 0, 1e-6f);
    EXPECT_NEAR(eye.z, 0, 1e-6f);
    EXPECT_NEAR(target.x, 0, 1e-6f);
    EXPECT_NEAR(target.y, 0, 1e-6f);
    EXPECT_LT(target.z, 0);
  }
}

TEST(Matrix4, Perspective) {
  struct Case {
    const char* name;
    float fovx, aspect, znear, zfar;
    float xScale, yScale, zz, zw;
  };
  // The expected xScale is aspect / tan(fovx / 2) and yScale is that times aspect: 4/3 and 16/9 in
  // the first case. There zz = -(20 + 1) / (20 - 1) and zw = -2 * 20 * 1 / (20 - 1), which after
  // the division by w = -z take z = -1 to depth -1 and z = -20 to depth 1.
  const Case cases[] = {
      {"4:3 window", 90, 4.0f / 3.0f, 1, 20, 1.333333f, 1.777778f, -1.105263f, -2.105263f},
      {"square window", 90, 1, 1, 20, 1, 1, -1.105263f, -2.105263f},
      {"16:9 window", 60, 16.0f / 9.0f, 0.5f, 100, 3.079202f, 5.474137f, -1.010050f, -1.005025f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix4 p = perspective(c.fovx, c.aspect, c.znear, c.zfar);
    expectMatrix(p, {{c.xScale, 0, 0, 0, 0, c.yScale, 0, 0, 0, 0, c.zz, -1, 0, 0, c.zw, 0}}, 1e-6f);
    // The two scales keep the window's shape, so nothing is stretched.
    EXPECT_NEAR(p(1, 1) / p(0, 0), c.aspect, 1e-6f);
  }
}

// The forms that write into an existing matrix set every element and agree with the others.
TEST(Matrix4, OverwritingFormsWriteEveryElement) {
  Matrix4 m = filledWithNaN();
  rotate(m, {0, 1, 0}, 30);
  expectMatrix(m, rotate({0, 1, 0}, 30), 0);

  // Refilled before each call, or values left by the previous one could hide an element that was
  // not written.
  m = filledWithNaN();
  lookAt(m, {1, 2, 3}, {0, 0, 0}, {0, 1, 0});
  expectMatrix(m, lookAt({1, 2, 3}, {0, 0, 0}, {0, 1, 0}), 0);

  m = filledWithNaN();
  perspective(m, 90, 4.0f / 3.0f, 1, 20);
  expectMatrix(m, perspective(90, 4.0f / 3.0f, 1, 20), 0);
}

TEST(Matrix4, UpperLeft3x3) {
  expectMatrix(upperLeft3x3(kSequence), {{1, 2, 3, 5, 6, 7, 9, 10, 11}}, 0);
}

TEST(Matrix4, NormalMatrix) {
  struct Case {
    const char* name;
    Matrix4 model, view;
    Matrix3 expected;
  };
  // This view has no rotation, so the cases using it show the model's part alone: scales 2, 4, 1
  // become 1/2, 1/4, 1. The flattened model has determinant 0 and no inverse; the identity is
  // expected for it.
  const Matrix4 view = lookAt({0, 0, 4}, {0, 0, 0}, {0, 1, 0});
  const Matrix4 obliqueView = lookAt({1, 2, 3}, {0, 0, 0}, {0, 1, 0});
  const Matrix4 spin = rotate({0, 1, 0}, 37);
  const Case cases[] = {
      // A pure rotation is its own inverse transpose.
      {"rotation, scene camera", spin, view, upperLeft3x3(spin * view)},
      {"rotation, oblique camera", spin, obliqueView, upperLeft3x3(spin * obliqueView)},
      // The translations of model and view do not reach the 3x3.
      {"scale and translation",
       scale(2, 4, 1) * translation(5, 6, 7),
       view,
       {{0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 1}}},
      {"flattened model", scale(1, 0, 1), view, {{1, 0, 0, 0, 1, 0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix3 stored;
    // NaN shows that the nine elements are written in each case, including the one without an
    // inverse.
    for (float& f : stored.m) f = std::numeric_limits<float>::quiet_NaN();
    const Matrix3& result = normalMatrix(stored, c.model, c.view);
    EXPECT_EQ(&result, &stored);
    expectMatrix(stored, c.expected, 1e-6f);
    expectMatrix(normalMatrix(c.model, c.view), c.expected, 1e-6f);
  }
}

}  // namespace
