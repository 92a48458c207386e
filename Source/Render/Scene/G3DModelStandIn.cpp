// Stands in for the material-set and mesh bodies that the frames call, until the material
// and mesh code arrives with them; it goes when that code is linked (the two would define
// the same functions). Only what the frames use is here.
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"

namespace {

// Copies the raw bytes, so pointers inside an element end up shared with the source. A missing or
// empty array gives null, which callers use to keep a count in step with its array.
template <typename T>
T* CopyArray(const T* source, std::size_t n)
{
	if (source == nullptr || n == 0)
		return nullptr;
	T* copy = new T[n];
	std::memcpy(copy, source, sizeof(T) * n);
	return copy;
}

// The mesh frame whose counts apply to a key. A key outside the table falls back to mesh frame 0
// and is not clamped: with table {0, 2, 1} and three mesh frames, key 5 gives frame 0.
const G3DMeshFrame* CountedFrame(const G3DMesh& mesh, std::int32_t key)
{
	if (mesh.meshFrames == nullptr || mesh.meshFrameCount == 0)
		return nullptr;
	if (key >= 0 && mesh.frameTable != nullptr && static_cast<std::uint32_t>(key) < mesh.frameTableCount &&
		mesh.frameTable[key] < mesh.meshFrameCount)
		return &mesh.meshFrames[mesh.frameTable[key]];
	return &mesh.meshFrames[0];
}

// The mesh frame that holds one kind of data for a key. Without the flag every key shares mesh
// frame 0. With it the key is clamped into the table, so table {0, 2, 1} and key 5 give entry 2,
// which is frame 1, and a negative key uses entry 0.
const G3DMeshFrame* FlaggedFrame(const G3DMesh& mesh, std::int32_t key, std::uint8_t flag)
{
	if (mesh.meshFrames == nullptr || mesh.meshFrameCount == 0)
		return nullptr;
	if ((mesh.perFrameFlags & flag) != 0 && mesh.frameTable != nullptr && mesh.frameTableCount != 0) {
		std::uint32_t k = key < 0 ? 0 : static_cast<std::uint32_t>(key);
		if (k >= mesh.frameTableCount)
			k = mesh.frameTableCount - 1;
		if (mesh.frameTable[k] < mesh.meshFrameCount)
			return &mesh.meshFrames[mesh.frameTable[k]];
	}
	return &mesh.meshFrames[0];
}

}  // namespace

// Pointers and counts are cleared along with the arrays, so a second call finds only nulls to
// delete and no reader sees a count without its data. The box keeps its values.
void G3DMeshFrame::Free()
{
	delete[] indices;
	delete[] colours;
	delete[] positions;
	delete[] normals;
	delete[] uvs;
	delete[] shadowVertices;
	delete[] shadowIndices;
	delete[] shadowFaceNormals;
	delete[] faceNormals;
	indices = nullptr;
	colours = nullptr;
	positions = nullptr;
	normals = nullptr;
	uvs = nullptr;
	shadowVertices = nullptr;
	shadowIndices = nullptr;
	shadowFaceNormals = nullptr;
	faceNormals = nullptr;
	vertexCount = 0;
	indexCount = 0;
	shadowVertexCount = 0;
	shadowIndexCount = 0;
}

G3DMesh::~G3DMesh()
{
	delete[] meshFrames;
	delete[] frameTable;
}

std::uint32_t G3DMesh::GetVertexCount(std::int32_t key) const
{
	const G3DMeshFrame* f = CountedFrame(*this, key);
	return f != nullptr ? f->vertexCount : 0;
}

std::uint32_t G3DMesh::GetIndexCount(std::int32_t key) const
{
	const G3DMeshFrame* f = CountedFrame(*this, key);
	return f != nullptr ? f->indexCount : 0;
}

// Selects by the positions flag, whereas the counts go by the table alone; code that pairs the two
// for one key must make sure that both come from the same mesh frame.
const float* G3DMesh::GetPositions(std::int32_t key) const
{
	const G3DMeshFrame* f = FlaggedFrame(*this, key, PER_FRAME_POSITIONS);
	return f != nullptr ? f->positions : nullptr;
}

