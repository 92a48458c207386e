/*
 * Turns the skill lab's mouse and key messages into selections, drags and server requests, and
 * draws the page. SkillLabInput hands each message to the page of the curSkillDeck setting.
 * OnMouse changes only that page's selection and drag state; learned skills and slots wait for the
 * server's messages. Draw reads this state and stores buttonMode, which OverActionButton tests on
 * the next mouse message, so input answers to the button last drawn. A page draws nothing until
 * its textures are loaded, so a page switch must release the old page and load the new one. The
 * animation clocks are shared by all pages.
 */
#include "Screens/SkillLab/SkillLab.h"

#include <cstdio>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerStatus.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/ScreenPrompts.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/TextWriter.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

// --- hit areas --------------------------------------------------------------------------------

constexpr std::int32_t TREE_TABS_TOP = 112, TREE_TABS_BOTTOM = 178, TREE_TABS_LEFT = 68, TREE_TABS_RIGHT = 446;
// The tabs end at x 446, so the last one is narrower than the rest: (446 - 68) / 78 truncates to
// 4, which keeps every tab index within 0..4 without a clamp.
constexpr std::int32_t TREE_TAB_WIDTH = 78;
constexpr std::int32_t SLOTS_LEFT = 609, SLOTS_RIGHT = 931, SLOT_COLUMN_ORIGIN = 612, SLOT_PITCH = 54;
// Row 0 ends at 636 and row 1 starts at 638. Both ends are inclusive, so only y 637 lies between
// the rows and hits no slot.
constexpr std::int32_t SLOT_ROW0_TOP = 584, SLOT_ROW0_BOTTOM = 636, SLOT_ROW1_TOP = 638, SLOT_ROW1_BOTTOM = 690;
constexpr std::int32_t SLOT_COLUMNS = 6;
constexpr std::int32_t BUTTON_TOP = 470, BUTTON_BOTTOM = 515;
// The two modes have separate hit areas on the same height, so a click where the other mode's
// button would be does nothing.
constexpr std::int32_t LEARN_LEFT = 812, LEARN_RIGHT = 894, FORGET_LEFT = 646, FORGET_RIGHT = 728;
constexpr std::int32_t DECK_TABS_TOP = 544, DECK_TABS_BOTTOM = 572;
constexpr std::int32_t DECK_TAB_LEFT[SKILL_DECK_COUNT] = {725, 755, 785};
constexpr std::int32_t DECK_TAB_WIDTH = 28;
constexpr std::int32_t DECK_TAB_CODE = 10;  // tab codes are 10 + page
constexpr std::int32_t THIRD_PAGE_CODE = 12;
constexpr std::int32_t INFO_LEFT = 870, INFO_RIGHT = 923, INFO_TOP = 290, INFO_BOTTOM = 314;

// --- the confirmation and the notice ---------------------------------------------------------

constexpr std::int32_t CONFIRM_WIDTH = 182;
constexpr std::int32_t CONFIRM_HEIGHT = 142;
constexpr std::int32_t PAGE_NOTICE = 20119;
constexpr std::int32_t NOTICE_CODE = 43;
constexpr std::int32_t FOCUS_WIDGET = 32;  // while it is open, Space belongs to it

// --- sounds -------------------------------------------------------------------------------------

constexpr std::uint32_t SOUND_SELECT_SKILL = 12;
constexpr std::uint32_t SOUND_SELECT_SLOT = 13;
constexpr std::uint32_t SOUND_LEARN = 14;
constexpr std::uint32_t SOUND_EQUIP = 16;
constexpr std::uint32_t SOUND_CLEAR = 17;

// These match the results of ButtonModeForSelection; 0 means that no button is shown.
constexpr std::int32_t LEARN_MODE = 2;
constexpr std::int32_t FORGET_MODE = 1;

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t HALF_LIGHT = 125;
constexpr std::uint32_t TREE_COLOURS[SKILL_TREES] = {0xFFF1586B, 0xFF3CC1FC, 0xFFF9BA26, 0xFF59DF67, 0xFFFDB5FA};
constexpr UiSheet SELECT_SHEETS[SKILL_TREES] = {
	UiSheet::PwrSelect, UiSheet::DfsSelect, UiSheet::MbSelect, UiSheet::CurseSelect, UiSheet::EtcSelect};
