// The terrain field's file of every version (sizes, mesh, cells, layers, materials, liquid
// areas, placed objects, heights), its refusal of cut and out-of-bounds files, the height,
// normal and vertex-light queries, and the shadow map resampled into "FieldShadow".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

using fld_writer::Field;

void WriteText(const std::string& path, const std::string& bytes)
{
	WriteFileBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Heights of a 3 x 2 field: corner (c, r) at c + 10 r.
std::vector<float> RampHeights(int w, int h)
{
	std::vector<float> heights;
	for (int r = 0; r <= h; ++r)
		for (int c = 0; c <= w; ++c)
			heights.push_back(static_cast<float>(c + 10 * r));
	return heights;
}

// A field of a version with what that version can carry: a water area, a placed object of a
// missing model, ten materials for the file without a version word.
Field SampleField(std::uint32_t version)
{
	Field f;
	f.version = version;
	f.width = 3;
	f.height = 2;
	f.heights = RampHeights(3, 2);
	for (float& h : f.heightGrid = f.heights)
		h += 100.0f;  // the stored grid differs from the mesh, so that each is told apart
	if (version == fld_writer::NO_VERSION)
		f.materials.assign(10, fld_writer::MaterialChunk("grass.bmp"));
	fld_writer::Liquid water;
	water.cells = {{1, 0, 0, 0, 50.0f}};
	f.liquids = {water};
	return f;
}

class FieldTest : public RendererTest {
protected:
	void TearDown() override
	{
		TerrainField = G3DField();
		RendererTest::TearDown();
	}

	bool Load(const Field& f, const std::string& name = "map.fld")
	{
		WriteText(name, fld_writer::Write(f));
		const std::wstring path(name.begin(), name.end());
		return TerrainField.Load(path.c_str());
	}

	static void ExpectEmpty(const G3DField& field)
	{
		EXPECT_EQ(field.width, 0);
		EXPECT_EQ(field.height, 0);
		EXPECT_FALSE(field.meshLoaded);
		EXPECT_EQ(field.GetVertexCount(), 0u);
		EXPECT_EQ(field.materialCount, 0u);
		EXPECT_EQ(field.liquidCount, 0u);
		EXPECT_EQ(field.objectCount, 0u);
		const float p[4] = {1, 0, 1, 1};
		float out[4];
		EXPECT_EQ(field.GetHeight(out, p, 0)[1], 0.0f);
	}
};

TEST_F(FieldTest, EveryVersionLoadsItsSizesMeshLayersMaterialsLiquidsAndHeights)
{
	std::vector<std::uint32_t> versions(std::begin(fld_writer::VERSIONS), std::end(fld_writer::VERSIONS));
	versions.push_back(fld_writer::NO_VERSION);
	for (std::uint32_t version : versions) {
		SCOPED_TRACE(version);
		ASSERT_TRUE(Load(SampleField(version)));
		const G3DField& field = TerrainField;
		EXPECT_EQ(field.version, version);
		EXPECT_EQ(field.width, 3);
		EXPECT_EQ(field.height, 2);
		EXPECT_TRUE(field.meshLoaded);
		ASSERT_NE(field.fieldFrame, nullptr);
		EXPECT_EQ(field.fieldFrame->name, "FIELD");
		EXPECT_EQ(field.GetVertexCount(), 12u);
		EXPECT_EQ(field.vertexHeights, RampHeights(3, 2));
		EXPECT_EQ(field.cells.size(), 6u);
		EXPECT_EQ(field.layerVertexTotal, 24u);
		EXPECT_EQ(field.layers.mask, 1u);
		EXPECT_EQ(field.layers.cellCount, 6u);
		EXPECT_EQ(field.layers.layerWord, std::vector<std::uint32_t>(6, 0x80808000u));
		EXPECT_EQ(field.materialCount, version == fld_writer::NO_VERSION ? 10u : 1u);
		EXPECT_NE(field.materials[0], nullptr);
		EXPECT_EQ(field.materialCells[0].size(), 6u);
		EXPECT_EQ(field.inView.size(), 6u);
		EXPECT_EQ(field.seen.size(), 6u);
		EXPECT_EQ(field.baseLight.size(), 12u);
		EXPECT_EQ(field.reserved[3], version == 0x20001123 ? 4 : 0);
		const bool liquids = fld_writer::HasLiquids(version);
		EXPECT_EQ(field.liquidCount, liquids ? 1u : 0u);
		if (liquids) {
			EXPECT_EQ(field.liquids[0].cellCount, 1u);
			EXPECT_NE(field.liquids[0].material, nullptr);
		}
		// The stored grid from 0x20001119, else the grid smoothed from the mesh.
		if (fld_writer::HasHeightGrid(version)) {
			EXPECT_EQ(field.heightGrid[0], 100.0f);
		} else {
			// Corner (0, 0): itself, right 1 and below 10, averaged; corner (1, 0) is that of
			// the water cell (1, 0) at 50, which lies higher, for files with liquids.
			EXPECT_FLOAT_EQ(field.heightGrid[0], 11.0f / 3.0f);
			// (Liquid cells carry their level from 0x20001116 on.)
			const bool level = fld_writer::HasLiquidCellRecords(version);
			EXPECT_FLOAT_EQ(field.heightGrid[1], level ? 50.0f : (1 + 0 + 2 + 11) / 4.0f);
		}
	}
}

TEST_F(FieldTest, CellRecordsAndTheLayerSetOfTheNewestVersions)
{
	Field f = SampleField(0x20001122);
	f.cells.assign(6, fld_writer::CellRecord{});
	f.cells[4].diagonal = 240;
	f.layerMask = 0x5;  // layers 0 and 2
	f.layerWords.assign(6, 0x80808000u);
	f.layerWords[1] = 0x80C08001u;  // layer 0 material 1, layer 2 opaque material 0
	f.materials = {fld_writer::MaterialChunk("a.bmp"), fld_writer::MaterialChunk("b.bmp")};
	f.materialLayers = {0, 2};
	ASSERT_TRUE(Load(f));
	const G3DField& field = TerrainField;
	EXPECT_EQ(field.cells[4].diagonal, 240);
	EXPECT_EQ(field.cells[0].diagonal, 0);
	EXPECT_EQ(field.layers.mask, 5u);
	EXPECT_TRUE(field.layers.layers[1].empty());
	EXPECT_EQ(field.layers.layers[2].size(), 48u);
	EXPECT_EQ(field.layers.layerWord[1], 0x80C08001u);
	EXPECT_EQ(field.materialLayer[1], 2u);
	EXPECT_EQ(field.materialCount, 2u);

	// The mesh of a 240 cell names its corners in the other order.
	const std::uint16_t* indices = field.fieldFrame->visuals->mesh->GetIndices(0);
	EXPECT_EQ(indices[4 * 4 + 0], 1 * 4 + 2);  // (x + 1, z) of cell (1, 1)
}

TEST_F(FieldTest, OlderFilesTakeLayerZeroFromTheCellsVertexTotalAndTheMaterialBytes)
{
	Field f = SampleField(0x20001121);
	f.cellMaterials = {0, 1, 0, 1, 0, 1};
	f.materials = {fld_writer::MaterialChunk("a.bmp"), fld_writer::MaterialChunk("b.bmp")};
	// Layer 0 of cell 0: the corners (0, 0), (0, 2), (2, 0), (2, 2); the others default.
	for (int c = 0; c < 6; ++c)
		f.oldLayer.insert(f.oldLayer.end(), {0, 0, 0, 2, 2, 0, 2, 2});
	ASSERT_TRUE(Load(f));
	const G3DField& field = TerrainField;
	EXPECT_EQ(field.layers.mask, 1u);
	EXPECT_EQ(field.layers.layerWord[1], 0x80808001u);
	EXPECT_EQ(field.layers.layerWord[2], 0x80808000u);
	// Every corner pulled in by 1.1 % of the cell's extent of 2.
	const std::vector<float> expected = {0.022f, 0.022f, 0.022f, 1.978f, 1.978f, 0.022f, 1.978f, 1.978f};
	for (int i = 0; i < 8; ++i)
		EXPECT_NEAR(field.layers.layers[0][static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-6f) << i;

	// More layer vertices than four a cell: the extra coordinates are skipped, not stored.
	Field extra = SampleField(0x20001121);
	extra.cells.assign(6, fld_writer::CellRecord{});
	extra.cells[0].layerVertexCount = 8;
	EXPECT_TRUE(Load(extra));
	EXPECT_EQ(TerrainField.layerVertexTotal, 28u);
	EXPECT_EQ(TerrainField.layers.layers[0].size(), 48u);
	EXPECT_EQ(TerrainField.heightGrid[0], 100.0f);  // the reading after the layers stayed in step
}

TEST_F(FieldTest, EveryCutOfTheFileFailsAndLeavesAnEmptyField)
{
	for (std::uint32_t version : {0x20001123u, 0x20001118u, 0x20001113u, fld_writer::NO_VERSION}) {
		SCOPED_TRACE(version);
		const std::string bytes = fld_writer::Write(SampleField(version));
		ASSERT_TRUE(Load(SampleField(version)));
		for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
			WriteText("cut.fld", bytes.substr(0, cut));
			ASSERT_FALSE(TerrainField.Load(L"cut.fld")) << "cut at " << cut << " of " << bytes.size();
			ExpectEmpty(TerrainField);
		}
	}
	// Nothing of an empty file is read: the dialog, and the old field stays.
	ASSERT_TRUE(Load(SampleField(0x20001123)));
	DialogCapture::Texts().clear();
	WriteText("empty.fld", "");
	for (const wchar_t* path : {L"empty.fld", L"missing.fld", L""}) {
		EXPECT_FALSE(TerrainField.Load(path));
		EXPECT_EQ(TerrainField.width, 3);
	}
	ASSERT_EQ(DialogCapture::Texts().size(), 3u);
	EXPECT_EQ(DialogCapture::Texts()[0], L"Field file load error(empty.fld).");
	EXPECT_EQ(DialogCapture::Texts()[1], L"Field file load error(missing.fld).");
	EXPECT_EQ(DialogCapture::Texts()[2], L"Field file load error().");
}

TEST_F(FieldTest, CountsAndSizesBeyondTheFieldsLimitsAreRefused)
{
	struct Case {
		const char* name;
		void (*change)(Field&);
	};
	const Case cases[] = {
		{"width 0", [](Field& f) { f.sizeText = "0d2d"; }},
		{"width 129", [](Field& f) { f.sizeText = "129d2d"; }},
		{"a size without its d", [](Field& f) { f.sizeText = "3x2d"; }},
		{"a size wrapping to 3", [](Field& f) { f.sizeText = "4294967299d2d"; }},
		{"eleven materials", [](Field& f) { f.materialCount = 11; }},
		{"a layer set of other cells", [](Field& f) { f.layerCellCount = 5; }},
		{"a mesh of another grid", [](Field& f) { f.frame = fld_writer::GridFrame(2, 2, {}); }},
		{"a mesh of three corners a cell",
			[](Field& f) { f.frame = fld_writer::GridFrame(3, 2, {}, {}, -1, 18); }},
		{"liquids beyond the bytes left", [](Field& f) { f.liquidCount = 0x10000000; }},
		{"liquid cells beyond the bytes left", [](Field& f) { f.liquids[0].cellCount = 0x01000000; }},
		{"more liquid cells than the field", [](Field& f) {
			 f.liquids[0].cells.assign(7, fld_writer::LiquidCell{});
		 }},
		{"emitters beyond the bytes left", [](Field& f) { f.liquids[0].emitterCount = 0x01000000; }},
		{"objects beyond the bytes left", [](Field& f) { f.objectCount = 2; }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		ASSERT_TRUE(Load(SampleField(0x20001123)));
		Field f = SampleField(0x20001123);
		c.change(f);
		EXPECT_FALSE(Load(f));
		ExpectEmpty(TerrainField);
	}
}

TEST_F(FieldTest, MeshIndicesOutsideTheGridAreRefused)
{
	// The mesh reader itself refuses an index beyond the vertices: the field never sees it.
	Field f = SampleField(0x20001123);
	std::string frame = fld_writer::GridFrame(3, 2, {});
	f.frame = frame;
	ASSERT_TRUE(Load(f));
	gx_writer::MeshFrame bad;
	for (int i = 0; i < 12; ++i)
		bad.positions.insert(bad.positions.end(), {0, 0, 0}), bad.normals.insert(bad.normals.end(), {0, 1, 0}),
			bad.uvs.insert(bad.uvs.end(), {0, 0});
	bad.indices.assign(24, 0);
	bad.indices[5] = 12;
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "terrain", gx_writer::Identity());
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_TABLE, {bad});
	w.End();
	f.frame = w.Bytes();
	EXPECT_FALSE(Load(f));
	ExpectEmpty(TerrainField);
}

