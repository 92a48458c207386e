// The guild screens on the real device, read back: the guild screen's member page with the
// player's own name in its colour, the own house's bar in the house list, the page label
// and the arrows; the square's tooltip of a house; and the highlight that follows the
// pointer over the square's field objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Net/SessionMessages.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/Guild/GuildRecords.h"
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"
#include "Screens/ScreenDeviceTest.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
constexpr std::uint32_t OWN_NAME_RGB = 0xE4F85A;
constexpr std::uint32_t OWN_HOUSE_RGB = 0x0004F7;
constexpr std::uint32_t STATUS_RGB = 0x76A6D4;

class GuildScreensDevice : public ScreenDeviceTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		// The arrows: frames 0..3 white squares of 8, 10, 12 and 14 pixels, so the frame shows.
		G3DTexture* arrows = MakeSheet("guild-arrow-test.bmp", 32, 32, 0xFFFFFFFF);
		const std::vector<struct FrameRect> frames = {{0, 0, 8, 8}, {0, 0, 10, 10}, {0, 0, 12, 12}, {0, 0, 14, 14}};
		arrows->SetFrames(4, frames.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::GuildArrowMark)] = arrows;
		Clear();
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		Clear();
		TerrainField = G3DField();
		Render2DTest::TearDown();
	}
	static void Clear()
	{
		for (GuildHouse& house : GuildHouses)
			house = GuildHouse{};
		GuildMembers.Clear();
		GuildScreen = GuildScreenState{};
		SquareHover = SquareHoverState{};
		TheGuildInfo = GuildInfo{};
		ClientSize = {1024, 768};  // the design's size: the anchors leave every place as designed
	}
};

GuildHouse House(std::int32_t number, std::int32_t mark, const char* name)
{
	GuildHouse house;
	house.houseNumber = number;
	house.guildId = 100 + number;
	house.guildMark = mark;
	CopyFieldText(house.guildName, sizeof house.guildName, name);
	house.memberCount = 25;
	house.memberMax = 30;
	return house;
}

}  // namespace

TEST_F(GuildScreensDevice, TheGuildScreenShowsItsPageItsHouseAndItsArrows)
{
	ASSERT_TRUE(OwnNickname.Set("Nick", [] { return 0; }));
	GuildHouses[1] = House(2, 7, "Wolves");
	GuildHouses[5] = House(6, 9, "Bears");
	ResetGuildScreen();
	TheGuildInfo.CopyFrom(GuildHouses[1]);
	GuildScreen.pageCount = GuildPageCount(25);
	for (int i = 0; i < 25; ++i) {
		GuildMember member;
		CopyFieldText(member.name, sizeof member.name, i == 3 ? "Nick" : "Member" + std::to_string(i));
		member.points = 100 + i;
		member.gradeKind = 99;  // no icon: only the texts
		GuildMembers.Append(member);
	}
	GuildScreen.hover = GuildScreenState::HOVER_RIGHT;
	GuildScreen.leftPressed = true;
	DrawGuildScreen();
	Finish();
	// Row 3 (y 196 + 66) in the own name's colour, the other rows white, at the name's x.
	EXPECT_GT(Count(432, 262 - 16, 520, 262 + 8, OWN_NAME_RGB), 10);
	EXPECT_EQ(Count(432, 196 - 16, 520, 196 + 8, OWN_NAME_RGB), 0);
	EXPECT_GT(Count(432, 196 - 16, 520, 196 + 8, WHITE_RGB), 10);
	// Twenty rows on the first page: the last at y 196 + 22 x 19 has a name.
	EXPECT_GT(Drawn(432, 614 - 16, 520, 614 + 4), 10);
	// The own house's row 1 (y 202) under its bar; the other rows have none.
	EXPECT_GT(Count(690, 202, 940, 224, OWN_HOUSE_RGB), 3000);
	EXPECT_EQ(Count(690, 180, 940, 202, OWN_HOUSE_RGB), 0);
	EXPECT_EQ(Count(690, 290, 940, 312, OWN_HOUSE_RGB), 0);
	// The hovered right arrow's frame 1 (10 px) and the pressed left arrow's frame 2 (12 px).
	EXPECT_EQ(Count(533, 639, 545, 651, WHITE_RGB), 100);
	EXPECT_EQ(Count(473, 639, 487, 653, WHITE_RGB), 144);
	// The page label "1/2" at (498, 652).
	EXPECT_GT(Count(498, 652 - 16, 530, 652 + 6, WHITE_RGB), 5);

	// The second page: five members, then nothing below them.
	GuildScreen.page = 2;
	GuildScreen.hover = GuildScreenState::HOVER_NONE;
	GuildScreen.leftPressed = false;
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->Begin2D();
	DrawGuildScreen();
	Finish();
	EXPECT_GT(Drawn(432, 196 + 88 - 16, 520, 196 + 88 + 4), 10);
	EXPECT_EQ(Drawn(432, 196 + 110 - 16, 520, 196 + 110 + 4), 0);
	EXPECT_EQ(Count(432, 262 - 16, 520, 262 + 8, OWN_NAME_RGB), 0) << "the own name is on page 1";
	EXPECT_EQ(Drawn(473, 639, 551, 657) - Drawn(490, 639, 533, 657), 0) << "no arrow drawn";
}

