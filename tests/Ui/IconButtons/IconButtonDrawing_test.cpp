// What an icon button draws each frame, watched through a recording painter: the normal and
// pressed looks by widget id, hover and press state and the settings, and the tooltips of
// the commands, the deck robots, the skills, the guild buttons and the exit button, with
// their texts from the text tables the test writes.
#include "Net/NetTest_support.cpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Fs/LocalForces.h"
#include "Fs/TestOwnBase.h"
#include "Net/OwnMarkedObject.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Screens/ReplayChoice.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/IconButtons/IconButtonDrawing.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// Zero-padded upper-case hex, so the first two digits are the alpha: colour 0x50FF6464 reads
// "50FF6464". Eight digits and the terminator fit well within the 16 characters.
std::string Hex8(std::uint32_t v)
{
	char text[16];
	std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(v));
	return text;
}

// Joins a point as "500,400" with no space. The recorder and the builders of expected lines both
// go through it, so the two sides cannot differ in how they write a position.
std::string At(std::int32_t x, std::int32_t y)
{
	return std::to_string(x) + "," + std::to_string(y);
}

// One line per drawing operation; font 0 is taken as 6 pixels a unit.
class RecordingPainter final : public IconPainter {
public:
	// Records sheet name, frame, position and colour. The name comes from UiSheetSpecOf, as it
	// does in Spr below, so a mismatch means another sheet was drawn rather than another spelling.
	void Sprite(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour, float scaleX,
		float scaleY) override
	{
		std::string line = std::string("sprite ") + UiSheetSpecOf(sheet).name + " " + std::to_string(frame) + " " +
			At(x, y) + " " + Hex8(colour);
		// The scale is written only when it differs from 1, so an ordinary sprite compares equal
		// to a plain Spr line. A scaled one needs the suffix added by hand, as in " x0.90,0.86"
		// for the skill row.
		if (scaleX != 1 || scaleY != 1) {
			char scale[32];
			std::snprintf(scale, sizeof scale, " x%.2f,%.2f", scaleX, scaleY);
			line += scale;
		}
		lines.push_back(line);
	}
	void Box(std::uint32_t colour, bool outline, std::int32_t x1, std::int32_t y1, std::int32_t x2,
		std::int32_t y2) override
	{
		// Corners are kept in the order they were passed, so a box drawn with swapped corners does
		// not match. The Box builder below repeats this format and has to change along with it.
		lines.push_back("box " + Hex8(colour) + (outline ? " outlined " : " ") + At(x1, y1) + "-" + At(x2, y2));
	}
	void SetTextColour(std::uint32_t colour) override { lines.push_back("colour " + Hex8(colour)); }
	void Text(std::int32_t x, std::int32_t y, kr::RangeW text) override
	{
		// The range is half-open, from up to but not including to, and carries its own length, so
		// the string is built from both pointers rather than from a terminator.
		lines.push_back("text " + At(x, y) + " " + Narrow(std::wstring(text.from, text.to)));
	}
	void TextCentred(std::int32_t x, std::int32_t y, kr::RangeW text) override
	{
		lines.push_back("centred " + At(x, y) + " " + Narrow(std::wstring(text.from, text.to)));
	}
	void TextA(std::int32_t x, std::int32_t y, const char* text) override
	{
		// Narrow text gets its own prefix, which lets a test tell it from the wide Text call. The
		// replay name is the text expected through this path.
		lines.push_back("textA " + At(x, y) + " " + text);
	}
	// A fixed 6 pixels per character makes layout checkable by hand: "t547" is 24 pixels wide and
	// "Watt 400" is 48.
	std::int32_t Measure(kr::RangeW text) override { return 6 * static_cast<std::int32_t>(text.Size()); }

