#pragma once
// Small helpers used across the renderer and by other subsystems: a random float, a
// case-insensitive comparison and substring search, 2D point-inclusion tests and a triangle wave.
#include <cstdint>

// a + rand() x (b - a) / 32767: from a (rand() 0) to b (rand() 32767), either order.
float RandomFloat(float a, float b);
// The first occurrence of pattern in text, comparing ASCII letters case-insensitively;
// null when either is null or there is none.
const char* FindNoCase(const char* text, const char* pattern);
// True when the two texts are equal, comparing ASCII letters case-insensitively; false when
// either is null.
bool SameNoCase(const char* a, const char* b);
// Points are three floats (x, y, ignored z). True when point is on the inner side (or on
// an edge) of all four edges of the convex quadrilateral c1-c2-c3-c4 given in order.
bool PointInQuad(const float* point, const float* c1, const float* c2, const float* c3, const float* c4);
// True when the three edge tests of triangle a-b-c agree in sign, whichever the winding.
bool PointInTriangleSigned(const float* point, const float* a, const float* b, const float* c);
// A 0-1-0 ramp with a period of 1000 ms, for negative times as well.
float TriangleWave1000(std::int32_t t);
