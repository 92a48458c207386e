// The room users' lines drawn on the real device and read back: bright and dim lines with
// their boxes, cells and names, the master's icon and the large guild mark and grade icon,
// and the exchange shops' form of the line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Fs/Roster/GuildMarks.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/RoomUserList.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::int32_t LX = 650;
constexpr std::int32_t LY = 150;
constexpr std::int32_t F = LX - 26;  // where a line starts
constexpr std::uint32_t LINE_RGB = 0x367BA5;

bool Close(std::uint32_t rgb, std::uint32_t expected, int tolerance = 3)
{
	for (const int shift : {16, 8, 0}) {
		const int a = static_cast<int>((rgb >> shift) & 0xFF);
		const int b = static_cast<int>((expected >> shift) & 0xFF);
		if (std::abs(a - b) > tolerance)
			return false;
	}
	return true;
}

std::unique_ptr<cWRUser> User(std::int32_t id, const char* name, std::int32_t master, std::int32_t grade,
	std::int32_t mark, std::int32_t level)
{
	auto user = std::make_unique<cWRUser>();
	user->Set(id, name, grade, mark, level, 0, master, 0, 0);
	return user;
}

class RoomUsersDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		ScreenState = SCREEN_WAITING_ROOM;
		list.x = LX;
		list.y = LY;
		list.width = 268;
		list.height = 420;
		list.Init(ROOM_USER_LIST_ID, CWRUserMngr::TYPE_CODE);
	}
	void TearDown() override
	{
		UiSpriteSet.Reset();
		ScreenState = 0;
		Render2DTest::TearDown();
	}
	G3DTexture* Sheet(std::uint32_t colour, std::uint32_t frames, std::uint32_t side)
	{
		G3DTexture* sheet = MakeSheet("sheet", 32, 32, colour);
		std::vector<struct FrameRect> rects(frames, {0, 0, side, side});
		sheet->SetFrames(frames, rects.data());
		return sheet;
	}
	// Pixels of the box far from the background colour: the text drawn on it.
	std::int32_t Marks(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t background) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y1; y < y2; ++y)
			for (std::int32_t x = x1; x < x2; ++x)
				n += Close(At(x, y), background, 40) ? 0 : 1;
		return n;
	}

	CWRUserMngr list;
};

}  // namespace

TEST_F(RoomUsersDevice, BrightAndDimLines)
{
	list.AddUser(User(1, "Nick", -1, 0, 0, 1));  // place -1: bright
	list.AddUser(User(2, "Other", 0, 0, 0, 1));  // place 0: dim
	list.FindUser(2)->place = 3;                 // in the lab
	list.Draw();
	Finish();
	// The bright line: the slot box and the line box in the line colour, two black cells.
	EXPECT_EQ(At(F + 15, LY + 15), LINE_RGB);
	EXPECT_EQ(At(F + 31, LY + 15), Render2DTest::CLEAR_RGB) << "the gap after the slot";
	EXPECT_EQ(At(F + 200, LY + 28), LINE_RGB);
	EXPECT_EQ(At(F + 48, LY + 15), 0u);
	EXPECT_EQ(At(F + 75, LY + 15), 0u);
	EXPECT_EQ(At(F + 330, LY + 15), Render2DTest::CLEAR_RGB);
	// The name after the padding of "%12s" from f + 116 (eight blanks of 4 pixels).
	EXPECT_EQ(Marks(F + 100, LY + 6, F + 146, LY + 23, LINE_RGB), 0);
	EXPECT_GT(Marks(F + 146, LY + 6, F + 180, LY + 23, LINE_RGB), 0);
	EXPECT_EQ(Marks(F + 180, LY + 6, F + 320, LY + 23, LINE_RGB), 0);
	// The dim line, 36 pixels lower, with its place after the name.
	const std::uint32_t dim = At(F + 15, LY + 36 + 15);
	EXPECT_NE(dim, LINE_RGB);
	EXPECT_NE(dim, Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(F + 200, LY + 36 + 28), dim);
	EXPECT_GT(Marks(F + 190, LY + 36 + 6, F + 250, LY + 36 + 23, dim), 0) << "\" : -LAB-\"";
}

TEST_F(RoomUsersDevice, TheMastersIconAndTheLargeIcons)
{
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::StatusWindow)] = Sheet(0xFF00FF00, 37, 20);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem)] = Sheet(0xFFFF0000, 32, 24);
	UiSpriteSet.guildMarks[0] = Sheet(0xFF0000FF, 256, 16);
	list.AddUser(User(1, "Nick", 1, 3, 5, 101));
	list.AddUser(User(2, "Other", 0, 2, 0, 50));
	list.UpdateUser("Nick", 0, 1);
	list.Draw();
	Finish();
	// The master: its icon where the slot box would be, nothing below the icon.
	EXPECT_EQ(At(F + 5, LY + 10), 0x00FF00u);
	EXPECT_EQ(At(F + 25, LY + 26), Render2DTest::CLEAR_RGB);
	// The guild mark scaled to 24 pixels over its cell.
	EXPECT_EQ(At(F + 36 + 20, LY + 3 + 20), 0x0000FFu);
	EXPECT_EQ(At(F + 36 + 23, LY + 3 + 23), 0x0000FFu);
	// The grade of a level above 100: framed in the level's colour, shrunk inside it.
	const std::uint32_t frame = LevelFrameColour(101) & 0xFFFFFF;
	EXPECT_EQ(At(F + 63, LY + 3 + 12), frame);
	EXPECT_EQ(At(F + 64, LY + 3 + 12), frame);
	EXPECT_EQ(At(F + 75, LY + 15), 0xFF0000u);
	EXPECT_EQ(At(F + 70, LY + 3), frame);
	// The other player: the slot box, its slot icon, the grade unframed, no guild mark.
	const std::int32_t y2 = LY + 36;
	EXPECT_EQ(At(F + 8, y2 + 8), 0x00FF00u);
	EXPECT_NE(At(F + 25, y2 + 26), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(F + 25, y2 + 26), At(F + 200, y2 + 28)) << "the dim slot box";
	EXPECT_EQ(At(F + 63, y2 + 3 + 12), 0xFF0000u);
	EXPECT_EQ(At(F + 63 + 23, y2 + 3 + 23), 0xFF0000u);
	EXPECT_EQ(At(F + 48, y2 + 15), 0u);
}

TEST_F(RoomUsersDevice, TheExchangeShopsLine)
{
	ScreenState = SCREEN_EXCHANGE_SHOP;
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::StatusWindow)] = Sheet(0xFF00FF00, 37, 20);
	cWRUser partner;
	partner.Set(3, "Partner", 0, 0, 1, 0, -1, 0, 0);
	partner.Draw(LX, LY);
	Finish();
	// No slot box and no slot icon; a narrow box after the cells; the name further left.
	EXPECT_EQ(At(F + 15, LY + 15), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(F + 8, LY + 8), Render2DTest::CLEAR_RGB);
	EXPECT_EQ(At(F + 95, LY + 15), LINE_RGB);
	EXPECT_EQ(At(F + 48, LY + 15), 0u);
	EXPECT_GT(Marks(F + 105 + 5 * 6, LY + 6, F + 105 + 12 * 6, LY + 23, LINE_RGB), 0);
}
