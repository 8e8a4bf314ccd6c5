/// @file
/// PI and the degree/radian conversions. Angles are in degrees at every interface of the
/// framework (rotate(), perspective()); convert with these where a shader wants radians.
#pragma once

/// 3.1415925: one unit in the last place below the float nearest to pi (bits 0x40490FDA). Every
/// conversion, rotation and field of view uses this value.
constexpr float PI = 3.1415925f;
/// 1e-6: below this absolute determinant inverse() takes a Matrix3 for singular.
constexpr float EPSILON = 1e-6f;

/// degrees * PI / 180, computed in double precision and rounded to float.
float degreesToRadians(float degrees);
/// radians * 180 / PI, computed in double precision and rounded to float.
float radiansToDegrees(float radians);
