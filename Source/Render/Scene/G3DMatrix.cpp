#include "Render/Scene/G3DMatrix.h"

#include <cmath>
#include <cstring>

void G3DMatrixIdentity(float out[16])
{
	for (int i = 0; i < 16; ++i)
		out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void G3DMatrixMultiply(float out[16], const float a[16], const float b[16])
{
	float r[16];
	for (int row = 0; row < 4; ++row) {
		for (int col = 0; col < 4; ++col) {
			float s = 0;
			for (int k = 0; k < 4; ++k)
				s += a[row * 4 + k] * b[k * 4 + col];
			r[row * 4 + col] = s;
		}
	}
	std::memcpy(out, r, sizeof(r));
}

bool G3DMatrixInverse(float out[16], const float m[16])
{
	// Gauss-Jordan elimination with partial pivoting, in double for the small pivots of
	// long scaled chains.
	double a[4][8];
	for (int r = 0; r < 4; ++r) {
		for (int c = 0; c < 4; ++c) {
			a[r][c] = m[r * 4 + c];
			a[r][c + 4] = r == c ? 1.0 : 0.0;
		}
	}
	for (int c = 0; c < 4; ++c) {
		int pivot = c;
		for (int r = c + 1; r < 4; ++r) {
			if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
				pivot = r;
		}
		if (a[pivot][c] == 0.0) {
			G3DMatrixIdentity(out);
			return false;
		}
		if (pivot != c) {
			for (int k = 0; k < 8; ++k) {
				const double t = a[c][k];
				a[c][k] = a[pivot][k];
				a[pivot][k] = t;
			}
		}
		const double p = a[c][c];
		for (int k = 0; k < 8; ++k)
			a[c][k] /= p;
		for (int r = 0; r < 4; ++r) {
			if (r == c || a[r][c] == 0.0)
				continue;
			const double f = a[r][c];
			for (int k = 0; k < 8; ++k)
				a[r][k] -= f * a[c][k];
		}
	}
	for (int r = 0; r < 4; ++r) {
		for (int c = 0; c < 4; ++c)
			out[r * 4 + c] = static_cast<float>(a[r][c + 4]);
	}
	return true;
}

void G3DMatrixTransformPoint(const float m[16], const float in[3], float out[3])
{
	float r[3];
	for (int row = 0; row < 3; ++row)
		r[row] = m[row * 4] * in[0] + m[row * 4 + 1] * in[1] + m[row * 4 + 2] * in[2] + m[row * 4 + 3];
	out[0] = r[0];
	out[1] = r[1];
	out[2] = r[2];
}
