// Meshes built by hand: the getters' three key rules, boxes and face normals, the normal
// repair of the oldest mesh kinds, the quad builder, deep copies, the checks a reader
// refuses malformed meshes by, and the renderer's reference counts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMesh.h"

namespace {

// A mesh frame of n vertices whose coordinates all start at base, with one triangle per
// three vertices.
void Fill(G3DMeshFrame& frame, std::uint32_t n, float base, bool withIndices = true)
{
	frame.vertexCount = n;
	frame.indexCount = n / 3 * 3;
	frame.positions = new float[n * 3];
	frame.normals = new float[n * 3];
	frame.uvs = new float[n * 2];
	for (std::uint32_t i = 0; i < n * 3; ++i) {
		frame.positions[i] = base + static_cast<float>(i);
		frame.normals[i] = 1.0f;
	}
	for (std::uint32_t i = 0; i < n * 2; ++i)
		frame.uvs[i] = base;
	if (withIndices && frame.indexCount != 0) {
		frame.indices = new std::uint16_t[frame.indexCount];
		for (std::uint32_t i = 0; i < frame.indexCount; ++i)
			frame.indices[i] = static_cast<std::uint16_t>(i);
	}
}

void SetTable(G3DMesh& mesh, const std::vector<std::uint32_t>& table)
{
	delete[] mesh.frameTable;
	mesh.frameTableCount = static_cast<std::uint32_t>(table.size());
	mesh.frameTable = new std::uint32_t[table.size()];
	for (size_t i = 0; i < table.size(); ++i)
		mesh.frameTable[i] = table[i];
}

void MakeFrames(G3DMesh& mesh, std::uint32_t count)
{
	mesh.meshFrameCount = count;
	mesh.meshFrames = new G3DMeshFrame[count];
}

void SetPositions(G3DMeshFrame& frame, const std::vector<float>& xyz)
{
	delete[] frame.positions;
	frame.vertexCount = static_cast<std::uint32_t>(xyz.size() / 3);
	frame.positions = new float[xyz.size()];
	for (size_t i = 0; i < xyz.size(); ++i)
		frame.positions[i] = xyz[i];
}

void SetIndices(G3DMeshFrame& frame, const std::vector<std::uint16_t>& list)
{
	delete[] frame.indices;
	frame.indexCount = static_cast<std::uint32_t>(list.size());
	frame.indices = new std::uint16_t[list.size()];
	for (size_t i = 0; i < list.size(); ++i)
		frame.indices[i] = list[i];
}

void ExpectVector(const float* v, float x, float y, float z)
{
	ASSERT_NE(v, nullptr);
	EXPECT_NEAR(v[0], x, 1e-5f);
	EXPECT_NEAR(v[1], y, 1e-5f);
	EXPECT_NEAR(v[2], z, 1e-5f);
}

}  // namespace

