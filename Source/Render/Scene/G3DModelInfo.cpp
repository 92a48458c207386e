/*
 * Manages the lifetime of what hangs on a scene frame: shared bounds, a matrix palette per
 * instance, and chains of visual objects that hold counted meshes and material sets. Counts are
 * raised by whoever takes a reference and lowered through the release functions, which free at
 * zero. Meshes and material sets go back through the renderer instance, so once that is gone their
 * pointers are just dropped. Chains are released from the head, one node after another.
 */
#include "Render/Scene/G3DModelInfo.h"

#include <cstdlib>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"

G3DModelBounds::~G3DModelBounds()
{
	delete[] scratch;
	delete[] materialSets;
}

// The material-set pointers are copied without raising their counts. The scratch block is not
// copied but allocated anew and zeroed, 16 bytes per set: 3 sets give 48 bytes.
void G3DModelBounds::CopyFrom(const G3DModelBounds& other)
{
	std::memcpy(corners, other.corners, sizeof(corners));
	vertexTotal = other.vertexTotal;
	indexTotal = other.indexTotal;
	matrixSlotCount = other.matrixSlotCount;
	delete[] scratch;
	delete[] materialSets;
	scratch = nullptr;
	materialSets = nullptr;
	materialSetCount = other.materialSetCount;
	if (materialSetCount != 0) {
		materialSets = new G3DMaterialSet*[materialSetCount];
		std::memcpy(materialSets, other.materialSets, sizeof(G3DMaterialSet*) * materialSetCount);
		scratch = new std::uint8_t[static_cast<std::size_t>(materialSetCount) * 16]();
	}
}

void G3DModelBounds::Release(G3DModelBounds* bounds)
{
	if (bounds != nullptr && --bounds->refCount <= 0)
		delete bounds;
}

G3DModelInfo::G3DModelInfo() : phase(std::rand()) {}

G3DModelInfo::~G3DModelInfo()
{
	G3DModelBounds::Release(bounds);
	delete[] palette;
}

void G3DModelInfo::AllocatePalette(std::uint32_t n)
{
	delete[] palette;
	palette = nullptr;
	if (n == 0)
		return;
	// Identity matrices make each slot usable before an animation has written to it.
	palette = new G3DMatrix16[n];
	for (std::uint32_t i = 0; i < n; ++i)
		G3DMatrixIdentity(palette[i].m);
}

void G3DVisualObject::SetMesh(G3DMesh* newMesh)
{
	if (newMesh != nullptr)
		++newMesh->refCount;  // first, so that setting the same mesh again keeps it
	if (mesh != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseMesh(mesh);
	mesh = newMesh;
}

// The count goes up before the old set is released, as in SetMesh: setting the same set again at
// count 1 goes to 2 and back to 1, not through 0.
void G3DVisualObject::SetMaterialSet(G3DMaterialSet* set)
{
	if (set != nullptr)
		++set->refCount;
	if (materials != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseMaterialSet(materials);
	materials = set;
}

void G3DVisualObject::CopyFrom(const G3DVisualObject& other)
{
	next = nullptr;
	SetMesh(other.mesh);
	SetMaterialSet(other.materials);
	spare = other.spare;
}

void G3DVisualObject::Append(G3DVisualObject* head, G3DVisualObject* node)
{
	if (head == nullptr || node == nullptr)
		return;
	G3DVisualObject* last = head;
	while (last->next != nullptr)
		last = last->next;
	last->next = node;
	++node->refCount;
}

namespace {

void ReleaseParts(G3DVisualObject& node)
{
	if (RendererInstance != nullptr) {
		RendererInstance->ReleaseMesh(node.mesh);
		RendererInstance->ReleaseMaterialSet(node.materials);
	}
	node.mesh = nullptr;
	node.materials = nullptr;
}

}  // namespace

// Empties this node but does not free it, because the node may be a head whose storage ReleaseHead
// deletes afterwards.
void G3DVisualObject::Release()
{
	ReleaseParts(*this);
	// The chain behind: each node is held by the one before it.
	G3DVisualObject* node = next;
	next = nullptr;
	while (node != nullptr) {
		// Read before the node is deleted, as its next pointer goes with it.
		G3DVisualObject* following = node->next;
		if (--node->refCount > 0)
			break;  // still held elsewhere (never the case for a chain built here)
		ReleaseParts(*node);
		node->next = nullptr;
		delete node;
		node = following;
	}
}

void G3DVisualObject::ReleaseHead(G3DVisualObject* head)
{
	if (head == nullptr || --head->refCount > 0)
		return;
	head->Release();
	delete head;
}

// Covers this node only, not the chain behind it. Since seen is the caller's, one box can grow
// over several calls: a first point (2, -1, 3) sets both ends, then (0, 5, 3) moves only min x to
// 0 and max y to 5.
void G3DVisualObject::ExtendBounds(float max[3], float min[3], const float m[16], bool& seen) const
{
	if (mesh == nullptr || mesh->meshFrames == nullptr || mesh->meshFrameCount == 0)
		return;
	// The positions of key 0 with the vertex count of the same mesh frame, so that a table
	// whose first entry names a mesh frame of another size cannot read past its array.
	std::uint32_t index = 0;
	if ((mesh->perFrameFlags & G3DMesh::PER_FRAME_POSITIONS) != 0 && mesh->frameTableCount != 0 &&
		mesh->frameTable != nullptr && mesh->frameTable[0] < mesh->meshFrameCount)
		index = mesh->frameTable[0];
	const G3DMeshFrame& frame = mesh->meshFrames[index];
	if (frame.positions == nullptr)
		return;
	for (std::uint32_t i = 0; i < frame.vertexCount; ++i) {
		float p[3];
		G3DMatrixTransformPoint(m, frame.positions + static_cast<std::size_t>(i) * 3, p);
		for (int a = 0; a < 3; ++a) {
			if (!seen || p[a] < min[a])
				min[a] = p[a];
			if (!seen || p[a] > max[a])
				max[a] = p[a];
		}
		seen = true;
	}
}