// One sheet fewer than there are trees: tree 5 has no link lines, and DrawSkillLinks must reject
// it before indexing here.
constexpr UiSheet LINE_SHEETS[SKILL_TREES - 1] = {UiSheet::PwrLine, UiSheet::DfsLine, UiSheet::BaseLine, UiSheet::CurseLine};
constexpr std::int32_t TREE_NAME_GROUP = 1;
constexpr std::int32_t DESCRIPTION_GROUP = 8;
constexpr std::uint32_t INFO_CLOSED_TEXT = 106;
constexpr std::uint32_t INFO_OPEN_TEXT = 107;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::int32_t TEXT_LINE_STEP = 15;
constexpr std::int32_t DESCRIPTION_WIDTH = 276;

// White with the given opacity in the top byte, for example 125 gives 0x7DFFFFFF. The argument
// must stay within 0..255, because higher bits are shifted out.
std::uint32_t Alpha(std::uint32_t a) { return a << 24 | 0x00FFFFFF; }

// Both ends are inclusive, so a box given as left and left + 42 accepts 43 pixel positions.
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

bool OnTreeTabs(std::int32_t x, std::int32_t y)
{
	return Within(y, TREE_TABS_TOP, TREE_TABS_BOTTOM) && Within(x, TREE_TABS_LEFT, TREE_TABS_RIGHT);
}

void PlaySound(std::uint32_t id) { PlaySoundById(id, nullptr); }

// --- link lines ---------------------------------------------------------------------------------

struct Point {
	std::int16_t x, y;
};
// Top-left corners of the link segments for trees 1, 2 and 4. The index is also the frame number
// in the tree's line sheet, so entries can't be reordered on their own.
constexpr Point WIDE_LINES[34] = {{113, 269}, {113, 269}, {239, 303}, {221, 346}, {273, 303}, {273, 346}, {283, 269},
	{399, 269}, {143, 282}, {143, 282}, {252, 303}, {243, 415}, {260, 303}, {261, 415}, {283, 282}, {369, 282},
	{103, 373}, {103, 492}, {135, 442}, {135, 477}, {184, 373}, {216, 442}, {202, 485}, {409, 373}, {364, 492},
	{377, 442}, {364, 478}, {328, 373}, {296, 442}, {296, 485}, {175, 512}, {175, 555}, {337, 512}, {283, 555}};
// The same for tree 3, whose sheet has its own numbering and only 26 segments.
constexpr Point NARROW_LINES[26] = {{114, 269}, {114, 269}, {186, 283}, {186, 283}, {283, 284}, {326, 284}, {283, 269},
	{398, 269}, {252, 303}, {243, 416}, {260, 303}, {260, 416}, {114, 373}, {114, 485}, {184, 373}, {216, 442},
	{202, 485}, {398, 373}, {363, 484}, {328, 373}, {296, 442}, {296, 485}, {175, 512}, {175, 555}, {337, 512},
	{283, 555}};
// Segment ranges by skill 1..12 (first, last); skill 1 has none.
struct Segments {
	// Both ends are inclusive, and -1 in first marks a skill without links.
	std::int8_t first, last;
};
constexpr Segments WIDE_SEGMENTS[SKILL_TREE_MAX] = {{-1, -1}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11},
	{12, 13}, {14, 15}, {16, 22}, {23, 29}, {30, 33}};
constexpr Segments NARROW_SEGMENTS[SKILL_TREE_MAX] = {{-1, -1}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11},
	{12, 16}, {17, 21}, {22, 25}, {-1, -1}, {-1, -1}};

// Draws the segments that belong to one learned skill. For skill 4 of tree 1, entry 3 of the wide
// table is {4, 5}, so frames 4 and 5 go to (273, 303) and (273, 346).
void DrawSkillLinks(std::int32_t tree, std::int32_t skill)
{
	// This guard protects all the table lookups below: tree - 1 must index the four line sheets
	// and skill - 1 the twelve segment ranges.
	if (tree < 1 || tree > 4 || skill < 2 || skill > SkillTreeSize(tree))
		return;
	const bool narrow = tree == 3;
	const Segments range = (narrow ? NARROW_SEGMENTS : WIDE_SEGMENTS)[skill - 1];
	// The test n >= 0 ends the loop at once for a {-1, -1} range; without it, -1 <= -1 would let
	// index -1 through.
	for (std::int32_t n = range.first; n >= 0 && n <= range.last; ++n) {
		Point at = narrow ? NARROW_LINES[n] : WIDE_LINES[n];
		// Tree 4 shares the wide table, but its segment 13, the second one of skill 8, sits one
		// pixel further left than the 261 stored there.
		if (tree == 4 && n == 13)
			at = {260, 415};
		DrawUiSprite(LINE_SHEETS[tree - 1], static_cast<std::uint32_t>(n), at.x, at.y);
	}
}

// --- animation --------------------------------------------------------------------------------

