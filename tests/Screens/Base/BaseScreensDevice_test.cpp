// The base shop and the base lab drawn on the real device and read back: the list markers
// and arrows, the selected part's turning model beside the shop's lists, the base lab's
// active-slot marker and the configured base turning in the middle of the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/GxWriter.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/RobotPreview.h"
#include "Screens/Items/BaseItems.h"
#include "Screens/ScreenDeviceTest.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Model/GXDesc.h"
#include "World/Model/ModelFile.h"

namespace {

// The part's catalogue number, which is also its model id (its text slot).
constexpr std::int32_t PART_MODEL = 202;
constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

// A model of one yellow quad two units wide, facing the previews' eye.
void WritePartModel()
{
	using namespace gx_writer;
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {0x00, 0xFF, 0xFF});
	WriteFileBytes("base_yellow.bmp", MakeBmp(4, 4, 24, pixels));
	Material yellow;
	yellow.textureKind = TEXTURE_RAW;
	yellow.texture = "base_yellow.bmp";
	Writer w;
	w.FrameHead(FRAME, "ROOT", Identity());
	w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {yellow}).Mesh(MESH_BOXED, {Quad(1.0f)});
	w.End();
	const std::string bytes = w.Bytes();
	WriteFileBytes("base_part.gx", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

BaseItemRecord Part(std::int32_t id, std::int32_t type)
{
	BaseItemRecord r;
	r.id = id;
	r.type = type;
	r.load = 50;
	r.catalogNo = PART_MODEL;
	r.name.Append(kr::RangeW(L"Keep"));
	return r;
}

class BaseScreensDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		WritePartModel();
		G3DFrame* frame = renderer->CreateFrame("base_part", PART_MODEL);
		frame->modelInfo = new G3DModelInfo;
		renderer->templateFrames[PART_MODEL] = frame;
		ASSERT_TRUE(LoadModelFile("base_part.gx", frame));
		frame->templateId = PART_MODEL;
		GxDescs[PART_MODEL].slot = 0;
		GxDescs[PART_MODEL].pair = -1;
		// Markers 12 x 12 and arrows 8 x 8, all white.
		Install(UiSheet::BaseBt, "base-bt-test.bmp", std::vector<struct FrameRect>(2, {0, 0, 12, 12}));
		Install(UiSheet::BaseLabBt1, "base-lab-bt-test.bmp", std::vector<struct FrameRect>(2, {0, 0, 12, 12}));
		Install(UiSheet::RoomCreatePopup, "popup-test.bmp", std::vector<struct FrameRect>(22, {0, 0, 8, 8}));
		ResetBaseItemLists();
		for (BaseItemList& list : OwnBaseItems)
			list = BaseItemList{};
		CreateBaseShopPanel();
		CreateRobotPreview();
	}
	void TearDown() override
	{
		if (TheRobotPreview != nullptr)
			TheRobotPreview->Reset();
		UiSpriteSet.Reset();
		ResetBaseItemLists();
		for (BaseItemList& list : OwnBaseItems)
			list = BaseItemList{};
		BuildBaseLabLists();
		StoredBaseUnit = BaseUnitConfig{};
		BaseLabView = BaseUnitConfig{};
		Render2DTest::TearDown();
	}
	// How many pixels of a rectangle are mostly red and green with little blue (the model's
	// yellow, shaded or not).
	std::int32_t Yellow(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x) {
				const std::uint32_t c = At(x, y);
				const std::uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
				n += r > 100 && g > 100 && b < 80 ? 1 : 0;
			}
		}
		return n;
	}
};

}  // namespace

TEST_F(BaseScreensDevice, TheBaseShopShowsItsListMarkerArrowsAndTheSelectedPartsModel)
{
	ASSERT_EQ(AddBaseItem('+', Part(9, 2)), ' ');
	BaseShop.sides[0].list = 1;
	DrawBaseShopScreen();
	Finish();
	// The marker of the shop's '+' list at (107, 404) (its columns left of the row's name,
	// which starts at x 110) and its arrows at (271, 437) and (271, 467).
	EXPECT_EQ(Count(107, 404, 110, 416, WHITE_RGB), 36);
	EXPECT_EQ(Count(107, 242, 110, 254, WHITE_RGB), 0) << "the '*' list is not current";
	EXPECT_EQ(Count(271, 437, 279, 445, WHITE_RGB), 64);
	EXPECT_EQ(Count(271, 467, 279, 475, WHITE_RGB), 64);
	// The part's model in its 230 x 230 view at (390, 270 - 45) for a BACK part.
	EXPECT_GT(Yellow(390, 225, 620, 455), 200);
	// Nothing of the model left of its view, above the row's name (drawn in a yellow too).
	EXPECT_EQ(Yellow(0, 0, 380, 390), 0);
}

TEST_F(BaseScreensDevice, TheBaseLabShowsTheActiveSlotsMarkerAndTheConfiguredBaseTurning)
{
	ASSERT_EQ(UpdateBaseItem('*', Part(3, 0)), ' ');
	BuildBaseLabLists();
	std::int32_t ids[BASE_UNIT_SLOTS] = {3, 0, 0, 0, 0, 0};
	StoredBaseUnit.Assign(ids);
	ResetBaseLab();
	ASSERT_NE(TheRobotPreview->rootFrame, nullptr);
	TheRobotPreview->activeSlot = BASE_SLOT_TOP;
	DrawBaseLabScreen();
	Finish();
	// TOP's marker (frame 0 of "base-lab-bt-1.bmp") at (107, 172) and its arrows beside the panel.
	EXPECT_EQ(Count(107, 172, 119, 184, WHITE_RGB), 144);
	EXPECT_EQ(Count(125 + 146, 168 + 41, 125 + 154, 168 + 49, WHITE_RGB), 64);
	// The base in its 230 x 230 view at (396, 254).
	EXPECT_GT(Yellow(396, 254, 626, 484), 200);
	EXPECT_EQ(Yellow(0, 0, 390, 768), 0);

	// Without a part the view stays empty.
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	std::int32_t none[BASE_UNIT_SLOTS] = {};
	StoredBaseUnit.Assign(none);
	ResetBaseLab();
	EXPECT_EQ(TheRobotPreview->rootFrame, nullptr);
	DrawBaseLabScreen();
	Finish();
	EXPECT_EQ(Yellow(396, 254, 626, 484), 0);
}
