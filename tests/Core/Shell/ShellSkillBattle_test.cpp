// A skill equipped in the skill lab and found again on the battle's skill buttons, end to
// end: Zelt.exe, started by the launcher against the demo's fake name server and the fake
// game server of tools/battle_game_server.json, whose ring offers the skill lab and whose
// battle starts once the player leaves it. The player drags a learned skill into a free
// slot of the current deck page (the equip request byte for byte, the server's slot
// message), goes back, and in the battle the own robot's command-button row, switched to the
// deck's skills with K, and the skill box show the new slot's skill with its icon from the
// demo's icon sheet, where the free slot beside it shows none.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"
#include "Ui/Layout/HudLayout.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The demo inventory's skill page holds in its slots 0..2 tree 1 skill 1, tree 1 skill 2 and
// tree 2 skill 1.
constexpr int SAME_SKILL_SLOT = 1;  // already holds the skill the player equips
constexpr int EQUIPPED_SLOT = 3;    // free until the player equips it
constexpr int FREE_SLOT = 4;        // stays free
constexpr int OTHER_SKILL_SLOTS[] = {0, 2};  // tree 1 skill 1, tree 2 skill 1
// The ring's icon of the skill lab (destination 7, the lobby action '+').
constexpr int SKILL_LAB_ICON = 7;
// The skill lab: the learned skill 2 of the first tree, the slots (two rows of six, 54
// pixels apart, icons from 612, 587) and the back button.
constexpr POINT SKILL_1_2{94 + 21, 327 + 21};
constexpr int SLOT_LEFT = 612, SLOT_TOP = 587, SLOT_PITCH = 54;
constexpr POINT BACK_BUTTON{149 + 49, 717 + 23};
// The skill box as the battle opens it (the settings' defaults: in a row at 370, 31), its
// buttons 43 pixels apart from x + 43, y + 4.
constexpr int BOX_LEFT = 370 + 43, BOX_TOP = 31 + 4, BOX_PITCH = 43;
constexpr int ICON = 42;
// Where the pointer rests for the screenshots: over no slot, button or skill, and off the
// screen's edges (which scroll the battle's camera).
constexpr POINT AWAY{960, 420};
// The demo's icon sheet of the first tree (tools/skill_art.py): the learned icon of skill s
// in the cell at ((s - 1) div 6 + 2) x 42, (s - 1) mod 6 x 42.
constexpr const wchar_t* ICON_SHEET = L"SkillIconPwr.bmp";
constexpr int LEARNED_X = 2 * ICON, LEARNED_Y = 1 * ICON;  // skill 2
// The lead of that icon's strokes over the rest (StrokeLead below) where it is drawn, with
// the alpha of an idle button too (about 65 and more), where another skill's icon is drawn
// (about 20 to 40) and where none is (about 0).
constexpr int SHOWS_THE_SKILL = 50;
constexpr int SHOWS_NO_ICON = 12;

// The fake's options: the destinations of the ring with the skill lab, the battle once the
// player leaves a place.
const std::string SKILL_LAB_DESTINATION =
	R"( --set "lobby.destinations=[{\"kind\": 7, \"state\": \"!\", \"name\": \"skill lab\"}]")";
const std::string BATTLE_ON_LEAVING = " --set battle.start_on=leave_place --set battle.after=1.0";

class SkillBattle : public DemoRoad {
protected:
	void EnterWithSkillLabAndBattle()
	{
		const std::string scenario = std::string(ZELT_SOURCE_DIR) + "/tools/battle_game_server.json";
		ASSERT_NO_FATAL_FAILURE(Enter("skill-battle", L"skillfighter", false, false,
			" --scenario " + scenario + SKILL_LAB_DESTINATION + BATTLE_ON_LEAVING, 180));
	}
	// A screenshot with the pointer away from the slots and buttons looked at (the cursor
	// would cover them).
	RgbImage Shot() { return ShotWithPointerAt(AWAY); }
	// The demo's icon sheet of the first tree, from the game folder.
	RgbImage IconSheet()
	{
		RgbImage image;
		if (!ReadGameBitmap(folder.Path(), ICON_SHEET, image))
			ADD_FAILURE() << "no icon sheet";
		return image;
	}
	// How much brighter the screen shows the strokes of the learned icon's number than the
	// rest of the icon at (x, y), drawn with the scale: the strokes are white on the tree's
	// colour, so they stay the brightest part of the icon whatever alpha it is drawn with and
	// whatever lies under it, while another number, an empty button or the field behind it
	// give them no such lead. The edges are left out (they blend with what lies around).
	static int StrokeLead(const RgbImage& shot, int x, int y, const RgbImage& sheet, float scaleX, float scaleY)
	{
		long lit = 0, litCount = 0, rest = 0, restCount = 0;
		const int w = static_cast<int>(ICON * scaleX);
		const int h = static_cast<int>(ICON * scaleY);
		for (int py = 3; py < h - 3; ++py)
			for (int px = 3; px < w - 3; ++px) {
				const RgbPixel icon = sheet.At(LEARNED_X + static_cast<int>((px + 0.5f) / scaleX),
					LEARNED_Y + static_cast<int>((py + 0.5f) / scaleY));
				const RgbPixel p = shot.At(x + px, y + py);
				const int brightness = (p.r + p.g + p.b) / 3;
				if (icon.r > 230 && icon.g > 230 && icon.b > 230) {
					lit += brightness;
					++litCount;
				} else {
					rest += brightness;
					++restCount;
				}
			}
		return litCount == 0 || restCount == 0 ? 0 : static_cast<int>(lit / litCount - rest / restCount);
	}
};

}  // namespace

