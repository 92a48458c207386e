/*
 * Stateless arithmetic on row-major 4x4 matrices. Multiply, inverse and point transform finish
 * their sums in local storage before they write the output, which lets a caller pass one array as
 * both input and output. The inverse falls back on the identity when a column offers no pivot, and
 * the look-at builds its three axes with the two vector helpers at file scope.
 */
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
		// Rows above c have had their turn as pivot, so the search covers row c and below;
		// dividing by the largest value keeps rounding errors small.
		int pivot = c;
		for (int r = c + 1; r < 4; ++r) {
			if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
				pivot = r;
		}
		// The largest candidate is zero, so the rest of the column is too and no inverse exists.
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
		// Kept apart because the loop turns a[c][c] itself into 1: with p = 2, a row starting 2, 4
		// becomes 1, 2.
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

namespace {

void NormaliseInPlace(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

void CrossInto(float out[3], const float a[3], const float b[3])
{
	const float x = a[1] * b[2] - a[2] * b[1];
	const float y = a[2] * b[0] - a[0] * b[2];
	const float z = a[0] * b[1] - a[1] * b[0];
	out[0] = x;
	out[1] = y;
	out[2] = z;
}

}  // namespace

void G3DMatrixLookAt(float out[16], const float eye[3], const float target[3], const float up[3],
	bool zTowardTarget)
{
	const float sign = zTowardTarget ? 1.0f : -1.0f;
	float z[3] = {sign * (target[0] - eye[0]), sign * (target[1] - eye[1]), sign * (target[2] - eye[2])};
	NormaliseInPlace(z);
	float x[3];
	CrossInto(x, up, z);
	NormaliseInPlace(x);
	float y[3];
	// z and x are perpendicular unit vectors, so y needs no normalising; an up vector parallel to
	// z leaves both x and y zero.
	CrossInto(y, z, x);
	const float* rows[3] = {x, y, z};
	for (int r = 0; r < 3; ++r) {
		out[r * 4 + 0] = rows[r][0];
		out[r * 4 + 1] = rows[r][1];
		out[r * 4 + 2] = rows[r][2];
		// Moves the eye to the origin: eye (0, 0, 5) with z row (0, 0, 1) gives -5.
		out[r * 4 + 3] = -(rows[r][0] * eye[0] + rows[r][1] * eye[1] + rows[r][2] * eye[2]);
	}
	out[12] = 0;
	out[13] = 0;
	out[14] = 0;
	out[15] = 1;
}
