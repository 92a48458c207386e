// The lab and the skill lab as a player of the demo goes through them, end to end: Zelt.exe
// started by the launcher against the demo's fake name and game servers (the game server
// sends the demo's inventory after the login), driven with the window messages a player's
// mouse and keys make, watched through the client's own screenshots and the servers' logs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DemoRoad.h"
#include "Core/Shell/JpegRead.h"

namespace {

using namespace demo_game;
using testing_support::RgbImage;
using testing_support::RgbPixel;

// The ring's icons of the lab (destination 3, the lobby action ')') and the skill lab
// (destination 7, the lobby action '+').
constexpr int LAB_ICON = 1;
constexpr int SKILL_LAB_ICON = 7;

// Where the lab writes the chosen part's name of kind row k.
constexpr int NAME_LEFT = 224, NAME_TOP = 135, ROW_PITCH = 142, NAME_W = 120, NAME_H = 16;
// The lab's save button and its design grid (slots 111 pixels apart from x 435, the upper
// row from y 74).
constexpr POINT SAVE_BUTTON{578, 360};
constexpr POINT DESIGN_SLOT_0{490, 135};
constexpr POINT DESIGN_SLOT_2{712, 135};
// The skill lab: skill 2 of the first tree, and the skill slot 3 (upper row, fourth column).
constexpr POINT SKILL_1_2{94 + 21, 327 + 21};
constexpr POINT SKILL_SLOT_3{612 + 3 * 54 + 27, 610};

// The design save as the lab writes it: '7' N4(design) N4 x 3 (the root, body and top part
// ids) 16 blanks N4(the carried item) 16 blanks S(name) N2(voice set).
std::string SaveFrame(unsigned design, unsigned root, unsigned body, unsigned top, unsigned item,
	const std::string& name, unsigned voice)
{
	const std::string gap(16, ' ');
	return "7" + Digits(design, 4) + Digits(root, 4) + Digits(body, 4) + Digits(top, 4) + gap + Digits(item, 4) + gap
		+ Field(name) + Digits(voice, 2);
}

class LabRoad : public DemoRoad {
protected:
	void Key(WPARAM key)
	{
		PostMessageW(main, WM_KEYDOWN, key, 1);
		Sleep(60);
		PostMessageW(main, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
		Sleep(250);
	}
	// A drag with the left button held, as a player's mouse makes it.
	void Drag(POINT from, POINT to)
	{
		PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
		Sleep(250);
		PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
		Sleep(150);
		PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
		Sleep(150);
		PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
		Sleep(150);
		PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
	}
};

}  // namespace

// From the main lobby to the lab by the ring: the inventory's parts listed, a spare arm part
// mounted into the first design with the lab's keys and saved with its button (the request
// byte for byte), the server's answer taken into the design (a swap then carries the new
// part).
TEST_F(LabRoad, ThePlayerBuildsADesignInTheLab)
{
	ASSERT_NO_FATAL_FAILURE(Enter("lab-road", L"labplayer", false, false, "", 150));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();

	// The lab from the ring: its lobby action ')' goes to the name server, which moves the
	// client to the lab.
	ClickAt(main, RingIconPoint(LAB_ICON));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"screen\": \"%\"")) << NameLog();
	EXPECT_NE(NameLog().find("\"kind\": \"lobby_action\", \"payload\": \"" + Hex("5 )") + "\""), std::string::npos)
		<< NameLog();
	Sleep(1500);

	// The chosen parts of the first design (Warden: Iron Strider, Rivet Arms, Spark Cannon)
	// are written over the lab's background in the rows of their kinds.
	const RgbImage background = Background(L"lab.BMP");
	const RgbImage before = Shot();
	ASSERT_EQ(background.width, DEMO_WIDTH);
	ASSERT_EQ(before.height, DEMO_HEIGHT);
	for (int k = 0; k < 3; ++k) {
		EXPECT_GT(Differing(before, background, NAME_LEFT, NAME_TOP + ROW_PITCH * k, NAME_W, NAME_H), 20)
			<< "the part name of kind row " << k;
	}

	// The body row (Down) and its previous part (Left): Scrap Claws, listed before the
	// design's Rivet Arms, of the same family as its Spark Cannon, mounted at once.
	Key(VK_DOWN);
	Key(VK_LEFT);
	Sleep(600);
	const RgbImage mounted = Shot();
	EXPECT_GT(Differing(mounted, before, NAME_LEFT, NAME_TOP + ROW_PITCH, NAME_W, NAME_H), 20)
		<< "the body row still shows the old part";

	// Saved: design 1 with the root 1, the body 7 (Scrap Claws), the top 3, no item, its name
	// and its voice set 1.
	ClickOn(SAVE_BUTTON);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"design_save\"")) << GameLog();
	const std::string saved = LogLine(GameLog(), "design_save", "\"design\": 1");
	EXPECT_NE(saved.find("\"payload\": \"" + Hex(SaveFrame(1, 1, 7, 3, 0, "Warden", 1)) + "\""), std::string::npos)
		<< saved;
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"request\": \"design_save\"")) << GameLog();
	Sleep(800);

	// The answer is the design now: dragging design 1 onto the empty third slot swaps them,
	// and the first of the two saves carries design 1's parts as the server confirmed them.
	Drag(DESIGN_SLOT_0, DESIGN_SLOT_2);
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "design_save", "\"design\": 3", 1)) << GameLog();
	const std::string swapped = LogLine(GameLog(), "design_save", "\"design\": 3");
	EXPECT_NE(swapped.find("\"payload\": \"" + Hex(SaveFrame(3, 1, 7, 3, 0, "Warden", 1)) + "\""), std::string::npos)
		<< swapped;

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}

// From the main lobby to the skill lab by the ring: a learned skill dragged from its tree into
// a free slot of the page sends the equip request, which the server confirms with the slot
// message.
TEST_F(LabRoad, ThePlayerEquipsASkillInTheSkillLab)
{
	ASSERT_NO_FATAL_FAILURE(Enter("skill-lab-road", L"skillplayer", false, false, "", 120));
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "inventory_sent", "\"type\"", DEMO_INVENTORY_MESSAGES)) << GameLog();

	// The ring's lobby action '+' goes to the name server, which moves the client there.
	ClickAt(main, RingIconPoint(SKILL_LAB_ICON));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"screen\": \"*\"")) << NameLog();
	EXPECT_NE(NameLog().find("\"kind\": \"lobby_action\", \"payload\": \"" + Hex("5 +") + "\""), std::string::npos)
		<< NameLog();
	Sleep(1500);

	// The learned skill 2 of the first tree dragged into the free slot 3 of page 0:
	// '=' '%' tree skill slot ' ' page, each value plus 32; the server's slot message follows.
	Drag(SKILL_1_2, SKILL_SLOT_3);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"skill_deck\"")) << GameLog();
	const std::string equipped = LogLine(GameLog(), "skill_deck", "\"action\": \"equip\"");
	EXPECT_NE(equipped.find("\"payload\": \"" + Hex(std::string("=%!\"#  ")) + "\""), std::string::npos) << equipped;
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"request\": \"skill_deck\"")) << GameLog();

	EXPECT_TRUE(launcher->Running());
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}
