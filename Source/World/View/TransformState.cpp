/*
 * Keeps the current projection, the model-view and their product, and runs points through that
 * product to clip space or screen pixels. Matrices are stored row by row and act on column
 * vectors, so a translation sits in elements 3, 7 and 11, and the right-hand factor of a product
 * reaches the point first. The setters, the model-view multiply and the pop refresh the combined
 * matrix themselves; code that writes the state directly has to call UpdateCombined before it
 * projects. The rest is vector, colour and memory helpers, and the turning preview matrices, which
 * share PreviewSpinAngle.
 */
#include "World/View/TransformState.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Core/Shell/GlobalObjects.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DMatrix.h"

TransformStateBlock TransformState;

namespace {

// Where a point on the eye plane lands: beyond every clip test, never infinity or NaN.
constexpr float FAR_OUTSIDE = 1.0e30f;

float Divided(float value, float w)
{
	// Only an exact zero is caught, and the sign then follows value: -0.5 over 0 gives -1e30,
	// while 0 over 0 gives +1e30.
	if (w != 0.0f)
		return value / w;
	return value < 0.0f ? -FAR_OUTSIDE : FAR_OUTSIDE;
}

struct Viewport {
	float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
};

// The renderer's current viewport; empty without a renderer.
Viewport CurrentViewport()
{
	// Without a renderer the half sizes stay 0, so the screen projections below scale points down
	// onto (0, 0).
	Viewport v;
	if (const G3D* renderer = RendererInstance) {
		v.x = static_cast<float>(renderer->viewportRect.x);
		v.y = static_cast<float>(renderer->viewportRect.y);
		v.halfWidth = renderer->halfViewport[0];
		v.halfHeight = renderer->halfViewport[1];
	}
	return v;
}

void Cross(const float a[3], const float b[3], float out[3])
{
	const float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
	std::memcpy(out, r, sizeof(r));
}

// A vector without length stays as it is rather than turning into NaN.
void Normalise(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

constexpr float PI = 3.14159265f;
constexpr float HALF_PI = 1.57079633f;
constexpr float TWO_PI = 6.28318531f;
// 2 pi in two parts for the range reduction: the first has so few bits that its product
// with any whole number of turns of a float angle is exact, the second carries the rest.
constexpr float TWO_PI_HIGH = 6.28125f;
constexpr float TWO_PI_LOW = 1.9353071795864769e-3f;

// sin and cos of an angle in [-pi/2, pi/2] by their odd and even series (the terms beyond
// these are below single precision on that range).
float SinReduced(float x)
{
	const float x2 = x * x;
	return x * (1.0f + x2 * (-1.6666667e-1f + x2 * (8.3333333e-3f + x2 * (-1.9841270e-4f
		+ x2 * (2.7557319e-6f + x2 * (-2.5052108e-8f + x2 * 1.6059044e-10f))))));
}

float CosReduced(float x)
{
	const float x2 = x * x;
	return 1.0f + x2 * (-0.5f + x2 * (4.1666667e-2f + x2 * (-1.3888889e-3f + x2 * (2.4801587e-5f
		+ x2 * (-2.7557319e-7f + x2 * (2.0876757e-9f - x2 * 1.1470746e-11f))))));
}

constexpr float PREVIEW_TILT = 0.34906585f;     // 20 degrees towards the viewer
constexpr float PREVIEW_TURN_RATE = 0.5235988f;  // 30 degrees a second
constexpr float PREVIEW_FULL_TURN = 6.2831855f;
constexpr float PREVIEW_PUSH_BACK = -0.5f;

// out := Rx(tilt) x Ry(-PreviewSpinAngle) pushed back; scratch := Rx(tilt).
void WritePreviewMatrix(float out[16], float scratch[16])
{
	const float ct = std::cos(PREVIEW_TILT), st = std::sin(PREVIEW_TILT);
	G3DMatrixIdentity(scratch);
	scratch[5] = ct;
	scratch[6] = -st;
	scratch[9] = st;
	scratch[10] = ct;
	float ry[16];
	G3DMatrixIdentity(ry);
	const float cy = std::cos(-PreviewSpinAngle), sy = std::sin(-PreviewSpinAngle);
	ry[0] = cy;
	ry[2] = sy;
	ry[8] = -sy;
	ry[10] = cy;
	// The tilt is the left factor, so a model first turns about its own vertical axis and the
	// tilted result keeps a fixed lean towards the viewer.
	MatrixMultiply(scratch, out, ry);
	// Both factors are pure rotations, so the product has no translation; setting this one element
	// moves the model along z after it has been turned.
	out[2 * 4 + 3] = PREVIEW_PUSH_BACK;
}

}  // namespace

float PreviewSpinAngle = 0.0f;

void ResetTransforms()
{
	// The model-view stack, its depth and savedProjection are left as they are.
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
	// An axis whose two bounds are equal keeps its identity row, which avoids a division by zero.
	// With left 0 and right 800, p[0] is 0.0025 and p[3] is -1, so x 0 lands at -1 and x 800 at 1.
	if (right != left) {
		p[0] = 2.0f / (right - left);
		p[3] = -(right + left) / (right - left);
	}
	if (top != bottom) {
		p[5] = 2.0f / (top - bottom);
		p[7] = -(top + bottom) / (top - bottom);
	}
	if (zNear != zFar) {
		p[10] = 1.0f / (zNear - zFar);
		p[11] = -zFar / (zNear - zFar);
	}
	std::memcpy(TransformState.projection, p, sizeof(p));
	// The model-view is dropped along with the old projection, so the combined matrix is just p
	// and needs no multiply.
	G3DMatrixIdentity(TransformState.modelView);
	std::memcpy(TransformState.combined, p, sizeof(p));
}

void MultModelView(const float m[16])
{
	// m goes on the right: it acts on points before the transforms already gathered in the
	// model-view.
	MatrixMultiply(TransformState.modelView, TransformState.modelView, m);
	UpdateCombined();
}

void UpdateCombined()
{
	// The short multiply requires a model-view whose last row is 0 0 0 1; the projection may have
	// any last row.
	MatrixMultiplyAffine(TransformState.combined, TransformState.projection, TransformState.modelView);
}

void PushModelView()
{
	TransformStateBlock& s = TransformState;
	// The depth counts even past the capacity, where nothing is saved, so that each later pop
	// still pairs with its own push. Saved matrices use slots 1 to STACK_CAPACITY.
	++s.stackDepth;
	if (s.stackDepth >= 1 && s.stackDepth <= TransformStateBlock::STACK_CAPACITY)
		std::memcpy(s.modelViewStack[s.stackDepth], s.modelView, sizeof(s.modelView));
}

void PopModelView()
{
	TransformStateBlock& s = TransformState;
	// A pop without a matching push changes nothing.
	if (s.stackDepth <= 0)
		return;
	if (s.stackDepth <= TransformStateBlock::STACK_CAPACITY)
		std::memcpy(s.modelView, s.modelViewStack[s.stackDepth], sizeof(s.modelView));
	--s.stackDepth;
	UpdateCombined();
}

void RestoreProjection()
{
	std::memcpy(TransformState.projection, TransformState.savedProjection, sizeof(TransformState.projection));
	// A full multiply, which unlike UpdateCombined makes no assumption about the model-view's last
	// row.
	MatrixMultiply(TransformState.projection, TransformState.combined, TransformState.modelView);
}

// The output is the middle argument here, but the first one in MatrixMultiplyAffine.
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
			// b's last row is taken as 0 0 0 1 and never read, so a's fourth column contributes to
			// the last column alone. The local r lets out be the same matrix as a or b.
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
	// The rows are copied one after another without a temporary, so they must not lie inside out.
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
		// Input points are three floats apart and results four, so the arrays must not overlap:
		// the first result would already overwrite the second point's x.
		const float* p = points + n * 3;
		const float v[4] = {p[0], p[1], p[2], 1.0f};
		float r[4];
		Vector4Transform(m, r, v);
		float* o = out + n * 4;
		o[0] = Divided(r[0], r[3]);
		o[1] = Divided(r[1], r[3]);
		o[2] = Divided(r[2], r[3]);
		o[3] = 1.0f;
	}
}

