// The frame's step of every traversal: its matrix onto the model-view, billboards turned
// toward the camera.
#include <cmath>

#include "Render/Scene/G3DFrame.h"
#include "World/View/CameraView.h"
#include "World/View/TransformState.h"

namespace {

struct Vec3 {
	float x, y, z;
};

Vec3 Cross(const Vec3& a, const Vec3& b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero rather than becoming NaN: a degenerate basis draws a collapsed
// quad, never garbage.
Vec3 Normalised(const Vec3& v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	if (!(length > 0.0f))
		return {0, 0, 0};
	return {v.x / length, v.y / length, v.z / length};
}

Vec3 Column(const float m[16], int c) { return {m[c], m[4 + c], m[8 + c]}; }

void SetColumn(float m[16], int c, const Vec3& v)
{
	m[c] = v.x;
	m[4 + c] = v.y;
	m[8 + c] = v.z;
}

}  // namespace

void G3DFrame::ApplyTransform()
{
	float m[16];
	MatrixMultiply(TransformState.modelView, m, matrix);
	const std::uint32_t kind = flags & BILLBOARD_BITS;
	if (kind == BILLBOARD_X || kind == BILLBOARD_Y || kind == BILLBOARD_FULL) {
		// R: the accumulated rotation with its columns normalised.
		float r[16] = {};
		for (int c = 0; c < 3; ++c)
			SetColumn(r, c, Normalised(Column(m, c)));
		r[15] = 1.0f;
		float direction[4];
		CameraGetDirection(direction);
		const Vec3 v{-direction[0], -direction[1], -direction[2]};
		Vec3 x, y;
		if (kind == BILLBOARD_FULL) {
			x = Normalised(Cross({0, 1, 0}, v));
			y = Normalised(Cross(v, x));
		} else if (kind == BILLBOARD_X) {
			x = Column(r, 0);
			y = Normalised(Cross(v, x));
		} else {
			y = Column(r, 1);
			x = Normalised(Cross(y, v));
		}
		float b[16] = {};
		SetColumn(b, 0, x);
		SetColumn(b, 1, y);
		SetColumn(b, 2, v);
		b[15] = 1.0f;
		float inverse[16];
		MatrixInverse(inverse, r);
		float t[16];
		MatrixMultiply(m, t, inverse);
		MatrixMultiply(t, m, b);
	}
	for (int i = 0; i < 16; ++i)
		TransformState.modelView[i] = m[i];
	UpdateCombined();
}
