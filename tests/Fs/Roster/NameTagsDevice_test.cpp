// The name tags, coloured titles, chat balloons, guild marks and grade icons drawn on the
// real device and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Roster/GuildMarks.h"
#include "Fs/Roster/LargeGuildMarks.h"
#include "Fs/Roster/NameTags.h"
#include "Render/Render2DTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Sprites/UiSprites.h"

namespace {

constexpr std::uint32_t RGB_MASK = 0xFFFFFF;
constexpr std::uint32_t WHITE = 0xFFFFFF;
constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t ORANGE = 0xFEA700;
constexpr std::uint32_t CYAN = 0x00FFFF;
constexpr std::uint32_t LEVEL_105 = 0x7898F5;

class NameTagDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		BattleRoster = BattleRosterState{};
		calls = kr::systemWorld();
		calls.tickCount = [] { return now; };
		kr::setWorldCalls(&calls);
		savedMode = ScreenMode;
	}
	void TearDown() override
	{
		ScreenMode = savedMode;
		kr::setWorldCalls(nullptr);
		BattleRoster = BattleRosterState{};
		UiSpriteSet.Reset();
		Render2DTest::TearDown();
	}
	// Pixels of exactly the colour (RGB) within [x0, x1) x [y0, y1).
	std::int32_t Count(std::uint32_t colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += (At(x, y) & RGB_MASK) == (colour & RGB_MASK) ? 1 : 0;
		}
		return n;
	}
	// Pixels that are not the cleared frame.
	std::int32_t Drawn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		return (x1 - x0) * (y1 - y0) - Count(CLEAR_RGB, x0, y0, x1, y1);
	}
	G3DTexture* Sheet(const char* name, std::uint32_t w, std::uint32_t h, std::uint32_t colour, const UiSheetSpec& spec)
	{
		G3DTexture* sheet = MakeSheet(name, w, h, colour);
		std::vector<struct FrameRect> rects(spec.frameCount);
		for (std::uint32_t i = 0; i < spec.frameCount; ++i)
			UiSheetFrame(spec, i, rects[i]);
		sheet->SetFrames(spec.frameCount, rects.data());
		return sheet;
	}
	// The sheet with frame i filled in another colour.
	static void FillFrame(G3DTexture* sheet, const UiSheetSpec& spec, std::uint32_t i, std::uint32_t colour)
	{
		struct FrameRect rect;
		UiSheetFrame(spec, i, rect);
		sheet->Fill(colour, rect.x, rect.y, rect.width, rect.height);
	}
	PLAYERINFO& Add(std::int32_t id, const char* name)
	{
		PLAYERINFO p;
		p.id = id;
		p.team = 1;
		p.grade = 99;  // no grade icon
		std::strncpy(p.name, name, PLAYERINFO::NAME_BYTES - 1);
		AddBattlePlayer(false, p);
		return *FindBattlePlayer(id);
	}

	static inline std::uint32_t now = 100000;
	kr::WorldCalls calls{};
	int savedMode = 0;
};

}  // namespace

