/*
 * Builds, inverts and transposes 3 x 3 matrices by value; the inverse is the adjugate over the
 * determinant, with the identity standing in when that determinant is too close to zero to divide
 * by.
 */
#include "math/Matrix3.h"

#include <cmath>

#include "math/Angles.h"

Matrix3 identity3() { return {{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }

Matrix3 inverse(const Matrix3& m) {
  const float m00 = m(0, 0), m01 = m(0, 1), m02 = m(0, 2);
  const float m10 = m(1, 0), m11 = m(1, 1), m12 = m(1, 2);
  const float m20 = m(2, 0), m21 = m(2, 1), m22 = m(2, 2);

  const float det =
      m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
  // A nearly singular matrix (a degenerate model-view) yields the identity rather than huge or
  // non-finite elements.
  if (std::fabs(det - 0.0f) < EPSILON) return identity3();

  const float invDet = 1.0f / det;
  // The adjugate is the cofactor matrix transposed, which is why [0][1] comes from column 0's
  // minor. For diag(2, 4, 5) det is 40 and [0][0] is 20 / 40 = 0.5.
  return {{
      (m11 * m22 - m12 * m21) * invDet,
      (m02 * m21 - m01 * m22) * invDet,
      (m01 * m12 - m02 * m11) * invDet,
      (m12 * m20 - m10 * m22) * invDet,
      (m00 * m22 - m02 * m20) * invDet,
      (m02 * m10 - m00 * m12) * invDet,
      (m10 * m21 - m11 * m20) * invDet,
      (m01 * m20 - m00 * m21) * invDet,
      (m00 * m11 - m01 * m10) * invDet,
  }};
}

Matrix3 transpose(const Matrix3& m) {
  return {{m(0, 0), m(1, 0), m(2, 0), m(0, 1), m(1, 1), m(2, 1), m(0, 2), m(1, 2), m(2, 2)}};
}
