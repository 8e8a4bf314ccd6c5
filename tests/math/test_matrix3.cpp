/*
 * Checks the 3x3 matrix's row-major storage, identity, transpose and inverse, comparing results
 * element by element with a small float tolerance. The inverse cases centre on its cutoff: a
 * determinant smaller in magnitude than EPSILON yields the identity instead of an inverse.
 */
#include <gtest/gtest.h>

#include "math/Matrix3.h"

namespace {

Matrix3 diag(float a, float b, float c) { return {{a, 0, 0, 0, b, 0, 0, 0, c}}; }

void expectMatrix(const Matrix3& actual, const Matrix3& expected) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ(actual(i, j), expected(i, j)) << "[" << i << "][" << j << "]";
}

TEST(Matrix3, LayoutIsRowMajor) {
  // Element (i, j) sits at index 3 * i + j, so (2, 1) is m[7].
  Matrix3 m = {{0, 1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(m(1, 2), 5);
  EXPECT_EQ(m(2, 0), 6);
  m(2, 1) = 42;
  EXPECT_EQ(m.m[7], 42);
  static_assert(sizeof(Matrix3) == 9 * sizeof(float), "nine contiguous floats");
}

TEST(Matrix3, IdentityAndTranspose) {
  expectMatrix(identity3(), diag(1, 1, 1));
  expectMatrix(transpose({{1, 2, 3, 4, 5, 6, 7, 8, 9}}), {{1, 4, 7, 2, 5, 8, 3, 6, 9}});
}

TEST(Matrix3, Inverse) {
  struct Case {
    const char* name;
    Matrix3 m, expected;
  };
  const Matrix3 identity = diag(1, 1, 1);
  // The determinant of diag(a, 1, 1) is a, so the first entry sets it directly: 1e-6 is still
  // inverted, 9.99e-7 is not. Doubling the first row in the last case halves the first column of
  // the inverse, -24 to -12.
  const Case cases[] = {
      {"small but regular", diag(1e-5f, 1, 1), diag(1e5f, 1, 1)},
      {"det exactly EPSILON", diag(1e-6f, 1, 1), diag(1.0f / 1e-6f, 1, 1)},
      {"det exactly -EPSILON", diag(-1e-6f, 1, 1), diag(-1.0f / 1e-6f, 1, 1)},
      {"det just below EPSILON", diag(9.99e-7f, 1, 1), identity},
      {"small negative det", diag(-5e-7f, 1, 1), identity},
      {"zero", {{0, 0, 0, 0, 0, 0, 0, 0, 0}}, identity},
      {"rank two", {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, identity},
      {"scale", diag(2, 4, -8), diag(0.5f, 0.25f, -0.125f)},
      // det 1, so every adjugate element shows up unscaled.
      {"full", {{1, 2, 3, 0, 1, 4, 5, 6, 0}}, {{-24, 18, 5, 20, -15, -4, -5, 4, 1}}},
      {"full, det 2", {{2, 4, 6, 0, 1, 4, 5, 6, 0}}, {{-12, 18, 5, 10, -15, -4, -2.5f, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectMatrix(inverse(c.m), c.expected);
  }
}

}  // namespace