TEST_F(NameTagDevice, TitleColourCodesColourTheirPartsAtTheirVisiblePlace)
{
	// Each title at its own x (rows 60 apart); parts and colours with the x where they start.
	struct Part {
		std::int32_t from, to;  // relative to the title's x
		std::uint32_t colour;
	};
	struct Case {
		const char* title;
		std::uint32_t current;  // the text colour before the draw
		std::vector<Part> parts;
		std::vector<std::uint32_t> absent;
	} cases[] = {
		{"@1Red@4Green", 0xFF00FFFF, {{-24, -6, RED}, {-6, 24, GREEN}}, {CYAN, WHITE}},
		{"Pro@2Star", 0xFF00FFFF, {{-21, -3, CYAN}, {-3, 21, ORANGE}}, {WHITE}},
		{"ab@", 0xFFFF0000, {{-9, 9, WHITE}}, {RED}},
		{"plain", 0xFFFF0000, {{-15, 15, WHITE}}, {RED}},
	};
	const std::int32_t x = 300;
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		renderer->textColor = cases[i].current;
		DrawColouredTitle(x, 40 + 60 * static_cast<std::int32_t>(i), cases[i].title);
	}
	// Nothing for an empty title or one of 21 bytes.
	renderer->textColor = 0xFFFFFFFF;
	DrawColouredTitle(x, 400, "");
	DrawColouredTitle(x, 460, std::string(21, 'a').c_str());
	Finish();
	for (std::size_t i = 0; i < std::size(cases); ++i) {
		const Case& c = cases[i];
		SCOPED_TRACE(c.title);
		const std::int32_t y = 40 + 60 * static_cast<std::int32_t>(i);
		for (const Part& part : c.parts) {
			SCOPED_TRACE(part.from);
			EXPECT_GT(Count(part.colour, x + part.from, y - 16, x + part.to, y + 4), 5);
			// The colour ends where the part ends.
			EXPECT_EQ(Count(part.colour, x - 60, y - 16, x + part.from, y + 4), 0);
			EXPECT_EQ(Count(part.colour, x + part.to + 1, y - 16, x + 80, y + 4), 0);
		}
		for (const std::uint32_t colour : c.absent)
			EXPECT_EQ(Count(colour, x - 60, y - 16, x + 80, y + 4), 0);
	}
	// The '@' of "ab@" is drawn as its third character.
	EXPECT_GT(Count(WHITE, x + 3, 144, x + 9, 164), 3);
	EXPECT_EQ(Drawn(0, 390, 600, 520), 0);
}

TEST_F(NameTagDevice, SetTextColourByIndexFollowsTheCodeTable)
{
	const std::uint32_t expected[] = {0xFFFFFFFF, 0xFFFF0000, 0xFFFEA700, 0xFFE4F85A, 0xFF00FF00, 0xFF0000FF, 0xFF0000B1,
		0xFFFF00FF, 0xFFFF0080, 0xFF000000};
	for (std::int32_t i = 0; i < 10; ++i) {
		SetTextColourByIndex(i);
		EXPECT_EQ(renderer->textColor, expected[i]) << i;
	}
	SetTextColourByIndex(10);
	SetTextColourByIndex(-1);
	EXPECT_EQ(renderer->textColor, 0xFF000000u);
	Finish();
}

