/*
 * Holds mesh geometry as a list of mesh frames and picks the right one for an animation key. Two
 * rules do the picking: counts come from CountedFrame, which falls back to mesh frame 0 for a key
 * beyond the table, and arrays come from FlaggedFrame, which stays on mesh frame 0 unless the
 * array varies per frame and otherwise clamps to the last table entry. Counts and arrays may thus
 * come from different mesh frames, and IsValid checks that such pairs fit. Arrays missing from a
 * mesh frame are null and shared from frame 0. Derived boxes and face normals come from
 * BuildNormals, which must run after positions and indices are in place.
 */
#include "Render/Model/G3DMesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Render/Device/G3D.h"

namespace {

// An array of count groups of per elements. The product is formed in 64 bits: on a 32-bit
// build a count from a file times the group size could wrap to a small block.
template <class T>
T* NewArray(std::uint64_t count, std::uint64_t per)
{
	const std::uint64_t elements = count * per;
	// An empty array is a null pointer, the same state as an array that was never there, so
	// callers test for null alone.
	if (elements == 0)
		return nullptr;
	if (elements > PTRDIFF_MAX / sizeof(T))
		throw std::bad_alloc();
	// The trailing parentheses fill the array with zeros; FaceNormals and RepairNormals rely on
	// this for the entries they skip.
	return new T[static_cast<size_t>(elements)]();
}

template <class T>
T* CopyArray(const T* source, std::uint64_t count, std::uint64_t per)
{
	// An absent array stays absent in the copy, which keeps the sharing with mesh frame 0 intact.
	if (source == nullptr)
		return nullptr;
	T* copy = NewArray<T>(count, per);
	if (copy != nullptr)
		std::memcpy(copy, source, static_cast<size_t>(count * per) * sizeof(T));
	return copy;
}

template <class T>
void FreeArray(T*& array)
{
	delete[] array;
	// Nulling through the reference lets the same array be freed again without harm.
	array = nullptr;
}

struct Vec3 {
	float x;
	float y;
	float z;
};

Vec3 At(const float* p, std::uint32_t i)
{
	return {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
}

Vec3 Sub(const Vec3& a, const Vec3& b)
{
	return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Cross(const Vec3& a, const Vec3& b)
{
	// The order of the operands sets the direction: x axis by y axis gives (0, 0, 1), and swapped
	// operands give (0, 0, -1).
	return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector (a degenerate triangle) stays zero rather than becoming NaN.
Vec3 Normalize(const Vec3& v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	// Written as a negated test so that a NaN length, which fails every comparison, also ends as a
	// zero vector.
	if (!(length > 0.0f))
		return {0.0f, 0.0f, 0.0f};
	return {v.x / length, v.y / length, v.z / length};
}

void Put(float* p, std::uint32_t i, const Vec3& v)
{
	p[i * 3] = v.x;
	p[i * 3 + 1] = v.y;
	p[i * 3 + 2] = v.z;
}

// Face normals of triangleCount triangles; a triangle with an index beyond vertexCount gets
// a zero normal instead of reading past the positions.
float* FaceNormals(const float* positions, std::uint32_t vertexCount, const std::uint16_t* indices,
	std::uint32_t triangleCount)
{
	float* normals = NewArray<float>(triangleCount, 3);
	for (std::uint32_t t = 0; t < triangleCount; ++t) {
		const std::uint32_t i0 = indices[t * 3];
		const std::uint32_t i1 = indices[t * 3 + 1];
		const std::uint32_t i2 = indices[t * 3 + 2];
		if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
			continue;
		const Vec3 p0 = At(positions, i0);
		// Both edges start at the first corner, so the winding of the triangle decides which side
		// the normal points to.
		Put(normals, t, Normalize(Cross(Sub(At(positions, i1), p0), Sub(At(positions, i2), p0))));
	}
	return normals;
}

}  // namespace

// ---- mesh frames ----

void G3DMeshFrame::Free()
{
	FreeArray(indices);
	FreeArray(colours);
	FreeArray(positions);
	FreeArray(normals);
	FreeArray(uvs);
	FreeArray(shadowVertices);
	FreeArray(shadowIndices);
	FreeArray(shadowFaceNormals);
	FreeArray(faceNormals);
	// The counts go to zero with the arrays, since they are the only record of the arrays' sizes.
	// The box keeps its old values.
	vertexCount = 0;
	indexCount = 0;
	shadowVertexCount = 0;
	shadowIndexCount = 0;
}

void G3DMeshFrame::CopyFrom(const G3DMeshFrame& source)
{
	// A source without vertices or indices is not copied at all, and this mesh frame then keeps
	// what it had.
	if (&source == this || source.vertexCount == 0 || source.indexCount == 0)
		return;
	Free();
	// The counts come first because they size every array copied below. Groups are 3 floats for a
	// position or normal and 2 for a texture coordinate.
	vertexCount = source.vertexCount;
	indexCount = source.indexCount;
	shadowVertexCount = source.shadowVertexCount;
	shadowIndexCount = source.shadowIndexCount;
	indices = CopyArray(source.indices, indexCount, 1);
	positions = CopyArray(source.positions, vertexCount, 3);
	normals = CopyArray(source.normals, vertexCount, 3);
	uvs = CopyArray(source.uvs, vertexCount, 2);
	colours = CopyArray(source.colours, vertexCount, 1);
	std::memcpy(box, source.box, sizeof(box));
	shadowIndices = CopyArray(source.shadowIndices, shadowIndexCount, 1);
	shadowVertices = CopyArray(source.shadowVertices, shadowVertexCount, 3);
	faceNormals = CopyArray(source.faceNormals, indexCount / 3, 3);
	shadowFaceNormals = CopyArray(source.shadowFaceNormals, shadowIndexCount / 3, 3);
}

// ---- meshes ----

G3DMesh::~G3DMesh()
{
	FreeFrames();
}

void G3DMesh::FreeFrames()
{
	// perFrameFlags is left as it is; BuildQuadMesh and CopyFrom both set it anew after this call.
	delete[] meshFrames;
	meshFrames = nullptr;
	meshFrameCount = 0;
	FreeArray(frameTable);
	frameTableCount = 0;
}


std::uint32_t G3DMesh::CountedFrame(std::int32_t key) const
{
	// As an unsigned number a negative key becomes a very large one, so it counts as beyond the
	// table. With a table of 4 entries, key 2 reads entry 2, while keys 4 and -1 both give mesh
	// frame 0.
	const auto k = static_cast<std::uint32_t>(key);
	if (frameTable != nullptr && k < frameTableCount && frameTable[k] < meshFrameCount)
		return frameTable[k];
	return 0;
}

std::uint32_t G3DMesh::FlaggedFrame(std::int32_t key, std::uint8_t flag) const
{
	// A per-frame array without a table has only mesh frame 0 to offer.
	if ((perFrameFlags & flag) == 0 || frameTable == nullptr || frameTableCount == 0)
		return 0;
	// Clamps instead of falling back: with a table of 4 entries, key 9 reads entry 3, where
	// CountedFrame would give mesh frame 0. The count was tested above, so the subtraction cannot
	// wrap.
	const std::uint32_t k = std::min(static_cast<std::uint32_t>(key), frameTableCount - 1);
	return frameTable[k] < meshFrameCount ? frameTable[k] : 0;
}

std::uint32_t G3DMesh::GetVertexCount(std::int32_t key) const
{
	// The counted rule ignores perFrameFlags, so this count can belong to another mesh frame than
	// the array returned for the same key.
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[CountedFrame(key)].vertexCount : 0;
}

std::uint32_t G3DMesh::GetIndexCount(std::int32_t key) const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[CountedFrame(key)].indexCount : 0;
}

const float* G3DMesh::GetPositions(std::int32_t key) const
{
	// Null when there are no mesh frames, and also when the chosen mesh frame has no such array.
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(key, PER_FRAME_POSITIONS)].positions
	                                                    : nullptr;
}

const float* G3DMesh::GetNormals(std::int32_t key) const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(key, PER_FRAME_NORMALS)].normals
	                                                    : nullptr;
}

