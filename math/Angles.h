/// @file
/// @brief PI and the degree/radian conversions.
///
/// Angles are in degrees at every interface of the framework (rotate(), perspective()); convert
/// with these where a shader wants radians. A program does not include this file itself:
/// `#include <orlumen/orlumen.h>` brings it.
///
/// Every function here is a pure function of its arguments: it may be called any time, on any
/// thread.
#pragma once

/// @brief 3.1415925: one unit in the last place below the float nearest to pi (bits
/// 0x40490FDA).
///
/// Every conversion, rotation and field of view uses this value.
/// @since 0.1.0
constexpr float PI = 3.1415925f;
/// @brief 1e-6: below this absolute determinant inverse() takes a Matrix3 for singular.
/// @since 0.1.0
constexpr float EPSILON = 1e-6f;

/// @brief Degrees to radians: degrees * PI / 180, computed in double precision and rounded to
/// float.
/// @param degrees the angle in degrees
/// @return the angle in radians
/// @since 0.1.0
float degreesToRadians(float degrees);
/// @brief Radians to degrees: radians * 180 / PI, computed in double precision and rounded to
/// float.
/// @param radians the angle in radians
/// @return the angle in degrees
/// @since 0.1.0
float radiansToDegrees(float radians);