	// Operations in call order. Tests mostly compare the whole vector, so a missing, extra or
	// reordered call fails as surely as a wrong coordinate.
	std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

// Expected line for an unscaled white sprite. The alpha goes into the top byte: the default 255
// gives FFFFFFFF, and the dimmed idle value 155 gives 9BFFFFFF.
std::string Spr(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t alpha = 255)
{
	return std::string("sprite ") + UiSheetSpecOf(sheet).name + " " + std::to_string(frame) + " " + At(x, y) + " " +
		Hex8(alpha << 24 | 0xFFFFFF);
}
std::string Box(std::uint32_t colour, bool outline, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	return "box " + Hex8(colour) + (outline ? " outlined " : " ") + At(x1, y1) + "-" + At(x2, y2);
}
std::string Colour(std::uint32_t colour) { return "colour " + Hex8(colour); }
std::string Txt(std::int32_t x, std::int32_t y, const std::string& text) { return "text " + At(x, y) + " " + text; }
std::string Ctr(std::int32_t x, std::int32_t y, const std::string& text) { return "centred " + At(x, y) + " " + text; }

// The two boxes of the command and deck-robot tooltips for a shifted console.
Lines TipBoxes(std::int32_t dx = 0, std::int32_t dy = 0)
{
	// The inner box is inset by 2 pixels on each side. The base numbers belong to a 1024 x 768
	// window; dx and dy move both boxes together for other sizes.
	return {Box(0x50FF6464, true, 380 + dx, 577 + dy, 585 + dx, 599 + dy), Box(0x50969696, true, 382 + dx, 579 + dy, 583 + dx, 597 + dy)};
}

// Flattens groups of lines in the order given, so an expected drawing can be put together from
// shared pieces such as TipBoxes and SmallTip without losing the sequence.
Lines Join(std::initializer_list<Lines> parts)
{
	Lines all;
	for (const Lines& part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}

// The small tooltip of a text at the pointer (500, 400).
Lines SmallTip(const std::string& text)
{
	// Uses the same 6 pixels a character as RecordingPainter::Measure. For "t547" the width is 24,
	// so the box runs from 498 to 526: 2 pixels of margin on either side of text that starts at
	// 500.
	const std::int32_t width = 6 * static_cast<std::int32_t>(text.size());
	return {Box(0xD0142854, false, 498, 389, 502 + width, 403), Colour(0xFFFFFFFF), Txt(500, 400, text)};
}

// Drawing reads a good deal of global state, such as the pointer, settings, decks, robots and room
// flags. The fixture puts it to known values before and after each test, and the table-driven
// tests call Reset again between cases so that none inherits from the one before.
class IconDrawTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		Reset();
	}
	void TearDown() override
	{
		Reset();
		NetTest::TearDown();
	}
	// Also called inside the case loops, always before a case's own setup, since it would wipe
	// that setup. It does not touch the own-base state, so a test that calls SetOwnBase has to put
	// it back itself.
	static void Reset()
	{
		// Empties the widget list, so a button pointer obtained earlier must not be used past this
		// point; the tests create a new button after each clear.
		CConsole::Clear();
		// At this size the tooltip coordinates apply unshifted, which is what TipBoxes assumes by
		// default.
		ClientSize = {1024, 768};
		// SmallTip has this pointer position built into its numbers; change both together.
		MousePosition = {500, 400};
		InputState = SharedInputState{};
		IsRoomMaster = 0;
		ChosenReplayName[0] = '\0';
		SkillBoxDragging = 0;
		Config.skillBoxMode = 1;
		Config.skillMinBox = 1;
		Config.curSkillDeck = 0;
		for (SkillDeck& deck : SkillDecks)
			deck = SkillDeck{};
		// The cost test fills different entries, including one of the second set, so all of them
		// are cleared and not just the ones in the current set.
		for (RobotAssembly& robot : RobotAssemblies)
			robot.Clear();
		AssemblySet = 0;
		PlayerWatt = 0;
		BattleStartFlag1 = 0;
		CurrentChannelKind = 0;
		OwnMarkedObjectFlag = 0;
	}
	// A button at 100, 100, hovered when asked, with its pressed field and the left button.
	CIconBttn* Button(std::int32_t id, bool hovered, bool pressed = false, bool held = false)
	{
		// The 100, 100 origin is the base of the expected positions: a battle button's pressed
		// picture at 94, 93 is 6 left and 7 up from it.
		auto* button = static_cast<CIconBttn*>(CConsole::CreateAppended(id, CIconBttn::TYPE_CODE, 100, 100, 40, 40));
		EXPECT_NE(button, nullptr);
		if (hovered) {
			// Hover is expressed as list focus, not through MousePosition. The pointer stays at
			// 500, 400, well away from the button, and only places the small tooltip.
			EXPECT_TRUE(CConsole::MoveFocus(button));
		}
		// Pressed belongs to the button while held is the shared state of the left mouse button.
		// Setting them separately allows combinations such as a press whose release happened
		// elsewhere.
		button->pressed = pressed ? 1 : 0;
		InputState.leftHeld = held;
		return button;
	}
	// Each call records into a new painter, so the result holds the lines of this one draw, even
	// when a test draws the same button twice.
	static Lines Drawn(const CIconBttn& button)
	{
		RecordingPainter painter;
		DrawIconButton(button, painter);
		return painter.lines;
	}
};