TEST_F(FieldTest, LiquidRecordsBuildTheirMeshAndDropWhatHasNoCell)
{
	Field f = SampleField(0x20001123);
	f.heights.assign(12, 0.0f);
	f.heightGrid.clear();
	fld_writer::Liquid water;  // two neighbouring cells at level 5 over ground 0
	water.cells = {{1, 1, 0.5f, 0, 5.0f}, {0, 1, 0, 0, 5.0f}};
	water.emitters = {{90, 1, 1, 5, 3}};
	fld_writer::Liquid empty;
	empty.cells = {};
	fld_writer::Liquid outside;  // its only cell lies beyond the field
	outside.cells = {{3, 0, 0, 0, 1}};
	fld_writer::Liquid magma;
	magma.type = 1;
	magma.cells = {{1, 1, 0, 0, 2.0f}};
	f.liquids = {water, empty, outside, magma};
	ASSERT_TRUE(Load(f));
	const G3DField& field = TerrainField;
	ASSERT_EQ(field.liquidCount, 2u);
	EXPECT_EQ(field.hasMagma, 1);
	const LiquidArea& area = field.liquids[0];
	EXPECT_EQ(area.cellCount, 2u);
	EXPECT_EQ(area.liquidCells[0].column, 0);  // sorted by row, then column
	EXPECT_EQ(area.vertexCount, 6u);            // two cells share two corners
	EXPECT_EQ(area.cellMap[1 * 3 + 0], 0);
	EXPECT_EQ(area.cellMap[1 * 3 + 1], 1);
	EXPECT_EQ(area.cellMap[0], LiquidArea::NO_CELL);
	for (const LiquidArea::Vertex& v : area.vertices)
		EXPECT_EQ(v.colour >> 24, 150u);
	EXPECT_EQ(area.boundsMin[0], 0);
	EXPECT_EQ(area.boundsMax[0], 1);
	EXPECT_EQ(area.particles.size(), 2u);
	EXPECT_EQ(area.triangles.size(), 12u);
	// Magma lies 0.3 below the terrain corner it is built on.
	EXPECT_FLOAT_EQ(field.liquids[1].vertices[0].y, -0.3f);

	// A ripple over both areas is queued once for each.
	TerrainField.rippleCount = 0;
	DiscDecal ripple{3.0f, 0, 3.0f, 1, 0xFFFFFFFF};  // cell (1, 1)
	TerrainField.QueueLiquidRipple(ripple);
	EXPECT_EQ(TerrainField.rippleCount, 2u);
	DiscDecal dry{1.0f, 0, 1.0f, 1, 0xFFFFFFFF};  // cell (0, 0)
	TerrainField.QueueLiquidRipple(dry);
	EXPECT_EQ(TerrainField.rippleCount, 2u);
}