struct SkillLabAnimation {
	std::int32_t lightStep = 0;
	std::uint32_t lightTick = 0;
	std::int32_t pulse = 60;
	bool pulseRising = true;
	std::uint32_t pulseTick = 0;
};
// One instance serves every page, so the lights and the pulse carry on without a jump when the
// page or tree changes.
SkillLabAnimation Animation;

constexpr std::uint32_t LIGHT_STEP_MS = 50;
constexpr std::uint32_t PULSE_STEP_MS = 100;
constexpr std::int32_t LIGHT_STEPS = 12;

// The unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x30 it gives
// 64, which is more than 50. The comparison is strict, so exactly 50 ms is not yet enough.
bool Elapsed(std::uint32_t now, std::uint32_t since, std::uint32_t ms)
{
	return static_cast<std::int32_t>(now - since) > static_cast<std::int32_t>(ms);
}

// Draws two rows of lights with a bright spot running along each. Around the current step n it
// draws lights n - 1, n and n + 1, the neighbours at half strength. It does nothing unless both
// sheets are present.
void DrawHelpLights()
{
	if (UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Light1)] == nullptr
		|| UiSpriteSet.sheets[static_cast<std::uint32_t>(UiSheet::Light2)] == nullptr)
		return;
	const std::uint32_t now = kr::world().tickCount();
	if (Elapsed(now, Animation.lightTick, LIGHT_STEP_MS)) {
		// The clock restarts from now, so a long pause moves the lights one step and isn't caught
		// up.
		Animation.lightTick = now;
		Animation.lightStep = (Animation.lightStep + 1) % LIGHT_STEPS;
	}
	const std::int32_t n = Animation.lightStep;
	// The first row climbs 14 pixels a light, from 626 for light 0 to 486 for light 10. Light 11
	// breaks the spacing and sits at 477 instead of 472.
	const auto lightOne = [](std::int32_t m) { return m == 11 ? 477 : 626 - 14 * m; };
	for (std::int32_t m = n - 1; m <= n + 1; ++m) {
		// At either end of the row one neighbour doesn't exist, so steps 0 and 11 draw two lights
		// a row, and no frame outside 0..11 is requested.
		if (m < 0 || m >= LIGHT_STEPS)
			continue;
		const std::uint32_t alpha = m == n ? 255 : HALF_LIGHT;
		// The second row runs downwards from 125, and its last light stays at half strength even
		// when it is the current one.
		const std::uint32_t alphaTwo = m == n && n != 11 ? 255 : HALF_LIGHT;
		DrawUiSprite(UiSheet::Light1, static_cast<std::uint32_t>(m), 507, lightOne(m), Alpha(alpha));
		DrawUiSprite(UiSheet::Light2, static_cast<std::uint32_t>(m), 507, 125 + 14 * m, Alpha(alphaTwo));
	}
}

// Returns the opacity of the selection frame and advances it by at most one step of 10 per call.
// The direction turns only after a limit has been passed, so the value swings between 50 and 250:
// 240 still rises to 250, and 60 still falls to 50.
std::int32_t StepPulse()
{
	const std::uint32_t now = kr::world().tickCount();
	if (Elapsed(now, Animation.pulseTick, PULSE_STEP_MS)) {
		Animation.pulseTick = now;
		Animation.pulse += Animation.pulseRising ? 10 : -10;
		if (Animation.pulse > 240)
			Animation.pulseRising = false;
		else if (Animation.pulse < 60)
			Animation.pulseRising = true;
	}
	return Animation.pulse < 0 ? 0 : Animation.pulse > 255 ? 255 : Animation.pulse;
}

// --- text ---------------------------------------------------------------------------------------

// Text needs the fonts; without them the page still draws its pictures.
bool HasFonts() { return TextRenderer() != nullptr; }

void Text(G3D& renderer, std::int32_t x, std::int32_t y, const std::wstring& text)
{
	if (!HasFonts())
		return;
	renderer.DrawText(x, y, text.c_str(), text.c_str() + text.size(), 0);
}

// Centres the text on cx by its measured width, with both the width and its half truncated: a
// width of 61.7 starts the text 30 pixels left of cx. Empty text is dropped before measuring.
void TextCentred(G3D& renderer, std::int32_t cx, std::int32_t y, kr::RangeW text)
{
	if (text.IsEmpty() || !HasFonts())
		return;
	const float w = renderer.MeasureText(0, text.from, text.to);
	renderer.DrawText(cx - static_cast<std::int32_t>(w) / 2, y, text.from, text.to, 0);
}

