/// @file
/// @brief Vector3 and its operations.
///
/// A program does not include this file itself: `#include <orlumen/orlumen.h>` brings it.
/// Every function here is a pure function of its arguments: it may be called any time, on any
/// thread.
#pragma once

/// @brief Three single-precision floats, contiguous in the order x, y, z: a plain value.
/// @headerfile orlumen.h <orlumen/orlumen.h>
///
/// Nothing keeps it normalised. Made with braces: `Vector3{0.0f, 1.0f, 0.0f}`.
/// @since 0.1.0
struct Vector3 {
  float x;  ///< the x component @since 0.1.0
  float y;  ///< the y component @since 0.1.0
  float z;  ///< the z component @since 0.1.0
};

/// @brief a - b, component by component.
/// @param a the vector subtracted from
/// @param b the vector subtracted
/// @return (a.x - b.x, a.y - b.y, a.z - b.z)
/// @since 0.1.0
Vector3 operator-(const Vector3& a, const Vector3& b);
/// @brief The cross product a x b (right-handed: cross(x axis, y axis) is the z axis).
/// @param a the first factor
/// @param b the second factor
/// @return (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
/// @since 0.1.0
Vector3 cross(const Vector3& a, const Vector3& b);
/// @brief The dot product a . b.
/// @param a the first factor
/// @param b the second factor
/// @return a.x b.x + a.y b.y + a.z b.z
/// @since 0.1.0
float dot(const Vector3& a, const Vector3& b);
/// @brief v times the reciprocal of its length.
/// @param v the vector
/// @return the unit vector along v
/// @failure A zero vector is not guarded against: every component of the result is not a
///   number.
/// @since 0.1.0
Vector3 normalize(const Vector3& v);
