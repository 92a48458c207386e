/*
 * Draws the battle console's panel for the selected units and turns mouse input on it into mode,
 * selection and camera changes. The mode decides everything: 1 shows the focus object's summary, 2
 * its table of values, 3 to 5 a grid of the selection, and another mode draws nothing. ChooseMode,
 * HandleInput and ClickCell change the mode, and Draw branches on it. All paths share SelectedIds,
 * a list ended by its first 0, and FocusObjectId, which ResolveFocus fills when it is 0. Draw and
 * HandleInput hold an ObjectListGuard while they use object pointers, so the private methods rely
 * on being called from them.
 */
#include "Fs/Hud/UnitStateDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/Formatter.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Hud/UnitStateValues.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectMOB.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/TypeNames.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/EditText.h"
#include "World/View/Camera.h"
#include "World/Visual/Visual.h"

cUnitStateDisplay UnitStateDisplay;

namespace {

constexpr std::int32_t MODE_SUMMARY = 1;
constexpr std::int32_t MODE_TABLE = 2;
// Modes 3 to 5 all go through DrawGrid and CellAt, and differ in the shape UnitGridShapeOf returns
// for them.
constexpr std::int32_t FIRST_GRID_MODE = 3;
constexpr std::int32_t LAST_GRID_MODE = 5;
constexpr std::int32_t MAX_GRID_CELLS = 30;  // the most cells the grid draws
constexpr std::int32_t MAX_HIT_CELLS = SELECTION_PLACES - 1;  // the most cells a point is tested against

constexpr std::uint32_t TEXT_FONT = 2;
constexpr std::uint32_t NAME_COLOUR = 0xFFF4E984;
constexpr std::uint32_t VALUE_COLOUR = 0xFFFFFFFF;
constexpr std::uint32_t TIP_BOX_COLOUR = 0x640F96C8;
constexpr std::uint32_t TIP_TEXT_COLOUR = 0xFFFFFFFF;
constexpr std::uint32_t SWEEP_COLOUR = 0x78091F6C;
constexpr std::uint32_t HOVER_OUTER = 0xC800FF00;
constexpr std::uint32_t HOVER_INNER = 0xC8008000;
constexpr std::uint32_t PART_ICON_COLOUR = 0xAAFFFFFF;  // alpha 170
constexpr float PART_ICON_SCALE = 0.6f;
constexpr std::uint32_t BLEND_ALPHA = 2;
constexpr std::uint32_t BLEND_ADD = 3;
// The table's column colours, left to right.
constexpr std::uint32_t TABLE_COLOURS[5] = {0xFFFFFFFF, 0xFF78C1F8, 0xFFF4E984, 0xFF78C1F8, 0xFF17FF17};

constexpr std::uint32_t RANK_MARK_FRAME = 13;
constexpr std::uint32_t SLOT_NUMBER_FRAME = 3;  // the design slot numbers 1..10 follow
constexpr std::int32_t NAME_CENTRE = 49;        // a name line's centre right of its x
constexpr std::int32_t NAME_CHAR_WIDTH = 6;
constexpr std::int32_t TIP_MAX_PART_MODEL = 4000;  // part models above this name no parts
constexpr std::int32_t BASE_FORM_KIND = 5;
constexpr std::uint32_t CHANNEL_VALUE_SLOT = 815;
constexpr std::uint32_t NO_OWNER_SLOT = 816;
constexpr std::uint32_t BASE_NAME_SLOT = 817;
// The channel value stands at the element of design x 432, 90 to the left, at design y 470.
constexpr std::int32_t CHANNEL_VALUE_X = 432 - 90;
constexpr std::int32_t CHANNEL_VALUE_Y = 470;
constexpr std::int32_t FIRST_BASE_ID = 260001;
constexpr std::int32_t LAST_BASE_ID = 310000;
constexpr std::uint32_t SWEEP_DELAY_MS = 1000;
constexpr std::int32_t SWEEP_RESTART = 60;
constexpr std::int32_t SWEEP_END = 120;
constexpr std::int32_t BUFFED_ATTACK_LOW = -1099;  // attacks in this band lose their buff sum
constexpr std::int32_t BUFFED_ATTACK_HIGH = -901;

const char HIDDEN_NUMBER[] = "???";
const char HIDDEN_NAME[] = "??????";

// The panel's elements in the current client area.
struct PanelLayout {
	std::int32_t x, y, w, h;
	std::int32_t portraitX, portraitY, portraitW, portraitH;
	std::int32_t ownerX, ownerY, nameX, nameY;
	std::int32_t hitPointsX, maxHitPointsX, hitPointsY;
	std::int32_t valueX, valueY[3];
	std::int32_t tableX[5], tableY, tablePitch;
};

// Rebuilt on each call, so a changed client area takes effect at once. Positions are read through
// the anchored getters, sizes and the row pitch as plain items. Drawing and hit tests both start
// from this result, which keeps the clickable areas on the drawn ones.
PanelLayout CurrentLayout()
{
	using L = HudLayout;
	PanelLayout l{};
	l.x = L::AnchoredX(HudItem::UnitPanelX);
	l.y = L::AnchoredY(HudItem::UnitPanelY);
	l.w = L::Item(HudItem::UnitPanelW);
	l.h = L::Item(HudItem::UnitPanelH);
	l.portraitX = L::AnchoredX(HudItem::PortraitX);
	l.portraitY = L::AnchoredY(HudItem::PortraitY);
	l.portraitW = L::Item(HudItem::PortraitW);
	l.portraitH = L::Item(HudItem::PortraitH);
	l.ownerX = L::AnchoredX(HudItem::OwnerNameX);
	l.ownerY = L::AnchoredY(HudItem::OwnerNameY);
	l.nameX = L::AnchoredX(HudItem::UnitNameX);
	l.nameY = L::AnchoredY(HudItem::UnitNameY);
	l.hitPointsX = L::AnchoredX(HudItem::HitPointsX);
	l.maxHitPointsX = L::AnchoredX(HudItem::MaxHitPointsX);
	l.hitPointsY = L::AnchoredY(HudItem::HitPointsY);
	l.valueX = L::AnchoredX(HudItem::StatColumnX);
	l.valueY[0] = L::AnchoredY(HudItem::StatColumnRow0Y);
	l.valueY[1] = L::AnchoredY(HudItem::StatColumnRow1Y);
	l.valueY[2] = L::AnchoredY(HudItem::StatColumnRow2Y);
	const HudItem columns[5] = {HudItem::StatTableColumn0X, HudItem::StatTableColumn1X, HudItem::StatTableColumn2X,
		HudItem::StatTableColumn3X, HudItem::StatTableColumn4X};
	for (int i = 0; i < 5; ++i)
		l.tableX[i] = L::AnchoredX(columns[i]);
	l.tableY = L::AnchoredY(HudItem::StatTableFirstRowY);
	l.tablePitch = L::Item(HudItem::StatTableRowPitch);
	return l;
}

bool Inside(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
	std::int32_t bottom)
{
	// All four edges count as inside, so a rectangle of width w accepts w + 1 pixel columns, and a
	// point on an edge shared by two rectangles lies in both.
	return x >= left && x <= right && y >= top && y <= bottom;
}

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the value
// negative.
bool SystemKeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }
UnitStateKeyQuery KeyQuery = &SystemKeyHeld;

