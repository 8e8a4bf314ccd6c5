/*
 * Checks vector difference, cross and dot products and normalization against tables of worked
 * values. Small integer inputs allow exact comparison in the first test; normalization rounds, so
 * its table is compared within a few float steps and one case is then pinned exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/Vector3.h"

namespace {

void expectVector(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3, DifferenceCrossAndDot) {
  struct Case {
    const char* name;
    Vector3 a, b, difference, cross;
    float dot;
  };
  const Case cases[] = {
      {"x cross y is z", {1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {0, 0, 1}, 0},
      {"y cross z is x", {0, 1, 0}, {0, 0, 1}, {0, 1, -1}, {1, 0, 0}, 0},
      {"z cross x is y", {0, 0, 1}, {1, 0, 0}, {-1, 0, 1}, {0, 1, 0}, 0},
      {"y cross x is -z", {0, 1, 0}, {1, 0, 0}, {-1, 1, 0}, {0, 0, -1}, 0},
      {"general", {1, 2, 3}, {4, -5, 6}, {-3, 7, -3}, {27, 6, -13}, 12},
      {"parallel", {1, 2, 3}, {2, 4, 6}, {-1, -2, -3}, {0, 0, 0}, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectVector(c.a - c.b, c.difference, 0);
    // Swapping the operands flips the sign, which the x, y pair checks both ways, and parallel
    // vectors give zero. The general case starts with x = 2 * 6 - 3 * (-5) = 27.
    expectVector(cross(c.a, c.b), c.cross, 0);
    EXPECT_EQ(dot(c.a, c.b), c.dot);
  }
}

TEST(Vector3, Normalize) {
  struct Case {
    const char* name;
    Vector3 v, expected;
  };
  const Case cases[] = {
      {"3-4-5", {3, 4, 0}, {0.6f, 0.8f, 0}},
      {"already unit", {0, 0, 1}, {0, 0, 1}},
      {"long", {0, -2, 0}, {0, -1, 0}},
      {"general", {1, 2, 3}, {0.267261242f, 0.534522484f, 0.801783726f}},
      // Scaling by the rounded reciprocal 1/41 lands one unit below 1; dividing would give 1.
      {"reciprocal taken once", {41, 0, 0}, {0.99999994f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 n = normalize(c.v);
    EXPECT_FLOAT_EQ(n.x, c.expected.x);
    EXPECT_FLOAT_EQ(n.y, c.expected.y);
    EXPECT_FLOAT_EQ(n.z, c.expected.z);
  }
  // EXPECT_FLOAT_EQ accepts values up to four float steps apart, so above it would pass 1 as well.
  // This exact comparison with the float just below 1 is what tells multiplying by the reciprocal
  // from dividing.
  EXPECT_EQ(normalize({41, 0, 0}).x, std::nextafter(1.0f, 0.0f));
}

}  // namespace
