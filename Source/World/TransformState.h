#pragma once
// The one transform state the renderer and the world view share: projection, model-view,
// their product and the model-view stack, with the 4x4 matrix operations the traversals
// of frame trees, the picking and the shadow map use. Main thread only.

// Matrices are 16 floats stored row by row; a point is a column vector (translation in the
// fourth column).
struct TransformStateBlock {
	static constexpr int STACK_CAPACITY = 99;  // the renderer never nests deeper

	float projection[16] = {};
	float modelView[16] = {};
	float combined[16] = {};  // projection x model-view
	float savedProjection[16] = {};
	float modelViewStack[STACK_CAPACITY][16] = {};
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