std::int32_t SelectedCount()
{
	std::int32_t n = 0;
	// The limit is tested before the element is read, so a full selection without a closing 0
	// still stops at MAX_SELECTED.
	while (n < MAX_SELECTED && SelectedIds[n] != 0)
		++n;
	return n;
}

// The focus object: FocusObjectId, or the first selected id, which then becomes the focus.
cObject* ResolveFocus()
{
	// This writes the shared focus even when called from drawing. A focus id that is set but whose
	// object is gone is not replaced, so callers must handle a null result.
	if (FocusObjectId == 0)
		FocusObjectId = SelectedIds[0];
	return FindObject(FocusObjectId);
}

// Enemy values are hidden during the listed quests for objects whose visual carries the
// enemy tag.
bool ValuesHidden(const cObject& object)
{
	if (!IsHiddenValueQuest(CurrentQuestStage, SelectedQuest))
		return false;
	// An object without a visual carries no relation to test, and its values are shown.
	return object.visual != nullptr && object.visual->relation == cVisual::RELATION_OTHER;
}

// Both ends belong to the range: 260001 and 310000 are base ids, 310001 is not.
bool IsBaseId(std::int32_t id) { return id >= FIRST_BASE_ID && id <= LAST_BASE_ID; }

// A bounded copy of a NUL-terminated name whose storage holds at most capacity bytes.
struct NameText {
	static constexpr std::size_t CAPACITY = 32;  // every roster and object name fits
	char text[CAPACITY] = {};
	NameText(const char* name, std::size_t storage)
	{
		if (name == nullptr)
			return;
		// strnlen stops at the field's end when the name has no NUL. At most 31 bytes are copied,
		// which leaves room for the terminator. A null name returns earlier and leaves the text
		// empty, and DrawNarrow skips an empty text.
		const std::size_t n = std::min(strnlen(name, storage), CAPACITY - 1);
		std::memcpy(text, name, n);
		text[n] = '\0';
	}
};

// A number as "%4d" (or "%5d"), or "???" when hidden.
struct NumberText {
	char text[16] = {};
	// The format must take exactly one int. Callers pass the text member of a temporary straight
	// to DrawNarrow; the temporary lives until that call ends, so the pointer must not be kept
	// beyond it.
	NumberText(const char* format, std::int32_t value, bool hidden = false)
	{
		if (hidden)
			std::snprintf(text, sizeof text, "%s", HIDDEN_NUMBER);
		else
			std::snprintf(text, sizeof text, format, value);
	}
};

void DrawNarrow(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr || text == nullptr || text[0] == '\0')
		return;
	renderer->textColor = colour;
	renderer->DrawTextA(x, y, text, TEXT_FONT);
}

void DrawWide(std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t colour)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr || text.IsEmpty())
		return;
	renderer->textColor = colour;
	renderer->DrawText(x, y, text.begin(), text.end(), TEXT_FONT);
}