const float* G3DMesh::GetUVs(std::int32_t key) const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(key, PER_FRAME_UVS)].uvs : nullptr;
}

const std::uint16_t* G3DMesh::GetIndices(std::int32_t key) const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(key, PER_FRAME_INDICES)].indices
	                                                    : nullptr;
}

const float (*G3DMesh::GetBounds() const)[3]
{
	// The box is filled together with the positions it encloses, so it follows the position flag.
	// It is the box for key 0, not one around the whole animation.
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(0, PER_FRAME_POSITIONS)].box
	                                                    : nullptr;
}

std::uint32_t G3DMesh::ShadowCountFrame() const
{
	// The counted rule for key 0, written out; the flags play no part in it.
	if (frameTable != nullptr && frameTableCount != 0 && frameTable[0] < meshFrameCount)
		return frameTable[0];
	return 0;
}

std::uint32_t G3DMesh::GetShadowVertexCount() const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[ShadowCountFrame()].shadowVertexCount : 0;
}

std::uint32_t G3DMesh::GetShadowIndexCount() const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[ShadowCountFrame()].shadowIndexCount : 0;
}

const float* G3DMesh::GetShadowVertices() const
{
	// Shadow vertices and their face normals follow the position flag and shadow indices the index
	// flag, as there are no flags for the shadow mesh alone.
	return meshFrames != nullptr && meshFrameCount != 0
		? meshFrames[FlaggedFrame(0, PER_FRAME_POSITIONS)].shadowVertices
		: nullptr;
}