TEST_F(GuildScreensDevice, TheSquaresTooltipNamesTheHoveredHouse)
{
	GuildHouses[4] = House(5, 0, "Wolves");
	// tx = 785 + 5, ty = 629 + 768 - 748: the guild's name at (tx + 24, ty + 13).
	SquareHover.index = 4;
	DrawStatusScreen();
	Finish();
	EXPECT_GT(Count(814, 662 - 16, 900, 662 + 6, STATUS_RGB), 10);

	// An empty house and an index that is no building show no tooltip.
	for (const std::int32_t index : {6, 50}) {
		SCOPED_TRACE(index);
		SquareHover.index = index;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		DrawStatusScreen();
		Finish();
		EXPECT_EQ(Drawn(780, 620, 1024, 768), 0);
	}
}

namespace {

// A field of 110 box objects, one a cell along the rows.
void LoadSquare()
{
	gx_writer::Writer w;
	w.FrameHead(gx_writer::FRAME, "house", gx_writer::Identity());
	w.VisualHead(gx_writer::VISUAL).Mesh(gx_writer::MESH_BOXED, {gx_writer::Quad(1.0f)});
	w.End();
	const std::string model = w.Bytes();
	WriteFileBytes("house.gx", std::vector<std::uint8_t>(model.begin(), model.end()));
	fld_writer::Field f;
	f.width = 16;
	f.height = 16;
	for (int i = 0; i < 110; ++i) {
		fld_writer::Object o;
		o.name = "house.gx";
		o.position[0] = static_cast<float>(i % 16) * 2.5f + 1.25f;
		o.position[2] = static_cast<float>(i / 16) * 2.5f + 1.25f;
		f.objects.push_back(o);
	}
	const std::string bytes = fld_writer::Write(f);
	WriteFileBytes("square.fld", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
	ASSERT_TRUE(TerrainField.Load(L"square.fld"));
	ASSERT_EQ(TerrainField.objects.size(), 110u);
}

bool Highlighted(std::size_t index) { return (TerrainField.objects[index]->visual->flags & cVisual::COLOURED) != 0; }

void Pick(std::size_t index)
{
	for (const auto& object : TerrainField.objects)
		object->visual->rootFrame->flags &= ~G3DFrame::FLAG_PICKED;
	if (index < TerrainField.objects.size())
		TerrainField.objects[index]->visual->rootFrame->flags |= G3DFrame::FLAG_PICKED;
}

}  // namespace

TEST_F(GuildScreensDevice, TheHighlightFollowsThePointerOverTheBuildings)
{
	renderer->EndFrame();
	ResetTransforms();
	ASSERT_NO_FATAL_FAILURE(LoadSquare());
	std::uint32_t tick = 1000;
	auto hover = [&tick](std::int32_t x, std::int32_t y) {
		StatusScreenHover(x, y, tick);
		tick += 60;
	};
	// A house: highlighted and hovered.
	Pick(3);
	hover(500, 300);
	EXPECT_EQ(SquareHover.index, 3);
	EXPECT_TRUE(Highlighted(3));
	// An object that is no building: hovered by index, not highlighted; the house loses it.
	Pick(50);
	hover(500, 300);
	EXPECT_EQ(SquareHover.index, 50);
	EXPECT_FALSE(Highlighted(50));
	EXPECT_FALSE(Highlighted(3));
	// The buildings 20 and 96 are highlighted.
	Pick(20);
	hover(500, 300);
	EXPECT_TRUE(Highlighted(20));
	Pick(96);
	hover(500, 300);
	EXPECT_TRUE(Highlighted(96));
	EXPECT_FALSE(Highlighted(20));
	// Over the minimap the hovered building loses its highlight and nothing is hovered.
	hover(100, 700);
	EXPECT_EQ(SquareHover.index, SquareHoverState::NONE);
	EXPECT_FALSE(Highlighted(96));
	// Nothing under the pointer: none.
	Pick(999);
	hover(500, 300);
	EXPECT_EQ(SquareHover.index, SquareHoverState::NONE);
}
