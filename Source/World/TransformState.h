#pragma once
// The one transform state the renderer and the world view share: projection, model-view
// and their product, which the renderer's passes project through. Only what the weather
// reads of it so far: the state, its reset and the projection setter. Main thread only.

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
