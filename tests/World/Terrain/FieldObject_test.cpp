// The placed objects' frames: the animation key of the frame tick with each object's own
// offset, hidden beyond the margin around the visible cells, left alone near the view but
// outside it, and the lookups by list position and by the picked mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::int32_t SIDE = 16;
constexpr std::int32_t KEYS = 100;
constexpr std::uint32_t VISUAL_DRAWN = 0x2;

// A model whose root walks up one unit a key, so that its matrix tells its key.
void WriteModel()
{
	std::vector<gx_writer::Matrix> keys;
	std::vector<std::uint16_t> indices;
	for (int k = 0; k < KEYS; ++k) {
		keys.push_back(gx_writer::Translation(0, static_cast<float>(k), 0));
		indices.push_back(static_cast<std::uint16_t>(k));
	}
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "mill", gx_writer::Identity());
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
	w.Animation(gx_writer::ANIMATION_INDEXED, keys, indices);
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes("mill.gx", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The world x or z of the middle of a cell.
float Middle(std::int32_t cell)
{
	return static_cast<float>(cell) * G3DField::CELL_SIZE + 1.25f;
}

class FieldObjectTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		ResetTransforms();  // the view sees no object's box
		WriteModel();
	}
	void TearDown() override
	{
		TerrainField = G3DField();
		RendererTest::TearDown();
	}

	// Objects of the model at the middles of the given cells, cells 5..8 visible and in view.
	void Load(const std::vector<std::pair<std::int32_t, std::int32_t>>& cells)
	{
		fld_writer::Field f;
		f.width = SIDE;
		f.height = SIDE;
		for (const auto& [column, row] : cells) {
			fld_writer::Object o;
			o.name = "mill.gx";
			o.position[0] = Middle(column);
			o.position[2] = Middle(row);
			f.objects.push_back(o);
		}
		const std::string bytes = fld_writer::Write(f);
		WriteFileBytes("map.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
		ASSERT_TRUE(TerrainField.Load(L"map.fld"));
		ASSERT_EQ(TerrainField.objects.size(), cells.size());
		const std::int32_t rect[4] = {5, 5, 8, 8};
		std::copy(rect, rect + 4, TerrainField.visibleRect);
		TerrainField.inView.assign(SIDE * SIDE, 0);
		for (std::int32_t row = 5; row <= 8; ++row)
			for (std::int32_t column = 5; column <= 8; ++column)
				TerrainField.inView[static_cast<std::size_t>(row * SIDE + column)] = 1;
	}
	static G3DFrame& Root(std::size_t i) { return *TerrainField.objects[i]->visual->rootFrame; }
	static bool Shown(std::size_t i)
	{
		return (Root(i).flags & G3DFrame::DRAW_BITS) == 0x30u && (TerrainField.objects[i]->visual->flags & VISUAL_DRAWN) != 0;
	}
	static bool Hidden(std::size_t i)
	{
		return (Root(i).flags & G3DFrame::DRAW_BITS) == 0u && (TerrainField.objects[i]->visual->flags & VISUAL_DRAWN) == 0;
	}
	static int Key(std::size_t i) { return static_cast<int>(Root(i).matrix[7]); }
};

TEST_F(FieldObjectTest, LikeObjectsTakeTheKeyOfTheTickWithTheirOwnOffsets)
{
	Load({{6, 6}, {7, 7}});
	TerrainField.objects[0]->animationOffset = 0;
	TerrainField.objects[1]->animationOffset = 7;
	struct Case {
		std::uint32_t now;
		int first;
		int second;
	};
	// 40 keys a second, wrapping at the model's key count.
	for (const Case& c : {Case{1000, 40, 47}, Case{2475, 99, 6}, Case{5000, 0, 7}}) {
		SCOPED_TRACE(c.now);
		TerrainField.UpdateFieldObjects(c.now);
		EXPECT_EQ(Key(0), c.first);
		EXPECT_EQ(Key(1), c.second);
		EXPECT_NE(Root(0).flags & G3DFrame::FLAG_ANIMATED_MATRIX, 0u);
		EXPECT_TRUE(Shown(0));
	}
	// The key is taken as an unsigned number whatever the offset.
	TerrainField.objects[1]->animationOffset = -1;
	TerrainField.UpdateFieldObjects(0);
	EXPECT_EQ(Key(1), static_cast<int>(0xFFFFFFFFu % KEYS));
}

