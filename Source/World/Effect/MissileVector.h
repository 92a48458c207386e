#pragma once
// The small vector arithmetic of the weapon fire driver's paths: 3-component operations on
// 4-float points, the missile's frame, and turning a point about a line. Portable.
#include <cmath>

constexpr float MISSILE_PI = 3.14159265f;
constexpr float TWO_PI = 2.0f * MISSILE_PI;
constexpr float DEGREE = MISSILE_PI / 180.0f;

inline void Copy4(float* out, const float* a)
{
	for (int i = 0; i < 4; ++i)
		out[i] = a[i];
}
inline void Sub3(float* out, const float* a, const float* b)
{
	for (int i = 0; i < 3; ++i)
		out[i] = a[i] - b[i];
}
inline void Add3(float* out, const float* a)
{
	for (int i = 0; i < 3; ++i)
		out[i] += a[i];
}
inline void AddScaled3(float* out, const float* a, float k)
{
	for (int i = 0; i < 3; ++i)
		out[i] += a[i] * k;
}
inline void Scale3(float* out, float k)
{
	for (int i = 0; i < 3; ++i)
		out[i] *= k;
}
inline float Dot3(const float* a, const float* b)
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float Length3(const float* a)
{
	return std::sqrt(Dot3(a, a));
}
inline void Cross3(float* out, const float* a, const float* b)
{
	const float x = a[1] * b[2] - a[2] * b[1];
	const float y = a[2] * b[0] - a[0] * b[2];
	const float z = a[0] * b[1] - a[1] * b[0];
	out[0] = x;
	out[1] = y;
	out[2] = z;
}
inline float Fraction(float x)
{
	return x - std::floor(x);
}

// side = normalise((0, 1, 0) x forward), up' = normalise(forward x side), w 0. A vertical or
// zero forward has no side of its own: the world x axis stands in, so nothing divides by 0.
void MissileFrame(const float* forward, float* side, float* upPrime);
// Turns point about the line through origin along the unit axis by angle radians.
void RotateAboutLine(float* point, const float* origin, const float* axis, float angle);
