#pragma once
// The one step of a turn that bases and monsters take toward where they face next: a
// direction turned by an angle in the plane it shares with the aim. Portable.
#include <cmath>

// from turned toward to by the angle rate (radians) in their plane; to itself when it is
// closer than rate or either has no length. cosine is the cosine of the angle between them;
// exactly opposite directions turn about the vertical.
inline void TurnToward(const float* from, const float* to, float rate, float cosine, float* out)
{
	const auto length = [](const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
	const float fromLength = length(from);
	const float toLength = length(to);
	const float between = std::acos(cosine < -1 ? -1.0f : (cosine > 1 ? 1.0f : cosine));
	if (fromLength == 0 || toLength == 0 || rate >= between) {
		for (int i = 0; i < 3; ++i)
			out[i] = to[i];
		return;
	}
	float toward[3];
	for (int i = 0; i < 3; ++i)
		toward[i] = to[i] / toLength - cosine * from[i] / fromLength;
	const float towardLength = length(toward);
	if (towardLength == 0) {
		toward[0] = from[2] / fromLength;
		toward[1] = 0;
		toward[2] = -from[0] / fromLength;
	} else {
		for (float& t : toward)
			t /= towardLength;
	}
	for (int i = 0; i < 3; ++i)
		out[i] = from[i] / fromLength * std::cos(rate) + toward[i] * std::sin(rate);
}