// A name line's text centred on x + 49 at 6 pixels per byte.
void DrawCentredName(std::int32_t x, std::int32_t y, const char* text)
{
	// Half the byte count is taken in whole numbers: 7 bytes give 3 * 6 = 18, so the text starts
	// at x + 49 - 18 = x + 31. The text must not be null here, because strlen reads it before
	// DrawNarrow can check it.
	const auto bytes = static_cast<std::int32_t>(std::strlen(text));
	DrawNarrow(x + NAME_CENTRE - bytes / 2 * NAME_CHAR_WIDTH, y, text, NAME_COLOUR);
}

void DrawCentredSlot(std::int32_t x, std::int32_t y, std::uint32_t slot)
{
	const kr::RangeW text = GameTextTable.Text(slot);
	// Table texts are measured in display columns, not in characters. Ten columns move the start 5
	// * 6 = 30 pixels left of the centre.
	const auto columns = static_cast<std::int32_t>(DisplayColumns(text.begin(), text.end()));
	DrawWide(x + NAME_CENTRE - columns / 2 * NAME_CHAR_WIDTH, y, text, NAME_COLOUR);
}

void DrawPanelImage(const PanelLayout& l) { DrawUiSprite(UiSheet::FconInfo1, 0, l.x, l.y); }

void FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t colour,
	std::uint32_t blend = BLEND_ALPHA)
{
	if (G3D* renderer = DrawingRenderer())
		renderer->DrawRectI(x1, y1, x2, y2, colour, true, false, blend);
}

void OutlineRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t colour)
{
	if (G3D* renderer = DrawingRenderer())
		renderer->DrawRectI(x1, y1, x2, y2, colour, false, true, BLEND_ALPHA);
}

// A visual's portrait into a rectangle; the portrait leaves the renderer in 3D.
void DrawPortrait(cVisual* visual, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	if (visual == nullptr)
		return;
	visual->RenderPortrait(x, y, w, h);
	if (G3D* renderer = DrawingRenderer())
		renderer->Begin2D();
}

void DrawHitPoints(const PanelLayout& l, const cObjectEnergized& object)
{
	// The current and maximum hit points share the colour of the health band. They take no hidden
	// flag, so the summary shows them even when the other values read as question marks.
	const std::uint32_t colour = HitPointTextColour(HealthBandOf(object.hitPoints, object.maxHitPoints));
	DrawNarrow(l.hitPointsX, l.hitPointsY, NumberText("%5d", object.hitPoints).text, colour);
	DrawNarrow(l.maxHitPointsX, l.hitPointsY, NumberText("%5d", object.maxHitPoints).text, colour);
}

void DrawValueRows(const PanelLayout& l, const std::int32_t (&values)[3], bool hidden)
{
	for (int row = 0; row < 3; ++row)
		DrawNarrow(l.valueX, l.valueY[row], NumberText("%4d", values[row], hidden).text, VALUE_COLOUR);
}

// The rank level sum: the level bands of the design's three parts for an own robot whose
// design has them all, else the robot's rank value.
std::int32_t RankLevelSum(const cObjectBU& robot)
{
	const RobotAssembly* design = FindRobotAssembly(robot.assemblyNumber);
	if (robot.owner != LocalPlayerId || design == nullptr)
		return robot.rankValue;
	std::int32_t sum = 0;
	// One missing part drops the partial sum and falls back to the rank value, so a sum over fewer
	// than three parts is not returned.
	for (std::int32_t category = 0; category < 3; ++category) {
		const ItemRecord* part = design->Part(category);
		if (part == nullptr)
			return robot.rankValue;
		sum += ItemLevelBand(*part);
	}
	return sum;
}

void DrawRankMarks(const PanelLayout& l, const cObjectBU& robot)
{
	const std::int32_t sum = RankLevelSum(robot);
	const std::int32_t count = RankMarkCount(sum);
	const std::uint32_t colour = RankMarkColour(count, sum);
	// The marks are 9 pixels apart, and the start moves 5 pixels left for each one to keep the row
	// roughly centred: three marks stand at portraitX + 31, + 40 and + 49.
	for (std::int32_t j = 0; j < count; ++j)
		DrawUiSprite(UiSheet::FconInfoBox, RANK_MARK_FRAME, l.portraitX + 46 - 5 * count + 9 * j, l.portraitY - 14,
			colour);
}

void DrawPartIcons(const PanelLayout& l, const cObjectBU& robot)
{
	// Extra part models 2..4 carry the rune codes of the three parts.
	for (std::int32_t j = 0; j < 3; ++j) {
		// The row depends on j alone, so a part without a code or without an icon leaves its
		// 20-pixel row empty and the icons below keep their places.
		const std::int32_t code = robot.partModels[4 + j];
		if (code == 0)
			continue;
		const std::int32_t frame = ItemTypeIconIndex(code);
		if (frame < 0)
			continue;
		DrawUiSprite(UiSheet::RuneMark, static_cast<std::uint32_t>(frame), l.portraitX + 10, l.portraitY + 10 + 20 * j,
			PART_ICON_COLOUR, PART_ICON_SCALE, PART_ICON_SCALE);
	}
}

