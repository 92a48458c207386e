#pragma once
// The renderer's 4x4 matrix arithmetic: 16 floats in row-major order with column vectors
// (a point is matrix x (x, y, z, 1), the translation in floats 3, 7 and 11).
#include <cstdint>

// A matrix on a 16-byte boundary, the element of the matrix palettes and animations.
struct alignas(16) G3DMatrix16 {
	float m[16];
};

void G3DMatrixIdentity(float out[16]);
// out = a x b; out may be a or b.
void G3DMatrixMultiply(float out[16], const float a[16], const float b[16]);
// out = the inverse of m; false (and out the identity) when m cannot be inverted.
bool G3DMatrixInverse(float out[16], const float m[16]);
// The point (x, y, z, 1) transformed by m, without the division by w.
void G3DMatrixTransformPoint(const float m[16], const float in[3], float out[3]);