TEST_F(SkillBattle, ASkillEquippedInTheSkillLabShowsOnTheBattlesSkillButtons)
{
	ASSERT_NO_FATAL_FAILURE(EnterWithSkillLabAndBattle());
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();
	const RgbImage sheet = IconSheet();
	ASSERT_GE(sheet.width, LEARNED_X + ICON);

	// The skill lab by the ring, before the equip.
	ClickAt(main, RingIconPoint(SKILL_LAB_ICON));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"screen\": \"*\"")) << NameLog();
	Sleep(1500);
	const RgbImage labBefore = Shot();

	// The learned skill 2 of the first tree dragged into the free slot 3 of page 0: the equip
	// request '=' '%' tree skill slot ' ' page, each value plus 32, and the server's slot
	// message '<' '%' tree skill slot page.
	PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(SKILL_1_2.x, SKILL_1_2.y));
	Sleep(250);
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SKILL_1_2.x, SKILL_1_2.y));
	Sleep(150);
	const POINT slot{SLOT_LEFT + EQUIPPED_SLOT * SLOT_PITCH + 21, SLOT_TOP + 21};
	PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(slot.x, slot.y));
	Sleep(150);
	PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(slot.x, slot.y));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"request\": \"skill_deck\"")) << GameLog();
	const std::string equipped = LogLine(GameLog(), "skill_deck", "\"action\": \"equip\"");
	EXPECT_NE(equipped.find("\"payload\": \"" + Hex(std::string("=%!\"#  ")) + "\""), std::string::npos) << equipped;
	const std::string answer = LogLine(GameLog(), "item_answer", "\"request\": \"skill_deck\"");
	EXPECT_NE(answer.find("\"payload\": \"" + Hex(std::string("<%!\"# ")) + "\""), std::string::npos) << answer;
	Sleep(800);
	const RgbImage labAfter = Shot();
	EXPECT_LT(StrokeLead(labBefore, SLOT_LEFT + SLOT_PITCH * EQUIPPED_SLOT, SLOT_TOP, sheet, 1, 1), SHOWS_NO_ICON);
	EXPECT_GT(StrokeLead(labAfter, SLOT_LEFT + SLOT_PITCH * EQUIPPED_SLOT, SLOT_TOP, sheet, 1, 1), SHOWS_THE_SKILL);
	EXPECT_LT(StrokeLead(labAfter, SLOT_LEFT + SLOT_PITCH * FREE_SLOT, SLOT_TOP, sheet, 1, 1), SHOWS_NO_ICON);

	// The back button leaves the skill lab; the server's battle follows: the own base, the
	// own robot (selected by its spawn) and the enemy.
	ClickAt(main, BACK_BUTTON);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"request\": \"leave_place\"")) << GameLog();
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"battle_start\"", 30000)) << GameLog();
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "battle_sent", "\"what\": \"spawn\"", 2, 15000)) << GameLog();
	Sleep(1500);
	const RgbImage robotButtons = Shot();

	// K puts the deck's skills into the command-button row (the buttons 12012 and on, the
	// skill box's are 12000 and on): the new slot shows the equipped skill's icon like the
	// slot that held it before, unlike the slots of other skills, and the free one none.
	PressKey(main, 'K');
	const RgbImage skillButtons = Shot();
	const auto& items = HudLayout::Items();
	const int rowX = items[static_cast<std::size_t>(HudItem::ButtonRowX)];
	const int rowY = items[static_cast<std::size_t>(HudItem::ButtonRowY)];
	const int pitch = items[static_cast<std::size_t>(HudItem::ButtonW)] + items[static_cast<std::size_t>(HudItem::ButtonGap)];
	const auto lead = [&](const RgbImage& shot, int slot, bool row) {
		return row ? StrokeLead(shot, rowX + pitch * slot - 2, rowY - 2, sheet, 0.9f, 0.86f)
				   : StrokeLead(shot, BOX_LEFT + BOX_PITCH * slot, BOX_TOP, sheet, 1, 1);
	};
	for (const bool row : {true, false}) {
		SCOPED_TRACE(row ? "the command-button row" : "the skill box");
		EXPECT_GT(lead(skillButtons, EQUIPPED_SLOT, row), SHOWS_THE_SKILL);
		EXPECT_GT(lead(skillButtons, SAME_SKILL_SLOT, row), SHOWS_THE_SKILL);
		EXPECT_LT(lead(skillButtons, FREE_SLOT, row), SHOWS_NO_ICON);
		for (const int other : OTHER_SKILL_SLOTS)
			EXPECT_LT(lead(skillButtons, other, row), SHOWS_THE_SKILL) << "slot " << other;
	}
	// Before K the row held the robot's commands.
	EXPECT_LT(lead(robotButtons, EQUIPPED_SLOT, true), SHOWS_THE_SKILL);
	EXPECT_GT(lead(robotButtons, EQUIPPED_SLOT, false), SHOWS_THE_SKILL);

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