// One row of the table: the state to build and the complete drawing expected from it. An empty
// drawn list asserts that nothing at all is painted.
struct LookCase {
	const char* what;
	std::int32_t id;
	bool hovered, pressed, held;
	// Runs after Reset and before the button is created. A null function is allowed and leaves the
	// reset state as it is.
	std::function<void()> setup;
	Lines drawn;
};

}  // namespace

// The pressed look needs all three flags: hovered, pressed and held. Without held, a hovered
// button keeps its normal opaque look; without hover, the id decides between nothing, a dimmed
// picture at alpha 155 and an opaque one.
TEST_F(IconDrawTest, EachIdDrawsItsLooks)
{
	// Reset leaves the player a guest, so rows without this setup cover the guest's view.
	const auto master = [] { IsRoomMaster = 1; };
	const LookCase cases[] = {
		{"hover-only, idle", 48, false, false, false, nullptr, {}},
		{"hover-only, hovered: opaque", 48, true, false, false, nullptr, {Spr(UiSheet::MainBt, 0, 100, 100)}},
		{"pressed and held over it", 48, true, true, true, nullptr, {Spr(UiSheet::MainBt, 1, 100, 100)}},
		{"pressed, released elsewhere", 48, true, true, false, nullptr, {Spr(UiSheet::MainBt, 0, 100, 100)}},
		{"pressed and held elsewhere", 48, false, true, true, nullptr, {}},
		{"leave button, idle", 20004, false, false, false, nullptr, {Spr(UiSheet::MainBt, 0, 100, 100, 155)}},
		{"command, idle", 10003, false, false, false, nullptr, {Spr(UiSheet::GameBt1, 3, 100, 100, 155)}},
		{"command, pressed", 10003, true, true, true, nullptr, {Spr(UiSheet::GameBt2, 3, 94, 93)}},
		{"deck robot, pressed", 11006, true, true, true, nullptr, {Spr(UiSheet::GameBt2, 15, 94, 93)}},
		{"deck robot 8, idle", 11007, false, false, false, nullptr, {Spr(UiSheet::GameBt1, 16, 100, 100, 155)}},
		{"deck robot 8, pressed", 11007, true, true, true, nullptr, {Spr(UiSheet::GameBt2_2, 0, 94, 93)}},
		{"deck robot 10, idle", 11009, false, false, false, nullptr, {Spr(UiSheet::GameBt1, 21, 100, 100, 155)}},
		{"deck robot 10, pressed", 11009, true, true, true, nullptr, {Spr(UiSheet::GameBt2_2, 5, 94, 93)}},
		{"rally, pressed", 11010, true, true, true, nullptr, {Spr(UiSheet::GameBt2_2, 2, 94, 93)}},
		{"room button, idle", 20000, false, false, false, nullptr, {}},
		{"room button, hovered", 20000, true, false, false, nullptr, {Spr(UiSheet::WaitingRoomBt, 1, 100, 100)}},
		{"room button, pressed", 20000, true, true, true, nullptr, {Spr(UiSheet::WaitingRoomBt, 2, 100, 100)}},
		{"shop exit, hovered", 20005, true, false, false, nullptr, {Spr(UiSheet::ShopBt1, 11, 100, 100)}},
		{"shop exit, pressed", 20001, true, true, true, nullptr, {Spr(UiSheet::ShopBt1, 12, 100, 100)}},
		{"room popup button, idle", 20002, false, false, false, nullptr, {}},
		{"room popup button, pressed", 20002, true, true, true, nullptr, {Spr(UiSheet::LobbyBt, 2, 100, 100)}},
		{"invitation for a guest", 20007, true, false, false, nullptr, {}},
		{"invitation for the master", 20007, true, false, false, master, {Spr(UiSheet::WaitingRoomBt, 9, 100, 100)}},
		{"invitation pressed for the master", 20007, true, true, true, master, {Spr(UiSheet::WaitingRoomBt, 10, 100, 100)}},
		{"lab link, hovered", 20008, true, false, false, nullptr, {Spr(UiSheet::ShopBt2, 1, 100, 100)}},
		{"lab link, pressed", 20014, true, true, true, nullptr, {Spr(UiSheet::ShopBt2, 2, 100, 100)}},
		{"resource shop link, idle but opaque", 20012, false, false, false, nullptr, {Spr(UiSheet::LabBt2, 0, 100, 100)}},
		{"lab shop link, pressed", 20009, true, true, true, nullptr, {Spr(UiSheet::LabBt2, 1, 100, 100)}},
		{"confirmation link, hovered", 20035, true, false, false, nullptr, {Spr(UiSheet::LobbyAddBt, 7, 100, 100)}},
		{"confirmation link, pressed", 20035, true, true, true, nullptr, {Spr(UiSheet::LobbyAddBt, 8, 100, 100)}},
		{"list link, hovered", 20036, true, false, false, nullptr, {Spr(UiSheet::LobbyAddBt, 5, 100, 100)}},
		{"list link, pressed", 20036, true, true, true, nullptr, {Spr(UiSheet::LobbyAddBt, 6, 100, 100)}},
		{"slot choice, hovered", 20096, true, false, false, nullptr, {Spr(UiSheet::WaitingRoomBt, 4, 100, 100)}},
		{"slot choice, pressed", 20095, true, true, true, nullptr, {Spr(UiSheet::WaitingRoomBt, 7, 100, 100)}},
		{"last slot choice, pressed", 20097, true, true, true, nullptr, {Spr(UiSheet::WaitingRoomBt, 6, 100, 100)}},
		{"guild button, idle", 20019, false, false, false, nullptr, {Spr(UiSheet::GuildBt, 3, 100, 100, 155)}},
		{"guild button, hovered", 20016, true, false, false, nullptr,
			Join({{Spr(UiSheet::GuildBt, 0, 100, 100)}, SmallTip("t547")})},
		{"guild help, hovered", 20027, true, false, false, nullptr,
			Join({{Spr(UiSheet::GuildBt, 11, 100, 100)}, SmallTip("t558")})},
		{"guild button 11, hovered", 20026, true, false, false, nullptr,
			Join({{Spr(UiSheet::GuildBt, 10, 100, 100)}, SmallTip("t340")})},
		{"guild button, pressed", 20018, true, true, true, nullptr,
			Join({{Spr(UiSheet::GuildBtDown, 2, 94, 94)}, SmallTip("t549")})},
		{"short row, idle", 20031, false, false, false, nullptr, {Spr(UiSheet::GuildBt, 5, 101, 102, 155)}},
		{"short row, hovered", 20034, true, false, false, nullptr,
			Join({{Spr(UiSheet::GuildBt, 10, 101, 102)}, SmallTip("t340")})},
		{"short row, pressed", 20029, true, true, true, nullptr,
			Join({{Spr(UiSheet::GuildBt, 1, 102, 104)}, SmallTip("t548")})},
		{"guild exit, idle", 20028, false, false, false, nullptr, {Spr(UiSheet::GuildExit, 0, 100, 100)}},
		{"guild exit, hovered", 20028, true, false, false, nullptr,
			Join({{Spr(UiSheet::GuildExit, 1, 100, 100)}, SmallTip("t559")})},
		{"guild exit, pressed", 20028, true, true, true, nullptr,
			Join({{Spr(UiSheet::GuildExit, 2, 100, 100)}, SmallTip("t559")})},
		{"battle exit, idle", 20098, false, false, false, nullptr, {}},
		{"battle exit, hovered", 20098, true, false, false, nullptr,
			{Spr(UiSheet::FconExit, 0, 100, 100), Colour(0xFFFFFFFF), Box(0xD0142854, false, 88, 87, 128, 102),
				Txt(90, 100, "t559")}},
		{"battle exit, pressed", 20098, true, true, true, nullptr,
			{Spr(UiSheet::FconExit, 1, 100, 100), Colour(0xFFFFFFFF), Box(0xD0142854, false, 88, 87, 128, 102),
				Txt(90, 100, "t559")}},
		{"replay, none chosen, guest", 20015, true, false, false, nullptr,
			{Colour(0xFFD6E5FE), Txt(-75, 114, "t589")}},
		{"replay, none chosen, master idle", 20015, false, false, false, master,
			{Colour(0xFFD6E5FE), Txt(-75, 114, "t589")}},
		{"replay chosen, master hovered", 20015, true, false, false,
			[] { IsRoomMaster = 1; std::strcpy(ChosenReplayName, "\\\\maps\\\\bc\\d.ztr"); },
			{Colour(0xFFD6E5FE), "textA -27,114 bc", Spr(UiSheet::ChatingIcon, 38, 100, 100)}},
		{"replay chosen, pressed", 20015, true, true, true,
			[] { IsRoomMaster = 1; std::strcpy(ChosenReplayName, "one\\two"); },
			{Colour(0xFFD6E5FE), "textA -30,114 two", Spr(UiSheet::ChatingIcon, 39, 100, 100)}},
		{"replay name of one part", 20015, false, false, false, [] { std::strcpy(ChosenReplayName, "alone"); },
			{Colour(0xFFD6E5FE)}},
		{"replay name too long", 20015, false, false, false,
			[] {
				// A name of 255 characters. The separator at index 3 gives it a second part, which
				// is what gets drawn for shorter names ("one\two" shows "two"), so the length
				// alone accounts for the missing text here.
				std::memset(ChosenReplayName, 'a', 255);
				ChosenReplayName[3] = '\\';
				ChosenReplayName[255] = '\0';
			},
			{Colour(0xFFD6E5FE)}},
		{"longest replay name drawn", 20015, false, false, false,
			[] {
				// One character shorter, 254, and the name is drawn. The separator at 250 leaves
				// indices 251 to 253, "aaa", as the second part. Its x of -30 fits centring at 3
				// pixels per character: the two letters of "bc" start at -27.
				std::memset(ChosenReplayName, 'a', 254);
				ChosenReplayName[250] = '\\';
				ChosenReplayName[254] = '\0';
			},
			{Colour(0xFFD6E5FE), "textA -30,114 aaa"}},
		{"shop exit id draws nothing", 20003, true, false, false, nullptr, {}},
		{"chat button draws nothing", 20006, true, true, true, nullptr, {}},
		{"command 10009 draws nothing", 10009, true, false, false, nullptr, {}},
		{"20099 draws nothing", 20099, false, false, false, nullptr, {}},
	};
	for (const LookCase& c : cases) {
		SCOPED_TRACE(c.what);
		// The order matters: Reset would undo the setup, remove the button and release the mouse
		// button that Button sets.
		Reset();
		if (c.setup)
			c.setup();
		const CIconBttn* button = Button(c.id, c.hovered, c.pressed, c.held);
		EXPECT_EQ(Drawn(*button), c.drawn);
	}
}