TEST_F(NameTagDevice, GuildMarksComeFromTheirSheetAndIcon)
{
	constexpr std::uint32_t FIRST_SHEET = 0xFF2040C0;
	constexpr std::uint32_t SECOND_SHEET = 0xFFC08020;
	constexpr std::uint32_t SECOND_ICON1 = 0xFF808080;
	constexpr std::uint32_t GRADE = 0xFF20A040;
	constexpr std::uint32_t SPECIAL = 0xFFA020C0;
	constexpr std::uint32_t LARGE = 0xFF40C0C0;
	constexpr std::uint32_t LARGE_SPECIAL = 0xFFE0E020;
	const UiSheetSpec& small = UiSheetSpecOf(UiSheet::Emblem16);
	const UiSheetSpec& large = UiSheetSpecOf(UiSheet::Emblem);
	UiSpriteSet.guildMarks[0] = Sheet("guildMark00.bmp", 256, 256, FIRST_SHEET, GuildMarkSpec());
	UiSpriteSet.guildMarks[1] = Sheet("guildMark01.bmp", 256, 256, SECOND_SHEET, GuildMarkSpec());
	FillFrame(UiSpriteSet.guildMarks[1], GuildMarkSpec(), 1, SECOND_ICON1);
	G3DTexture* grades = Sheet("1emblem-16.bmp", 64, 256, GRADE, small);
	FillFrame(grades, small, 27, SPECIAL);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem16)] = grades;
	G3DTexture* largeGrades = Sheet("1emblem.bmp", 64, 512, LARGE, large);
	FillFrame(largeGrades, large, 27, LARGE_SPECIAL);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem)] = largeGrades;

	DrawGuildMark(256, 100, 100, 255);     // icon 0 of the second sheet
	DrawGuildMark(2560, 200, 100, 255);    // no sheet
	DrawGuildMark(800002, 300, 100, 255);  // icon 27 of the grade-icon sheet
	DrawGuildMark(0, 400, 100, 255);
	DrawGuildMarkLarge(256, 100, 200);     // scaled to 24 px
	DrawGuildMarkLarge(2560, 200, 200);
	DrawGuildMarkLarge(800002, 300, 200);  // icon 27 of the large sheet
	Finish();
	EXPECT_EQ(Count(SECOND_SHEET, 100, 100, 116, 116), 16 * 16);
	EXPECT_EQ(Count(SECOND_SHEET, 116, 96, 140, 140) + Count(SECOND_ICON1, 90, 90, 140, 140), 0);
	EXPECT_EQ(Drawn(190, 90, 240, 140), 0);
	EXPECT_EQ(Count(SPECIAL, 300, 100, 316, 116), 16 * 16);
	EXPECT_EQ(Drawn(390, 90, 440, 140), 0);
	EXPECT_EQ(Count(SECOND_SHEET, 100, 200, 124, 224), 24 * 24);
	EXPECT_EQ(Drawn(190, 190, 240, 240), 0);
	EXPECT_EQ(Count(LARGE_SPECIAL, 300, 200, 324, 224), 24 * 24);
	EXPECT_EQ(Count(FIRST_SHEET, 0, 0, 600, 300), 0);
}

TEST_F(NameTagDevice, LevelsAbove100FrameTheGradeIconInTheirBandsColour)
{
	constexpr std::uint32_t GRADE = 0xFF20A040;
	const UiSheetSpec& small = UiSheetSpecOf(UiSheet::Emblem16);
	const UiSheetSpec& large = UiSheetSpecOf(UiSheet::Emblem);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem16)] = Sheet("1emblem-16.bmp", 64, 256, GRADE, small);
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem)] = Sheet("1emblem.bmp", 64, 512, GRADE, large);
	DrawGradeIcon(3, 105, 100, 100, 255);
	DrawGradeIcon(3, 100, 200, 100, 255);
	DrawGradeIconLarge(3, 105, 100, 200);
	DrawGradeIconLarge(3, 100, 200, 200);
	Finish();
	EXPECT_GT(Count(LEVEL_105, 99, 99, 117, 117), 40);
	EXPECT_GT(Count(GRADE, 101, 101, 115, 115), 150);
	EXPECT_EQ(Count(LEVEL_105, 190, 90, 230, 130), 0);
	EXPECT_EQ(Count(GRADE, 200, 100, 216, 116), 16 * 16);
	// The large icon: two frames and the icon shrunk inside them.
	EXPECT_GT(Count(LEVEL_105, 99, 199, 126, 226), 80);
	EXPECT_GT(Count(GRADE, 103, 203, 122, 222), 300);
	EXPECT_EQ(Count(LEVEL_105, 190, 190, 240, 240), 0);
	EXPECT_EQ(Count(GRADE, 200, 200, 224, 224), 24 * 24);
}

