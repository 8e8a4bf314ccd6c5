// PI and the degree/radian conversions every angle of the system goes through.
#pragma once

// One unit in the last place below the float nearest to pi (bits 0x40490FDA).
constexpr float PI = 3.1415925f;
// The singularity threshold of the Matrix3 inverse.
constexpr float EPSILON = 1e-6f;

float degreesToRadians(float degrees);
float radiansToDegrees(float radians);