TEST(G3DMesh, GettersFollowTheCountedFlaggedAndKeyZeroRules)
{
	G3DMesh mesh;
	mesh.perFrameFlags = G3DMesh::PER_FRAME_POSITIONS;
	MakeFrames(mesh, 3);
	// Equal vertex counts; mesh frames 1 and 2 draw fewer of mesh frame 0's indices.
	Fill(mesh.meshFrames[0], 6, 0);
	Fill(mesh.meshFrames[1], 6, 100, false);
	Fill(mesh.meshFrames[2], 6, 200, false);
	mesh.meshFrames[1].indexCount = 3;
	mesh.meshFrames[2].indexCount = 0;
	SetTable(mesh, {0, 0, 1, 2});
	ASSERT_TRUE(mesh.IsValid());

	struct Case {
		std::int32_t key;
		std::uint32_t positions;  // mesh frame by the flagged rule
		std::uint32_t counts;     // mesh frame by the counted rule
	};
	const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {3, 2, 2}, {9, 2, 0}, {-1, 2, 0}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		EXPECT_EQ(mesh.GetPositions(c.key), mesh.meshFrames[c.positions].positions);
		EXPECT_EQ(mesh.GetVertexCount(c.key), mesh.meshFrames[c.counts].vertexCount);
		EXPECT_EQ(mesh.GetIndexCount(c.key), mesh.meshFrames[c.counts].indexCount);
		// Arrays without their per-frame flag come from mesh frame 0.
		EXPECT_EQ(mesh.GetNormals(c.key), mesh.meshFrames[0].normals);
		EXPECT_EQ(mesh.GetUVs(c.key), mesh.meshFrames[0].uvs);
		EXPECT_EQ(mesh.GetIndices(c.key), mesh.meshFrames[0].indices);
	}

	// Key 0 of a table starting at mesh frame 1: box, shadow counts and the position-like
	// shadow arrays follow it; shadow indices (no per-frame indices) stay with mesh frame 0.
	SetTable(mesh, {1, 0, 2});
	for (std::uint32_t f = 0; f < 3; ++f) {
		G3DMeshFrame& frame = mesh.meshFrames[f];
		frame.shadowVertexCount = 3;
		frame.shadowIndexCount = 3 * (f + 1);
		frame.shadowVertices = new float[9]();
		frame.shadowIndices = new std::uint16_t[frame.shadowIndexCount]();
		frame.shadowFaceNormals = new float[3 * (f + 1)]();
		frame.box[0][0] = static_cast<float>(f);
	}
	EXPECT_EQ(mesh.GetBounds()[0][0], 1.0f);
	EXPECT_EQ(mesh.GetShadowIndexCount(), 6u);
	EXPECT_EQ(mesh.GetShadowVertexCount(), 3u);
	EXPECT_EQ(mesh.GetShadowVertices(), mesh.meshFrames[1].shadowVertices);
	EXPECT_EQ(mesh.GetShadowFaceNormals(), mesh.meshFrames[1].shadowFaceNormals);
	EXPECT_EQ(mesh.GetShadowIndices(), mesh.meshFrames[0].shadowIndices);
	EXPECT_FALSE(mesh.IsValid());  // six shadow indices counted, three stored in mesh frame 0

	// Without a table everything is mesh frame 0, also for a per-frame array.
	G3DMesh untabled;
	untabled.perFrameFlags = G3DMesh::PER_FRAME_POSITIONS | G3DMesh::PER_FRAME_UVS;
	MakeFrames(untabled, 2);
	Fill(untabled.meshFrames[0], 3, 0);
	Fill(untabled.meshFrames[1], 3, 50);
	EXPECT_EQ(untabled.GetPositions(1), untabled.meshFrames[0].positions);
	EXPECT_EQ(untabled.GetUVs(5), untabled.meshFrames[0].uvs);

	const G3DMesh empty;
	EXPECT_EQ(empty.GetVertexCount(0), 0u);
	EXPECT_EQ(empty.GetIndexCount(0), 0u);
	EXPECT_EQ(empty.GetPositions(0), nullptr);
	EXPECT_EQ(empty.GetNormals(0), nullptr);
	EXPECT_EQ(empty.GetUVs(0), nullptr);
	EXPECT_EQ(empty.GetIndices(0), nullptr);
	EXPECT_EQ(empty.GetBounds(), nullptr);
	EXPECT_EQ(empty.GetShadowVertexCount(), 0u);
	EXPECT_EQ(empty.GetShadowIndexCount(), 0u);
	EXPECT_EQ(empty.GetShadowVertices(), nullptr);
	EXPECT_EQ(empty.GetShadowIndices(), nullptr);
	EXPECT_EQ(empty.GetShadowFaceNormals(), nullptr);
	EXPECT_TRUE(empty.IsValid());
}

