/*
 * Draws random floats, compares and searches text, tests points against 2D shapes and computes a
 * triangle wave. Both text functions fold letters through Lower, and both point tests go by the
 * sign of EdgeValue. Nothing is stored here, but RandomFloat advances the shared sequence of
 * std::rand.
 */
#include "Render/Device/G3DHelpers.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr long double RAND_SCALE = 1.0L / 32767.0L;

char Lower(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Positive when r lies to the left of the edge p-q (y down: the inner side of a
// clockwise-on-screen polygon), 0 on its line.
float EdgeValue(const float* p, const float* q, const float* r)
{
	return (q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]);
}

}  // namespace

float RandomFloat(float a, float b)
{
	const long double r = static_cast<long double>(std::rand());
	return static_cast<float>(a + r * (static_cast<long double>(b) - a) * RAND_SCALE);
}

bool SameNoCase(const char* a, const char* b)
{
	if (a == nullptr || b == nullptr)
		return false;
	for (;; ++a, ++b) {
		if (Lower(*a) != Lower(*b))
			return false;
		if (*a == '\0')
			return true;
	}
}

const char* FindNoCase(const char* text, const char* pattern)
{
	if (text == nullptr || pattern == nullptr)
		return nullptr;
	for (const char* start = text;; ++start) {
		const char* t = start;
		const char* p = pattern;
		while (*p != '\0' && Lower(*t) == Lower(*p)) {
			++t;
			++p;
		}
		// An empty pattern matches at once and returns text itself.
		if (*p == '\0')
			return start;
		if (*start == '\0')
			return nullptr;
	}
}

bool PointInQuad(const float* point, const float* c1, const float* c2, const float* c3, const float* c4)
{
	return EdgeValue(c1, c2, point) >= 0 && EdgeValue(c2, c3, point) >= 0 && EdgeValue(c3, c4, point) >= 0
		&& EdgeValue(c4, c1, point) >= 0;
}

bool PointInTriangleSigned(const float* point, const float* a, const float* b, const float* c)
{
	const float ab = EdgeValue(a, b, point);
	const float bc = EdgeValue(b, c, point);
	const float ca = EdgeValue(c, a, point);
	// The first edge picks the sign the others must share. Zero counts as positive, so points on
	// an edge are inside for one winding only.
	if (ab >= 0)
		return bc >= 0 && ca >= 0;
	return bc < 0 && ca < 0;
}

float TriangleWave1000(std::int32_t t)
{
	const double cycles = static_cast<double>(t) / 1000.0;
	// floor keeps the fraction positive: -250 gives -0.25 + 1 = 0.75, and so 0.5.
	const double f = cycles - std::floor(cycles);
	return static_cast<float>(f < 0.5 ? 2 * f : 2 - 2 * f);
}
