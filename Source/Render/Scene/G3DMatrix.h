#pragma once
// The renderer's 4x4 matrix arithmetic: 16 floats in row-major order with column vectors
// (a point is matrix x (x, y, z, 1), the translation in floats 3, 7 and 11).
#include <cstddef>
#include <cstdint>
#include <new>

// Heap blocks on 16-byte boundaries for the types that hold matrices. The toolchain's
// plain new gives only 8 on 32-bit Windows while it assumes 16, so alignas alone does not
// reach the heap: these types ask for the alignment explicitly.
struct G3DAligned16 {
	static void* operator new(std::size_t n) { return ::operator new(n, std::align_val_t{16}); }
	static void* operator new[](std::size_t n) { return ::operator new[](n, std::align_val_t{16}); }
	static void operator delete(void* p) { ::operator delete(p, std::align_val_t{16}); }
	static void operator delete[](void* p) { ::operator delete[](p, std::align_val_t{16}); }
};

// A matrix on a 16-byte boundary, the element of the matrix palettes and animations.
struct alignas(16) G3DMatrix16 : G3DAligned16 {
	float m[16];
};
static_assert(sizeof(G3DMatrix16) == 64, "palettes and animations are arrays of bare matrices");

void G3DMatrixIdentity(float out[16]);
// out = a x b; out may be a or b.
void G3DMatrixMultiply(float out[16], const float a[16], const float b[16]);
// out = the inverse of m; false (and out the identity) when m cannot be inverted.
bool G3DMatrixInverse(float out[16], const float m[16]);
// The point (x, y, z, 1) transformed by m, without the division by w.
void G3DMatrixTransformPoint(const float m[16], const float in[3], float out[3]);
// A look-at view from eye to target with the up vector: rows x, y and z with their
// translations. The z row points from the eye toward the target when zTowardTarget (a
// left-handed view), else from the target back to the eye (right-handed). A vector
// without length is left as it is, so that coinciding points give no NaN.
void G3DMatrixLookAt(float out[16], const float eye[3], const float target[3], const float up[3],
	bool zTowardTarget);