// A number by a printf pattern; the buffer holds any 32-bit value.
std::wstring Number(const wchar_t* pattern, std::int32_t value)
{
	// The longest 32-bit value takes 11 characters, and the patterns used here ask for a width of
	// 4 at most, so 32 leaves ample room.
	wchar_t buffer[32];
	std::swprintf(buffer, 32, pattern, static_cast<int>(value));
	return buffer;
}

// Lines laid out by the text writer from (x, y), 15 pixels apart.
void WriteLines(G3D& renderer, std::int32_t x, std::int32_t y, kr::RangeW text, std::int32_t alignment,
	std::int32_t wrapWidth)
{
	if (text.IsEmpty() || !HasFonts())
		return;
	TextWriter writer(renderer.GetFont(0), x, y);
	writer.lineStep = TEXT_LINE_STEP;
	writer.alignment = alignment;
	// A width of 0 leaves wrapping off, so only breaks in the text itself can start a new line.
	// The limit is measured from the writer's own line start.
	if (wrapWidth > 0) {
		writer.wrap = true;
		writer.rightLimit = writer.lineStartX + static_cast<float>(wrapWidth);
	}
	writer.Write(text.from, text.to);
}

}  // namespace

// --- hit areas ------------------------------------------------------------------------------------

std::int32_t SkillSlotAtPoint(std::int32_t x, std::int32_t y)
{
	if (!Within(x, SLOTS_LEFT, SLOTS_RIGHT))
		return -1;
	// Truncated toward zero: the three pixels left of the first column still count as it.
	const std::int32_t column = (x - SLOT_COLUMN_ORIGIN) / SLOT_PITCH;
	if (column < 0 || column >= SLOT_COLUMNS)
		return -1;
	if (Within(y, SLOT_ROW0_TOP, SLOT_ROW0_BOTTOM))
		return column;
	if (Within(y, SLOT_ROW1_TOP, SLOT_ROW1_BOTTOM))
		return column + SLOT_COLUMNS;
	return -1;
}

// Returns 10 + page for a tab that can be switched to. Both a miss and the current page's own tab
// give 0, so callers need no check for a switch to the same page; the offset of 10 keeps page 0
// distinct from that 0.
std::int32_t DeckTabAtPoint(std::int32_t x, std::int32_t y)
{
	if (!Within(y, DECK_TABS_TOP, DECK_TABS_BOTTOM))
		return 0;
	for (std::int32_t page = 0; page < SKILL_DECK_COUNT; ++page) {
		if (Within(x, DECK_TAB_LEFT[page], DECK_TAB_LEFT[page] + DECK_TAB_WIDTH))
			return page == Config.curSkillDeck ? 0 : DECK_TAB_CODE + page;
	}
	return 0;
}

void SwitchSkillDeck(std::int32_t code)
{
	if (code < DECK_TAB_CODE || code >= DECK_TAB_CODE + SKILL_DECK_COUNT)
		return;
	// The third page opens only when the profile grants all three; otherwise a notice appears and
	// the current page stays as it is.
	if (code == THIRD_PAGE_CODE && SkillDeckPageCount() != SKILL_DECK_COUNT) {
		CConsole::CreateAppended(PAGE_NOTICE, NOTICE_CODE, 451, 354, 275, 120);
		return;
	}
	// The order matters because CurrentSkillDeck follows the setting: the release must come before
	// the change to reach the old page, and the load after it to reach the new one.
	CurrentSkillDeck().ReleaseTextures();
	Config.curSkillDeck = code - DECK_TAB_CODE;
	CurrentSkillDeck().LoadTreeTextures();
}

// Returns the page's own answer, 1 for handled, and 0 for every message outside the two ranges.
int SkillLabInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	SkillDeck& deck = CurrentSkillDeck();
	if (message == WM_KEYDOWN && wParam >= VK_SPACE && wParam <= VK_DOWN)
		return deck.OnKey(static_cast<std::uint32_t>(wParam));
	// The casts to short keep the sign of the coordinates, which can be negative when the pointer
	// is left of or above the client area.
	if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP)
		return deck.OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
	return 0;
}

// --- the page's input -------------------------------------------------------------------------------

std::int32_t SkillDeck::SkillAtPoint(std::int32_t x, std::int32_t y) const
{
	// The member tree counts from 0, while SkillOf and SkillTreeSize count from 1. The result is
	// 0-based again, ready for selected and dragSkill.
	const std::int32_t t = tree + 1;
	for (std::int32_t k = 0; k < SkillTreeSize(t); ++k) {
		const SkillEntry& entry = SkillOf(t, k + 1);
		if (Within(x, entry.treeX, entry.treeX + SKILL_ICON) && Within(y, entry.treeY, entry.treeY + SKILL_ICON))
			return k;
	}
	return -1;
}

