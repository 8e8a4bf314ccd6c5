#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/Angles.h"

namespace {

TEST(Angles, PiIsOneUnitBelowTheNearestFloat) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &PI, sizeof bits);
  EXPECT_EQ(bits, 0x40490FDAu);
  EXPECT_EQ(std::nextafter(PI, 4.0f), static_cast<float>(3.14159265358979323846));
  EXPECT_EQ(EPSILON, 1e-6f);
}

// The expected values are the correctly rounded float of the exact product and quotient with
// PI = 3.1415925. Several of them differ from what float arithmetic (or a folded constant
// 180 / PI) would give, which is what the marked cases are there to catch.
TEST(Angles, RadiansToDegrees) {
  struct Case {
    float radians, degrees;
  };
  const Case cases[] = {
      {0.0f, 0.0f},
      {PI, 180.0f},
      {-PI, -180.0f},
      {2.0f * PI, 360.0f},
      {1.0f, 57.295784f},
      {-1.0f, -57.295784f},
      {0.1f, 5.7295785f},            // float arithmetic gives a different result
      {0.016f, 0.91673255f},         // a folded 180 / PI constant gives a different result
      {0.0166667f, 0.954931557f},    // both shortcuts give different results
      {1.0f / 60.0f, 0.954929769f},  // one frame at 60 Hz
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radians);
    EXPECT_EQ(radiansToDegrees(c.radians), c.degrees);
  }
}

TEST(Angles, DegreesToRadians) {
  struct Case {
    float degrees, radians;
  };
  // clang-format off
  const Case cases[] = {
      {0.0f, 0.0f},
      {180.0f, PI},
      {-180.0f, -PI},
      {90.0f, 1.57079625f},
      {45.0f, 0.785398126f},  // a folded PI / 180 constant gives a different result
      {10.0f, 0.17453292f},   // float arithmetic gives a different result
      {3.0f, 0.0523598753f},  // both shortcuts give different results
      {359.0f, 6.26573181f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(degreesToRadians(c.degrees), c.radians);
  }
}

// The scene reads elapsed seconds as radians and halves the step: 0.5 radian per second, one turn
// every 4 * PI seconds.
TEST(Angles, RotationStepAsTheSceneTakesIt) {
  EXPECT_NEAR(radiansToDegrees(1.0f) * 0.5f, 28.647890f, 1e-5f);
  EXPECT_EQ(radiansToDegrees(4.0f * PI) * 0.5f, 360.0f);

  const float elapsed = degreesToRadians(0.6f);
  const float angle = std::fmod(radiansToDegrees(elapsed) * 0.5f + 359.9f, 360.0f);
  EXPECT_NEAR(angle, 0.2f, 1e-4f);
}

}  // namespace