const std::uint16_t* G3DMesh::GetShadowIndices() const
{
	return meshFrames != nullptr && meshFrameCount != 0 ? meshFrames[FlaggedFrame(0, PER_FRAME_INDICES)].shadowIndices
	                                                    : nullptr;
}

const float* G3DMesh::GetShadowFaceNormals() const
{
	return meshFrames != nullptr && meshFrameCount != 0
		? meshFrames[FlaggedFrame(0, PER_FRAME_POSITIONS)].shadowFaceNormals
		: nullptr;
}

bool G3DMesh::IsValid() const
{
	// A mesh without mesh frames is valid, but only if it has no table either, as any entry would
	// name a missing frame.
	if (meshFrameCount == 0)
		return meshFrames == nullptr && frameTableCount == 0;
	if (meshFrames == nullptr || (frameTableCount != 0 && frameTable == nullptr))
		return false;
	for (std::uint32_t i = 0; i < frameTableCount; ++i) {
		// The getters would quietly use mesh frame 0 for such an entry; here it makes the mesh
		// invalid.
		if (frameTable[i] >= meshFrameCount)
			return false;
	}

	// Drawing pairs the counts of one mesh frame (counted rule) with the arrays of others
	// (flagged rule). Every key below the table, and one beyond it (all keys beyond behave
	// alike), is checked for the pairs it makes.
	const std::uint32_t keys = frameTableCount + 1;
	for (std::uint32_t k = 0; k < keys; ++k) {
		const auto key = static_cast<std::int32_t>(k);
		const G3DMeshFrame& counts = meshFrames[CountedFrame(key)];
		const G3DMeshFrame& p = meshFrames[FlaggedFrame(key, PER_FRAME_POSITIONS)];
		const G3DMeshFrame& n = meshFrames[FlaggedFrame(key, PER_FRAME_NORMALS)];
		const G3DMeshFrame& t = meshFrames[FlaggedFrame(key, PER_FRAME_UVS)];
		const G3DMeshFrame& x = meshFrames[FlaggedFrame(key, PER_FRAME_INDICES)];
		// Missing positions, normals or texture coordinates pass. An array that exists must hold
		// at least as many vertices as the counts ask for.
		if ((p.positions != nullptr && counts.vertexCount > p.vertexCount) ||
			(n.normals != nullptr && counts.vertexCount > n.vertexCount) ||
			(t.uvs != nullptr && counts.vertexCount > t.vertexCount))
			return false;
		// With no indices to draw, this key needs no index array.
		if (counts.indexCount == 0)
			continue;
		if (x.indices == nullptr || counts.indexCount > x.indexCount)
			return false;
		for (std::uint32_t i = 0; i < counts.indexCount; ++i) {
			// Being below counts.vertexCount is enough, since the arrays were just shown to be at
			// least that long. With 4 vertices, index 3 passes and index 4 is refused.
			if (x.indices[i] >= counts.vertexCount)
				return false;
		}
	}

	// The shadow mesh: counts of the first key's mesh frame, arrays by the key-0 rule.
	const G3DMeshFrame& shadow = meshFrames[ShadowCountFrame()];
	const G3DMeshFrame& sv = meshFrames[FlaggedFrame(0, PER_FRAME_POSITIONS)];
	const G3DMeshFrame& si = meshFrames[FlaggedFrame(0, PER_FRAME_INDICES)];
	// Both shadow arrays may be missing, but one without the other is refused.
	if (shadow.shadowIndexCount != 0 && (sv.shadowVertices != nullptr || si.shadowIndices != nullptr)) {
		if (sv.shadowVertices == nullptr || si.shadowIndices == nullptr ||
			shadow.shadowVertexCount > sv.shadowVertexCount || shadow.shadowIndexCount > si.shadowIndexCount)
			return false;
		for (std::uint32_t i = 0; i < shadow.shadowIndexCount; ++i) {
			if (si.shadowIndices[i] >= shadow.shadowVertexCount)
				return false;
		}
	}
	return true;
}

