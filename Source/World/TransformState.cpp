/*
 * Keeps the shared projection, model-view and their product in step, and holds the matrix helpers
 * around them. SetProjection, MultModelView and PopModelView end in UpdateCombined, so
 * TransformPoints, which reads the product, sees their change at once. Code that writes the
 * model-view itself has to call UpdateCombined before it transforms points. ProjectToViewport
 * works from the caller's matrix instead and takes just the viewport from the renderer.
 */
#include "World/TransformState.h"

#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DMatrix.h"

TransformStateBlock TransformState;

namespace {

// Where a point on the eye plane lands: beyond every clip test, never infinity or NaN.
constexpr float FAR_OUTSIDE = 1.0e30f;

float Divided(float value, float w)
{
	// Only a w of exactly 0 is replaced, and the sign of value is kept: -3 over 0 gives -1.0e30,
	// while 0 over 0 gives the positive bound.
	if (w != 0.0f)
		return value / w;
	return value < 0.0f ? -FAR_OUTSIDE : FAR_OUTSIDE;
}

}  // namespace

void ResetTransforms()
{
	G3DMatrixIdentity(TransformState.projection);
	G3DMatrixIdentity(TransformState.modelView);
	G3DMatrixIdentity(TransformState.combined);
}

void SetProjection(const float m[16])
{
	std::memcpy(TransformState.projection, m, sizeof(TransformState.projection));
	UpdateCombined();
}

void SetOrthoProjection(float left, float right, float bottom, float top, float zNear, float zFar)
{
	float p[16];
	G3DMatrixIdentity(p);
	// Left 0 and right 800 give p[0] = 0.0025 and p[3] = -1, so x = 0 lands on -1 and x = 800 on
	// 1.
	if (right != left) {
		p[0] = 2.0f / (right - left);
		p[3] = -(right + left) / (right - left);
	}
	if (top != bottom) {
		p[5] = 2.0f / (top - bottom);
		p[7] = -(top + bottom) / (top - bottom);
	}
	// Near 0 and far 10 give p[10] = -0.1 and p[11] = 1, so z = 0 has depth 1 and z = 10 depth 0.
	if (zNear != zFar) {
		p[10] = 1.0f / (zNear - zFar);
		p[11] = -zFar / (zNear - zFar);
	}
	std::memcpy(TransformState.projection, p, sizeof(p));
	G3DMatrixIdentity(TransformState.modelView);
	std::memcpy(TransformState.combined, p, sizeof(p));
}

void MultModelView(const float m[16])
{
	MatrixMultiply(TransformState.modelView, TransformState.modelView, m);
	UpdateCombined();
}

void UpdateCombined()
{
	MatrixMultiplyAffine(TransformState.combined, TransformState.projection, TransformState.modelView);
}

void PushModelView()
{
	TransformStateBlock& s = TransformState;
	if (s.stackDepth >= 0 && s.stackDepth < TransformStateBlock::STACK_CAPACITY)
		std::memcpy(s.modelViewStack[s.stackDepth], s.modelView, sizeof(s.modelView));
	++s.stackDepth;
}

void PopModelView()
{
	TransformStateBlock& s = TransformState;
	if (s.stackDepth <= 0)
		return;
	// A push fills its slot and then counts up, so the pop counts down before it reads. With the
	// depth at 100, the first pop reaches 99 and copies nothing; the next reaches 98 and restores
	// that slot.
	--s.stackDepth;
	if (s.stackDepth < TransformStateBlock::STACK_CAPACITY)
		std::memcpy(s.modelView, s.modelViewStack[s.stackDepth], sizeof(s.modelView));
	UpdateCombined();
}

void RestoreProjection()
{
	// The saved projection starts as all zeros, so it must be filled before this call.
	std::memcpy(TransformState.projection, TransformState.savedProjection, sizeof(TransformState.projection));
	MatrixMultiply(TransformState.projection, TransformState.combined, TransformState.modelView);
}

// Here out is the middle argument, but in MatrixMultiplyAffine it is the first; non-const arrays
// passed in the wrong order still compile.
float* MatrixMultiply(const float a[16], float out[16], const float b[16])
{
	G3DMatrixMultiply(out, a, b);
	return out;
}

float* MatrixMultiplyAffine(float out[16], const float a[16], const float b[16])
{
	float r[16];
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) {
			float sum = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j];
			// b's bottom row is not read: its assumed 1 brings in a's fourth column here. Without
			// rotation or scale, x translations of 5 in a and 2 in b give 7.
			if (j == 3)
				sum += a[i * 4 + 3];
			r[i * 4 + j] = sum;
		}
	}
	std::memcpy(out, r, sizeof(r));
	return out;
}

void MatrixTranspose(const float in[16], float out[16])
{
	float r[16];
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			r[j * 4 + i] = in[i * 4 + j];
	std::memcpy(out, r, sizeof(r));
}

void MatrixFromRows(float out[16], const float r0[4], const float r1[4], const float r2[4], const float r3[4])
{
	// The rows are copied straight into out, so none of them may lie inside it.
	const float* rows[4] = {r0, r1, r2, r3};
	for (int i = 0; i < 4; ++i)
		std::memcpy(out + i * 4, rows[i], 4 * sizeof(float));
}

void MatrixInverse(float out[16], const float in[16])
{
	G3DMatrixInverse(out, in);
}

void Vector4Transform(const float matrix[16], float out[4], const float v[4])
{
	float r[4];
	for (int i = 0; i < 4; ++i)
		r[i] = matrix[i * 4] * v[0] + matrix[i * 4 + 1] * v[1] + matrix[i * 4 + 2] * v[2] + matrix[i * 4 + 3] * v[3];
	std::memcpy(out, r, sizeof(r));
}

void TransformPoints(unsigned count, const float* points, float* out)
{
	const float* m = TransformState.combined;
	for (unsigned n = 0; n < count; ++n) {
		const float* p = points + n * 3;
		const float v[4] = {p[0], p[1], p[2], 1.0f};
		float r[4];
		Vector4Transform(m, r, v);
		// Points advance by three floats and results by four, so out must not be the points array:
		// the first result would overwrite the second point's x.
		float* o = out + n * 4;
		o[0] = Divided(r[0], r[3]);
		o[1] = Divided(r[1], r[3]);
		o[2] = Divided(r[2], r[3]);
		o[3] = 1.0f;
	}
}

void ProjectToViewport(const float matrix[16], float* out, const float* points, unsigned count)
{
	float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
	if (const G3D* renderer = RendererInstance) {
		x = static_cast<float>(renderer->viewportRect.x);
		y = static_cast<float>(renderer->viewportRect.y);
		halfWidth = renderer->halfViewport[0];
		halfHeight = renderer->halfViewport[1];
	}
	for (unsigned n = 0; n < count; ++n) {
		float p[4];
		Vector4Transform(matrix, p, points + n * 4);
		float* o = out + n * 4;
		// Maps -1 to 1 onto the viewport, with y turned over because screen y grows downwards. At
		// origin 0 with half sizes 400 and 300, (0.5, 0.5) becomes (600, 150).
		o[0] = x + halfWidth * (1.0f + Divided(p[0], p[3]));
		o[1] = y + halfHeight * (1.0f - Divided(p[1], p[3]));
		o[2] = 0.0f;
		o[3] = 0.0f;
	}
}