void DrawPartsTip(const PanelLayout& l, const cObjectBU& robot)
{
	// Entries 0 to 2 are the parts, and entry 4 + j is the code that belongs to part j. Entry 3 is
	// a further part, named only when it has a text.
	std::wstring text = FormatTypedName(robot.partModels[0], robot.partModels[4]);
	text += L" + ";
	text += FormatTypedName(robot.partModels[1], robot.partModels[5]);
	text += L" + ";
	text += FormatTypedName(robot.partModels[2], robot.partModels[6]);
	const kr::RangeW extra = LookupTypeText(robot.partModels[3]);
	if (!extra.IsEmpty()) {
		text += L" + ";
		text.append(extra.begin(), extra.end());
	}
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	const wchar_t* begin = text.data();
	const wchar_t* end = text.data() + text.size();
	// The box grows with the text around a fixed centre: a measured width of 201 gives a half of
	// 100, so the box reaches 105 pixels to each side.
	const auto half = static_cast<std::int32_t>(renderer->MeasureText(TEXT_FONT, begin, end)) / 2;
	const std::int32_t centre = l.portraitX + 45;
	renderer->DrawRectI(centre - half - 5, l.portraitY - 70, centre + half + 5, l.portraitY - 47, TIP_BOX_COLOUR,
		true, true, BLEND_ALPHA);
	DrawWide(centre - half, l.portraitY - 53, kr::RangeW(begin, end), TIP_TEXT_COLOUR);
}

void DrawChannelValue(const cObjectBU& robot)
{
	G3D* renderer = TextRenderer();
	if (renderer == nullptr)
		return;
	const auto text = kr::format(GameTextTable.Text(CHANNEL_VALUE_SLOT), robot.channelValue);
	const kr::RangeW range = kr::RangeW::Of(text);
	const auto half = static_cast<std::int32_t>(renderer->MeasureText(TEXT_FONT, range.begin(), range.end())) / 2;
	// These design coordinates are placed by hand: x follows the same anchor mode as the layout, y
	// keeps its distance from the bottom edge. In a client area 100 pixels taller than the design
	// height, y becomes 470 + 100 = 570.
	const std::int32_t x =
		HudLayout::AnchorShift(HudLayout::Item(HudItem::AnchorMode), ClientSize.width) + CHANNEL_VALUE_X;
	const std::int32_t y = CHANNEL_VALUE_Y + ClientSize.height - HudLayout::DESIGN_HEIGHT;
	DrawWide(x - half, y, range, VALUE_COLOUR);
}

// Attack shown for a robot: an attack in the buffed band first loses the buff sum.
std::int32_t ShownAttack(const cObjectBU& robot)
{
	std::int32_t attack = robot.attack;
	// Both ends of the band are included. An attack of -950 with a buff sum of 50 is shown as
	// -1000, before the caller adds its bonus terms.
	if (attack >= BUFFED_ATTACK_LOW && attack <= BUFFED_ATTACK_HIGH)
		attack -= robot.buffSums[0];
	return attack;
}

}  // namespace

void SetUnitStateKeyQuery(UnitStateKeyQuery query) { KeyQuery = query != nullptr ? query : &SystemKeyHeld; }

void cUnitStateDisplay::Draw()
{
	TraceShellStep("cUnitStateDisplay::Draw");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	renderer->Begin2D();
	// Held until the method returns, because the draw methods below work on pointers that
	// FindObject hands out.
	const ObjectListGuard hold;
	if (mode == MODE_SUMMARY)
		DrawSummary();
	else if (mode == MODE_TABLE)
		DrawTable();
	else if (mode >= FIRST_GRID_MODE && mode <= LAST_GRID_MODE)
		DrawGrid();
}