// Each hovered command is expected to draw its two boxes, white text colour, label, description
// and finally its own sprite. Once the hover is gone, only the dimmed sprite remains.
TEST_F(IconDrawTest, CommandButtonsShowTheirLabelAndDescriptionWhileHovered)
{
	struct Case {
		std::int32_t id;
		// Matters for 11011: with it set, the label turns from "(L)ift" to "(L)and", the
		// description from t586 to t587 and the frame from 19 to 20.
		std::uint8_t ownBase;
		// A list because 10007 draws its label in two pieces. The second starts at 441: 390, plus
		// 48 pixels for the eight characters of "Groun(D)", plus a gap of 3.
		Lines labels;
		std::string description;
		std::uint32_t frame;
	};
	const Case cases[] = {
		{10000, 0, {Txt(390, 593, "(M)ove")}, "t576", 0},
		{10006, 0, {Txt(390, 593, "spe(C)l")}, "t582", 6},
		{10007, 0, {Txt(390, 593, "Groun(D)"), Txt(441, 593, "Attack")}, "t583", 7},
		{10008, 0, {Txt(390, 593, "(T)ower")}, "t584", 8},
		{11010, 0, {Txt(390, 593, "(R)ally")}, "t585", 19},
		{11011, 0, {Txt(390, 593, "(L)ift")}, "t586", 19},
		{11011, 1, {Txt(390, 593, "(L)and")}, "t587", 20},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		SCOPED_TRACE(c.ownBase);
		Reset();
		// Set for every case, also when zero, because Reset would leave the value of the previous
		// case standing.
		SetOwnBase(c.ownBase != 0);
		const CIconBttn* button = Button(c.id, true);
		const Lines expected = Join({TipBoxes(), {Colour(0xFFFFFFFF)}, c.labels, {Txt(500, 593, c.description)},
			{Spr(UiSheet::GameBt1, c.frame, 100, 100)}});
		EXPECT_EQ(Drawn(*button), expected);
		// Not hovered: the look alone, dimmed.
		CConsole::MoveFocus(nullptr);
		ReleaseFocus(CConsole::Focused());
		// The same button with its other state unchanged, so the lost tooltip and the alpha of 155
		// come from the hover alone.
		EXPECT_EQ(Drawn(*button), Lines{Spr(UiSheet::GameBt1, c.frame, 100, 100, 155)});
	}
	// Neither Reset nor TearDown restores this, so without the call the last case would leak into
	// later tests.
	SetOwnBase(false);
	// The tooltip follows the console in a larger window: centred x, bottom y.
	Reset();
	// The extra width is halved, (1280 - 1024) / 2 = 128, and the extra height counts in full,
	// 1024 - 768 = 256. The label thus moves from 390, 593 to 518, 849, while the button's sprite
	// stays at the button's own 100, 100.
	ClientSize = {1280, 1024};
	const Lines expected = Join({TipBoxes(128, 256), {Colour(0xFFFFFFFF), Txt(518, 849, "(M)ove"), Txt(628, 849, "t576"),
		Spr(UiSheet::GameBt1, 0, 100, 100)}});
	EXPECT_EQ(Drawn(*Button(10000, true)), expected);
}

