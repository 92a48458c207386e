/*
 * Turns a picture button's widget id and state into sprites, boxes and texts on an abstract
 * painter. DrawIconButton is the entry for a frame: it chooses between the pressed look, the hover
 * tooltips and the normal look, and the two look functions map the id to a sheet, a frame and an
 * offset. Skill deck, skill box mode, room master and chosen replay are globals read afresh at
 * each draw. The text colour persists between painter calls, so a text drawn without setting it
 * inherits the last one.
 */
#include "Screens/ScreenState.h"
#include "Ui/IconButtons/IconButtonDrawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Selection/Selection.h"
#include "Fs/LocalForces.h"
#include "Net/OwnMarkedObject.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/ReplayChoice.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/IconButtons/CIconBttn.h"
#include "Ui/Layout/HudLayout.h"

// The widget list brings <windows.h> after the renderer's header, and with it the DrawText
// macro that would rename the renderer's DrawText.
#ifdef DrawText
#undef DrawText
#endif

namespace {

constexpr std::uint32_t OPAQUE_ALPHA = 255;
constexpr std::uint32_t IDLE_ALPHA = 155;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// The tooltip boxes: a reddish outer box and a grey inner one, both translucent.
constexpr std::uint32_t TIP_OUTER = 0x50FF6464;
constexpr std::uint32_t TIP_INNER = 0x50969696;
constexpr std::uint32_t SMALL_TIP_BOX = 0xD0142854;
constexpr std::int32_t COMMAND_TIP_WIDTH = 205;
constexpr std::int32_t COMMAND_TIP_HEIGHT = 22;
constexpr std::int32_t TIP_INSET = 2;

constexpr std::uint32_t COST_AFFORDABLE = 0xFFE6E6E6;
constexpr std::uint32_t COST_TOO_HIGH = 0xFFFF5E9B;
constexpr std::uint32_t REPLAY_TEXT_COLOUR = 0xFFD6E5FE;

constexpr std::int32_t SCREEN_WIDTH = 1024;
constexpr std::int32_t SMALL_TIP_CHAR_WIDTH = 6;  // font 0 on the design width
constexpr std::int32_t REPLAY_CHAR_WIDTH = 6;
constexpr std::size_t REPLAY_NAME_LIMIT = 255;  // names this long or longer are not drawn

// The string table group of the skill tree names.
constexpr std::uint32_t SKILL_TREE_GROUP = 6;

// The number sheet's digit runs.
constexpr std::uint32_t WATT_DIGITS = 16;
// The points use a second digit run that starts at frame 64, so their digit 7 is frame 71, while
// the watts' 7 is frame 23.
constexpr std::uint32_t POINT_DIGITS = 64;
constexpr std::int32_t DIGIT_PITCH = 8;
constexpr std::int32_t MAX_DIGITS = 3;

enum CommandLabelIndex { GROUND = 7, ATTACK = 8, TOWER = 9, RALLY = 10, LIFT = 11, LAND = 12 };

// The guild tooltips' texts: slots 547 to 556, then 340, 558 and 559.
constexpr std::uint32_t SMALL_TIP_SLOTS[] = {547, 548, 549, 550, 551, 552, 553, 554, 555, 556, 340, 558, 559};
// Index of the last entry in SMALL_TIP_SLOTS, slot 559, and the upper limit that DrawSmallTooltip
// accepts; a longer table needs a new limit there.
constexpr std::int32_t EXIT_TIP = 12;
constexpr std::uint32_t EXIT_LABEL_SLOT = 559;
constexpr std::uint32_t NO_REPLAY_SLOT = 589;

bool InRange(std::int32_t id, std::int32_t first, std::int32_t last)
{
	return id >= first && id <= last;
}

// The alpha must fit in 8 bits: the shift drops anything above, so 256 would give a fully
// transparent white.
std::uint32_t White(std::uint32_t alpha)
{
	return alpha << 24 | 0x00FFFFFF;
}

// Hover is the widget list's focus, compared by address, so the answer is right only for the
// button object that sits in the list, not for a copy.
bool Hovered(const CIconBttn& button)
{
	return CConsole::Focused() == &button;
}

// Buttons that draw nothing while not hovered. 20004 shares the picture of 48 but is not listed,
// so it is also shown idle, at the lower alpha.
constexpr std::int32_t HOVER_ONLY[] = {48, 20001, 20005, 20007, 20008, 20009, 20010, 20011, 20013, 20014, 20035,
	20036, 20095, 20096, 20097};

bool IsHoverOnly(std::int32_t id)
{
	return std::find(std::begin(HOVER_ONLY), std::end(HOVER_ONLY), id) != std::end(HOVER_ONLY);
}

// --- skills --------------------------------------------------------------------------

struct SkillSlot {
	std::int32_t first;  // the first id of the button's range; -1: not a skill button
	std::int32_t slot;
};

// The ranges start 12 ids apart, so SkillDeck::SLOTS must not exceed 12, or an id would match the
// range before its own. Id 12024 gives first 12024 and slot 0; an id in no range gives first -1,
// and its slot means nothing.
SkillSlot SkillSlotOf(std::int32_t id)
{
	for (const std::int32_t first : {12000, 12012, 12024, 12036}) {
		if (InRange(id, first, first + SkillDeck::SLOTS - 1))
			return {first, id - first};
	}
	return {-1, 0};
}

// A slot counts as empty when its skill points are 0; icons and tooltips both rely on this test.
bool HoldsSkill(std::int32_t slot)
{
	return CurrentSkillDeck().SkillPointsAt(slot) != 0;
}

kr::RangeW SkillName(std::int32_t slot)
{
	const SkillDeck& deck = CurrentSkillDeck();
	return SkillEntryText(deck.SkillAt(slot));
}

// A skill icon, but nothing for a slot without a skill.
void SkillIcon(IconPainter& painter, std::int32_t slot, std::int32_t x, std::int32_t y, std::uint32_t alpha,
	float scaleX = 1, float scaleY = 1)
{
	// The sheet's frame is the slot number itself, not the skill found in the slot.
	if (HoldsSkill(slot))
		painter.Sprite(UiSheet::SkillIcon, static_cast<std::uint32_t>(slot), x, y, White(alpha), scaleX, scaleY);
}

// Up to three digits of a value, right to left from the last digit's x.
void Digits(IconPainter& painter, std::int32_t value, std::uint32_t firstFrame, std::int32_t lastX, std::int32_t y)
{
	if (value < 0)
		return;
	std::int32_t x = lastX;
	// The test for 0 comes after the draw, so a value of 0 still shows one digit. 47 draws 7 at
	// lastX and 4 at lastX - 8, without leading zeros.
	for (std::int32_t n = 0; n < MAX_DIGITS; ++n) {
		painter.Sprite(UiSheet::Number, firstFrame + static_cast<std::uint32_t>(value % 10), x, y, WHITE, 1, 1);
		value /= 10;
		if (value == 0)
			break;
		x -= DIGIT_PITCH;
	}
}

void SkillRowTooltip(IconPainter& painter, std::int32_t slot)
{
	const SkillDeck& deck = CurrentSkillDeck();
	const std::int32_t textX = HudLayout::AnchoredX(HudItem::CommandTipTextX);
	const std::int32_t lineY = HudLayout::AnchoredY(HudItem::SkillTipLineY);
	const std::int32_t tree = deck.SlotTree(slot);
	// Trees are numbered from 1 here, their names in the string group from 0.
	painter.TextCentred(textX + 32, lineY, GameStringTable.Text(SKILL_TREE_GROUP, static_cast<std::uint32_t>(tree - 1)));
	painter.TextCentred(textX + 32, lineY + 14, SkillName(slot));
	// The costs' digits stand on the game-mode panel's second text line.
	const std::int32_t digitsY = HudLayout::AnchoredY(HudItem::ModePanelText2Y);
	// The x passed is that of the last digit: three watt digits stand at textX + 8, + 16 and + 24,
	// three point digits at textX + 33, + 41 and + 49.
	Digits(painter, deck.SkillWattAt(slot), WATT_DIGITS, textX + 24, digitsY);
	Digits(painter, deck.SkillPointsAt(slot), POINT_DIGITS, textX + 49, digitsY);
}

void SkillBoxTooltip(IconPainter& painter, const CIconBttn& button, const SkillSlot& skill)
{
	const SkillDeck& deck = CurrentSkillDeck();
	const kr::RangeW name = SkillName(skill.slot);
	wchar_t watt[32];
	wchar_t points[32];
	std::swprintf(watt, 32, L"Watt %d", static_cast<int>(deck.SkillWattAt(skill.slot)));
	std::swprintf(points, 32, L"SP %d", static_cast<int>(deck.SkillPointsAt(skill.slot)));
	const std::int32_t w = std::max(painter.Measure(name), painter.Measure(kr::RangeW(watt)));
	const std::int32_t cx = button.x + 19;
	const std::int32_t ty = button.y + (skill.first == 12000 ? 34 : 49);
	// With button.x 100 and w 60 the centre is 119 and left is 89; the outer box runs from 84 to
	// 154 and the inner one from 86 to 152.
	const std::int32_t left = cx - w / 2;
	painter.Box(TIP_OUTER, true, left - 5, ty, left + w + 5, ty + 61);
	painter.Box(TIP_INNER, true, left - 3, ty + 2, left + w + 3, ty + 59);
	painter.SetTextColour(WHITE);
	painter.TextCentred(cx, ty + 20, name);
	painter.TextCentred(cx, ty + 38, kr::RangeW(watt));
	painter.TextCentred(cx, ty + 56, kr::RangeW(points));
}

// --- the battle tooltips -------------------------------------------------------------

void CommandTipBoxes(IconPainter& painter)
{
	const std::int32_t x = HudLayout::AnchoredX(HudItem::CommandTipPanelX);
	const std::int32_t y = HudLayout::AnchoredY(HudItem::CommandTipPanelY);
	painter.Box(TIP_OUTER, true, x, y, x + COMMAND_TIP_WIDTH, y + COMMAND_TIP_HEIGHT);
	painter.Box(TIP_INNER, true, x + TIP_INSET, y + TIP_INSET, x + COMMAND_TIP_WIDTH - TIP_INSET,
		y + COMMAND_TIP_HEIGHT - TIP_INSET);
}

// Shows a command label and, beside it, a text from the text table. DrawIconButton lets in only
// ids 10000 to 10008, 11010 and the lift and land button, so the last branch can take whatever
// remains as lift and land.
void CommandTooltip(IconPainter& painter, const CIconBttn& button)
{
	CommandTipBoxes(painter);
	painter.SetTextColour(WHITE);
	const std::int32_t labelX = HudLayout::AnchoredX(HudItem::CommandTipLabelX);
	const std::int32_t labelY = HudLayout::AnchoredY(HudItem::CommandTipLabelY);
	const std::int32_t id = button.id;
	std::uint32_t slot = 0;
	if (InRange(id, 10000, 10006)) {
		painter.Text(labelX, labelY, CommandLabel(id - 10000));
		slot = static_cast<std::uint32_t>(576 + id - 10000);
	} else if (id == 10007) {
		const kr::RangeW ground = CommandLabel(GROUND);
		painter.Text(labelX, labelY, ground);
		painter.Text(labelX + painter.Measure(ground) + 3, labelY, CommandLabel(ATTACK));
		slot = 583;
	} else if (id == 10008) {
		painter.Text(labelX, labelY, CommandLabel(TOWER));
		slot = 584;
	} else if (id == 11010) {
		painter.Text(labelX, labelY, CommandLabel(RALLY));
		slot = 585;
	} else {
		painter.Text(labelX, labelY, CommandLabel(button.land != 0 ? LAND : LIFT));
		slot = button.land != 0 ? 587 : 586;
	}
	painter.Text(HudLayout::AnchoredX(HudItem::CommandTipTextX), HudLayout::AnchoredY(HudItem::CommandTipTextY),
		GameTextTable.Text(slot));
}

// What robot k (0 to 9) of the deck costs to build, from its design's summary: the base is
// the summary's baseValue, the regular surcharge its "Watt", the alternative one the design's
// extraWatt. With the battle's alternative-cost flag: base + alternative. Otherwise in a
// channel of kind 19: three quarters of the base (truncated) + alternative, but base +
// alternative for the tenth robot while the own-marked-object flag is clear. In every other
// channel: base + regular.
std::int32_t DeckRobotCost(const RobotAssembly& robot, std::int32_t k, bool alternativeCost, std::int32_t channelKind,
	bool ownMarkedObject)
{
	constexpr std::int32_t SPECIAL_LOBBY_KIND = 19;
	constexpr std::int32_t TENTH_ROBOT = 9;
	const std::int32_t base = robot.summary.baseValue;
	const std::int32_t alternative = robot.extraWatt;
	if (alternativeCost)
		return base + alternative;
	if (channelKind == SPECIAL_LOBBY_KIND) {
		if (k == TENTH_ROBOT && !ownMarkedObject)
			return base + alternative;
		// Multiplied before dividing, so only the final quarter is cut: a base of 50 gives 150 / 4
		// = 37, and with an alternative of 7 the cost is 44. The tenth robot with the flag clear
		// costs 57.
		return base * 3 / 4 + alternative;
	}
	return robot.WattCost(false);
}

void DeckRobotTooltip(IconPainter& painter, const CIconBttn& button)
{
	CommandTipBoxes(painter);
	// Ids 11000 to 11009 are deck robots 0 to 9, so 11009 is the tenth one that DeckRobotCost
	// treats apart. The boxes are drawn already, so a deck place without a robot shows an empty
	// tip.
	const std::int32_t k = button.id - 11000;
	const RobotAssembly* robot = DeckRobot(k);
	if (robot == nullptr)
		return;
	// The alternative cost is the first option flag of the battle start.
	const std::int32_t cost = DeckRobotCost(*robot, k, BattleStartFlag1 != 0, CurrentChannelKind,
		OwnMarkedObjectFlag != 0);
	const std::uint32_t colour = PlayerWatt < cost ? COST_TOO_HIGH : COST_AFFORDABLE;
	wchar_t text[32];
	std::swprintf(text, 32, L"%3d", static_cast<int>(cost));
	painter.SetTextColour(colour);
	painter.Text(HudLayout::AnchoredX(HudItem::CommandTipTextX), HudLayout::AnchoredY(HudItem::CommandTipTextY),
		kr::RangeW(text));
	painter.Text(HudLayout::AnchoredX(HudItem::CommandTipLabelX), HudLayout::AnchoredY(HudItem::CommandTipLabelY),
		kr::RangeW(robot->name.data(), robot->name.size()));
	// The colour stays set after the call, so it is put back to white for texts that do not choose
	// their own, such as those of SkillRowTooltip.
	painter.SetTextColour(WHITE);
}

// --- the room and exit texts ---------------------------------------------------------

// The second of the chosen replay's backslash-separated parts (empty parts skipped),
// centred on x - 121; the slot's text when none is chosen.
void ReplayText(IconPainter& painter, const CIconBttn& button)
{
	painter.SetTextColour(REPLAY_TEXT_COLOUR);
	const char* name = ChosenReplayName;
	// The length is bounded by the buffer, so a name without a terminator is not read past its
	// end; a length of 0 means that no replay is chosen.
	const std::size_t length = strnlen(name, REPLAY_CHOICE_BYTES);
	if (length == 0) {
		painter.Text(button.x - 175, button.y + 14, GameTextTable.Text(NO_REPLAY_SLOT));
		return;
	}
	if (length >= REPLAY_NAME_LIMIT)
		return;
	char part[REPLAY_CHOICE_BYTES] = {};
	std::size_t index = 0;
	const char* p = name;
	const char* end = name + length;
	while (p < end) {
		const char* stop = std::find(p, end, '\\');
		if (stop != p) {
			// index counts the non-empty parts passed so far. For replays\a.rep the second part is
			// a.rep, 5 bytes, which starts at button.x - 121 - 15; a name with a single part draws
			// nothing.
			if (index == 1) {
				// At least one character and a backslash come before this part, so it is two or
				// more bytes shorter than the buffer and the zero fill of part ends the string.
				std::memcpy(part, p, static_cast<std::size_t>(stop - p));
				const auto bytes = static_cast<std::int32_t>(stop - p);
				painter.TextA(button.x - 121 - bytes * REPLAY_CHAR_WIDTH / 2, button.y + 14, part);
				return;
			}
			++index;
		}
		p = stop == end ? end : stop + 1;
	}
}

void ExitLabel(IconPainter& painter, const CIconBttn& button)
{
	painter.SetTextColour(WHITE);
	painter.Box(SMALL_TIP_BOX, false, button.x - 12, button.y - 13, button.x + 28, button.y + 2);
	painter.Text(button.x - 10, button.y, GameTextTable.Text(EXIT_LABEL_SLOT));
}

// --- the guild buttons ---------------------------------------------------------------

constexpr std::uint32_t SHORT_ROW_FRAMES[] = {1, 4, 5, 7, 9, 10};  // buttons 20029 to 20034

// The painter for the real device. It keeps no renderer of its own but looks it up at each call;
// without one a call draws nothing or measures 0, so the drawing functions need no check of their
// own.
class DevicePainter final : public IconPainter {
public:
	void Sprite(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y, std::uint32_t colour, float scaleX,
		float scaleY) override
	{
		if (DrawingRenderer() != nullptr)
			DrawUiSprite(sheet, frame, x, y, colour, scaleX, scaleY);
	}
	void Box(std::uint32_t colour, bool outline, std::int32_t x1, std::int32_t y1, std::int32_t x2,
		std::int32_t y2) override
	{
		if (G3D* renderer = DrawingRenderer())
			renderer->DrawRectI(x1, y1, x2, y2, colour, true, outline, BLEND_BY_ALPHA);
	}
	void SetTextColour(std::uint32_t colour) override
	{
		if (RendererInstance != nullptr)
			RendererInstance->textColor = colour;
	}
	void Text(std::int32_t x, std::int32_t y, kr::RangeW text) override
	{
		if (G3D* renderer = TextRenderer())
			renderer->DrawText(x, y, text.from, text.to, 0);
	}
	void TextCentred(std::int32_t x, std::int32_t y, kr::RangeW text) override
	{
		if (G3D* renderer = TextRenderer()) {
			// This goes to the font directly instead of through the renderer's own text call, so
			// the 2D state and the font's blend state are set here first.
			renderer->Begin2D();
			G3DFont& font = renderer->GetFont(0);
			font.SetBlendState();
			font.DrawTextCentered(x, y, text.from, text.to);
		}
	}
	void TextA(std::int32_t x, std::int32_t y, const char* text) override
	{
		if (G3D* renderer = TextRenderer())
			renderer->DrawTextA(x, y, text, 0);
	}
	std::int32_t Measure(kr::RangeW text) override
	{
		G3D* renderer = TextRenderer();
		return renderer != nullptr ? static_cast<std::int32_t>(renderer->MeasureText(0, text.from, text.to)) : 0;
	}

private:
	static constexpr std::uint32_t BLEND_BY_ALPHA = 2;
};

}  // namespace