TEST_F(FieldTest, OldLiquidRecordsHaveTwoByteCellsAndABuiltInMaterial)
{
	Field f = SampleField(0x20001114);
	fld_writer::Liquid water;
	water.cells = {{2, 1, 0, 0, 0}};
	f.liquids = {water};
	ASSERT_TRUE(Load(f));
	ASSERT_EQ(TerrainField.liquidCount, 1u);
	const LiquidArea& area = TerrainField.liquids[0];
	EXPECT_EQ(area.liquidCells[0].column, 2);
	EXPECT_EQ(area.liquidCells[0].row, 1);
	ASSERT_NE(area.material, nullptr);
	EXPECT_EQ(area.material->FirstMaterial()->BlendMode(), 2u);
}

TEST_F(FieldTest, PlacedObjectsFindTheirModelInAnyLetterCaseAndDropTheMissing)
{
	gx_writer::Writer model;
	model.FrameHead(gx_writer::FRAME, "rock", gx_writer::Identity());
	model.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
	model.End();
	WriteText("rock.gx", model.Bytes());

	Field f = SampleField(0x20001123);
	fld_writer::Object first;
	first.name = "rock.gx";
	first.position[0] = 5;
	first.position[2] = 2.5f;
	fld_writer::Object second = first;
	second.name = "ROCK.GX";
	second.position[0] = 1;
	second.scale[1] = 2;
	fld_writer::Object missing = first;
	missing.name = "tree.gx";
	fld_writer::Object unterminated = first;
	unterminated.terminated = false;
	f.objects = {first, missing, second, unterminated};
	ASSERT_TRUE(Load(f));
	ASSERT_EQ(TerrainField.objectCount, 2u);
	for (const auto& object : TerrainField.objects) {
		ASSERT_NE(object->visual, nullptr);
		const G3DFrame* root = object->visual->rootFrame;
		ASSERT_NE(root, nullptr);
		EXPECT_EQ(root->parent, ObjectHeaderFrame);
		EXPECT_EQ(root->flags & G3DFrame::FLAG_CAST_SHADOW, 0u);
		EXPECT_EQ(root->flags & 0xF0u, 0x30u);
		EXPECT_EQ(root->matrix[3], object->position[0]);
		EXPECT_EQ(root->matrix[11], object->position[2]);
	}
	EXPECT_EQ(TerrainField.objects[1]->visual->rootFrame->matrix[5], 2.0f);  // scaled up along y

	// The next load takes the objects' frames away.
	G3DFrame* firstRoot = TerrainField.objects[0]->visual->rootFrame;
	ASSERT_TRUE(Load(SampleField(0x20001123)));
	EXPECT_EQ(TerrainField.objectCount, 0u);
	for (const G3DFrame* child = ObjectHeaderFrame->firstChild; child != nullptr; child = child->next)
		EXPECT_NE(child, firstRoot);
}