TEST_F(FieldObjectTest, ObjectsMoreThanThreeCellsOutsideTheVisibleCellsAreHidden)
{
	// Visible cells 5..8: 2 and 11 are three cells out, 1 and 12 four.
	struct Case {
		std::int32_t column;
		std::int32_t row;
		bool hidden;
	};
	const std::vector<Case> cases = {
		{11, 6, false}, {12, 6, true}, {2, 6, false}, {1, 6, true}, {6, 11, false}, {6, 12, true}, {6, 1, true}};
	std::vector<std::pair<std::int32_t, std::int32_t>> cells;
	for (const Case& c : cases)
		cells.emplace_back(c.column, c.row);
	Load(cells);
	for (std::size_t i = 0; i < cases.size(); ++i)
		Root(i).SetDrawFlags(0x30);
	TerrainField.UpdateFieldObjects(1000);
	for (std::size_t i = 0; i < cases.size(); ++i) {
		SCOPED_TRACE(i);
		// Near but neither on a cell in view nor in the view volume: left as it was.
		EXPECT_EQ(Hidden(i), cases[i].hidden);
		EXPECT_EQ(Root(i).flags & G3DFrame::DRAW_BITS, cases[i].hidden ? 0u : 0x30u);
	}

	// A near object that was hidden shows once its cell comes into view.
	Root(0).SetDrawFlags(0);
	TerrainField.objects[0]->visual->flags &= ~VISUAL_DRAWN;
	TerrainField.UpdateFieldObjects(1000);
	EXPECT_TRUE(Hidden(0));
	TerrainField.inView[static_cast<std::size_t>(6 * SIDE + 11)] = 1;
	TerrainField.UpdateFieldObjects(1000);
	EXPECT_TRUE(Shown(0));
}

TEST_F(FieldObjectTest, AnObjectOffTheFieldIsHiddenAndAKeptHiddenOneStaysHidden)
{
	Load({{6, 6}, {7, 7}});
	TerrainField.objects[0]->visual->position[0] = -3.0f;  // column -1
	cVisual& kept = *TerrainField.objects[1]->visual;
	kept.flags = cVisual::KEPT_HIDDEN;
	Root(1).SetDrawFlags(0);
	TerrainField.objects[1]->animationOffset = 0;
	TerrainField.UpdateFieldObjects(1000);
	EXPECT_TRUE(Hidden(0));
	EXPECT_TRUE(Hidden(1));
	EXPECT_EQ(Key(1), 40);  // it still animates
}

TEST_F(FieldObjectTest, ObjectsAreFoundByListPositionAndByThePickedMark)
{
	Load({{6, 6}, {7, 7}, {8, 8}});
	std::int32_t index = 5;
	EXPECT_EQ(TerrainField.FindMarkedObject(index), nullptr);
	EXPECT_EQ(index, -1);
	Root(2).flags |= G3DFrame::FLAG_PICKED;
	Root(1).flags |= G3DFrame::FLAG_PICKED;
	EXPECT_EQ(TerrainField.FindMarkedObject(index), TerrainField.objects[1].get());
	EXPECT_EQ(index, 1);

	struct Case {
		std::int32_t index;
		bool found;
	};
	for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
		SCOPED_TRACE(c.index);
		FieldObject* object = TerrainField.GetObjectByIndex(c.index);
		EXPECT_EQ(object, c.found ? TerrainField.objects[static_cast<std::size_t>(c.index)].get() : nullptr);
	}
}

}  // namespace