void cUnitStateDisplay::DrawSummary()
{
	const PanelLayout l = CurrentLayout();
	cObject* object = ResolveFocus();
	DrawPanelImage(l);
	// The flag is what permits the static_cast below, so it must be tested first. Without an
	// object or hit points only the empty panel image remains.
	if (object == nullptr || (object->classFlags & OBJECT_HAS_HIT_POINTS) == 0)
		return;
	auto* energized = static_cast<cObjectEnergized*>(object);

	// Portrait, health tint and sweep.
	DrawPortrait(object->visual, l.portraitX, l.portraitY, l.portraitW, l.portraitH);
	FillRect(l.portraitX, l.portraitY, l.portraitX + l.portraitW, l.portraitY + l.portraitH,
		HealthTintColour(HealthBandOf(energized->hitPoints, energized->maxHitPoints)));
	if (object->id != shownFocusId) {
		shownFocusId = object->id;
		shownFocusTick = kr::world().tickCount();
	}
	RunSweep(l.portraitX, l.portraitY, l.portraitW);

	// The object's names and values by class.
	const bool hidden = ValuesHidden(*object);
	bool hasHitPoints = true;
	// The flag is tested before the dynamic_cast, and the cast can still yield null. An object
	// whose flag and type disagree then goes on to the next class branch.
	if (auto* robot = (object->classFlags & OBJECT_ROBOT) != 0 ? dynamic_cast<cObjectBU*>(object) : nullptr) {
		const UnitBonusTerms t = UnitBonusTermsOf(robot->owner, robot->levelValue, robot->WreckCode());
		if (!hidden && robot->rankValue > 0)
			DrawRankMarks(l, *robot);
		DrawPartIcons(l, *robot);
		if (portraitHover != 0 && robot->kind != BASE_FORM_KIND && robot->partModels[0] <= TIP_MAX_PART_MODEL)
			DrawPartsTip(l, *robot);
		if (CurrentChannelKind == SPECIAL_CHANNEL_KIND)
			DrawChannelValue(*robot);
		// An unknown owner has no name here; NameText turns the null into an empty text and the
		// owner line stays blank. Bases and monsters show a table text in that place instead.
		const NameText owner(hidden ? HIDDEN_NAME : FindBattlePlayerName(static_cast<std::int32_t>(robot->owner)),
			PLAYERINFO::NAME_BYTES);
		DrawCentredName(l.ownerX, l.ownerY, owner.text);
		DrawCentredName(l.nameX, l.nameY, NameText(robot->name, sizeof robot->name).text);
		// Only the defence is held at 0 or above: a defence of 10 with terms adding up to -25
		// shows 0, while the attack may be shown as negative.
		const std::int32_t values[3] = {ShownAttack(*robot) + t.attack + t.level + t.alliancePlus,
			std::max(0, t.alliancePlus + robot->defence + t.defence + t.level), robot->speed};
		DrawValueRows(l, values, hidden);
	} else if (auto* monster =
				   (object->classFlags & OBJECT_MONSTER) != 0 ? dynamic_cast<cObjectMOB*>(object) : nullptr) {
		DrawCentredSlot(l.ownerX, l.ownerY, NO_OWNER_SLOT);
		DrawCentredName(l.nameX, l.nameY, NameText(monster->name, sizeof monster->name).text);
		const std::int32_t values[3] = {monster->attack, monster->defence, monster->speed};
		DrawValueRows(l, values, hidden);
	} else if (auto* base = (object->classFlags & OBJECT_BASE) != 0 ? dynamic_cast<cObjectMB*>(object) : nullptr) {
		const auto owner = static_cast<std::int32_t>(base->owner);
		const char* ownerName = hidden ? HIDDEN_NAME : FindBattlePlayerName(owner);
		if (ownerName != nullptr)
			DrawCentredName(l.ownerX, l.ownerY, NameText(ownerName, PLAYERINFO::NAME_BYTES).text);
		else
			DrawCentredSlot(l.ownerX, l.ownerY, NO_OWNER_SLOT);
		DrawCentredSlot(l.nameX, l.nameY, BASE_NAME_SLOT);
		// A base has no speed to show, so its third row is a constant 0.
		const std::int32_t values[3] = {base->attack, std::max(0, RosterPanelSum(-1, owner) + base->defence), 0};
		DrawValueRows(l, values, hidden);
	} else {
		// The object has hit points but belongs to none of the three classes. Its portrait and
		// health tint are already drawn; names and numbers are left out.
		hasHitPoints = false;
	}
	if (hasHitPoints)
		DrawHitPoints(l, *energized);
	// Drawn a second time so that the panel image also lies over the portrait, its tint and the
	// sweep.
	DrawPanelImage(l);
}