// A deep copy: each array is duplicated, so either mesh can be freed without touching the other. A
// null source leaves this mesh as it was.
void G3DMesh::CopyFrom(const G3DMesh* source)
{
	if (source == nullptr)
		return;
	delete[] meshFrames;
	delete[] frameTable;
	meshFrames = nullptr;
	frameTable = CopyArray(source->frameTable, source->frameTableCount);
	// The count follows the copied table, so a source without a table cannot leave a count over a
	// null pointer.
	frameTableCount = frameTable != nullptr ? source->frameTableCount : 0;
	perFrameFlags = source->perFrameFlags;
	meshFrameCount = source->meshFrameCount;
	if (meshFrameCount != 0)
		meshFrames = new G3DMeshFrame[meshFrameCount];
	for (std::uint32_t i = 0; i < meshFrameCount; ++i) {
		const G3DMeshFrame& s = source->meshFrames[i];
		G3DMeshFrame& d = meshFrames[i];
		// A frame with no vertices or no indices has nothing to draw and stays as constructed; its
		// slot remains so that table entries still point at the right frames.
		if (s.vertexCount == 0 || s.indexCount == 0)
			continue;
		d.vertexCount = s.vertexCount;
		d.indexCount = s.indexCount;
		d.indices = CopyArray(s.indices, s.indexCount);
		d.positions = CopyArray(s.positions, static_cast<std::size_t>(s.vertexCount) * 3);
		d.normals = CopyArray(s.normals, static_cast<std::size_t>(s.vertexCount) * 3);
		d.uvs = CopyArray(s.uvs, static_cast<std::size_t>(s.vertexCount) * 2);
		d.colours = CopyArray(s.colours, s.vertexCount);
		std::memcpy(d.box, s.box, sizeof(d.box));
		d.shadowVertexCount = s.shadowVertexCount;
		d.shadowIndexCount = s.shadowIndexCount;
		d.shadowIndices = CopyArray(s.shadowIndices, s.shadowIndexCount);
		d.shadowVertices = CopyArray(s.shadowVertices, static_cast<std::size_t>(s.shadowVertexCount) * 3);
		// One normal of three floats per whole triangle: 36 indices make 12 triangles and 36
		// floats, and 38 indices still make 36.
		d.faceNormals = CopyArray(s.faceNormals, static_cast<std::size_t>(s.indexCount / 3) * 3);
		d.shadowFaceNormals = CopyArray(s.shadowFaceNormals, static_cast<std::size_t>(s.shadowIndexCount / 3) * 3);
	}
	refCount = 0;
}

G3DMaterialSet::G3DMaterialSet() : count(1), materials(new G3DMaterial[1]) {}

// Joins the two neighbours to each other, so the variant chain stays walkable when a set in its
// middle goes away.
G3DMaterialSet::~G3DMaterialSet()
{
	delete[] materials;
	delete[] frameTable;
	if (prevVariant != nullptr)
		prevVariant->nextVariant = nextVariant;
	if (nextVariant != nullptr)
		nextVariant->prevVariant = prevVariant;
}

void G3DMaterialSet::CopyFrom(const G3DMaterialSet& source)
{
	delete[] materials;
	delete[] frameTable;
	count = source.count;
	materials = CopyArray(source.materials, source.count);
	frameTable = CopyArray(source.frameTable, source.frameCount);
	frameCount = frameTable != nullptr ? source.frameCount : 0;
	refCount = 0;
	// The new set goes to the tail of the source's chain: copying A in the chain A, B gives A, B,
	// C. The cast is needed because the tail's link is written, and the tail may be the source
	// itself.
	G3DMaterialSet* last = const_cast<G3DMaterialSet*>(&source);
	while (last->nextVariant != nullptr)
		last = last->nextVariant;
	last->nextVariant = this;
	prevVariant = last;
	nextVariant = nullptr;
}

G3DMaterialSet* G3D::CreateMaterialSet()
{
	auto* set = new G3DMaterialSet;
	materialSets.push_back(set);
	return set;
}

void G3D::ReleaseMaterialSet(G3DMaterialSet* set)
{
	if (set == nullptr || RendererInstance == nullptr)
		return;
	// Only the step from 1 to 0 frees the set; a set at count 0 drops to -1 and stays in the list.
	if (set->refCount-- != 1)
		return;
	materialSets.remove(set);
	delete set;
}

G3DMaterialSet* G3D::CreateTeamColourMaterialSet(G3DMaterialSet* set, std::uint32_t colourFlags,
	const std::uint32_t* colourData)
{
	if (set == nullptr || (colourFlags & 0xFF) == 0 || colourData == nullptr)
		return nullptr;
	// Variants hang on both sides of the given set, so the search first rewinds to the start of
	// the chain. The texture of material 0 stands for the whole set in the comparison.
	G3DMaterialSet* first = set;
	while (first->prevVariant != nullptr)
		first = first->prevVariant;
	for (G3DMaterialSet* s = first; s != nullptr; s = s->nextVariant) {
		if (s->count != 0 && s->materials[0].texture != nullptr &&
			s->materials[0].texture->MatchesTeamColours(colourFlags, colourData))
			return s;
	}
	G3DMaterialSet* copy = CreateMaterialSet();
	// This also links the copy into the chain, where a later request for the same colours finds
	// it.
	copy->CopyFrom(*set);
	++copy->refCount;
	for (std::uint32_t i = 0; i < copy->count; ++i) {
		if (copy->materials[i].texture != nullptr)
			copy->materials[i].texture = copy->materials[i].texture->CreateTeamColourVariant(colourFlags, colourData);
	}
	return copy;
}

G3DMesh* G3D::CreateMesh()
{
	auto* mesh = new G3DMesh;
	meshes.push_back(mesh);
	return mesh;
}

void G3D::ReleaseMesh(G3DMesh* mesh)
{
	if (mesh == nullptr || RendererInstance == nullptr)
		return;
	// Unlike a material set, a mesh with count 0 that was never held is freed here as well.
	if (--mesh->refCount >= 1)
		return;
	meshes.remove(mesh);
	delete mesh;
}
