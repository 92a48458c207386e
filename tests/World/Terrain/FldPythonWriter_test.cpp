// The terrain files of the Python writer (tools/fld_writer.py): its fixture equals the C++
// writer's bytes, and its demo map loads through the field with its two layers, water area,
// placed objects and shadow map. The build writes the files into FLD_PYTHON_FILES.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "UnixTools.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"

namespace {

// Reads a whole generated file in binary mode, so that its bytes can be compared unchanged. A file
// that can't be opened gives an empty string, which the callers' checks turn into a failure.
std::string Generated(const std::wstring& name)
{
	const std::wstring path = unix_tools::WinePath(FLD_PYTHON_FILES) + L"\\" + name;
	std::ifstream in(path.c_str(), std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// Copies a generated file into the current directory, where the test then loads it by its bare
// name.
void Install(const std::wstring& name)
{
	const std::string bytes = Generated(name);
	ASSERT_FALSE(bytes.empty()) << "not generated under " << FLD_PYTHON_FILES;
	std::ofstream out(name.c_str(), std::ios::binary);
	out << bytes;
}

class FldPythonWriter : public RendererTest {
protected:
	void TearDown() override
	{
		// The field is a global that outlives the test, so the loaded map is dropped here, ahead
		// of the base's teardown.
		TerrainField = G3DField();
		RendererTest::TearDown();
	}
};

TEST_F(FldPythonWriter, TheSampleHasTheBytesOfTheCppWriter)
{
	fld_writer::Field f;
	f.width = 3;
	f.height = 2;
	// Heights belong to vertices, one more than the cells each way: 4 x 3 = 12 values, row by row.
	// Column 3 of row 2 gives 23, so swapped rows and columns would change the bytes.
	for (int r = 0; r <= 2; ++r)
		for (int c = 0; c <= 3; ++c)
			f.heights.push_back(static_cast<float>(c + 10 * r));
	// The offset keeps the two arrays apart: 23 in one is 123 in the other.
	for (float h : f.heights)
		f.heightGrid.push_back(h + 100.0f);
	fld_writer::Liquid water;
	water.cells = {{1, 0, 0, 0, 50.0f}};
	water.emitters = {{90.0f, 1.0f, 1.0f, 5.0f, 3.0f}};
	f.liquids = {water};
	fld_writer::Object rock;
	rock.name = "rock.gx";
	rock.position[0] = 5.0f;
	rock.position[2] = 2.5f;
	f.objects = {rock};
	EXPECT_EQ(Generated(L"sample.fld"), fld_writer::Write(f));
}

TEST_F(FldPythonWriter, TheDemoMapLoadsWithLayersWaterObjectsAndShadow)
{
	Install(L"demo.fld");
	Install(L"demo.smp");
	// The demo's placed objects name these models.
	gx_writer::Writer model;
	model.FrameHead(gx_writer::FRAME, "prop", gx_writer::Identity());
	model.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
	model.End();
	// One single-quad model serves under every name, and the files must exist before the load.
	for (const char* name : {"rock.gx", "tree.gx", "house.gx"}) {
		std::ofstream out(name, std::ios::binary);
		out << model.Bytes();
	}

	ASSERT_TRUE(TerrainField.Load(L"demo.fld"));
	const G3DField& field = TerrainField;
	EXPECT_EQ(field.width, 16);
	EXPECT_EQ(field.height, 16);
	EXPECT_EQ(field.layers.mask, 3u);
	EXPECT_EQ(field.materialCount, 2u);
	EXPECT_EQ(field.materialLayer[1], 1u);
	std::uint32_t sand = 0;
	for (std::uint32_t word : field.layers.layerWord)
		sand += (word >> 8 & 0xFF) == 0x41 ? 1 : 0;
	// The map has 16 x 16 = 256 cells, so this layer must cover some of them but not all.
	EXPECT_GT(sand, 0u);
	EXPECT_LT(sand, 256u);
	ASSERT_EQ(field.liquidCount, 1u);
	EXPECT_EQ(field.liquids[0].type, LiquidArea::WATER);
	EXPECT_GT(field.liquids[0].cellCount, 10u);
	EXPECT_EQ(field.liquids[0].emitters.size(), 1u);
	EXPECT_EQ(field.objectCount, 4u);
	EXPECT_NE(field.shadowTexture, nullptr);
	// The basin is lower than the rim.
	const float centre[4] = {20.0f, 0, 20.0f, 1};
	const float rim[4] = {2.0f, 0, 2.0f, 1};
	// Both heights are compared in one expression, so each call gets its own result buffer.
	float a[4], b[4];
	EXPECT_LT(field.GetHeight(a, centre, 0)[1], field.GetHeight(b, rim, 0)[1]);
}

}  // namespace
