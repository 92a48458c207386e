#pragma once
// Hand-built models for the frame and animation tests: meshes, material sets and visual
// objects filled field by field in a renderer without a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DAnimation.h"
#include "Render/Scene/G3DFrame.h"

class FrameTest : public ::testing::Test {
protected:
	// The renderer's lists only; no device is made.
	std::unique_ptr<G3D> renderer = std::make_unique<G3D>();

	// One mesh frame of the given points (x, y, z each) with indexCount zero indices.
	G3DMesh* Mesh(const std::vector<float>& points, std::uint32_t indexCount = 3,
		std::initializer_list<std::uint32_t> table = {})
	{
		G3DMesh* mesh = renderer->CreateMesh();
		mesh->meshFrameCount = 1;
		mesh->meshFrames = new G3DMeshFrame[1];
		G3DMeshFrame& f = mesh->meshFrames[0];
		f.vertexCount = static_cast<std::uint32_t>(points.size() / 3);
		f.positions = new float[points.size()];
		std::memcpy(f.positions, points.data(), sizeof(float) * points.size());
		f.uvs = new float[f.vertexCount * 2]();
		f.indexCount = indexCount;
		f.indices = new std::uint16_t[indexCount]();
		SetTable(mesh->frameTable, mesh->frameTableCount, table);
		return mesh;
	}

	// A set of one material per blend mode given, all with texture.
	G3DMaterialSet* Set(G3DTexture* texture, std::initializer_list<std::uint32_t> blendModes = {0},
		std::initializer_list<std::uint32_t> table = {})
	{
		G3DMaterialSet* set = renderer->CreateMaterialSet();
		delete[] set->materials;
		set->count = static_cast<std::uint32_t>(blendModes.size());
		set->materials = new G3DMaterial[set->count];
		std::uint32_t i = 0;
		for (std::uint32_t mode : blendModes) {
			set->materials[i].texture = texture;
			set->materials[i].flags = mode;
			++i;
		}
		SetTable(set->frameTable, set->frameCount, table);
		return set;
	}

	// Appends a visual object of mesh and set to the frame's list.
	static G3DVisualObject* AddVisual(G3DFrame* frame, G3DMesh* mesh, G3DMaterialSet* set)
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

	G3DFrame* Child(G3DFrame* parent, const char* name, std::int32_t templateId = -1)
	{
		G3DFrame* f = renderer->CreateFrame(name, templateId);
		parent->AddChild(f);
		return f;
	}

	// An animation of n matrices, matrix i translated by (x[i], 0, 0).
	G3DAnimation* Moves(std::initializer_list<float> x)
	{
		G3DAnimation* a = renderer->CreateAnimation();
		a->Resize(static_cast<std::uint32_t>(x.size()));
		std::uint32_t i = 0;
		for (float v : x)
			a->matrices[i++].m[3] = v;
		return a;
	}

	static void Translate(G3DFrame* f, float x, float y, float z)
	{
		f->matrix[3] = x;
		f->matrix[7] = y;
		f->matrix[11] = z;
	}

private:
	static void SetTable(std::uint32_t*& table, std::uint32_t& count, std::initializer_list<std::uint32_t> entries)
	{
		if (entries.size() == 0)
			return;
		count = static_cast<std::uint32_t>(entries.size());
		table = new std::uint32_t[count];
		std::uint32_t i = 0;
		for (std::uint32_t e : entries)
			table[i++] = e;
	}
};
