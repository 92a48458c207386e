// The mesh and material-list chunks of the model files, read from files the model writer
// makes: every kind, the per-frame arrays, the oldest kinds' repairs, and every broken file
// (cut short, out-of-range indices and tables, counts larger than the file) refused cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GxWriter.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Model/G3DXFile.h"
#include "RenderTestSupport.h"

using namespace gx_writer;

namespace {

G3DXFile Over(const std::string& bytes)
{
	G3DXFile file;
	file.SetBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
	return file;
}

bool ReadMesh(const std::string& bytes, G3DMesh& mesh)
{
	G3DXFile file = Over(bytes);
	return mesh.ReadChunk(file);
}

bool ReadSet(const std::string& bytes, G3DMaterialSet& set)
{
	G3DXFile file = Over(bytes);
	return set.ReadChunk(file);
}

std::string QuadMesh(std::uint32_t kind)
{
	Writer w;
	MeshFrame f = Quad(1.0f);
	if (kind < MESH_SHADOW) {
		f.box.clear();
		f.faceNormals.clear();
	}
	w.Mesh(kind, {f});
	return w.Bytes();
}

}  // namespace

TEST(G3DModelChunks, EveryMeshKindReadsTheQuad)
{
	for (std::uint32_t kind : {MESH_OLDEST, MESH_16, MESH_TABLE, MESH_SHADOW, MESH_BOXED}) {
		SCOPED_TRACE(kind);
		G3DMesh mesh;
		ASSERT_TRUE(ReadMesh(QuadMesh(kind), mesh));
		EXPECT_EQ(mesh.meshFrameCount, 1u);
		EXPECT_EQ(mesh.GetVertexCount(0), 4u);
		EXPECT_EQ(mesh.GetIndexCount(0), 6u);
		ASSERT_NE(mesh.GetPositions(0), nullptr);
		EXPECT_EQ(mesh.GetPositions(0)[3], 1.0f);
		ASSERT_NE(mesh.GetIndices(0), nullptr);
		EXPECT_EQ(mesh.GetIndices(0)[5], 3);
		// Stored or built, the box runs from corner 4 (min) to corner 1 (max).
		EXPECT_EQ(mesh.GetBounds()[4][0], -1.0f);
		EXPECT_EQ(mesh.GetBounds()[1][1], 1.0f);
		ASSERT_NE(mesh.meshFrames[0].faceNormals, nullptr);
		EXPECT_FLOAT_EQ(mesh.meshFrames[0].faceNormals[2], kind == MESH_BOXED ? -1.0f : 1.0f);
	}
}

TEST(G3DModelChunks, PerFrameFlagsDecideWhichArraysEveryMeshFrameHas)
{
	MeshFrame a = Quad(1.0f);
	MeshFrame b = Quad(2.0f);
	MeshFrame c = Quad(3.0f);
	Writer w;
	w.Mesh(MESH_TABLE, {a, b, c}, G3DMesh::PER_FRAME_POSITIONS, {0, 1, 2, 2});
	G3DMesh mesh;
	ASSERT_TRUE(ReadMesh(w.Bytes(), mesh));
	ASSERT_EQ(mesh.meshFrameCount, 3u);
	EXPECT_EQ(mesh.GetPositions(2)[0], -3.0f);
	EXPECT_EQ(mesh.GetPositions(5)[0], -3.0f);  // past the table: its last entry
	EXPECT_EQ(mesh.meshFrames[1].normals, nullptr);
	EXPECT_EQ(mesh.GetNormals(2), mesh.meshFrames[0].normals);
	EXPECT_EQ(mesh.GetIndices(1), mesh.meshFrames[0].indices);
}

TEST(G3DModelChunks, TheOldestMeshRebuildsAZeroFirstNormalFromItsTriangles)
{
	MeshFrame f = Quad(1.0f);
	f.box.clear();
	f.faceNormals.clear();
	f.normals.assign(12, 0.0f);
	Writer w;
	w.Mesh(MESH_OLDEST, {f});
	G3DMesh mesh;
	ASSERT_TRUE(ReadMesh(w.Bytes(), mesh));
	const float* n = mesh.GetNormals(0);
	ASSERT_NE(n, nullptr);
	EXPECT_FLOAT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f);
}