kr::RangeW CommandLabel(std::int32_t i)
{
	return i >= 0 && i < COMMAND_LABEL_COUNT ? kr::RangeW(CommandLabels[i]) : kr::RangeW();
}

IconPainter& DeviceIconPainter()
{
	static DevicePainter painter;
	return painter;
}

void DrawSmallTooltip(IconPainter& painter, std::int32_t n)
{
	if (n < 0 || n > EXIT_TIP)
		return;
	const kr::RangeW text = GameTextTable.Text(SMALL_TIP_SLOTS[n]);
	const std::int32_t width = static_cast<std::int32_t>(text.Size()) * SMALL_TIP_CHAR_WIDTH;
	std::int32_t px = MousePosition.x;
	const std::int32_t py = MousePosition.y;
	// Keeps the box inside the right edge: at pointer x 1000 a text of 10 characters is 60 wide
	// and 1062 passes 1024, so px becomes 962 and the box ends exactly at 1024.
	if (px + 2 + width > SCREEN_WIDTH)
		px = SCREEN_WIDTH - 2 - width;
	painter.Box(SMALL_TIP_BOX, false, px - 2, py - 11, px + width + 2, py + 3);
	painter.SetTextColour(WHITE);
	painter.Text(px, py, text);
}

// Neither checks pressed nor hides hover-only buttons, which is left to DrawIconButton, but draws
// the tooltips of the skill row, the guild buttons and the exit buttons itself when the button is
// hovered. An id without a branch draws nothing.
void DrawNormalLook(const CIconBttn& button, IconPainter& painter, std::int32_t x, std::int32_t y, std::uint32_t alpha)
{
	const std::int32_t id = button.id;
	const bool hovered = Hovered(button);
	const std::uint32_t colour = White(alpha);
	const std::uint32_t opaque = White(OPAQUE_ALPHA);
	const auto sprite = [&](UiSheet sheet, std::int32_t frame, std::int32_t px, std::int32_t py, std::uint32_t c) {
		painter.Sprite(sheet, static_cast<std::uint32_t>(frame), px, py, c, 1, 1);
	};
	if (InRange(id, 10000, 10008)) {
		sprite(UiSheet::GameBt1, id - 10000, x, y, colour);
	} else if (InRange(id, 11000, 11008)) {
		sprite(UiSheet::GameBt1, 9 + id - 11000, x, y, colour);
	} else if (id == 11009) {
		sprite(UiSheet::GameBt1, 21, x, y, colour);
	} else if (id == 11010) {
		sprite(UiSheet::GameBt1, 19, x, y, colour);
	} else if (id == CIconBttn::LIFT_LAND_ID) {
		sprite(UiSheet::GameBt1, button.land != 0 ? 20 : 19, x, y, colour);
	} else if (const SkillSlot skill = SkillSlotOf(id); skill.first >= 0) {
		const bool dragged = SkillBoxDragging != 0;
		// Range 12000 shows in box mode 1, 12024 and 12036 in mode 2 with skillMinBox 2 and 1, so
		// at most one of these three is visible at a time, and none while the box is dragged.
		// Range 12012 depends on neither setting nor on the drag.
		switch (skill.first) {
		case 12000:
			if (Config.skillBoxMode == 1 && !dragged)
				SkillIcon(painter, skill.slot, x, y, alpha);
			break;
		case 12012:
			if (hovered && HoldsSkill(skill.slot))
				SkillRowTooltip(painter, skill.slot);
			SkillIcon(painter, skill.slot, x - 2, y - 2, alpha, 0.9f, 0.86f);
			break;
		case 12024:
			if (Config.skillBoxMode == 2 && Config.skillMinBox == 2 && !dragged)
				SkillIcon(painter, skill.slot, x, y, alpha);
			break;
		default:
			if (Config.skillBoxMode == 2 && Config.skillMinBox == 1 && !dragged)
				SkillIcon(painter, skill.slot, x, y, alpha);
			break;
		}
	} else if (InRange(id, 20016, 20027)) {
		// The id's offset is both the frame and the tooltip number, 0 to 11: 20026 is frame 10
		// with text slot 340.
		sprite(UiSheet::GuildBt, id - 20016, x, y, colour);
		if (hovered)
			DrawSmallTooltip(painter, id - 20016);
	} else if (InRange(id, 20029, 20034)) {
		// The short row shows a selection of the same pictures, so the frame is also the tooltip
		// number: 20031 is frame 5 with text slot 552.
		const std::uint32_t frame = SHORT_ROW_FRAMES[id - 20029];
		sprite(UiSheet::GuildBt, static_cast<std::int32_t>(frame), x + 1, y + 2, colour);
		if (hovered)
			DrawSmallTooltip(painter, static_cast<std::int32_t>(frame));
	} else {
		switch (id) {
		case 48:
		case 20004: sprite(UiSheet::MainBt, 0, x, y, colour); break;
		case 20000:
			if (hovered)
				sprite(UiSheet::WaitingRoomBt, 1, x, y, colour);
			break;
		case 20001:
		case 20005: sprite(UiSheet::ShopBt1, 11, x, y, opaque); break;
		case 20002:
			if (hovered)
				sprite(UiSheet::LobbyBt, 1, x, y, colour);
			break;
		case 20007:
			if (IsRoomMaster != 0)
				sprite(UiSheet::WaitingRoomBt, 9, x, y, colour);
			break;
		case 20008:
		case 20011:
		case 20014: sprite(UiSheet::ShopBt2, 1, x, y, opaque); break;
		case 20009:
		case 20010:
		case 20012:
		case 20013: sprite(UiSheet::LabBt2, 0, x, y, opaque); break;
		case 20015:
			ReplayText(painter, button);
			if (IsRoomMaster != 0 && hovered)
				sprite(UiSheet::ChatingIcon, 38, x, y, opaque);
			break;
		case 20028:
			if (hovered) {
				sprite(UiSheet::GuildExit, 1, x, y, opaque);
				DrawSmallTooltip(painter, EXIT_TIP);
			} else {
				sprite(UiSheet::GuildExit, 0, x, y, opaque);
			}
			break;
		case 20035: sprite(UiSheet::LobbyAddBt, 7, x, y, colour); break;
		case 20036: sprite(UiSheet::LobbyAddBt, 5, x, y, colour); break;
		case 20095:
		case 20096:
		case 20097: sprite(UiSheet::WaitingRoomBt, 3 + id - 20095, x, y, colour); break;
		case 20098:
			if (hovered) {
				sprite(UiSheet::FconExit, 0, x, y, colour);
				ExitLabel(painter, button);
			}
			break;
		default: break;
		}
	}
}