void G3DMesh::RepairNormals(std::uint32_t n, std::uint32_t storedNormalCount)
{
	if (meshFrames == nullptr || n >= meshFrameCount)
		return;
	G3DMeshFrame& frame = meshFrames[n];
	if (frame.normals == nullptr || frame.vertexCount == 0)
		return;
	// Stored normals are kept if there is one per vertex and the first is not zero; the first
	// stands for the whole array.
	if (storedNormalCount == frame.vertexCount &&
		(frame.normals[0] != 0.0f || frame.normals[1] != 0.0f || frame.normals[2] != 0.0f))
		return;
	// A new array of zeros gets one normal per vertex, which the writes below need. When the count
	// matches, the old array is reused and vertices outside every triangle keep their stored
	// normal.
	if (storedNormalCount != frame.vertexCount) {
		FreeArray(frame.normals);
		frame.normals = NewArray<float>(frame.vertexCount, 3);
	}

	// Triangles over this mesh frame's positions, with its own indices or the shared ones.
	const float* positions = frame.positions != nullptr ? frame.positions : meshFrames[0].positions;
	const std::uint32_t positionCount = frame.positions != nullptr ? frame.vertexCount : meshFrames[0].vertexCount;
	const std::uint16_t* indices = frame.indices != nullptr ? frame.indices : meshFrames[0].indices;
	std::uint32_t indexCount = frame.indexCount;
	// The shared index array is only as long as mesh frame 0 says, so the smaller count applies.
	if (frame.indices == nullptr)
		indexCount = std::min(indexCount, meshFrames[0].indexCount);
	// An index is used both to read a position and to write a normal, so it must fit both arrays:
	// 8 shared positions and 6 vertices here give a limit of 6.
	const std::uint32_t limit = std::min(positionCount, frame.vertexCount);
	if (positions != nullptr && indices != nullptr) {
		for (std::uint32_t t = 0; t < indexCount / 3; ++t) {
			const std::uint32_t i0 = indices[t * 3];
			const std::uint32_t i1 = indices[t * 3 + 1];
			const std::uint32_t i2 = indices[t * 3 + 2];
			if (i0 >= limit || i1 >= limit || i2 >= limit)
				continue;
			const Vec3 p1 = At(positions, i1);
			// The second edge starts at the middle corner, yet the product equals the one in
			// FaceNormals, because the two second edges differ by exactly the first edge.
			const Vec3 normal = Normalize(Cross(Sub(p1, At(positions, i0)), Sub(At(positions, i2), p1)));
			// Normals are overwritten, not summed: a vertex used by triangles 0 and 5 ends with
			// the normal of triangle 5.
			Put(frame.normals, i0, normal);
			Put(frame.normals, i1, normal);
			Put(frame.normals, i2, normal);
		}
	}
	// Brings stored normals that no triangle replaced to unit length as well; zero ones stay zero.
	for (std::uint32_t v = 0; v < frame.vertexCount; ++v)
		Put(frame.normals, v, Normalize(At(frame.normals, v)));
}