void ProjectToViewport(const float matrix[16], float* out, const float* points, unsigned count)
{
	const Viewport v = CurrentViewport();
	const float x = v.x, y = v.y, halfWidth = v.halfWidth, halfHeight = v.halfHeight;
	for (unsigned n = 0; n < count; ++n) {
		float p[4];
		Vector4Transform(matrix, p, points + n * 4);
		float* o = out + n * 4;
		// The range -1 to 1 is spread over the viewport, with y turned round because screen y
		// grows downwards. With x 0 and halfWidth 400, a divided value of 0.5 gives pixel 600.
		o[0] = x + halfWidth * (1.0f + Divided(p[0], p[3]));
		o[1] = y + halfHeight * (1.0f - Divided(p[1], p[3]));
		o[2] = 0.0f;
		o[3] = 0.0f;
	}
}

void ProjectPointsToScreen(unsigned count, const float* points, void* vertices)
{
	constexpr std::size_t VERTEX_BYTES = 28;  // x, y, z, 1 / w, colour, u, v
	const Viewport v = CurrentViewport();
	const float* c = TransformState.combined;
	auto* bytes = static_cast<unsigned char*>(vertices);
	for (unsigned n = 0; n < count; ++n) {
		const float* p = points + n * 4;
		// Points are four floats apart, but their fourth value is ignored and taken as 1.
		const float in[4] = {p[0], p[1], p[2], 1.0f};
		float r[4];
		Vector4Transform(c, r, in);
		const float out[4] = {
			(Divided(r[0], r[3]) + 1.0f) * v.halfWidth + v.x,
			v.y - (Divided(r[1], r[3]) - 1.0f) * v.halfHeight,
			Divided(r[2], r[3]),
			r[3] != 0.0f ? 1.0f / r[3] : 0.0f,
		};
		// Only the first 16 of each vertex's 28 bytes are written; the colour and texture
		// coordinates stay as the caller set them.
		std::memcpy(bytes + n * VERTEX_BYTES, out, sizeof(out));
	}
}