void cUnitStateDisplay::DrawTable()
{
	const PanelLayout l = CurrentLayout();
	cObject* object = ResolveFocus();
	const auto rowY = [&l](std::int32_t k) { return l.tableY + l.tablePitch * k; };
	// A missing focus and objects that are neither robots nor monsters, bases among them, get no
	// numbers, only the panel image drawn at the end.
	if (auto* robot = object != nullptr && (object->classFlags & OBJECT_ROBOT) != 0 ? dynamic_cast<cObjectBU*>(object)
																					 : nullptr) {
		const bool hidden = ValuesHidden(*robot);
		const UnitBonusTerms t = UnitBonusTermsOf(robot->owner, robot->levelValue, robot->WreckCode());
		// This extra term enters only the defence row, both its total and its last column. Kind 0
		// takes the roster sum, never below 0, kind 1 the alliance term, and other kinds add
		// nothing.
		std::int32_t e = 0;
		if (robot->kind == 0)
			e = std::max(0, RosterPanelSum(0, static_cast<std::int32_t>(robot->owner)));
		else if (robot->kind == 1)
			e = t.alliancePlus;
		const std::int32_t* base = robot->baseValues;
		const std::int32_t* rest = robot->remainders;
		const std::int32_t* bonus = robot->bonusValues;
		const std::int32_t* buff = robot->buffSums;
		// Rows: hit points, attack, defence, speed, sight, attack period; range below. The
		// record orders of the breakdown: base values hp, attack, period, defence, max range,
		// min range, sight, speed; bonus values hp, attack, period, min range, max range, sight,
		// speed, defence; remainders hp, attack, period, defence, max range, sight, speed; buff
		// sums attack, defence, period, speed, sight.
		const std::int32_t cells[6][5] = {
			{robot->hitPoints, base[0], rest[0], bonus[0], 0},
			{robot->attack + t.attack + t.level + t.alliancePlus, base[1], rest[1], bonus[1],
				t.alliancePlus + buff[0] + t.attack + t.level},
			{t.defence + robot->defence + t.level + e, base[3], rest[3], bonus[7],
				std::max(0, e + buff[1] + t.defence + t.level)},
			{robot->speed, base[7], rest[6], bonus[6], buff[3]},
			{robot->sight, base[6], rest[5], bonus[5], buff[4]},
			{robot->attackPeriod, base[2], rest[2], bonus[2], buff[2]},
		};
		for (std::int32_t k = 0; k < 6; ++k) {
			for (int c = 0; c < 5; ++c)
				DrawNarrow(l.tableX[c], rowY(k), NumberText("%4d", cells[k][c], hidden).text, TABLE_COLOURS[c]);
		}
		char range[2][32] = {};
		std::snprintf(range[0], sizeof range[0], "%d-%d", robot->minRange, robot->maxRange);
		// The base values hold the maximum range before the minimum, so the indexes run 5 then 4
		// to print minimum-maximum.
		std::snprintf(range[1], sizeof range[1], "%d-%d", base[5], base[4]);
		const std::int32_t rangeY = rowY(6);
		DrawNarrow(l.tableX[0], rangeY, hidden ? HIDDEN_NUMBER : range[0], TABLE_COLOURS[0]);
		DrawNarrow(l.tableX[1], rangeY, hidden ? HIDDEN_NUMBER : range[1], TABLE_COLOURS[1]);
		DrawNarrow(l.tableX[2], rangeY, NumberText("%4d", rest[4], hidden).text, TABLE_COLOURS[2]);
		DrawNarrow(l.tableX[3], rangeY, NumberText("%4d", bonus[4], hidden).text, TABLE_COLOURS[3]);
		DrawNarrow(l.tableX[4], rangeY, NumberText("%4d", 0, hidden).text, TABLE_COLOURS[4]);
	} else if (auto* monster = object != nullptr && (object->classFlags & OBJECT_MONSTER) != 0
			? dynamic_cast<cObjectMOB*>(object)
			: nullptr) {
		const bool hidden = ValuesHidden(*monster);
		const std::int32_t column[6] = {
			monster->hitPoints, monster->attack, monster->defence, monster->speed, monster->sight,
			monster->attackPeriod};
		// A monster has no breakdown into base values and bonuses, so it fills only the first
		// column, in the same row order as a robot.
		for (std::int32_t k = 0; k < 6; ++k)
			DrawNarrow(l.tableX[0], rowY(k), NumberText("%4d", column[k], hidden).text, TABLE_COLOURS[0]);
		char range[32] = {};
		std::snprintf(range, sizeof range, "%d-%d", monster->minRange, monster->maxRange);
		DrawNarrow(l.tableX[0], rowY(6), hidden ? HIDDEN_NUMBER : range, TABLE_COLOURS[0]);
	}
	DrawPanelImage(l);
}

void cUnitStateDisplay::DrawGrid()
{
	const PanelLayout l = CurrentLayout();
	// An empty selection shows the ordinary panel image; the grid has an image of its own.
	if (SelectedIds[0] == 0) {
		DrawPanelImage(l);
		return;
	}
	DrawUiSprite(UiSheet::FconInfo2, 0, l.x, l.y);
	const UnitGridShape shape = UnitGridShapeOf(mode);
	const std::int32_t originX = l.x + 10;
	const std::int32_t originY = l.y + shape.originDy;
	const std::int32_t w = shape.width;
	const std::int32_t h = shape.height;
	for (std::int32_t k = 0; k < MAX_GRID_CELLS && SelectedIds[k] != 0; ++k) {
		cObject* object = FindObject(SelectedIds[k]);
		// A selected id whose object is gone ends the grid, so the ids after it are not drawn
		// either.
		if (object == nullptr)
			break;
		// The remainder is the column and the quotient the row: with 4 columns, k = 6 stands in
		// column 2 of row 1.
		const std::int32_t x = originX + k % shape.columns * shape.pitchX;
		const std::int32_t y = originY + k / shape.columns * shape.pitchY;
		DrawUiSprite(UiSheet::FconInfoBox, shape.backgroundFrame, x, y, 0xFFFFFFFF, 1.0f, shape.backgroundScaleY);
		// The last grid mode shows design numbers in place of portraits. They repeat every ten:
		// number 12 gives (12 - 1) % 10 = 1, the same frame as number 2. Robots numbered below 1
		// and other objects show only the background.
		if (mode == LAST_GRID_MODE) {
			const auto* robot = (object->classFlags & OBJECT_ROBOT) != 0 ? dynamic_cast<cObjectBU*>(object) : nullptr;
			if (robot != nullptr && robot->assemblyNumber >= 1)
				DrawUiSprite(UiSheet::FconInfoBox,
					SLOT_NUMBER_FRAME + static_cast<std::uint32_t>((robot->assemblyNumber - 1) % 10), x + 3, y + 3);
		} else {
			DrawPortrait(object->visual, x, y, w, h);
		}
		// The code is 100 * mode + cell, so cell 7 of mode 4 is 407 and splits back into 4 and 7.
		// A code left over from another mode fails the first test, and 0 matches no grid mode.
		if (hoverCode / 100 == mode && hoverCode % 100 == k) {
			OutlineRect(x, y, x + w, y + h, HOVER_OUTER);
			OutlineRect(x + 1, y + 1, x + w - 1, y + h - 1, HOVER_INNER);
		}
		if ((object->classFlags & OBJECT_HAS_HIT_POINTS) == 0)
			continue;
		const auto* unit = static_cast<const cObjectEnergized*>(object);
		const HealthBand band = HealthBandOf(unit->hitPoints, unit->maxHitPoints);
		// The tint stops 8 pixels above the cell's bottom edge, where the 3-pixel health bar
		// begins.
		FillRect(x, y, x + w, y + h - 8, HealthTintColour(band));
		// A bar without length (no hit points, or a maximum of 0) is not drawn.
		const std::int32_t barEnd = HealthBarEnd(x, w, unit->hitPoints, unit->maxHitPoints);
		if (barEnd > x + 4)
			FillRect(x + 4, y + h - 8, barEnd, y + h - 5, HealthBarColour(band));
		if (G3D* renderer = DrawingRenderer()) {
			// The line runs along the bar's top edge. The max keeps its end from falling left of
			// its start when the bar has no length.
			renderer->DrawLine(static_cast<float>(x + 4), static_cast<float>(y + h - 8),
				static_cast<float>(std::max(x + 4, barEnd - 1)), static_cast<float>(y + h - 8), HealthLineColour(band));
		}
	}
}

