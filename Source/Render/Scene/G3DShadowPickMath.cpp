// The plain geometry of the shadow map and of the object pick.
#include "Render/Scene/G3DShadowPickMath.h"

#include <cmath>

#include "Render/Scene/G3DMatrix.h"

namespace {

// Below this extent in pixels the crop would blow one point up to the whole target.
constexpr float MIN_CROP_EXTENT = 1.0f;
constexpr float CROP_FILL = 0.9f;  // the casters fill 90 % of the target, a margin for filtering

void SmoothMinimum(float& m, float c)
{
	if (m > c)
		m = c - SHADOW_HYSTERESIS;
	else if (m < c - SHADOW_HYSTERESIS)
		m = c;
}

void SmoothMaximum(float& m, float c)
{
	if (c > m)
		m = c + SHADOW_HYSTERESIS;
	else if (m > c + SHADOW_HYSTERESIS)
		m = c;
}

float Area(const float r[4]) { return (r[2] - r[0] + 1.0f) * (r[3] - r[1] + 1.0f); }

}  // namespace

void ShadowLightProjection(float out[16])
{
	// (-2, -2, 0, 1) divided by (-20, -20, 1, -200) component by component.
	const float m[16] = {
		0.1f, 0, 0, 0,
		0, 0.1f, 0, 0,
		0, 0, -0.005f, 0.5f,
		0, 0, 0, 1,
	};
	for (int i = 0; i < 16; ++i)
		out[i] = m[i];
}

void ShadowLightView(float out[16], const float eye[3], const float focus[3], const float up[3])
{
	// The forward axis from the eye toward the focus.
	G3DMatrixLookAt(out, eye, focus, up, true);
}

void SmoothShadowBounds(float bounds[4], bool& started, const float casterMax[4], const float casterMin[4])
{
	if (!started) {
		bounds[0] = casterMin[0];
		bounds[1] = casterMin[1];
		bounds[2] = casterMax[0];
		bounds[3] = casterMax[1];
		started = true;
		return;
	}
	SmoothMinimum(bounds[0], casterMin[0]);
	SmoothMinimum(bounds[1], casterMin[1]);
	SmoothMaximum(bounds[2], casterMax[0]);
	SmoothMaximum(bounds[3], casterMax[1]);
}

void ShadowCrop(float out[16], const float bounds[4], float width, float height)
{
	for (int i = 0; i < 16; ++i)
		out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
	const float extentX = bounds[2] - bounds[0];
	const float extentY = bounds[3] - bounds[1];
	// The negated test also keeps NaN bounds out.
	if (extentX >= MIN_CROP_EXTENT && width > 0.0f) {
		const float sx = width / extentX * CROP_FILL;
		out[0] = sx;
		out[3] = -((bounds[2] + bounds[0] - width) / width) * sx;
	}
	if (extentY >= MIN_CROP_EXTENT && height > 0.0f) {
		const float sy = height / extentY * CROP_FILL;
		out[5] = sy;
		out[7] = ((bounds[3] + bounds[1] - height) / height) * sy;
	}
}

bool LimitPickRect(float rect[4], const float* boxesBegin, const float* boxesEnd)
{
	for (const float* box = boxesBegin; box != nullptr && box + 4 <= boxesEnd; box += 4) {
		const bool meets = rect[0] <= box[2] && rect[2] >= box[0] && rect[1] <= box[3] && rect[3] >= box[1];
		if (!meets)
			continue;
		const float pieces[4][4] = {
			{rect[0], rect[1], box[0] - 1.0f, rect[3]},  // left of the box
			{box[2] + 1.0f, rect[1], rect[2], rect[3]},  // right of it
			{rect[0], rect[1], rect[2], box[1] - 1.0f},  // above it
			{rect[0], box[3] + 1.0f, rect[2], rect[3]},  // below it
		};
		const float* best = nullptr;
		for (const auto& piece : pieces) {
			if (piece[2] < piece[0] || piece[3] < piece[1])
				continue;
			if (best == nullptr || Area(piece) > Area(best))
				best = piece;
		}
		if (best == nullptr)
			return false;
		for (int i = 0; i < 4; ++i)
			rect[i] = best[i];
	}
	return true;
}