void ComposeModelMatrix(float out[16], const float position[3], const float direction[3], const float up[3],
	const float scale[3], bool keepUp)
{
	float side[3], z[3], y[3];
	Cross(up, direction, side);
	Normalise(side);
	// One of the two given axes is kept exactly and the other is rebuilt at right angles to it:
	// with keepUp the model stays upright and its facing gives way, otherwise it faces direction
	// and its up leans. The kept vector is not normalised, so its length goes into the matrix. Up
	// and direction must not be parallel, or side has no length.
	if (keepUp) {
		CopyVector3(y, up);
		Cross(side, up, z);
		Normalise(z);
	} else {
		CopyVector3(z, direction);
		Cross(direction, side, y);
		Normalise(y);
	}
	const float* columns[3] = {side, y, z};
	for (int r = 0; r < 3; ++r) {
		for (int col = 0; col < 3; ++col)
			out[r * 4 + col] = scale[r] * columns[col][r];
		out[r * 4 + 3] = position[r];
	}
	out[12] = 0.0f;
	out[13] = 0.0f;
	out[14] = 0.0f;
	out[15] = 1.0f;
}

void MakeVector3(float out[4], float x, float y, float z) { MakeVector4(out, x, y, z, 1.0f); }

void MakeVector4(float out[4], float x, float y, float z, float w)
{
	out[0] = x;
	out[1] = y;
	out[2] = z;
	out[3] = w;
}

void CopyVector3(float out[3], const float in[3])
{
	const float copy[3] = {in[0], in[1], in[2]};
	std::memcpy(out, copy, sizeof(copy));
}