void G3DMesh::BuildNormals()
{
	if (meshFrames == nullptr)
		return;
	const G3DMeshFrame& shared = meshFrames[0];
	for (std::uint32_t f = 0; f < meshFrameCount; ++f) {
		G3DMeshFrame& frame = meshFrames[f];
		// Old results are dropped first, so the method can run again after the geometry has
		// changed, and a mesh frame that is skipped below keeps no outdated normals.
		FreeArray(frame.faceNormals);
		FreeArray(frame.shadowFaceNormals);
		if (frame.positions == nullptr)
			continue;

		// The box over the mesh frame's positions, in the corner order of the header.
		if (frame.vertexCount != 0) {
			// Starts from the first vertex rather than from zero, which would pull the origin into
			// every box.
			Vec3 lo = At(frame.positions, 0);
			Vec3 hi = lo;
			for (std::uint32_t v = 1; v < frame.vertexCount; ++v) {
				const Vec3 p = At(frame.positions, v);
				lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
				hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
			}
			// The first four corners lie at the highest y and the last four at the lowest.
			const Vec3 corners[8] = {{lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
				{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}};
			for (int c = 0; c < 8; ++c) {
				frame.box[c][0] = corners[c].x;
				frame.box[c][1] = corners[c].y;
				frame.box[c][2] = corners[c].z;
			}
		}

		// Face normals with the mesh frame's own indices or the shared ones.
		const std::uint16_t* indices = frame.indices != nullptr ? frame.indices : shared.indices;
		std::uint32_t indexCount = frame.indexCount;
		if (frame.indices == nullptr)
			indexCount = std::min(indexCount, shared.indexCount);
		// Division drops an incomplete triangle at the end: 8 indices give 2 normals. Fewer than 3
		// indices leave the pointer null.
		if (indices != nullptr && indexCount >= 3)
			frame.faceNormals = FaceNormals(frame.positions, frame.vertexCount, indices, indexCount / 3);

		// Vertices and indices fall back to mesh frame 0 separately, so a mesh frame with its own
		// shadow vertices can still use the shared shadow indices.
		const float* shadowVertices = frame.shadowVertices != nullptr ? frame.shadowVertices : shared.shadowVertices;
		const std::uint32_t shadowVertexCount =
			frame.shadowVertices != nullptr ? frame.shadowVertexCount : shared.shadowVertexCount;
		const std::uint16_t* shadowIndices = frame.shadowIndices != nullptr ? frame.shadowIndices : shared.shadowIndices;
		std::uint32_t shadowIndexCount = frame.shadowIndexCount;
		if (frame.shadowIndices == nullptr)
			shadowIndexCount = std::min(shadowIndexCount, shared.shadowIndexCount);
		if (shadowVertices != nullptr && shadowIndices != nullptr && shadowIndexCount >= 3)
			frame.shadowFaceNormals =
				FaceNormals(shadowVertices, shadowVertexCount, shadowIndices, shadowIndexCount / 3);
	}
}

void G3DMesh::BuildQuadMesh(const float* positions, const float* normals, const float* uvs,
	const std::uint32_t* colours, const std::uint16_t* indices, std::uint32_t positionFrames, std::uint32_t uvFrames,
	std::uint32_t colourFrames)
{
	constexpr std::uint32_t QUAD_VERTICES = 4;
	constexpr std::uint32_t QUAD_INDICES = 6;

	// The mesh's old arrays are freed before the arguments are read, so these must not point into
	// this same mesh.
	FreeFrames();
	// Positions and texture coordinates count as per-frame from two groups on, while a single
	// colour group already sets HAS_COLOURS.
	perFrameFlags = static_cast<std::uint8_t>((uvFrames > 1 ? PER_FRAME_UVS : 0) |
		(positionFrames > 1 ? PER_FRAME_POSITIONS : 0) | (colourFrames != 0 ? HAS_COLOURS : 0));
	// The longest animation sets the number: 1 position group, 8 texture coordinate groups and no
	// colours give 8 mesh frames. There is always at least one.
	meshFrameCount = std::max({uvFrames, positionFrames, colourFrames, 1u});
	meshFrames = new G3DMeshFrame[meshFrameCount];
	for (std::uint32_t f = 0; f < meshFrameCount; ++f) {
		// Every mesh frame gets the same counts, even one without arrays, so the counted rule
		// gives 4 and 6 for any key.
		meshFrames[f].vertexCount = QUAD_VERTICES;
		meshFrames[f].indexCount = QUAD_INDICES;
	}

	G3DMeshFrame& first = meshFrames[0];
	// Indices and normals are stored once. Their flags stay clear, so the getters return these for
	// every key.
	first.indices = CopyArray(indices, QUAD_INDICES, 1);
	first.normals = CopyArray(normals, QUAD_VERTICES, 3);
	// Each group of four vertices goes to its own mesh frame when there are several, else
	// the one group to mesh frame 0.
	const std::uint32_t positionGroups = positionFrames > 1 ? positionFrames : 1;
	// A group is 4 vertices of 3 floats, so group 2 starts at float 24. The offset is formed in 64
	// bits to keep a large group number from wrapping.
	for (std::uint32_t g = 0; g < positionGroups && positions != nullptr; ++g)
		meshFrames[g].positions =
			CopyArray(positions + static_cast<std::uint64_t>(g) * QUAD_VERTICES * 3, QUAD_VERTICES, 3);
	const std::uint32_t uvGroups = uvFrames > 1 ? uvFrames : 1;
	for (std::uint32_t g = 0; g < uvGroups && uvs != nullptr; ++g)
		meshFrames[g].uvs = CopyArray(uvs + static_cast<std::uint64_t>(g) * QUAD_VERTICES * 2, QUAD_VERTICES, 2);
	for (std::uint32_t g = 0; g < colourFrames && colours != nullptr; ++g)
		meshFrames[g].colours = CopyArray(colours + static_cast<std::uint64_t>(g) * QUAD_VERTICES, QUAD_VERTICES, 1);

	// One mesh frame needs no table, since both rules give 0 without one. Otherwise key i simply
	// shows mesh frame i.
	if (meshFrameCount > 1) {
		frameTableCount = meshFrameCount;
		frameTable = NewArray<std::uint32_t>(meshFrameCount, 1);
		for (std::uint32_t i = 0; i < meshFrameCount; ++i)
			frameTable[i] = i;
	}
	// Comes last because it reads the positions, indices and counts set above.
	BuildNormals();
}

void G3DMesh::CopyFrom(const G3DMesh* source)
{
	if (source == nullptr || source == this)
		return;
	FreeFrames();
	perFrameFlags = source->perFrameFlags;
	if (source->frameTable != nullptr && source->frameTableCount != 0) {
		frameTableCount = source->frameTableCount;
		frameTable = CopyArray(source->frameTable, frameTableCount, 1);
	}
	if (source->meshFrames != nullptr && source->meshFrameCount != 0) {
		meshFrameCount = source->meshFrameCount;
		meshFrames = new G3DMeshFrame[meshFrameCount];
		// A source mesh frame without vertices or indices becomes an empty one at the same
		// position, so the copied table entries still name the right frames.
		for (std::uint32_t f = 0; f < meshFrameCount; ++f)
			meshFrames[f].CopyFrom(source->meshFrames[f]);
	}
	// References to the source are not references to the copy; whoever holds the copy counts its
	// own.
	refCount = 0;
}

// ---- the renderer's meshes ----

G3DMesh* G3D::CreateMesh()
{
	auto* mesh = new G3DMesh;
	// The list lets the renderer reach every mesh it made; ReleaseMesh takes the mesh out again.
	meshes.push_back(mesh);
	return mesh;
}

void G3D::ReleaseMesh(G3DMesh* mesh)
{
	if (mesh == nullptr || RendererInstance == nullptr)
		return;
	// Dropping from 2 to 1 keeps the mesh for its other holder; dropping from 1 to 0 goes on to
	// free it.
	if (--mesh->refCount >= 1)
		return;
	// Taken off the list before it is deleted, so the list never holds a pointer to freed memory.
	meshes.remove(mesh);
	delete mesh;
}

bool G3DMesh::FitsModelBuffers() const
{
	// Each mesh frame is checked, not just the first, because the table can make any of them
	// supply the counts. A count equal to its limit still fits, and so does a mesh without mesh
	// frames.
	for (std::uint32_t n = 0; n < meshFrameCount; ++n) {
		const G3DMeshFrame& f = meshFrames[n];
		if (f.vertexCount > MODEL_VERTEX_LIMIT || f.indexCount > MODEL_INDEX_LIMIT
			|| f.shadowVertexCount > SHADOW_VERTEX_LIMIT || f.shadowIndexCount > SHADOW_INDEX_LIMIT)
			return false;
	}
	return true;
}