// The cost is a base plus one of two surcharges. With base 100, regular 20 and alternative 50 it
// is 120 normally and 150 when BattleStartFlag1 is set. Channel kind 19 also takes the alternative
// and cuts the base to three quarters, rounded down: 101 gives 75, and 75 + 50 = 125. The tenth
// robot keeps its full base there unless OwnMarkedObjectFlag is set.
TEST_F(IconDrawTest, DeckRobotTooltipShowsTheBuildCostInTheColourOfTheWatt)
{
	struct Case {
		const char* what;
		std::int32_t id;
		std::function<void()> setup;
		std::int32_t watt;
		// Right-aligned to three characters, so a cost of 7 is expected with two leading spaces.
		std::string cost;
		// The light colour when the watt covers the cost, equality included (120 of 120), and the
		// pink one when it falls short (119 of 120).
		std::uint32_t colour;
	};
	// The cost's base is the summary's baseValue, the regular surcharge its "Watt" and the
	// alternative one the design's extraWatt.
	const auto robot = [](std::int32_t n, std::int32_t base, std::int32_t regular, std::int32_t alternative) {
		// The index covers both sets, ten robots apiece: button 11002 reads entry 2 in the first
		// set and entry 12 when AssemblySet is 1.
		RobotAssembly& design = RobotAssemblies[n];
		design.name = L"Robo";
		design.summary.baseValue = base;
		design.summary.stats[STAT_WATT] = regular;
		design.extraWatt = alternative;
	};
	const Case cases[] = {
		{"regular cost, just enough", 11003, [&] { robot(3, 100, 20, 50); }, 120, "120", 0xFFE6E6E6},
		{"regular cost, one watt short", 11003, [&] { robot(3, 100, 20, 50); }, 119, "120", 0xFFFF5E9B},
		{"padded to three places", 11000, [&] { robot(0, 5, 2, 0); }, 0, "  7", 0xFFFF5E9B},
		{"second set", 11002, [&] { AssemblySet = 1; robot(12, 40, 1, 0); }, 41, " 41", 0xFFE6E6E6},
		{"alternative cost", 11003, [&] { robot(3, 100, 20, 50); BattleStartFlag1 = 1; }, 1000, "150", 0xFFE6E6E6},
		{"special lobby: three quarters", 11003, [&] { robot(3, 101, 20, 50); CurrentChannelKind = 19; }, 0, "125", 0xFFFF5E9B},
		{"special lobby: tenth robot in full", 11009, [&] { robot(9, 100, 20, 50); CurrentChannelKind = 19; }, 0, "150",
			0xFFFF5E9B},
		{"special lobby: tenth robot with a marked object", 11009,
			[&] { robot(9, 100, 20, 50); CurrentChannelKind = 19; OwnMarkedObjectFlag = 1; }, 0, "125", 0xFFFF5E9B},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Reset();
		c.setup();
		// Has to follow Reset, which zeroes the watt.
		PlayerWatt = c.watt;
		const CIconBttn* button = Button(c.id, true);
		// The first robots take consecutive frames from 9, so 11003 gives 12. The tenth lies
		// outside that run: the formula would give 18, but its picture is frame 21.
		const std::uint32_t frame = c.id == 11009 ? 21 : static_cast<std::uint32_t>(9 + c.id - 11000);
		// The cost colour is still current when the name is drawn, so both share it. White is set
		// again before the sprite.
		const Lines expected = Join({TipBoxes(), {Colour(c.colour), Txt(500, 593, c.cost), Txt(390, 593, "Robo"),
			Colour(0xFFFFFFFF), Spr(UiSheet::GameBt1, frame, 100, 100)}});
		EXPECT_EQ(Drawn(*button), expected);
	}
}

