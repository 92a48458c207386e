#include "World/View/CameraView.h"

#include <cmath>
#include <cstring>

namespace {

struct Vec3 {
	float x, y, z;
};

Vec3 Cross(const Vec3& a, const Vec3& b)
{
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of v; when v has no length, fallback (the camera never looks straight
// up or down, but a basis must never hold NaN).
Vec3 Normalised(const Vec3& v, const Vec3& fallback)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	if (!(length > 0.0f))
		return fallback;
	return {v.x / length, v.y / length, v.z / length};
}

// The camera at program start looks from (0, 10, 10) at the origin.
float storedDirection[4] = {0.0f, -0.70710677f, -0.70710677f, 0.0f};
float reverseDirection[4] = {0.0f, 0.70710677f, 0.70710677f, 0.0f};
Vec3 basis1[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
Vec3 basis2[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
Vec3 basis3[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

void WriteBasis(float out[16], const Vec3 (&basis)[3])
{
	std::memset(out, 0, 16 * sizeof(float));
	for (int column = 0; column < 3; ++column) {
		out[0 * 4 + column] = basis[column].x;
		out[1 * 4 + column] = basis[column].y;
		out[2 * 4 + column] = basis[column].z;
	}
	out[15] = 1.0f;
}

}  // namespace

void CameraGetDirection(float out[4]) { std::memcpy(out, storedDirection, sizeof(storedDirection)); }

void CameraGetReverseDirection(float out[4]) { std::memcpy(out, reverseDirection, sizeof(reverseDirection)); }

void GetBillboardMatrix(float out[16]) { WriteBasis(out, basis1); }

void GetBillboardMatrix2(float out[16]) { WriteBasis(out, basis2); }

void GetBillboardMatrix3(float out[16]) { WriteBasis(out, basis3); }

void CameraStoreViewDirection(const float direction[4])
{
	// The bases face the camera of the previous build: D points from the scene to it.
	const Vec3 d{-storedDirection[0], -storedDirection[1], -storedDirection[2]};
	const Vec3 up{0, 1, 0};
	const Vec3 x = Normalised(Cross(up, d), {1, 0, 0});
	basis1[0] = x;
	basis1[1] = Normalised(Cross(d, x), {0, 1, 0});
	basis1[2] = d;
	basis2[0] = {1, 0, 0};
	basis2[1] = Normalised(Cross(d, {1, 0, 0}), {0, 1, 0});
	basis2[2] = d;
	basis3[0] = x;
	basis3[1] = up;
	basis3[2] = d;

	const Vec3 next = Normalised({direction[0], direction[1], direction[2]}, {storedDirection[0],
		storedDirection[1], storedDirection[2]});
	storedDirection[0] = next.x;
	storedDirection[1] = next.y;
	storedDirection[2] = next.z;
	storedDirection[3] = 0.0f;
	for (int i = 0; i < 3; ++i)
		reverseDirection[i] = -storedDirection[i];
	reverseDirection[3] = 0.0f;
}