// DrawIconButton calls this only while the button is hovered, so the tooltips here have no hover
// test; a direct call through CIconBttn::DrawPressed shows them whatever has the focus.
void DrawPressedLook(const CIconBttn& button, IconPainter& painter, std::int32_t x, std::int32_t y, std::uint32_t alpha)
{
	const std::int32_t id = button.id;
	const std::uint32_t colour = White(alpha);
	const auto sprite = [&](UiSheet sheet, std::int32_t frame, std::int32_t px, std::int32_t py) {
		painter.Sprite(sheet, static_cast<std::uint32_t>(frame), px, py, colour, 1, 1);
	};
	// The battle buttons' pressed pictures are larger and stand up and to the left.
	const std::int32_t bx = x - 6;
	const std::int32_t by = y - 7;
	if (InRange(id, 10000, 10008)) {
		sprite(UiSheet::GameBt2, id - 10000, bx, by);
	} else if (InRange(id, 11000, 11006)) {
		sprite(UiSheet::GameBt2, 9 + id - 11000, bx, by);
	} else if (id == 11007 || id == 11008) {
		// From 11007 on the pictures come from a second sheet whose order differs from the ids:
		// 11007, 11008, 11010, land, lift and 11009 are frames 0 to 5.
		sprite(UiSheet::GameBt2_2, id - 11007, bx, by);
	} else if (id == 11009) {
		sprite(UiSheet::GameBt2_2, 5, bx, by);
	} else if (id == 11010) {
		sprite(UiSheet::GameBt2_2, 2, bx, by);
	} else if (id == CIconBttn::LIFT_LAND_ID) {
		sprite(UiSheet::GameBt2_2, button.land != 0 ? 3 : 4, bx, by);
	} else if (const SkillSlot skill = SkillSlotOf(id); skill.first >= 0) {
		// The row's icon, normally scaled to 0.9 by 0.86 and moved 2 pixels up and left, is
		// pressed at full size and unshifted; icons of the other ranges step 2 pixels down and
		// right.
		if (skill.first == 12012)
			SkillIcon(painter, skill.slot, x, y, alpha);
		else
			SkillIcon(painter, skill.slot, x + 2, y + 2, alpha);
	} else if (InRange(id, 20016, 20027)) {
		sprite(UiSheet::GuildBtDown, id - 20016, x - 6, y - 6);
		DrawSmallTooltip(painter, id - 20016);
	} else if (InRange(id, 20029, 20034)) {
		const auto frame = static_cast<std::int32_t>(SHORT_ROW_FRAMES[id - 20029]);
		// The short row reuses its normal frame, moved 1 pixel right and 2 down from where
		// DrawNormalLook puts it.
		sprite(UiSheet::GuildBt, frame, x + 2, y + 4);
		DrawSmallTooltip(painter, frame);
	} else {
		switch (id) {
		case 48:
		case 20004: sprite(UiSheet::MainBt, 1, x, y); break;
		case 20000: sprite(UiSheet::WaitingRoomBt, 2, x, y); break;
		case 20001:
		case 20005: sprite(UiSheet::ShopBt1, 12, x, y); break;
		case 20002: sprite(UiSheet::LobbyBt, 2, x, y); break;
		case 20007:
			if (IsRoomMaster != 0)
				sprite(UiSheet::WaitingRoomBt, 10, x, y);
			break;
		case 20008:
		case 20011:
		case 20014: sprite(UiSheet::ShopBt2, 2, x, y); break;
		case 20009:
		case 20010:
		case 20012:
		case 20013: sprite(UiSheet::LabBt2, 1, x, y); break;
		case 20015:
			ReplayText(painter, button);
			if (IsRoomMaster != 0)
				sprite(UiSheet::ChatingIcon, 39, x, y);
			break;
		case 20028:
			sprite(UiSheet::GuildExit, 2, x, y);
			DrawSmallTooltip(painter, EXIT_TIP);
			break;
		case 20035: sprite(UiSheet::LobbyAddBt, 8, x, y); break;
		case 20036: sprite(UiSheet::LobbyAddBt, 6, x, y); break;
		// These frames do not follow the id order, unlike the normal frames 3 to 5, so an offset
		// from the id cannot replace the three cases.
		case 20095: sprite(UiSheet::WaitingRoomBt, 7, x, y); break;
		case 20096: sprite(UiSheet::WaitingRoomBt, 8, x, y); break;
		case 20097: sprite(UiSheet::WaitingRoomBt, 6, x, y); break;
		case 20098:
			sprite(UiSheet::FconExit, 1, x, y);
			ExitLabel(painter, button);
			break;
		default: break;
		}
	}
}