// Uses the mode stored by the last Draw, not a fresh evaluation, so a click always refers to the
// button the player saw.
bool SkillDeck::OverActionButton(std::int32_t x, std::int32_t y) const
{
	if (!Within(y, BUTTON_TOP, BUTTON_BOTTOM))
		return false;
	if (buttonMode == LEARN_MODE)
		return Within(x, LEARN_LEFT, LEARN_RIGHT);
	if (buttonMode == FORGET_MODE)
		return Within(x, FORGET_LEFT, FORGET_RIGHT);
	return false;
}

std::int32_t SkillDeck::OnKey(std::uint32_t key)
{
	switch (key) {
	case VK_SPACE:
		// Returning 0 here leaves the key unhandled while that widget is open, and the shown tree
		// doesn't change.
		if (CConsole::Find(FOCUS_WIDGET) != nullptr)
			return 0;
		// The remainder wraps from the last tree back to the first, 4 to 0.
		SelectTree((tree + 1) % SKILL_TREES);
		return 1;
	case VK_LEFT:
	case VK_UP:
	case VK_RIGHT:
	case VK_DOWN:
		// The arrow keys are reported as handled although the page does nothing with them.
		return 1;
	default:
		return 0;
	}
}

// A press records what may be dragged, moves mark the drag as visible, and the release decides
// what happens. The release tests its areas in a fixed order, and the first three return as soon
// as they match.
std::int32_t SkillDeck::OnMouse(std::uint32_t message, std::int32_t x, std::int32_t y)
{
	const std::int32_t t = tree + 1;
	switch (message) {
	case WM_MOUSEMOVE:
		// The flag dragging only controls the drawing under the pointer. The release goes by
		// dragSkill and dragSlot, so an equip doesn't depend on it.
		if ((dragSkill >= 0 || dragSlot >= 0) && x != pressX && y != pressY)
			dragging = true;
		hoverTab = OnTreeTabs(x, y) ? (x - TREE_TABS_LEFT) / TREE_TAB_WIDTH : -1;
		helpHover = Within(x, 393, 582) && Within(y, 691, 768);
		infoHover = x >= INFO_LEFT && x < INFO_RIGHT && y >= INFO_TOP && y < INFO_BOTTOM;
		return 0;

	case WM_LBUTTONDOWN: {
		const std::int32_t k = SkillAtPoint(x, y);
		if (k >= 0) {
			// Only a learned skill can be picked up; a press on any other skill clears what was
			// held but still counts as handled.
			if (IsLearned(t, k + 1)) {
				pressX = x;
				pressY = y;
				dragSkill = k;
			} else {
				dragSkill = -1;
			}
			return 1;
		}
		if (OverActionButton(x, y)) {
			buttonPressed = 1;
			dragSkill = -1;
			dragSlot = -1;
			return 0;
		}
		const std::int32_t s = SkillSlotAtPoint(x, y);
		if (s >= 0) {
			if (SlotTree(s) != 0) {
				// The sheet of the slot's own tree is loaded now, because that tree is often not
				// the shown one and a later slot set takes its icon from this sheet.
				LoadSlotSheet(dragSheet, SlotTree(s));
				pressX = x;
				pressY = y;
				dragSlot = s;
			} else {
				dragSlot = -1;
			}
			return 1;
		}
		dragSkill = -1;
		dragSlot = -1;
		return 0;
	}

	case WM_LBUTTONUP: {
		// Both are cleared before any of the returns below, so no path leaves the button drawn as
		// pressed or an icon hanging at the pointer.
		buttonPressed = 0;
		dragging = false;
		// 1. The action button of the last drawn frame.
		if (buttonMode != 0 && OverActionButton(x, y)) {
			// Learning is requested at once, with slot -1 because no slot is involved. Forgetting
			// first asks the player: the choice is stored for the dialog, and no request is sent
			// here.
			if (buttonMode == LEARN_MODE) {
				PlaySound(SOUND_LEARN);
				SendSkillDeckRequest(SKILL_LEARN, t, selected + 1, -1);
			} else {
				// Both values count from 0 here, unlike the request's tree and skill, which count
				// from 1.
				PendingSkillTree = tree;
				PendingSkillIndex = selected;
				SkillConfirmPending = 1;
				OpenConfirmDialog((ClientSize.width - CONFIRM_WIDTH) / 2, (ClientSize.height - CONFIRM_HEIGHT) / 2);
			}
			return 1;
		}
		// 2. The tree tabs.
		if (OnTreeTabs(x, y)) {
			// The selection goes back to the first skill because the trees differ in size and an
			// old index might lie beyond the new tree.
			selected = 0;
			SelectTree((x - TREE_TABS_LEFT) / TREE_TAB_WIDTH);
			dragSkill = -1;
			infoOpen = false;
			return 1;
		}
		// 3. A skill of the shown tree.
		const std::int32_t k = SkillAtPoint(x, y);
		if (k >= 0) {
			if (k != selected)
				PlaySound(SOUND_SELECT_SKILL);
			selected = k;
			dragSkill = -1;
			dragSlot = -1;
			infoOpen = false;
			return 1;
		}
		// 4. A slot: a dragged skill is equipped, a dragged slot moved or swapped.
		const std::int32_t s = SkillSlotAtPoint(x, y);
		if (s >= 0) {
			// A dragged skill is tested before a dragged slot and returns directly, so
			// selectedSlot stays as it was.
			if (dragSkill >= 0 && IsLearned(t, dragSkill + 1)) {
				PlaySound(SOUND_EQUIP);
				SendSkillDeckRequest(SKILL_EQUIP, t, dragSkill + 1, s);
				dragSkill = -1;
				return 1;
			}
			// Dropping a slot on itself is no move; it falls through and merely selects the slot.
			if (dragSlot >= 0 && dragSlot != s && SlotTree(dragSlot) != 0) {
				// A move takes two requests, since the slots here aren't edited. Dragging slot 2
				// onto a filled slot 5 equips 2's skill in 5, then 5's old skill in 2. If slot 5
				// is empty, the second request clears slot 2 instead.
				const EquippedSkill moved = slots[dragSlot];
				// Tells the handling of the next slot set to take the icon from dragSheet, which
				// the press loaded.
				SkillSwapFlags.swapFirstHalf = 1;
				PlaySound(SOUND_EQUIP);
				SendSkillDeckRequest(SKILL_EQUIP, moved.tree, moved.skill, s);
				if (SlotTree(s) != 0) {
					const EquippedSkill old = slots[s];
					// The old skill may belong to yet another tree, so it gets a sheet of its own;
					// dragSheet is still needed for the first half of the swap.
					LoadSlotSheet(swapSheet, old.tree);
					SkillSwapFlags.swapSecondHalf = 1;
					PlaySound(SOUND_EQUIP);
					SendSkillDeckRequest(SKILL_EQUIP, old.tree, old.skill, dragSlot);
				} else {
					PlaySound(SOUND_CLEAR);
					SendSkillDeckRequest(SKILL_CLEAR, moved.tree, moved.skill, dragSlot);
				}
			}
			if (s != selectedSlot)
				PlaySound(SOUND_SELECT_SLOT);
			selectedSlot = s;
		}
		// 5. The deck-page tabs and the description button.
		if (const std::int32_t code = DeckTabAtPoint(x, y); code != 0)
			SwitchSkillDeck(code);
		// A page switch above doesn't change this object: these lines still clean up the page
		// being left, so it holds no drag when it is shown again.
		dragSkill = -1;
		dragSlot = -1;
		// Goes by the last mouse move, not by x and y of this message.
		if (infoHover)
			infoOpen = !infoOpen;
		return 0;
	}

	case WM_LBUTTONDBLCLK:
		// Windows delivers the first click's release before the double-click message, and that
		// release has normally selected the skill under the pointer already. That is why selected
		// is used for the request.
		if (SkillAtPoint(x, y) >= 0 && IsLearned(t, selected + 1)) {
			PlaySound(SOUND_EQUIP);
			SendSkillDeckRequest(SKILL_EQUIP, t, selected + 1, selectedSlot);
			return 1;
		}
		return 0;

	case WM_RBUTTONUP: {
		const std::int32_t s = SkillSlotAtPoint(x, y);
		if (s < 0)
			return 0;
		PlaySound(SOUND_CLEAR);
		SendSkillDeckRequest(SKILL_CLEAR, t, dragSkill + 1, s);
		return 1;
	}

	default:
		return 0;
	}
}

