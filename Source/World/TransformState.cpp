#include "World/TransformState.h"

#include <cstring>

TransformStateBlock TransformState;

namespace {

void Identity(float out[16])
{
	std::memset(out, 0, 16 * sizeof(float));
	out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// out = a x b with b's bottom row taken as (0, 0, 0, 1); b's stored bottom row is not read.
void MultiplyAffine(float out[16], const float a[16], const float b[16])
{
	for (int i = 0; i < 4; ++i) {
		for (int j = 0; j < 4; ++j) {
			float sum = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j];
			if (j == 3)
				sum += a[i * 4 + 3];
			out[i * 4 + j] = sum;
		}
	}
}

}  // namespace

void ResetTransforms()
{
	Identity(TransformState.projection);
	Identity(TransformState.modelView);
	Identity(TransformState.combined);
}

void SetProjection(const float m[16])
{
	std::memcpy(TransformState.projection, m, sizeof(TransformState.projection));
	MultiplyAffine(TransformState.combined, TransformState.projection, TransformState.modelView);
}