void VectorSinCos(float sines[4], float cosines[4], const float angles[4])
{
	float s[4], c[4];
	for (int i = 0; i < 4; ++i) {
		// Into [-pi, pi] by whole turns, then folded into [-pi/2, pi/2], where the cosine
		// changes its sign.
		const float turns = std::nearbyint(angles[i] / TWO_PI);
		// For an angle of 4, turns is 1 and a becomes -2.2832; the fold below makes it -0.8584
		// with sign -1, giving sine -0.7568 and cosine -0.6536.
		float a = (angles[i] - turns * TWO_PI_HIGH) - turns * TWO_PI_LOW;
		float sign = 1.0f;
		if (a > HALF_PI) {
			a = PI - a;
			sign = -1.0f;
		} else if (a < -HALF_PI) {
			a = -PI - a;
			sign = -1.0f;
		}
		s[i] = SinReduced(a);
		c[i] = sign * CosReduced(a);
	}
	std::memcpy(sines, s, sizeof(s));
	std::memcpy(cosines, c, sizeof(c));
}

float Tan(float x) { return std::tan(x); }

bool MemEqual(const void* a, const void* b, std::uint32_t length)
{
	const auto* pa = static_cast<const unsigned char*>(a);
	const auto* pb = static_cast<const unsigned char*>(b);
	std::uint32_t i = 0;
	// Whole words first, then the remaining bytes: a length of 7 takes one word and three bytes.
	// The copies into wa and wb allow unaligned addresses, and a length of 0 counts as equal.
	for (; i + 4 <= length; i += 4) {
		std::uint32_t wa, wb;
		std::memcpy(&wa, pa + i, 4);
		std::memcpy(&wb, pb + i, 4);
		if (wa != wb)
			return false;
	}
	for (; i < length; ++i) {
		if (pa[i] != pb[i])
			return false;
	}
	return true;
}

std::uint32_t ColorScaleRGB(std::uint32_t colour, float factor)
{
	std::uint32_t result = colour & 0xFF000000u;
	for (int shift = 0; shift <= 16; shift += 8) {
		// Alpha is kept, and each colour channel is cut to a whole number and limited to 0 to 255:
		// 255 at factor 0.5 gives 127, 200 at 1.5 gives 255, and a negative factor gives 0.
		const float scaled = static_cast<float>((colour >> shift) & 0xFFu) * factor;
		std::uint32_t byte = 0;
		if (scaled >= 255.0f)
			byte = 255;
		else if (scaled > 0.0f)
			byte = static_cast<std::uint32_t>(scaled);
		result |= byte << shift;
	}
	return result;
}

void PreviewSpinMatrix(float out[16], float scratch[16])
{
	// The angle advances before the matrix is built, so call this once a frame; a second call
	// would double the speed. The wrap keeps the angle small, where a float still resolves fine
	// steps.
	PreviewSpinAngle = std::fmod(PreviewSpinAngle + FrameSeconds * PREVIEW_TURN_RATE, PREVIEW_FULL_TURN);
	WritePreviewMatrix(out, scratch);
}

void PreviewIntroSpinMatrix(float out[16], float scratch[16], float* factor, std::uint32_t targetTick)
{
	const std::uint32_t frameTick = RendererInstance != nullptr ? RendererInstance->frameTick : 0;
	// The signed difference stays right when the tick counter wraps between the two ticks.
	const auto left = static_cast<std::int32_t>(targetTick - frameTick);
	// e runs from 0 at 5000 ticks before the target to 1 at the target.
	const float e = 1.0f - 0.0002f * static_cast<float>(left);
	if (factor != nullptr)
		*factor = e;
	const float step = FrameSeconds * PREVIEW_TURN_RATE;
	const float weight = e < 0.4f ? e : (e < 0.7f ? 0.4f : 1.0f - e);
	// The extra turn is up to 40 normal steps: with 2500 ticks left, e is 0.5, the weight 0.4 and
	// the extra 40 steps. It is added after the wrap, so the angle may pass a full turn until the
	// next call wraps it.
	PreviewSpinAngle = std::fmod(PreviewSpinAngle + step, PREVIEW_FULL_TURN) + 100.0f * step * weight;
	WritePreviewMatrix(out, scratch);
}
