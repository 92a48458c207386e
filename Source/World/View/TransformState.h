#pragma once
// The one transform state the renderer and the world view share: projection, model-view,
// their product and the model-view stack, with the 4x4 matrix operations the traversals
// of frame trees, the picking and the shadow map use, the vector, colour and memory
// helpers of the world view and the spinning matrices of the menu screens' 3D previews.
// Main thread only; nothing here allocates.
#include <cstdint>

// Matrices are 16 floats stored row by row; a point is a column vector (translation in the
// fourth column).
struct TransformStateBlock {
	static constexpr int STACK_CAPACITY = 99;  // the renderer never nests deeper

	float projection[16] = {};
	float modelView[16] = {};
	float combined[16] = {};  // projection x model-view
	float savedProjection[16] = {};
	// A push counts first and then stores at the new depth, so position 0 is never used.
	float modelViewStack[STACK_CAPACITY + 1][16] = {};
	int stackDepth = 0;
};

extern TransformStateBlock TransformState;

// Projection, model-view and combined := identity; the stack depth is not touched.
void ResetTransforms();
// Projection := m; combined := projection x model-view, the model-view taken as affine.
void SetProjection(const float m[16]);
// Copies the model-view onto the stack. A push beyond the stack's room is not stored but
// still counted, so that its pop stays paired and leaves the model-view as it is.
void PushModelView();
// Model-view := the top of the stack; combined recomputed. A pop of an empty stack does
// nothing.
void PopModelView();
// Projection := the orthographic projection of the box (near maps to depth 1, far to 0);
// model-view := identity, combined := projection. An empty extent leaves that axis as it is.
void SetOrthoProjection(float left, float right, float bottom, float top, float zNear, float zFar);
// Model-view := model-view x m; combined recomputed.
void MultModelView(const float m[16]);
// Combined := projection x model-view with the model-view taken as affine, after a caller
// wrote the model-view itself.
void UpdateCombined();
// Projection := the saved projection; combined := the full product.
void RestoreProjection();

// out = a x b (out may be a or b); returns out.
float* MatrixMultiply(const float a[16], float out[16], const float b[16]);
// out = a x b with b's bottom row taken as (0, 0, 0, 1); out may be a or b.
float* MatrixMultiplyAffine(float out[16], const float a[16], const float b[16]);
void MatrixTranspose(const float in[16], float out[16]);
void MatrixFromRows(float out[16], const float r0[4], const float r1[4], const float r2[4], const float r3[4]);
// The 4x4 inverse; a matrix that cannot be inverted gives the identity.
void MatrixInverse(float out[16], const float in[16]);
// out = matrix x v for four floats (out may be v).
void Vector4Transform(const float matrix[16], float out[4], const float v[4]);
// Each of count points (x, y, z) as (x, y, z, 1) through the combined matrix, divided by
// w: four floats per result in out. A point on the eye plane (w = 0) is put far outside
// the view rather than dividing by zero.
void TransformPoints(unsigned count, const float* points, float* out);
// Each of count four-float points through matrix onto the renderer's viewport: screen x,
// screen y, then 0 and 0. Without a renderer the viewport is empty (origin 0, size 0).
void ProjectToViewport(const float matrix[16], float* out, const float* points, unsigned count);
// Each of count points (x, y, z, stride four floats) through the combined matrix onto the
// renderer's viewport, written into the first four floats of consecutive 28-byte
// pre-transformed vertices (screen x, screen y, depth, 1 / w); the rest of each vertex is
// left alone. A point on the eye plane is put far outside the view with 1 / w = 0.
void ProjectPointsToScreen(unsigned count, const float* points, void* vertices);
// A model's world matrix: side = normalise(up x direction); with keepUp the direction is
// made square to up, else up is made square to the direction. The rotation's columns are
// side, up and direction (the model's x, y, z axes), scaled along the world axes afterwards
// and moved to position.
void ComposeModelMatrix(float out[16], const float position[3], const float direction[3], const float up[3],
	const float scale[3], bool keepUp);

// Vectors of four floats.
void MakeVector3(float out[4], float x, float y, float z);  // w = 1
void MakeVector4(float out[4], float x, float y, float z, float w);
void CopyVector3(float out[3], const float in[3]);
// Sines and cosines of four angles at once, to single-precision accuracy.
void VectorSinCos(float sines[4], float cosines[4], const float angles[4]);
float Tan(float x);
// True when the two byte ranges are equal.
bool MemEqual(const void* a, const void* b, std::uint32_t length);
// The red, green and blue bytes of an ARGB colour each times factor, truncated (and kept
// within 0 to 255, so that a factor above 1 cannot spill into the next channel); alpha stays.
std::uint32_t ColorScaleRGB(std::uint32_t colour, float factor);

// The 3D item previews of the menu screens turn one program-wide angle (radians).
extern float PreviewSpinAngle;
// Advances the angle by 30 degrees a second of FrameSeconds; out := Rx(20 degrees) x
// Ry(-angle) pushed 0.5 back (out[2][3] = -0.5); scratch receives Rx.
void PreviewSpinMatrix(float out[16], float scratch[16]);
// The remodel screen's burst of fast spinning while the frame tick is before targetTick:
// factor receives e = 1 - 0.0002 x (targetTick - frame tick); the angle advances as in
// PreviewSpinMatrix plus 100 times that step weighted by e (below 0.4), 0.4 (to below 0.7)
// or 1 - e (from 0.7 on); out and scratch as in PreviewSpinMatrix.
void PreviewIntroSpinMatrix(float out[16], float scratch[16], float* factor, std::uint32_t targetTick);