void cUnitStateDisplay::RunSweep(std::int32_t portraitX, std::int32_t portraitY, std::int32_t portraitW)
{
	const std::uint32_t now = kr::world().tickCount();
	// The signed difference stays right when the tick counter wraps between the two readings, and
	// a modeTick slightly ahead of now counts as not yet due.
	if (static_cast<std::int32_t>(now - modeTick) < static_cast<std::int32_t>(SWEEP_DELAY_MS))
		return;
	// The sweep advances once per call and not by time, so its speed follows the frame rate.
	++sweepStep;
	// Restarting at 60 joins the two bands: at step 119 the second band covers top + 39 to top +
	// 59, and at step 61 the first covers top + 41 to top + 61. A different restart value or
	// second offset would make the sweep jump.
	if (sweepStep >= SWEEP_END) {
		sweepStep = SWEEP_RESTART;
		return;
	}
	// Every third step draws nothing, which makes the bands flicker as they move.
	if (sweepStep % 3 == 0)
		return;
	const std::int32_t c = sweepStep;
	const std::int32_t top = portraitY;
	const std::int32_t right = portraitX + portraitW;
	// The first band is 20 pixels high and clipped to the portrait: step 10 fills top to top + 10,
	// step 50 fills top + 30 to top + 50, and step 110 is cut to top + 90 to top + 102.
	const std::int32_t y1 = std::max(top, top + c - 20);
	const std::int32_t y2 = std::min(top + c, top + 102);
	if (y2 > y1)
		FillRect(portraitX, y1, right, y2, SWEEP_COLOUR, BLEND_ADD);
	if (c > SWEEP_RESTART) {
		// The second band follows 60 pixels behind the first. At step 70 it has just entered and
		// fills top to top + 10.
		const std::int32_t y3 = std::max(top, top + c - 80);
		const std::int32_t y4 = top + c - 60;
		if (y4 > y3)
			FillRect(portraitX, y3, right, y4, SWEEP_COLOUR, BLEND_ADD);
	}
}

std::int32_t cUnitStateDisplay::CellAt(std::int32_t x, std::int32_t y) const
{
	if (mode < FIRST_GRID_MODE || mode > LAST_GRID_MODE)
		return -1;
	const PanelLayout l = CurrentLayout();
	const UnitGridShape shape = UnitGridShapeOf(mode);
	// The origin, column and row sums repeat those of DrawGrid and must change with them, or
	// clicks would land on other cells than the ones drawn.
	const std::int32_t originX = l.x + 10;
	const std::int32_t originY = l.y + shape.originDy;
	for (std::int32_t k = 0; k < MAX_HIT_CELLS && SelectedIds[k] != 0; ++k) {
		const std::int32_t cx = originX + k % shape.columns * shape.pitchX;
		const std::int32_t cy = originY + k / shape.columns * shape.pitchY;
		// The edges count as inside, so where two cells touch the lower index wins. A point in a
		// gap between cells belongs to none.
		if (Inside(x, y, cx, cy, cx + shape.width, cy + shape.height))
			return k;
	}
	return -1;
}