TEST(G3DModelChunks, BrokenMeshesAreRefused)
{
	DialogCapture dialogs;
	struct Case {
		const char* what;
		std::string bytes;
	};
	MeshFrame badIndex = Quad(1.0f);
	badIndex.indices[4] = 4;  // one past the last vertex
	Writer badIndexFile;
	badIndexFile.Mesh(MESH_BOXED, {badIndex});
	Writer badTable;
	badTable.Mesh(MESH_TABLE, {Quad(1.0f)}, 0, {0, 1});
	Writer hugeFrames;
	hugeFrames.Tag(MESH_TABLE).U8(0).U32(0x40000000).U32(0).End();
	Writer hugeVertices;
	hugeVertices.Tag(MESH_TABLE).U8(0).U32(1).U32(0).U32(0x7FFFFFFF).U32(6).End();
	Writer zeroVertices;
	MeshFrame empty;
	empty.vertexCount = 0;
	empty.indexCount = 3;
	zeroVertices.Mesh(MESH_TABLE, {empty});
	Writer noEnd;
	noEnd.Raw(QuadMesh(MESH_BOXED).substr(0, QuadMesh(MESH_BOXED).size() - 11)).Tag(FRAME);
	const Case cases[] = {
		{"an index past the vertices", badIndexFile.Bytes()},
		{"a table entry past the mesh frames", badTable.Bytes()},
		{"more mesh frames than the file holds", hugeFrames.Bytes()},
		{"more vertices than the file holds", hugeVertices.Bytes()},
		{"no vertices", zeroVertices.Bytes()},
		{"no end token", noEnd.Bytes()},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DMesh mesh;
		EXPECT_FALSE(ReadMesh(c.bytes, mesh));
	}
	EXPECT_TRUE(DialogCapture::Texts().empty());
	// Every cut of a valid file fails, without reading past what is left.
	const std::string whole = QuadMesh(MESH_BOXED);
	for (std::size_t length = 0; length + 1 < whole.size(); ++length) {
		G3DMesh mesh;
		EXPECT_FALSE(ReadMesh(whole.substr(0, length), mesh)) << length;
	}
	// Another chunk where a mesh belongs says so (as a cut inside the tag's digits did).
	DialogCapture::Texts().clear();
	G3DMesh mesh;
	Writer other;
	other.Tag(FRAME).End();
	EXPECT_FALSE(ReadMesh(other.Bytes(), mesh));
	ASSERT_EQ(DialogCapture::Texts().size(), 1u);
	EXPECT_NE(DialogCapture::Texts()[0].find(L"Mesh Load Error."), std::wstring::npos);
}

TEST(G3DModelChunks, MaterialListsReadTheirMaterialsTablesAndTextureTags)
{
	Material red;
	red.colour2 = 0x80112233;
	red.flags = 0x10000 | 2;
	red.power = 0.5f;
	red.textureKind = 0;
	Material second;
	second.colour1 = 0x12345678;
	second.textureKind = 0;
	Writer w;
	w.Materials(MATERIALS, {red, second}, {0, 1, 1, 0});
	G3DMaterialSet set;
	ASSERT_TRUE(ReadSet(w.Bytes(), set));
	ASSERT_EQ(set.count, 2u);
	ASSERT_EQ(set.frameCount, 4u);
	EXPECT_EQ(set.frameTable[2], 1u);
	// The colour's red, green and blue become full; its alpha stays. V addressing follows U.
	EXPECT_EQ(set.materials[0].colour2, 0x80FFFFFFu);
	EXPECT_EQ(set.materials[0].flags, 0x10000u | 0x40000u | 2u);
	EXPECT_EQ(set.materials[0].power, 0.5f);
	EXPECT_EQ(set.materials[1].colour1, 0x12345678u);

	// The oldest kind: one material, a text float for the power, no flags.
	Material old;
	old.power = 2.25f;
	old.textureKind = 0;
	old.colour3 = 0x01020304;
	Writer oldest;
	oldest.Materials(MATERIALS_OLDEST, {old});
	G3DMaterialSet oldSet;
	ASSERT_TRUE(ReadSet(oldest.Bytes(), oldSet));
	EXPECT_FLOAT_EQ(oldSet.materials[0].power, 2.25f);
	EXPECT_EQ(oldSet.materials[0].colour3, 0x01020304u);

	// The end token in a texture slot ends the whole list; the materials after it keep
	// their defaults (the file still holds as many bytes as its count asks for).
	Material ends;
	ends.textureKind = END;
	Writer early;
	early.Materials(MATERIALS_NEW, {ends, second}).Raw(std::string(24, ' '));
	G3DMaterialSet earlySet;
	ASSERT_TRUE(ReadSet(early.Bytes(), earlySet));
	ASSERT_EQ(earlySet.count, 2u);
	EXPECT_EQ(earlySet.materials[1].colour1, 0xFFFFFFFFu);
}

TEST(G3DModelChunks, BrokenMaterialListsAreRefused)
{
	Material m;
	m.textureKind = 0;
	Writer badTable;
	badTable.Materials(MATERIALS_NEW, {m}, {0, 1});
	Writer hugeCount;
	hugeCount.Tag(MATERIALS_NEW).U32(0x10000000).U32(0).End();
	Material longName;
	longName.textureKind = TEXTURE_RAW;
	longName.texture = std::string(260, 'a');
	Writer tooLong;
	tooLong.Materials(MATERIALS_NEW, {longName});
	for (const std::string& bytes : {badTable.Bytes(), hugeCount.Bytes(), tooLong.Bytes()}) {
		G3DMaterialSet set;
		EXPECT_FALSE(ReadSet(bytes, set));
	}
	Writer valid;
	valid.Materials(MATERIALS_NEW, {m, m}, {1, 0});
	for (std::size_t length = 0; length + 1 < valid.Bytes().size(); ++length) {
		G3DMaterialSet set;
		EXPECT_FALSE(ReadSet(valid.Bytes().substr(0, length), set)) << length;
	}
}