TEST(G3DMesh, ChecksRefuseEntriesAndIndicesBeyondTheirTargets)
{
	struct Case {
		const char* what;
		std::vector<std::uint32_t> table;
		std::uint32_t frame1Vertices;
		std::uint16_t lastIndex;
		bool valid;
	};
	// Mesh frame 0 has 6 vertices; positions are per frame.
	const Case cases[] = {
		{"sound", {0, 1}, 6, 5, true},
		{"table entry beyond the mesh frames", {0, 2}, 6, 5, false},
		{"index beyond the vertex count", {0, 1}, 6, 6, false},
		// Keys beyond the table draw mesh frame 0's count with mesh frame 1's positions.
		{"per-frame positions shorter than the count drawn with them", {0, 1}, 3, 2, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DMesh mesh;
		mesh.perFrameFlags = G3DMesh::PER_FRAME_POSITIONS;
		MakeFrames(mesh, 2);
		Fill(mesh.meshFrames[0], 6, 0);
		Fill(mesh.meshFrames[1], c.frame1Vertices, 10, false);
		mesh.meshFrames[0].indices[5] = c.lastIndex;
		SetTable(mesh, c.table);
		EXPECT_EQ(mesh.IsValid(), c.valid);
	}

	G3DMesh shadow;
	MakeFrames(shadow, 1);
	Fill(shadow.meshFrames[0], 3, 0);
	G3DMeshFrame& frame = shadow.meshFrames[0];
	frame.shadowVertexCount = 3;
	frame.shadowIndexCount = 3;
	frame.shadowVertices = new float[9]();
	frame.shadowIndices = new std::uint16_t[3]{0, 1, 2};
	EXPECT_TRUE(shadow.IsValid());
	frame.shadowIndices[2] = 3;
	EXPECT_FALSE(shadow.IsValid());
}

TEST(G3DMesh, BuildNormalsGivesBoxesInCornerOrderAndFaceNormals)
{
	G3DMesh mesh;
	mesh.perFrameFlags = G3DMesh::PER_FRAME_POSITIONS;
	MakeFrames(mesh, 4);
	// Two triangles: one facing +z, one facing +x.
	SetPositions(mesh.meshFrames[0], {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1});
	SetIndices(mesh.meshFrames[0], {0, 1, 2, 3, 4, 5});
	// Shares mesh frame 0's indices, over its own positions (stretched and moved).
	SetPositions(mesh.meshFrames[1], {-1, 2, 3, 1, 2, 3, -1, 4, 3, -1, 2, 3, -1, 4, 3, -1, 2, 5});
	mesh.meshFrames[1].indexCount = 6;
	// Every position the same point: a degenerate box and zero (not NaN) face normals.
	SetPositions(mesh.meshFrames[2], {7, 8, 9, 7, 8, 9, 7, 8, 9});
	SetIndices(mesh.meshFrames[2], {0, 1, 2});
	// No positions: old face normals are dropped.
	mesh.meshFrames[3].faceNormals = new float[3]();
	mesh.meshFrames[3].shadowFaceNormals = new float[3]();
	mesh.BuildNormals();

	const float expected[8][3] = {{0, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1},
		{1, 0, 1}};
	for (int c = 0; c < 8; ++c) {
		SCOPED_TRACE(c);
		ExpectVector(mesh.meshFrames[0].box[c], expected[c][0], expected[c][1], expected[c][2]);
		ExpectVector(mesh.meshFrames[1].box[c], expected[c][0] * 2 - 1, expected[c][1] * 2 + 2,
			expected[c][2] * 2 + 3);
		ExpectVector(mesh.meshFrames[2].box[c], 7, 8, 9);
	}
	ExpectVector(mesh.meshFrames[0].faceNormals, 0, 0, 1);
	ExpectVector(mesh.meshFrames[0].faceNormals + 3, 1, 0, 0);
	ExpectVector(mesh.meshFrames[1].faceNormals, 0, 0, 1);
	ExpectVector(mesh.meshFrames[1].faceNormals + 3, 1, 0, 0);
	ExpectVector(mesh.meshFrames[2].faceNormals, 0, 0, 0);
	EXPECT_EQ(mesh.meshFrames[3].faceNormals, nullptr);
	EXPECT_EQ(mesh.meshFrames[3].shadowFaceNormals, nullptr);
	EXPECT_EQ(mesh.meshFrames[0].shadowFaceNormals, nullptr);  // no shadow mesh

	// A shadow mesh gets its face normals too; an index beyond the shadow vertices gives a
	// zero normal rather than a read past them.
	G3DMeshFrame& first = mesh.meshFrames[0];
	first.shadowVertexCount = 3;
	first.shadowIndexCount = 6;
	first.shadowVertices = new float[9]{0, 0, 0, 0, 1, 0, 1, 0, 0};
	first.shadowIndices = new std::uint16_t[6]{0, 1, 2, 0, 1, 3};
	mesh.meshFrames[1].shadowIndexCount = 3;
	mesh.BuildNormals();
	ExpectVector(first.shadowFaceNormals, 0, 0, -1);
	ExpectVector(first.shadowFaceNormals + 3, 0, 0, 0);
	// Mesh frame 1 counts one shadow triangle but has no shadow arrays of its own: it takes
	// mesh frame 0's.
	ExpectVector(mesh.meshFrames[1].shadowFaceNormals, 0, 0, -1);
	EXPECT_EQ(mesh.meshFrames[2].shadowFaceNormals, nullptr);  // it counts none
}

TEST(G3DMesh, NormalRepairRebuildsMissingOrZeroNormalsFromTheTriangles)
{
	struct Case {
		const char* what;
		std::uint32_t stored;
		float first;
		bool rebuilt;
	};
	const Case cases[] = {
		{"kept", 4, 0.5f, false},
		{"first normal zero", 4, 0.0f, true},
		{"wrong length", 2, 0.5f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		G3DMesh mesh;
		MakeFrames(mesh, 1);
		G3DMeshFrame& frame = mesh.meshFrames[0];
		// A square in the xy plane; the second triangle is wound the other way, and the
		// vertex both share takes the later one's normal.
		SetPositions(frame, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
		SetIndices(frame, {0, 1, 2, 0, 2, 3});
		frame.indices[4] = 3;
		frame.indices[5] = 2;
		frame.normals = new float[c.stored * 3];
		for (std::uint32_t i = 0; i < c.stored * 3; ++i)
			frame.normals[i] = 0.5f;
		frame.normals[0] = frame.normals[1] = frame.normals[2] = c.first;
		mesh.RepairNormals(0, c.stored);
		if (!c.rebuilt) {
			ExpectVector(frame.normals, 0.5f, 0.5f, 0.5f);
			continue;
		}
		ExpectVector(frame.normals + 0, 0, 0, -1);
		ExpectVector(frame.normals + 3, 0, 0, 1);
		ExpectVector(frame.normals + 6, 0, 0, -1);
		ExpectVector(frame.normals + 9, 0, 0, -1);
	}

	// An unused vertex of a new array stays zero; a triangle with an index beyond the
	// vertices is skipped.
	G3DMesh odd;
	MakeFrames(odd, 1);
	G3DMeshFrame& frame = odd.meshFrames[0];
	SetPositions(frame, {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5});
	SetIndices(frame, {0, 1, 2, 0, 1, 9});
	frame.normals = new float[12]();
	frame.normals[9] = 3;
	odd.RepairNormals(0, 0);  // stored count wrong: a new zeroed array
	ExpectVector(frame.normals, 0, 0, 1);
	ExpectVector(frame.normals + 9, 0, 0, 0);
	for (int i = 0; i < 12; ++i)
		EXPECT_FALSE(std::isnan(frame.normals[i]));
}

TEST(G3DMesh, QuadMeshOfEightUvFramesSharesItsPositions)
{
	const float positions[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0};
	const float normals[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
	std::vector<float> uvs(8 * 8);
	for (size_t i = 0; i < uvs.size(); ++i)
		uvs[i] = static_cast<float>(i);
	const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
	const std::uint32_t colours[8] = {1, 2, 3, 4, 5, 6, 7, 8};

	G3DMesh mesh;
	mesh.BuildQuadMesh(positions, normals, uvs.data(), colours, indices, 1, 8, 2);
	ASSERT_EQ(mesh.meshFrameCount, 8u);
	EXPECT_EQ(mesh.perFrameFlags, G3DMesh::PER_FRAME_UVS | G3DMesh::HAS_COLOURS);
	ASSERT_EQ(mesh.frameTableCount, 8u);
	EXPECT_TRUE(mesh.IsValid());
	for (std::uint32_t k = 0; k < 8; ++k) {
		SCOPED_TRACE(k);
		EXPECT_EQ(mesh.frameTable[k], k);
		EXPECT_EQ(mesh.GetVertexCount(static_cast<std::int32_t>(k)), 4u);
		EXPECT_EQ(mesh.GetIndexCount(static_cast<std::int32_t>(k)), 6u);
		EXPECT_EQ(mesh.GetPositions(static_cast<std::int32_t>(k)), mesh.meshFrames[0].positions);
		const float* uv = mesh.GetUVs(static_cast<std::int32_t>(k));
		ASSERT_NE(uv, nullptr);
		EXPECT_EQ(uv[0], static_cast<float>(k * 8));
		EXPECT_EQ(uv[7], static_cast<float>(k * 8 + 7));
		EXPECT_EQ(mesh.meshFrames[k].positions != nullptr, k == 0);
		EXPECT_EQ(mesh.meshFrames[k].colours != nullptr, k < 2);
	}
	EXPECT_EQ(mesh.meshFrames[1].colours[0], 5u);
	EXPECT_EQ(mesh.GetIndices(3)[5], 3u);
	ExpectVector(mesh.GetNormals(5), 0, 0, 1);
	ExpectVector(mesh.GetBounds()[1], 2, 2, 0);
	ExpectVector(mesh.meshFrames[0].faceNormals, 0, 0, 1);

	// Several position frames: each its own group of four and a box of its own.
	const float moving[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5, 6, 6, 5};
	G3DMesh walker;
	walker.BuildQuadMesh(moving, nullptr, uvs.data(), nullptr, indices, 2, 1, 0);
	ASSERT_EQ(walker.meshFrameCount, 2u);
	EXPECT_EQ(walker.perFrameFlags, G3DMesh::PER_FRAME_POSITIONS);
	EXPECT_EQ(walker.GetPositions(1)[0], 5.0f);
	EXPECT_EQ(walker.GetUVs(1), walker.meshFrames[0].uvs);
	ExpectVector(walker.meshFrames[1].box[4], 5, 5, 5);
	EXPECT_EQ(walker.GetNormals(0), nullptr);

	G3DMesh single;
	single.BuildQuadMesh(positions, normals, uvs.data(), nullptr, indices, 1, 1, 0);
	EXPECT_EQ(single.meshFrameCount, 1u);
	EXPECT_EQ(single.frameTableCount, 0u);
	EXPECT_EQ(single.perFrameFlags, 0u);
}

TEST(G3DMesh, DeepCopyOwnsEveryArray)
{
	const float positions[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0};
	const float uvs[16] = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0, 1, 0, 0.5f, 1, 1, 1};
	const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
	G3DMesh source;
	source.BuildQuadMesh(positions, nullptr, uvs, nullptr, indices, 1, 2, 0);
	source.refCount = 3;

	G3DMesh copy;
	copy.CopyFrom(nullptr);
	EXPECT_EQ(copy.meshFrameCount, 0u);
	copy.CopyFrom(&source);
	EXPECT_EQ(copy.refCount, 0);
	ASSERT_EQ(copy.meshFrameCount, 2u);
	EXPECT_EQ(copy.perFrameFlags, source.perFrameFlags);
	ASSERT_EQ(copy.frameTableCount, 2u);
	EXPECT_NE(copy.frameTable, source.frameTable);
	EXPECT_EQ(copy.frameTable[1], 1u);
	EXPECT_TRUE(copy.IsValid());
	const G3DMeshFrame& a = copy.meshFrames[0];
	const G3DMeshFrame& b = source.meshFrames[0];
	ASSERT_NE(a.positions, nullptr);
	EXPECT_NE(a.positions, b.positions);
	EXPECT_EQ(std::vector<float>(a.positions, a.positions + 12), std::vector<float>(b.positions, b.positions + 12));
	EXPECT_NE(a.indices, b.indices);
	EXPECT_EQ(a.indices[5], 3u);
	EXPECT_NE(a.faceNormals, b.faceNormals);
	ExpectVector(a.faceNormals + 3, 0, 0, 1);
	EXPECT_EQ(a.box[1][0], 2.0f);
	EXPECT_EQ(a.normals, nullptr);
	EXPECT_EQ(a.colours, nullptr);
	// No shadow geometry: no shadow arrays and zero shadow counts.
	EXPECT_EQ(a.shadowVertices, nullptr);
	EXPECT_EQ(a.shadowIndices, nullptr);
	EXPECT_EQ(a.shadowFaceNormals, nullptr);
	EXPECT_EQ(copy.GetShadowVertexCount(), 0u);
	EXPECT_EQ(copy.GetShadowIndexCount(), 0u);
	EXPECT_EQ(copy.GetUVs(1)[0], 0.5f);
	EXPECT_NE(copy.GetUVs(1), source.GetUVs(1));

	// With shadow geometry, and a copy that replaces what the mesh had before.
	G3DMeshFrame& withShadow = source.meshFrames[0];
	withShadow.shadowVertexCount = 3;
	withShadow.shadowIndexCount = 3;
	withShadow.shadowVertices = new float[9]{0, 0, 0, 0, 1, 0, 1, 0, 0};
	withShadow.shadowIndices = new std::uint16_t[3]{0, 1, 2};
	source.BuildNormals();
	copy.CopyFrom(&source);
	EXPECT_EQ(copy.GetShadowVertexCount(), 3u);
	EXPECT_EQ(copy.GetShadowIndexCount(), 3u);
	EXPECT_NE(copy.GetShadowVertices(), source.GetShadowVertices());
	EXPECT_EQ(copy.GetShadowIndices()[2], 2u);
	ExpectVector(copy.GetShadowFaceNormals(), 0, 0, -1);
	EXPECT_NE(copy.GetShadowFaceNormals(), source.GetShadowFaceNormals());

	// A mesh frame without indices is not copied over.
	G3DMeshFrame bare;
	bare.vertexCount = 4;
	G3DMeshFrame target;
	target.CopyFrom(bare);
	EXPECT_EQ(target.vertexCount, 0u);
}

TEST(G3DMesh, RendererListsMeshesUntilTheirLastRelease)
{
	G3D renderer;
	G3DMesh* mesh = renderer.CreateMesh();
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->refCount, 0);
	EXPECT_EQ(mesh->meshFrameCount, 0u);
	EXPECT_EQ(renderer.meshes.back(), mesh);
	G3DMesh* other = renderer.CreateMesh();
	renderer.ReleaseMesh(nullptr);
	mesh->refCount = 2;
	renderer.ReleaseMesh(mesh);
	EXPECT_EQ(mesh->refCount, 1);
	EXPECT_EQ(renderer.meshes.size(), 2u);
	renderer.ReleaseMesh(mesh);
	EXPECT_EQ(renderer.meshes.size(), 1u);
	EXPECT_EQ(renderer.meshes.front(), other);
	// A mesh nobody took goes below 1 on its first release.
	renderer.ReleaseMesh(other);
	EXPECT_TRUE(renderer.meshes.empty());
}