// The ids come in groups of twelve, one button per slot: 12002, 12014, 12026 and 12038 all show
// slot 2. The settings and dragging govern the idle icons of the box groups, while the row from
// 12012 is drawn regardless of them.
TEST_F(IconDrawTest, SkillButtonsDrawTheIconOfTheirSlotByTheSkillBoxSettings)
{
	// Slot 2 holds a skill (tree 2 skill 4: 5 points, 150 watt), slot 3 none.
	const auto equip = [] {
		// Deck 1 rather than 0, so an icon appears only if the deck chosen in the settings is the
		// one read; Reset has emptied the others.
		SkillDeck& deck = SkillDecks[1];
		deck.slots[2] = {2, 4};
		Config.curSkillDeck = 1;
	};
	const std::string icon = Spr(UiSheet::SkillIcon, 2, 100, 100, 155);
	struct Case {
		const char* what;
		std::int32_t id;
		// Mode 1 shows the floating box. Mode 2 shows a small box, and minBox then picks the
		// group: 2 for the ids from 12024, 1 for those from 12036.
		std::int32_t mode, minBox;
		// Dragging hides an idle icon of the floating box, but not a pressed one, nor the row.
		bool dragged;
		bool pressed;
		Lines drawn;
	};
	const Case cases[] = {
		{"floating box shown", 12002, 1, 1, false, false, {icon}},
		{"floating box hidden", 12002, 2, 1, false, false, {}},
		{"floating box dragged", 12002, 1, 1, true, false, {}},
		{"floating box, empty slot", 12003, 1, 1, false, false, {}},
		{"floating box pressed, whatever the mode", 12002, 2, 1, true, true, {Spr(UiSheet::SkillIcon, 2, 102, 102)}},
		{"large small box", 12026, 2, 2, false, false, {icon}},
		{"large small box, other size", 12026, 2, 1, false, false, {}},
		{"small small box", 12038, 2, 1, false, false, {icon}},
		{"small small box, other size", 12038, 2, 2, false, false, {}},
		{"small small box pressed", 12038, 1, 2, false, true, {Spr(UiSheet::SkillIcon, 2, 102, 102)}},
		{"row, scaled", 12014, 0, 1, true, false, {Spr(UiSheet::SkillIcon, 2, 98, 98, 155) + " x0.90,0.86"}},
		{"row pressed, full size", 12014, 0, 1, false, true, {Spr(UiSheet::SkillIcon, 2, 100, 100)}},
		{"row, empty slot", 12015, 1, 1, false, true, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Reset();
		// Comes after Reset, which empties the decks and selects deck 0 again.
		equip();
		Config.skillBoxMode = c.mode;
		Config.skillMinBox = c.minBox;
		SkillBoxDragging = c.dragged ? 1 : 0;
		// A pressed case is hovered and held; the others are idle.
		const CIconBttn* button = Button(c.id, c.pressed, c.pressed, c.pressed);
		EXPECT_EQ(Drawn(*button), c.drawn);
	}
}

TEST_F(IconDrawTest, SkillTooltipsNameTheSkillAndItsCosts)
{
	// Slot 1 holds tree 2 skill 12 (global index 23): 45 points, 400 watt.
	SkillDeck& deck = SkillDecks[0];
	// Slot 1 is the one filled, which is why the buttons below end one past the start of their
	// groups: 12001, 12013 and 12037.
	deck.slots[1] = {2, 12};
	// The skill box: a box centred under the button, sized by the wider of the name and the
	// watt text ("Watt 400": 48 pixels), a row lower for the small box.
	Lines box = {Box(0x50FF6464, true, 90, 134, 148, 195), Box(0x50969696, true, 92, 136, 146, 193), Colour(0xFFFFFFFF),
		Ctr(119, 154, "s189"), Ctr(119, 172, "Watt 400"), Ctr(119, 190, "SP 45"), Spr(UiSheet::SkillIcon, 1, 100, 100)};
	// The width follows "Watt 400", as the name "s189" is only 24 pixels: 48 plus 5 on either side
	// gives 58, from 90 to 148 around x 119.
	EXPECT_EQ(Drawn(*Button(12001, true)), box);
	CConsole::Clear();
	// Mode 2 with box size 1 makes 12037 part of the visible group, so its icon is expected too.
	// The whole tooltip sits 15 pixels lower than before: its top is 149 instead of 134.
	Config.skillBoxMode = 2;
	Config.skillMinBox = 1;
	Lines small = {Box(0x50FF6464, true, 90, 149, 148, 210), Box(0x50969696, true, 92, 151, 146, 208), Colour(0xFFFFFFFF),
		Ctr(119, 169, "s189"), Ctr(119, 187, "Watt 400"), Ctr(119, 205, "SP 45"), Spr(UiSheet::SkillIcon, 1, 100, 100)};
	EXPECT_EQ(Drawn(*Button(12037, true)), small);
	// Dragged: the tooltip still, the icon not.
	CConsole::Clear();
	SkillBoxDragging = 1;
	// The icon is the last operation drawn, so dropping the last line leaves exactly the tooltip.
	small.pop_back();
	EXPECT_EQ(Drawn(*Button(12037, true)), small);
	// Near the right edge the skill-box tooltip is not moved.
	CConsole::Clear();
	SkillBoxDragging = 0;
	CIconBttn* edge = Button(12037, true);
	// Moved 900 to the right, the box goes from 90 to 990 and ends at 1048, past the 1024 window
	// edge. This differs from the small tooltip, which is pushed back inside.
	edge->x = 1000;
	EXPECT_EQ(Drawn(*edge).front(), Box(0x50FF6464, true, 990, 149, 1048, 210));

	// The skill row: tree and skill names centred on the description x + 32, in the current
	// colour, then the digits of each cost from the number sheet, last digit first.
	CConsole::Clear();
	// Digits are frames counted from a base per cost: 400 watt is 16, 16, 20 (base 16 plus 0, 0,
	// 4) and 45 points is 69, 68 (base 64 plus 5, 4). Each further digit goes 8 pixels to the
	// left. No colour line is expected before the names.
	const Lines row = {Ctr(532, 540, "s162"), Ctr(532, 554, "s189"), Spr(UiSheet::Number, 16, 524, 572),
		Spr(UiSheet::Number, 16, 516, 572), Spr(UiSheet::Number, 20, 508, 572), Spr(UiSheet::Number, 69, 549, 572),
		Spr(UiSheet::Number, 68, 541, 572), Spr(UiSheet::SkillIcon, 1, 98, 98) + " x0.90,0.86"};
	EXPECT_EQ(Drawn(*Button(12013, true)), row);
	// An empty slot shows no tooltip on any skill button.
	for (const std::int32_t id : {12000, 12012, 12036}) {
		SCOPED_TRACE(id);
		CConsole::Clear();
		// Slot 0 was never filled, so neither a tooltip nor an icon is expected, even though the
		// button is hovered.
		EXPECT_EQ(Drawn(*Button(id, true)), Lines{});
	}
}

// With 24 pixels of text and a margin of 2, a pointer at 996 ends the box at 1022 and nothing
// moves. At 1000 it would end at 1026, so box and text shift left by 2 to finish at 1024.
TEST_F(IconDrawTest, TheSmallTooltipEndsAtTheRightEdge)
{
	struct Case {
		std::int32_t px;
		// Valid from 0 to 12; either side of that draws nothing. The texts run from t547 upward,
		// except that 10 gives t340.
		std::int32_t n;
		Lines drawn;
	};
	const Case cases[] = {
		{996, 0, {Box(0xD0142854, false, 994, 289, 1022, 303), Colour(0xFFFFFFFF), Txt(996, 300, "t547")}},
		{1000, 0, {Box(0xD0142854, false, 996, 289, 1024, 303), Colour(0xFFFFFFFF), Txt(998, 300, "t547")}},
		{1000, 12, {Box(0xD0142854, false, 996, 289, 1024, 303), Colour(0xFFFFFFFF), Txt(998, 300, "t559")}},
		{500, 10, {Box(0xD0142854, false, 498, 289, 526, 303), Colour(0xFFFFFFFF), Txt(500, 300, "t340")}},
		{500, 13, {}},
		{500, -1, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.px);
		SCOPED_TRACE(c.n);
		// Only the pointer changes between cases, so no Reset is needed; the window width still
		// comes from SetUp.
		MousePosition = {c.px, 300};
		RecordingPainter painter;
		// Called directly, without a button, which lets the out-of-range numbers be tried.
		DrawSmallTooltip(painter, c.n);
		EXPECT_EQ(painter.lines, c.drawn);
	}
}

TEST_F(IconDrawTest, TheCommandLabelsAreTheTableOfThirteen)
{
	// The order is the index order that callers rely on. Entries 7 and 8 are the two halves of the
	// ground attack label, and 11 and 12 the two states of button 11011.
	const char* const labels[] = {"(M)ove", "(A)ttck", "(F)move", "(P)atrl", "(S)top", "(H)old", "spe(C)l", "Groun(D)",
		"Attack", "(T)ower", "(R)ally", "(L)ift", "(L)and"};
	// The expected table needs an entry for each index below COMMAND_LABEL_COUNT, so extend both
	// together.
	for (std::int32_t i = 0; i < COMMAND_LABEL_COUNT; ++i) {
		const kr::RangeW label = CommandLabel(i);
		EXPECT_EQ(Narrow(std::wstring(label.from, label.to)), labels[i]);
	}
	// One past the last label yields an empty range instead of text.
	EXPECT_TRUE(CommandLabel(13).IsEmpty());
}