void cUnitStateDisplay::ChooseMode(bool foreignFocus)
{
	// The rule for choosing a mode works on a copy of mode and tick, and both are written back
	// together, because the sweep's delay is measured from that tick.
	UnitPanelState panel{mode, modeTick};
	UpdateUnitPanelMode(panel, foreignFocus, SelectedCount(), Config.unitPortrait, kr::world().tickCount());
	mode = panel.mode;
	modeTick = panel.tick;
}

void cUnitStateDisplay::HandleInput(UINT message, std::int32_t x, std::int32_t y)
{
	if (message != WM_MOUSEMOVE && message != WM_LBUTTONUP)
		return;
	const PanelLayout l = CurrentLayout();
	const ObjectListGuard hold;
	if (message == WM_MOUSEMOVE) {
		// Hovering reaches 10 pixels left of the panel and 25 above it, while clicks further down
		// must hit the panel itself. Within this margin the table stays open.
		if (Inside(x, y, l.x - 10, l.y - 25, l.x + l.w, l.y + l.h)) {
			if (mode == MODE_SUMMARY) {
				portraitHover = Inside(x, y, l.portraitX, l.portraitY, l.portraitX + l.portraitW, l.portraitY + l.portraitH)
					? 1
					: 0;
			} else if (mode >= FIRST_GRID_MODE && mode <= LAST_GRID_MODE) {
				const std::int32_t cell = CellAt(x, y);
				// Outside every cell the code is 0. Cell numbers must stay below 100, or they
				// would run into the mode digit.
				hoverCode = cell >= 0 ? cell + 100 * mode : 0;
			}
			return;
		}
		// Leaving the area clears both hover states and closes the table. The new tick and the
		// zeroed step make the summary's sweep wait its full second and start from the top again.
		hoverCode = 0;
		portraitHover = 0;
		if (mode == MODE_TABLE) {
			mode = MODE_SUMMARY;
			modeTick = kr::world().tickCount();
			sweepStep = 0;
		}
		return;
	}
	if (!Inside(x, y, l.x, l.y, l.x + l.w, l.y + l.h))
		return;
	if (mode == MODE_SUMMARY) {
		cObject* focus = ResolveFocus();
		if (focus == nullptr)
			return;
		// A portrait click moves the camera and leaves the mode alone. It then runs on into
		// ClickCell, which finds no cell in summary mode and does nothing.
		if (Inside(x, y, l.portraitX, l.portraitY, l.portraitX + l.portraitW, l.portraitY + l.portraitH)) {
			CameraJumpTo(focus->x, focus->z);
		} else if (!IsBaseId(focus->id)) {
			// A click elsewhere on the summary opens the table, except for bases, for which the
			// table has no rows. The return keeps the same click from being tested against cells.
			mode = MODE_TABLE;
			return;
		}
	}
	ClickCell(x, y);
}

void cUnitStateDisplay::ClickCell(std::int32_t x, std::int32_t y)
{
	const std::int32_t cell = CellAt(x, y);
	// Outside the grid modes CellAt gives -1, so clicks on the summary or the table end here.
	if (cell < 0)
		return;
	const std::int32_t clicked = SelectedIds[cell];
	if (clicked == 0)
		return;
	const bool shift = KeyQuery(VK_SHIFT);
	const bool ctrl = KeyQuery(VK_CONTROL);
	if (shift && !ctrl) {
		ClearSelectionMarkOf(clicked);
		RemoveFromSelection(clicked);
		return;
	}
	if (ctrl) {
		// Ctrl keeps the units of the clicked unit's design, Shift with Ctrl removes them.
		// Ids whose objects are gone, and objects that are not robots, are passed over.
		const auto* model = dynamic_cast<const cObjectBU*>(FindObject(clicked));
		if (model == nullptr)
			return;
		const std::int32_t number = model->assemblyNumber;
		// The ids are gathered first and removed afterwards, because RemoveFromSelection changes
		// the list this loop is walking.
		std::int32_t doomed[SELECTION_PLACES] = {};
		std::int32_t count = 0;
		for (std::int32_t i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i) {
			const auto* unit = dynamic_cast<const cObjectBU*>(FindObject(SelectedIds[i]));
			if (unit == nullptr)
				continue;
			const bool same = unit->assemblyNumber == number;
			// Equality covers both cases: with Ctrl alone shift is false and units of another
			// design are marked, with Shift and Ctrl it is true and units of the same design are
			// marked.
			if (shift == same)
				doomed[count++] = SelectedIds[i];
		}
		for (std::int32_t i = 0; i < count; ++i) {
			ClearSelectionMarkOf(doomed[i]);
			RemoveFromSelection(doomed[i]);
		}
		return;
	}
	// A plain click makes the clicked unit the whole selection and the summary's focus.
	ClearSelectionMarks();
	std::memset(SelectedIds, 0, sizeof SelectedIds);
	AddToSelectionSorted(clicked);
	if (auto* unit = dynamic_cast<cObjectEnergized*>(FindObject(clicked)))
		unit->SetSelected(true);
	// The selection was emptied just before, so its first entry is the clicked unit. Setting the
	// focus here matters because ResolveFocus replaces it only when it is 0.
	FocusObjectId = SelectedIds[0];
	mode = MODE_SUMMARY;
}
