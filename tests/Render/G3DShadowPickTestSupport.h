#pragma once
// Hand-built models for the picking and shadow tests: a mesh of triangles with its reduced
// shadow mesh, an opaque or blended material set, a visual object on a frame and the model
// bounds the view test and the shadow fit read. Works with or without a device.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"

namespace shadowpick {

template <class T>
T* Copy(const std::vector<T>& values)
{
	if (values.empty())
		return nullptr;
	T* out = new T[values.size()];
	std::memcpy(out, values.data(), sizeof(T) * values.size());
	return out;
}

// One mesh frame: positions (x, y, z each) with triangle indices, and optionally a shadow
// mesh of its own vertices, indices and one face normal per shadow triangle.
inline G3DMesh* MakeMesh(G3D& renderer, const std::vector<float>& positions, const std::vector<std::uint16_t>& indices,
	const std::vector<float>& shadowVertices = {}, const std::vector<std::uint16_t>& shadowIndices = {},
	const std::vector<float>& shadowNormals = {})
{
	G3DMesh* mesh = renderer.CreateMesh();
	mesh->meshFrameCount = 1;
	mesh->meshFrames = new G3DMeshFrame[1];
	G3DMeshFrame& f = mesh->meshFrames[0];
	f.vertexCount = static_cast<std::uint32_t>(positions.size() / 3);
	f.positions = Copy(positions);
	f.uvs = new float[f.vertexCount * 2 + 2]();
	f.indexCount = static_cast<std::uint32_t>(indices.size());
	f.indices = Copy(indices);
	f.shadowVertexCount = static_cast<std::uint32_t>(shadowVertices.size() / 3);
	f.shadowVertices = Copy(shadowVertices);
	f.shadowIndexCount = static_cast<std::uint32_t>(shadowIndices.size());
	f.shadowIndices = Copy(shadowIndices);
	f.shadowFaceNormals = Copy(shadowNormals);
	return mesh;
}

// A set of one untextured material of the blend mode.
inline G3DMaterialSet* MakeSet(G3D& renderer, std::uint32_t blendMode)
{
	G3DMaterialSet* set = renderer.CreateMaterialSet();
	set->SetBlendModeAll(blendMode);
	return set;
}

// Appends a visual object of mesh and set (either may be null) to the frame's list.
inline G3DVisualObject* AddVisual(G3DFrame* frame, G3DMesh* mesh, G3DMaterialSet* set)
{
	auto* node = new G3DVisualObject;
	node->SetMesh(mesh);
	node->SetMaterialSet(set);
	if (frame->visuals == nullptr)
		frame->SetVisuals(node);
	else
		G3DVisualObject::Append(frame->visuals, node);
	return node;
}

// Gives the frame model info whose bounds are the box from lo to hi (the mesh corner order).
inline void SetBox(G3DFrame* frame, const float lo[3], const float hi[3])
{
	if (frame->modelInfo == nullptr)
		frame->modelInfo = new G3DModelInfo;
	auto* bounds = new G3DModelBounds;
	const float corners[8][3] = {
		{lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]},
		{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]},
	};
	for (int i = 0; i < 8; ++i) {
		for (int k = 0; k < 3; ++k)
			bounds->corners[i][k] = corners[i][k];
		bounds->corners[i][3] = 1.0f;
	}
	frame->SetBounds(bounds);
}

// A closed box from lo to hi as a shadow mesh: 8 corners, 12 triangles wound
// counter-clockwise seen from outside, each with its outward face normal.
struct BoxShadow {
	std::vector<float> vertices;
	std::vector<std::uint16_t> indices;
	std::vector<float> normals;
};
inline BoxShadow MakeBoxShadow(const float lo[3], const float hi[3])
{
	BoxShadow box;
	for (int i = 0; i < 8; ++i) {
		box.vertices.push_back((i & 1) ? hi[0] : lo[0]);
		box.vertices.push_back((i & 2) ? hi[1] : lo[1]);
		box.vertices.push_back((i & 4) ? hi[2] : lo[2]);
	}
	// Corner index = x bit 1, y bit 2, z bit 4. Each face: four corners counter-clockwise
	// seen from outside, and its normal.
	struct Face {
		std::uint16_t c[4];
		float n[3];
	};
	static constexpr Face FACES[6] = {
		{{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},
		{{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
		{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
	};
	for (const Face& face : FACES) {
		for (std::uint16_t k : {face.c[0], face.c[1], face.c[2], face.c[0], face.c[2], face.c[3]})
			box.indices.push_back(k);
		for (int t = 0; t < 2; ++t)
			box.normals.insert(box.normals.end(), face.n, face.n + 3);
	}
	return box;
}

}  // namespace shadowpick