// Decides in order: pressed look, hover-only buttons, tooltips, normal look. The first two return,
// so a held or hover-only button does not get the command, robot or skill box tooltip.
void DrawIconButton(const CIconBttn& button, IconPainter& painter)
{
	const std::int32_t id = button.id;
	const bool hovered = Hovered(button);
	const std::uint32_t alpha = hovered ? OPAQUE_ALPHA : IDLE_ALPHA;
	// A press whose release went elsewhere shows again only while the button is held over it.
	if (button.pressed != 0 && InputState.leftHeld && hovered) {
		DrawPressedLook(button, painter, button.x, button.y, OPAQUE_ALPHA);
		return;
	}
	if (IsHoverOnly(id)) {
		if (hovered)
			DrawNormalLook(button, painter, button.x, button.y, OPAQUE_ALPHA);
		return;
	}
	if (InRange(id, 10000, 10008) || id == 11010 || id == CIconBttn::LIFT_LAND_ID) {
		if (hovered)
			CommandTooltip(painter, button);
	} else if (InRange(id, 11000, 11009)) {
		if (hovered)
			DeckRobotTooltip(painter, button);
	} else if (const SkillSlot skill = SkillSlotOf(id); skill.first == 12000 || skill.first == 12036) {
		// Only ranges 12000 and 12036 come here; 12012 and 12024 go on to the plain call at the
		// end. The tooltip does not depend on the drag, while the icon is left out during one.
		if (hovered && HoldsSkill(skill.slot))
			SkillBoxTooltip(painter, button, skill);
		if (SkillBoxDragging == 0)
			DrawNormalLook(button, painter, button.x, button.y, alpha);
		return;
	}
	DrawNormalLook(button, painter, button.x, button.y, alpha);
}