TEST_F(FieldTest, LayerMaterialsAtOrAboveTheCountHaveNoCellList)
{
	Field f = SampleField(0x20001123);
	f.layerWords.assign(6, 0x80808009u);  // material 9 of one
	ASSERT_TRUE(Load(f));
	EXPECT_EQ(TerrainField.materialCount, 1u);
	EXPECT_TRUE(TerrainField.materialCells[9].empty());
	EXPECT_TRUE(TerrainField.materialCells[1].empty());
}

// ---- queries on a field set up by hand ----

class FieldQueries : public ::testing::Test {
protected:
	void SetUp() override
	{
		field.width = 2;
		field.height = 2;
		field.vertexHeights = {0, 1, 2, 10, 11, 12, 20, 21, 22};  // corner (c, r): c + 10 r
		field.heightGrid.assign(9, 7.0f);
	}
	float Height(float x, float z, std::int32_t grid = 0) const
	{
		const float p[4] = {x, 99, z, 1};
		float out[4];
		return field.GetHeight(out, p, grid)[1];
	}
	G3DField field;
};

TEST_F(FieldQueries, HeightsInterpolateTheOrdinaryDiagonalAndAreZeroOutside)
{
	struct Case {
		const char* name;
		float x, z, height;
	};
	const Case cases[] = {
		{"a corner", 2.5f, 2.5f, 11},
		{"the middle of cell (0, 0)", 1.25f, 1.25f, 5.5f},
		{"on the diagonal: the first triangle", 2.5f, 0.0f, 1},
		{"the second triangle", 2.0f, 2.0f, 8.8f},
		{"x = -1 extrapolated from cell 0", -1.0f, 0.0f, -0.4f},
		{"x = -3 outside", -3.0f, 0.0f, 0},
		{"z at the far edge outside", 1.0f, 5.0f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_NEAR(Height(c.x, c.z), c.height, 1e-5f);
	}
	// The grid is the other array; a cell of the other diagonal still splits the ordinary way.
	EXPECT_EQ(Height(1, 1, 1), 7.0f);
	field.cells.assign(4, FieldCell{});
	field.cells[0].diagonal = FieldCell::OTHER_DIAGONAL;
	EXPECT_NEAR(Height(2.0f, 2.0f), 8.8f, 1e-5f);
	const float p[4] = {1, 99, 1, 5};
	float out[4];
	field.GetHeight(out, p, 0);
	EXPECT_EQ(out[0], 1.0f);
	EXPECT_EQ(out[2], 1.0f);
	EXPECT_EQ(out[3], 5.0f);
}

TEST_F(FieldQueries, NormalsAreTheUpwardUnitNormalsOfTheTriangleUnderThePoint)
{
	const float p[4] = {1, 0, 1, 1};
	float n[4];
	field.GetNormal(n, p);
	// Slope 1 / 2.5 along x and 10 / 2.5 along z.
	const float length = std::sqrt(0.16f + 1.0f + 16.0f);
	EXPECT_NEAR(n[0], -0.4f / length, 1e-5f);
	EXPECT_NEAR(n[1], 1.0f / length, 1e-5f);
	EXPECT_NEAR(n[2], -4.0f / length, 1e-5f);
	EXPECT_EQ(n[3], 0.0f);

	field.vertexHeights = {0, 0, 0, 0, 0, 5, 0, 0, 0};  // corner (2, 1) raised
	const float second[4] = {4.5f, 0, 2.0f, 1};          // cell (1, 0), second triangle
	field.GetNormal(n, second);
	// The triangle (2, 0), (2, 1), (1, 1) rises by 5 over 2.5 toward (2, 1) along x and z.
	EXPECT_NEAR(n[0], -2.0f / 3.0f, 1e-5f);
	EXPECT_NEAR(n[1], 1.0f / 3.0f, 1e-5f);
	EXPECT_NEAR(n[2], -2.0f / 3.0f, 1e-5f);

	for (float x : {-3.0f, 5.0f, 100.0f}) {
		const float outside[4] = {x, 0, 1, 1};
		field.GetNormal(n, outside);
		EXPECT_EQ(n[0], 0.0f);
		EXPECT_EQ(n[1], 1.0f);
		EXPECT_EQ(n[2], 0.0f);
		EXPECT_EQ(n[3], 0.0f);
	}
}

// ---- vertex light and the shadow map on the device ----

// Level 0 of a texture as 0x00RRGGBB values in any of the renderer's texture formats.
std::vector<std::uint32_t> ReadRgb(G3D& renderer, IDirect3DTexture9* texture)
{
	const std::uint32_t format = renderer.TextureLevelFormat(texture);
	const bool wide = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
	const std::vector<std::uint8_t> raw = ReadTextureLevel(texture, wide ? 4 : 2);
	std::vector<std::uint32_t> out;
	for (std::size_t at = 0; at + (wide ? 4 : 2) <= raw.size(); at += wide ? 4 : 2) {
		if (wide) {
			std::uint32_t v;
			std::memcpy(&v, raw.data() + at, 4);
			out.push_back(v & 0xFFFFFF);
			continue;
		}
		const std::uint32_t v = raw[at] | raw[at + 1] << 8;
		std::uint32_t r, g, b;
		if (format == D3DFMT_A4R4G4B4) {
			r = (v >> 8 & 0xF) * 17, g = (v >> 4 & 0xF) * 17, b = (v & 0xF) * 17;
		} else if (format == D3DFMT_R5G6B5) {
			r = (v >> 11 & 0x1F) * 255 / 31, g = (v >> 5 & 0x3F) * 255 / 63, b = (v & 0x1F) * 255 / 31;
		} else {
			r = (v >> 10 & 0x1F) * 255 / 31, g = (v >> 5 & 0x1F) * 255 / 31, b = (v & 0x1F) * 255 / 31;
		}
		out.push_back(r << 16 | g << 8 | b);
	}
	return out;
}

std::uint32_t Texel(const std::vector<std::uint32_t>& texels, std::uint32_t width, std::uint32_t x, std::uint32_t y)
{
	return texels[static_cast<std::size_t>(y) * width + x];
}

TEST_F(FieldTest, VertexLightFollowsTheSlopeUnlessAShadowMapOrFullBrightTakesOver)
{
	Field flat = SampleField(0x20001123);
	flat.heights.assign(12, 0.0f);
	ASSERT_TRUE(Load(flat));
	// A flat vertex: n . L / |L| - 0.3 with L = (-2, 10, -2).
	const auto flatLight = static_cast<std::uint8_t>((10.0f / std::sqrt(108.0f) - 0.3f) * 255.0f);
	EXPECT_EQ(TerrainField.baseLight, std::vector<std::uint8_t>(12, flatLight));
	EXPECT_EQ(TerrainField.currentLight, TerrainField.baseLight);
	EXPECT_EQ(TerrainField.targetLight, TerrainField.baseLight);

	// A slope facing away from the light is darker.
	Field steep = flat;
	steep.heights = {0, 5, 10, 15, 0, 5, 10, 15, 0, 5, 10, 15};
	ASSERT_TRUE(Load(steep));
	EXPECT_LT(TerrainField.baseLight[5], flatLight);

	TerrainField.fullBright = 1;
	ASSERT_TRUE(Load(steep));
	EXPECT_EQ(TerrainField.baseLight, std::vector<std::uint8_t>(12, 255));
	TerrainField.fullBright = 0;

	WriteFileBytes("map.smp", MakeBmp(1, 1, 24, {0, 0, 0}));
	ASSERT_TRUE(Load(steep));
	EXPECT_NE(TerrainField.shadowTexture, nullptr);
	EXPECT_EQ(TerrainField.baseLight, std::vector<std::uint8_t>(12, 127));
}

TEST_F(FieldTest, TheShadowMapIsResampledOverFieldShadowAndWhiteWithoutOne)
{
	ASSERT_NE(renderer->fieldShadowTexture, nullptr);
	// 2 x 2: top row red, green; bottom row blue, black.
	WriteFileBytes("map.smp", MakeBmp(2, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}));
	ASSERT_TRUE(Load(SampleField(0x20001123)));
	EXPECT_NE(TerrainField.shadowTexture, nullptr);
	EXPECT_EQ(TerrainField.shadowWidth, 2);
	EXPECT_EQ(TerrainField.shadowHeight, 2);
	EXPECT_FLOAT_EQ(TerrainField.shadowStepU, 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(TerrainField.shadowStepV, 0.5f);

	const std::uint32_t side = renderer->fieldShadowSize[0];
	const auto classify = [](std::uint32_t rgb) {
		return ((rgb >> 16 & 0xFF) > 127 ? 4 : 0) | ((rgb >> 8 & 0xFF) > 127 ? 2 : 0) | ((rgb & 0xFF) > 127 ? 1 : 0);
	};
	auto texels = ReadRgb(*renderer, renderer->fieldShadowTexture->texture);
	ASSERT_EQ(texels.size(), static_cast<std::size_t>(side) * side);
	// Each quarter is one pixel of the map, nearest neighbour, with the bitmap's rows in the
	// order the file stores them (bottom row first): blue, black over red, green.
	const int expected[2][2] = {{1, 0}, {4, 2}};
	for (std::uint32_t qy = 0; qy < 2; ++qy) {
		for (std::uint32_t qx = 0; qx < 2; ++qx) {
			for (std::uint32_t y = qy * side / 2; y < (qy + 1) * side / 2; y += 13)
				for (std::uint32_t x = qx * side / 2; x < (qx + 1) * side / 2; x += 13)
					ASSERT_EQ(classify(Texel(texels, side, x, y)), expected[qy][qx]) << x << ", " << y;
		}
	}

	// Without a "." the path has no shadow map: "FieldShadow" is white again.
	WriteText("plain", fld_writer::Write(SampleField(0x20001123)));
	WriteFileBytes("plain.smp", MakeBmp(1, 1, 24, {0, 0, 0}));
	ASSERT_TRUE(TerrainField.Load(L"plain"));
	EXPECT_EQ(TerrainField.shadowTexture, nullptr);
	texels = ReadRgb(*renderer, renderer->fieldShadowTexture->texture);
	for (std::uint32_t y = 0; y < side; y += 37)
		for (std::uint32_t x = 0; x < side; x += 37)
			EXPECT_EQ(Texel(texels, side, x, y), 0xFFFFFFu);
}

}  // namespace
