// The motion kinds of the weapon fire driver's missiles: where a missile stands at a share
// of its flight and which way it points.
#include <algorithm>
#include <cmath>

#include "World/Effect/MissileMover.h"
#include "World/Effect/MissileVector.h"
#include "World/Model/AttackDescription.h"
#include "World/Terrain/G3DField.h"

namespace {

constexpr float ARC_HEIGHT_LIMIT = 3.0f;  // the highest arc of motion kind 2
// Both fan legs meet here: at 0.1 the straight leg has gone 2 x 0.1 = 0.2 of the path, which is
// where the curved leg begins.
constexpr float FAN_STRAIGHT = 0.1f;      // the fan flies straight out for this share
// The product (e - 0.1)(1 - e) peaks at e = 0.55 with 0.45 x 0.45 = 81/400, so this factor brings
// the peak to 1.
constexpr float FAN_BOW = 400.0f / 81.0f;  // makes the bow p1 high at the middle of its curve

void Normalise3OrKeep(float* v)
{
	const float length = Length3(v);
	if (length > 0.0f)
		Scale3(v, 1.0f / length);
}

}  // namespace

void MissileFrame(const float* forward, float* side, float* upPrime)
{
	const float worldUp[3] = {0, 1, 0};
	Cross3(side, worldUp, forward);
	if (Length3(side) <= 1e-6f) {
		side[0] = 1.0f;
		side[1] = 0.0f;
		side[2] = 0.0f;
	}
	Normalise3OrKeep(side);
	Cross3(upPrime, forward, side);
	// The side is a unit vector by now, so only a zero or tiny forward gets here.
	if (Length3(upPrime) <= 1e-6f) {
		upPrime[0] = 0.0f;
		upPrime[1] = 1.0f;
		upPrime[2] = 0.0f;
	}
	Normalise3OrKeep(upPrime);
	side[3] = 0.0f;
	upPrime[3] = 0.0f;
}

void RotateAboutLine(float* point, const float* origin, const float* axis, float angle)
{
	// Rodrigues' rotation of the offset from the line's origin.
	float v[3];
	// The offset is taken before the loop overwrites point. The axis must have length 1, or the
	// result is scaled as well as turned.
	Sub3(v, point, origin);
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	float k[3];
	Cross3(k, axis, v);
	const float along = Dot3(axis, v) * (1.0f - c);
	for (int i = 0; i < 3; ++i)
		point[i] = origin[i] + v[i] * c + k[i] * s + axis[i] * along;
}

// Expects e from 0 to 1. The tangent is a direction whose length varies by kind; kinds that do not
// set it keep d.
void G3DEMissileMover::MissilePath(std::uint32_t i, float e, const float* d, float* position, float* tangent) const
{
	const float* si = startPoints[i].v;
	const float p1 = type->moveParam1;
	const float lambda = Length3(d);
	Copy4(tangent, d);
	tangent[3] = 0.0f;
	Copy4(position, si);
	switch (moveKind) {
	// The square makes the missile speed up: a quarter of the way at half time. Adding the shared
	// d keeps the missiles' spacing up to the impact.
	case 0: AddScaled3(position, d, e * e); break;
	case 1: {
		// Measured from the missile's own start, so all missiles converge on end.
		float toEnd[4];
		Sub3(toEnd, end, si);
		AddScaled3(position, toEnd, e * e);
		break;
	}
	case 2: {
		const float h = std::min(ARC_HEIGHT_LIMIT, pathLength * p1 / 15.0f);
		AddScaled3(position, d, e);
		// The parabola adds 0 at both ends and h at e = 0.5; the tangent's extra term is its
		// derivative.
		const float m = e - 0.5f;
		position[1] += h * (1.0f - 4.0f * m * m);
		tangent[1] = d[1] + h * (4.0f - 8.0f * e);
		break;
	}
	case 3: {
		AddScaled3(position, d, e * e);
		float ground[4];
		TerrainField.GetHeight(ground, position, 0);
		position[1] = ground[1] + p1;
		break;
	}
	case 6: {
		float forward[4] = {0, 0, 1, 0};
		if (lambda > 0.0f) {
			Copy4(forward, d);
			Scale3(forward, 1.0f / lambda);
		}
		float side[4];
		float upPrime[4];
		MissileFrame(forward, side, upPrime);
		const float n = static_cast<float>(MissileCount());
		// Spreads the missiles over a half circle without using its ends: three get 45, 90 and 135
		// degrees, a single one 90.
		const float alpha = static_cast<float>(i + 1) * MISSILE_PI / (n + 1.0f);
		float bow[3];
		for (int c = 0; c < 3; ++c)
			bow[c] = side[c] * std::cos(alpha) - upPrime[c] * std::sin(alpha);
		float y = 0.0f;
		float z = 2.0f * lambda * e;
		float localY = 0.0f;
		float localZ = 1.0f;
		if (e > FAN_STRAIGHT) {
			y = p1 * FAN_BOW * (e - FAN_STRAIGHT) * (1.0f - e);
			z = lambda * (0.2f + 0.8f * (e - FAN_STRAIGHT) / 0.9f);
			localY = p1 * FAN_BOW * (1.1f - 2.0f * e);
			localZ = 0.8f * lambda / 0.9f;
		}
		AddScaled3(position, bow, y);
		AddScaled3(position, forward, z);
		for (int c = 0; c < 3; ++c)
			tangent[c] = bow[c] * localY + forward[c] * localZ;
		break;
	}
	case 7: {
		const float* c1 = controlPoints[2 * i].v;
		const float* c2 = controlPoints[2 * i + 1].v;
		const float f = 1.0f - e;
		// A cubic Bezier curve from the missile's start to end, and its derivative as tangent. As
		// end is read on each call, a moving target bends the curve.
		for (int c = 0; c < 3; ++c) {
			position[c] = f * f * f * si[c] + 3.0f * f * f * e * c1[c] + 3.0f * f * e * e * c2[c] + e * e * e * end[c];
			tangent[c] = -3.0f * f * f * si[c] + 3.0f * f * (1.0f - 3.0f * e) * c1[c] +
				3.0f * e * (2.0f - 3.0f * e) * c2[c] + 3.0f * e * e * end[c];
		}
		break;
	}
	case 8: {
		// The initial climb rate. The height still ends at d[1], since t cancels at e = 1; with t
		// = 10 and d[1] = 0 it is 2.5 at half time.
		const float t = p1 * lambda;
		position[0] += d[0] * e;
		position[2] += d[2] * e;
		position[1] += t * e + (d[1] - t) * e * e;
		tangent[1] = t + 2.0f * (d[1] - t) * e;
		break;
	}
	default:
		// Kinds 4 and 5 have no motion of their own: their missiles rest where they started.
		break;
	}
}