// --- drawing ---------------------------------------------------------------------------------------

void SkillDeck::Draw()
{
	TraceShellStep("SkillDeck::Draw");
	if (!texturesLoaded)
		return;
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	// An invalid tree falls back to tree 1, because t - 1 indexes the colour and sheet tables
	// below.
	const std::int32_t t = tree >= 0 && tree < SKILL_TREES ? tree + 1 : 1;
	const std::int32_t s = selected + 1;
	const SkillEntry& entry = SkillOf(t, s);
	const std::int32_t g = GlobalSkillIndex(t, s);
	const bool known = IsLearned(t, s);
	const std::uint32_t treeColour = TREE_COLOURS[t - 1];
	const std::int32_t mx = MousePosition.x;
	const std::int32_t my = MousePosition.y;
	// Most texts set the renderer's shared colour; it is put back at the end so that later drawing
	// isn't tinted. A new early return after this point must restore it too.
	const std::uint32_t savedColour = renderer->textColor;
	// Must be set before step 12, and it stays valid for the mouse messages that arrive until the
	// next frame.
	buttonMode = ButtonModeForSelection();

	// 1. The help area and its lights.
	if (helpHover) {
		DrawUiSprite(UiSheet::SkillBt1, 0, 393, 691);
		DrawHelpLights();
	}
	// 2. The deck-page tabs.
	const std::int32_t page = Config.curSkillDeck;
	if (page == 1 || page == 2)
		DrawUiSprite(UiSheet::SkillDeckCh, 0, 724, 543);
	if (page == 1)
		DrawUiSprite(UiSheet::SkillDeckCh, 3, 755, 543);
	if (page == 2)
		DrawUiSprite(UiSheet::SkillDeckCh, 4, 785, 543);
	// The tab of the current page yields 0, so it gets no hover picture over its own highlight.
	switch (DeckTabAtPoint(mx, my)) {
	case 10: DrawUiSprite(UiSheet::SkillDeckCh, 1, 724, 543); break;
	case 11: DrawUiSprite(UiSheet::SkillDeckCh, 2, 755, 543); break;
	case 12: DrawUiSprite(UiSheet::SkillDeckCh, 5, 785, 543); break;
	default: break;
	}
	// 3. The points.
	renderer->textColor = 0xFF9999B0;
	Text(*renderer, 674, 164, Number(L"%2d", skillPoints));
	Text(*renderer, 821, 164, Number(L"%4d", SharedSkillPoints()));
	// 4. The tree's and the skill's names.
	renderer->textColor = treeColour;
	{
		const kr::RangeW treeName = GameStringTable.Text(TREE_NAME_GROUP, static_cast<std::uint32_t>(t - 1));
		const kr::RangeW skillName = SkillEntryText(entry);
		std::wstring title(treeName.from, treeName.to);
		title += L' ';
		title.append(skillName.from, skillName.to);
		TextCentred(*renderer, 770, 245, kr::RangeW(title.c_str(), title.c_str() + title.size()));
	}
	// 5. The requirements and the costs.
	const auto met = [known](bool ok) { return ok || known ? 0xFF5190FFu : 0xFFFF5E9Bu; };
	renderer->textColor = met(UserProfile.level >= entry.reqLevel);
	Text(*renderer, 741, 276, Number(L"%2d", entry.reqLevel));
	renderer->textColor = met(skillPoints >= entry.reqDeckPoints);
	Text(*renderer, 803, 276, Number(L"%2d", entry.reqDeckPoints));
	renderer->textColor = met(SharedSkillPoints() >= entry.reqSharedPoints);
	Text(*renderer, 898, 276, Number(L"%3d", entry.reqSharedPoints));
	renderer->textColor = 0xFFE6E6E6;
	Text(*renderer, 761, 307, Number(L"%3d", entry.watt));
	Text(*renderer, 832, 307, Number(L"%2d", entry.sp));
	// 6. The effect line and the detail text.
	renderer->textColor = treeColour;
	// The index is -1 when the selection lies outside the tree; the text is then left out.
	if (g >= 0) {
		TextCentred(*renderer, 769, 368, GameTextTable.Text(SkillEffectSlot(g)));
		WriteLines(*renderer, 766, 435, GameTextTable.Text(SkillDetailSlot(g)), TextLines::ALIGN_CENTRE, 0);
	}
	// 7. The tree tabs.
	DrawUiSprite(UiSheet::SkillBt1, static_cast<std::uint32_t>(t - 1 + 6), 68 + 78 * (t - 1), 113);
	// The shown tree's tab already has its own picture, so hovering over it adds nothing.
	if (hoverTab >= 0 && hoverTab < SKILL_TREES && hoverTab != t - 1)
		DrawUiSprite(UiSheet::SkillBt1, static_cast<std::uint32_t>(hoverTab + 1),
			static_cast<std::int32_t>(77 + 78.2 * hoverTab), 134);
	// 8. The tree's picture.
	if (treePicture != nullptr)
		treePicture->DrawFrame(0, 78, 236, WHITE);
	// 9. The selected slot.
	DrawUiSprite(UiSheet::SkillSelect, 0, 608 + SLOT_PITCH * (selectedSlot % SLOT_COLUMNS),
		583 + SLOT_PITCH * (selectedSlot / SLOT_COLUMNS), 0xB0FFFFFF);
	// 10. The tree's skills with their links, then the equipped slots.
	if (iconSheet != nullptr) {
		// The icon sheet holds the unlearned icons from frame 0 and the learned ones from frame
		// 12, so skill 3 is frame 2 or frame 14. Links are drawn only for learned skills, each
		// just before its icon.
		for (std::int32_t k = 0; k < SkillTreeSize(t); ++k) {
			const SkillEntry& skill = SkillOf(t, k + 1);
			if (IsLearned(t, k + 1)) {
				DrawSkillLinks(t, k + 1);
				iconSheet->DrawFrame(static_cast<std::uint32_t>(k + 12), skill.treeX, skill.treeY, WHITE);
			} else {
				iconSheet->DrawFrame(static_cast<std::uint32_t>(k), skill.treeX, skill.treeY, WHITE);
			}
		}
		for (std::int32_t i = 0; i < SLOTS; ++i) {
			// The strip is indexed by slot and not by skill: cell i holds whatever icon was last
			// copied for slot i, so an emptied slot is skipped by its tree, not by its picture.
			if (SlotTree(i) != 0)
				DrawUiSprite(UiSheet::SkillIcon, static_cast<std::uint32_t>(i), 612 + SLOT_PITCH * (i % SLOT_COLUMNS),
					587 + SLOT_PITCH * (i / SLOT_COLUMNS));
		}
	}
	// 11. The pulsing frame round the selected skill.
	DrawUiSprite(SELECT_SHEETS[t - 1], 0, entry.treeX - 4, entry.treeY - 4, Alpha(static_cast<std::uint32_t>(StepPulse())));
	// 12. The action button with the selected skill's icon.
	if (buttonMode != 0) {
		const std::uint32_t alpha = OverActionButton(mx, my) ? 255 : 208;
		if (buttonMode == LEARN_MODE)
			DrawUiSprite(UiSheet::SkillBt2, static_cast<std::uint32_t>(buttonPressed + 2), 812, 470, Alpha(alpha));
		else
			DrawUiSprite(UiSheet::SkillBt2, static_cast<std::uint32_t>(buttonPressed), 640, 470, Alpha(alpha));
		if (iconSheet != nullptr)
			iconSheet->DrawFrame(static_cast<std::uint32_t>(selected + 12), 746, 472, WHITE);
	}
	// 13. What is being dragged.
	if (dragging) {
		// Shrinks the 42-pixel icon to about 33 pixels while it is dragged. A dragged skill comes
		// from the shown tree's sheet, a dragged slot from its strip cell.
		constexpr float DRAG_SCALE = 0.78125f;
		if (dragSkill >= 0 && iconSheet != nullptr)
			iconSheet->DrawFrame(static_cast<std::uint32_t>(dragSkill + 12), mx - 11, my - 11, WHITE, DRAG_SCALE, DRAG_SCALE);
		else if (dragSlot >= 0)
			DrawUiSprite(UiSheet::SkillIcon, static_cast<std::uint32_t>(dragSlot), mx - 11, my - 11, WHITE, DRAG_SCALE,
				DRAG_SCALE);
	}
	// 14. The description button.
	renderer->DrawRectI(INFO_LEFT, INFO_TOP, INFO_RIGHT, INFO_BOTTOM, infoHover ? 0xFFE4F85A : 0xFF20EE87, true, false,
		BLEND_BY_ALPHA);
	renderer->textColor = WHITE;
	TextCentred(*renderer, 896, 307, GameStringTable.Text(0, infoOpen ? INFO_OPEN_TEXT : INFO_CLOSED_TEXT));
	// 15. The description box.
	if (infoOpen) {
		// Drawn last because the box covers the area of the effect line and the detail text from
		// step 6.
		renderer->DrawRectI(601, 320, 931, 465, 0xFF080810, true, false, BLEND_BY_ALPHA);
		renderer->DrawRectI(619, 331, 906, 454, 0xFF6464FF, false, true, BLEND_BY_ALPHA);
		if (g >= 0)
			WriteLines(*renderer, 627, 350, GameStringTable.Text(DESCRIPTION_GROUP, static_cast<std::uint32_t>(g)),
				TextLines::ALIGN_LEFT, DESCRIPTION_WIDTH);
	}
	renderer->textColor = savedColour;
}