TEST_F(NameTagDevice, ABalloonIsDrawnUpTo5000MsAndClearedByTheFirstDrawAfter)
{
	PLAYERINFO& shown = Add(5, "five");
	PLAYERINFO& old = Add(6, "six");
	for (PLAYERINFO* p : {&shown, &old}) {
		p->balloonShown = 1;
		std::strcpy(p->balloonText, "hello");
	}
	shown.balloonTick = now - 4999;
	old.balloonTick = now - 5001;
	DrawChatBalloon(300, 300, 5);
	DrawChatBalloon(300, 500, 6);
	DrawChatBalloon(600, 300, 7);  // no such player
	Finish();
	// w = 15: the box from (345, 220) to (385, 236), the text from (350, 232).
	EXPECT_EQ(At(344, 228) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(346, 228) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(383, 222) & RGB_MASK, CLEAR_RGB);
	EXPECT_GT(Count(WHITE, 350, 218, 380, 236), 5);
	EXPECT_EQ(shown.balloonShown, 1);
	EXPECT_EQ(Drawn(300, 400, 500, 480), 0);
	EXPECT_EQ(old.balloonShown, 0);
	EXPECT_EQ(old.balloonText[0], '\0');
	EXPECT_EQ(Drawn(600, 200, 800, 300), 0);
}

TEST_F(NameTagDevice, TheNameTagDrawsPlateNameMarksTitleAndInThePlazaTheBalloon)
{
	constexpr std::uint32_t MARK = 0xFFFF0000;
	constexpr std::uint32_t GRADE = 0xFF00FF00;
	UiSpriteSet.guildMarks[1] = Sheet("guildMark01.bmp", 256, 256, MARK, GuildMarkSpec());
	UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Emblem16)] =
		Sheet("1emblem-16.bmp", 64, 256, GRADE, UiSheetSpecOf(UiSheet::Emblem16));
	PLAYERINFO& full = Add(7, "abcd");
	full.guildMark = 256;
	full.grade = 3;
	std::strcpy(full.title, "@4T");
	full.balloonShown = 1;
	full.balloonTick = now;
	std::strcpy(full.balloonText, "hi");
	Add(8, "abcd");
	ScreenMode = 1;
	renderer->textColor = 0xFF0000FF;
	// len 4, k 16, s 22: the plate from (422, 234) to (490, 255), the mark at (425, 236),
	// the grade at (443, 236), the name at (463, 248), the title at x 475 (its 'T' at 472,
	// y 230), the balloon over (400, 280).
	DrawNameTag(400, 300, 7, true);
	// Not full: no marks, the plate from (438, 534) to (474, 555) and the name at 441.
	DrawNameTag(400, 600, 8, false);
	DrawNameTag(700, 300, 9, true);  // not in the roster
	Finish();
	const auto reddish = [&](std::int32_t x, std::int32_t y) {
		const std::uint32_t p = At(x, y);
		return ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) < 0x60;
	};
	const auto greenish = [&](std::int32_t x, std::int32_t y) {
		const std::uint32_t p = At(x, y);
		return ((p >> 8) & 0xFF) > 0x90 && ((p >> 16) & 0xFF) < 0x60;
	};
	EXPECT_TRUE(reddish(432, 244));
	EXPECT_FALSE(reddish(442, 244));
	EXPECT_TRUE(greenish(450, 244));
	EXPECT_FALSE(greenish(460, 244));
	EXPECT_EQ(At(421, 250) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(423, 252) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(488, 252) & RGB_MASK, CLEAR_RGB);
	EXPECT_EQ(At(491, 250) & RGB_MASK, CLEAR_RGB);
	EXPECT_GT(Count(WHITE, 463, 234, 488, 254), 5);
	EXPECT_GT(Count(GREEN, 472, 214, 480, 234), 3);
	// The balloon (w 6) from (454, 200) to (476, 216), its text from 459.
	EXPECT_NE(At(456, 202) & RGB_MASK, CLEAR_RGB);
	EXPECT_EQ(At(452, 202) & RGB_MASK, CLEAR_RGB);
	// The short tag.
	EXPECT_EQ(At(437, 550) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(439, 552) & RGB_MASK, CLEAR_RGB);
	EXPECT_NE(At(472, 552) & RGB_MASK, CLEAR_RGB);
	EXPECT_EQ(At(475, 550) & RGB_MASK, CLEAR_RGB);
	EXPECT_GT(Count(WHITE, 441, 534, 466, 554), 5);
	EXPECT_EQ(Drawn(600, 150, 900, 350), 0);
}
