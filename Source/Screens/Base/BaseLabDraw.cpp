// The base lab's drawing: the slot panels around the turning base, the apply button, the
// warnings and the summary's stat lines.
#include <windows.h>

#include <cstdio>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/Status/StatusBar.h"
#include "Screens/Base/BaseRecordText.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/RobotPreview.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/TransformState.h"
// After the headers above, which may bring the Windows headers that rename DrawText.
#include "Render/Device/G3D.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t WARNING_COLOUR = 0xFFED1BE8;
constexpr std::uint32_t LINE_BOX_COLOUR = 0x506464F0;
constexpr std::uint32_t ICON_COLOUR = 0xF0FFFFFF;
constexpr std::uint32_t VALUE_COLOUR = 0xFFF0F0F0;
constexpr std::uint32_t OVER_COLOUR = 0xFFDF5653;
constexpr std::uint32_t KIND_COLOUR = 0xFF858CF9;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t FONT = 1;
constexpr std::uint32_t NO_PART_SLOT = 39;  // string table: the row of no part
constexpr std::uint32_t LOAD_WARNING_SLOT = 73;
constexpr std::uint32_t BOOSTER_WARNING_SLOT = 74;
constexpr std::uint32_t STRONG_KIND_SLOT = 75;
// Radians: a full turn takes 2 pi / 0.8, about 7.9 seconds, whatever the frame rate, because Draw
// multiplies by FrameSeconds.
constexpr float TURN_PER_SECOND = 0.8f;

struct Marker {
	UiSheet sheet;
	std::uint32_t frame;
	std::int32_t x;
	std::int32_t y;
};
// Indexed by slot number, so the order must follow the slots; Draw looks up only the active slot's
// entry.
constexpr Marker MARKERS[BASE_UNIT_SLOTS] = {
	{UiSheet::BaseBt, 0, 407, 526},
	{UiSheet::BaseLabBt1, 1, 107, 334},
	{UiSheet::BaseLabBt2, 1, 707, 242},
	{UiSheet::BaseLabBt3, 0, 707, 404},
	{UiSheet::BaseLabBt2, 0, 107, 496},
	{UiSheet::BaseLabBt1, 0, 107, 172},
};

void Text(G3D& r, std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour)
{
	r.textColor = colour;
	r.DrawTextA(x, y, text, FONT);
}

// The renderer holds one text colour, so it is set right before each draw. An empty text returns
// first and leaves colour and screen untouched.
void WideText(G3D& r, std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t colour)
{
	if (text.IsEmpty())
		return;
	r.textColor = colour;
	r.DrawText(x, y, text.from, text.to, FONT);
}

// Draws one slot's window of rows. The body panel starts with its records at p.y; the other panels
// keep that line for the no-part entry and put their records one ROW_PITCH lower, and
// HoveredRecord must undo the same shift. Without a text renderer only the selection sprite is
// drawn.
void DrawPanel(const RobotPreview& preview, std::int32_t slot, G3D* writer)
{
	const RobotPreview::Panel& p = preview.panels[slot];
	const BaseLabList& list = BaseLabLists[slot];
	const bool body = slot == BASE_SLOT_BODY;
	const std::int32_t rows = body ? RobotPreview::BODY_ROWS : RobotPreview::PART_ROWS;
	const std::int32_t top = body ? p.y : p.y + RobotPreview::ROW_PITCH;
	if (!body && !p.equipped)
		DrawUiSprite(UiSheet::ListSel, 0, p.x - 9, p.y - 2);
	const std::int32_t first = preview.FirstRow(slot);
	for (std::int32_t k = 0; k < rows && writer != nullptr; ++k) {
		const BaseItemRecord* record = list.At(first + k);
		if (record == nullptr || record->id == 0)
			continue;
		// A row is passed as chosen only while the panel is equipped; a part panel without
		// equipment has the ListSel sprite on its no-part line instead.
		DrawIconLabel(AsItemRecord(*record), p.equipped && first + k == p.selected, p.x,
			top + RobotPreview::ROW_PITCH * k);
	}
	if (writer == nullptr)
		return;
	char digits[16];
	std::snprintf(digits, sizeof digits, "%02d", static_cast<int>(list.count));
	Text(*writer, p.x + 148, p.y + 18, digits, WHITE);
	if (!body)
		WideText(*writer, p.x + 28, p.y + 15, GameStringTable.Text(0, NO_PART_SLOT), WHITE);
}

// The record of the row under the pointer in the hovered panel, or null.
const BaseItemRecord* HoveredRecord(const RobotPreview& preview)
{
	const std::int32_t slot = preview.hoveredSlot;
	if (slot < 0 || slot >= BASE_UNIT_SLOTS)
		return nullptr;
	const RobotPreview::Panel& p = preview.panels[slot];
	// Whole rows below the panel's top edge; with FirstRow added this becomes the index in the
	// list. Outside the body panel, window row 0 is the no-part line and has no record, so window
	// row 3 means the third visible record, first + 2.
	std::int32_t windowRow = (preview.pointerY - p.y) / RobotPreview::ROW_PITCH;
	if (slot != BASE_SLOT_BODY) {
		if (windowRow == 0)
			return nullptr;
		--windowRow;
	}
	std::int32_t row = windowRow + preview.FirstRow(slot);
	if (row < 0 || row >= 50)
		row = 0;
	const BaseItemRecord* record = BaseLabLists[slot].At(row);
	return record != nullptr && record->id != 0 ? record : nullptr;
}

}  // namespace

// Draws one summary line whose icon number picks the sprite and the way value is written: 8 as
// load against the limit, 9 with a sign, 2 as an attack kind, others as a plain number. Only icon
// 2 reads extra. The box and icon appear even when there is no text renderer.
void DrawStatLine(std::int32_t x, std::int32_t y, std::int32_t icon, std::int32_t value, std::int32_t extra)
{
	G3D* r = DrawingRenderer();
	if (r == nullptr)
		return;
	r->DrawRectI(x + 23, y - 16, x + 103, y - 3, LINE_BOX_COLOUR, true, false, BLEND_BY_ALPHA);
	DrawUiSprite(UiSheet::Mark, icon == 9 ? 22u : static_cast<std::uint32_t>(icon), x - 4, y - 16, ICON_COLOUR);
	G3D* writer = TextRenderer();
	if (writer == nullptr)
		return;
	// The values stand on the box's bottom edge, as the value lines of the base shop's.
	y -= 3;
	char text[32];
	switch (icon) {
	case 8:
		std::snprintf(text, sizeof text, "%3d/%3d", static_cast<int>(value), BASE_LOAD_LIMIT);
		Text(*writer, x + 44, y, text, value > BASE_LOAD_LIMIT ? OVER_COLOUR : VALUE_COLOUR);
		return;
	case 9:
		// Sign and magnitude are printed apart so that the sign keeps its column: -7 becomes " -
		// 7" and 7 becomes " +  7".
		std::snprintf(text, sizeof text, value < 0 ? " -%3d" : " +%3d", static_cast<int>(value < 0 ? -value : value));
		Text(*writer, x + 60, y, text, VALUE_COLOUR);
		return;
	case 2:
		// An extra of 1 or more takes precedence: the strong text replaces the kind's name and
		// value is not looked up. Otherwise an unknown kind gives slot 0 and no text.
		if (extra >= 1) {
			Text(*writer, x + 65, y, "/", OVER_COLOUR);
			WideText(*writer, x + 73, y, GameTextTable.Text(STRONG_KIND_SLOT), OVER_COLOUR);
		} else if (const std::uint32_t slot = AttackKindSlot(value); slot != 0) {
			WideText(*writer, x + 73, y, GameTextTable.Text(slot), KIND_COLOUR);
		}
		return;
	default:
		std::snprintf(text, sizeof text, "%5d", static_cast<int>(value));
		Text(*writer, x + 60, y, text, VALUE_COLOUR);
		return;
	}
}

void RobotPreview::Draw()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	float spin[16];
	float tilt[16];
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;
	PreviewSpinMatrix(spin, tilt);

	// An activeSlot out of range counts as slot 0, which keeps the MARKERS and panels lookups
	// inside their arrays.
	const std::int32_t active = activeSlot >= 0 && activeSlot < BASE_UNIT_SLOTS ? activeSlot : 0;
	const Marker& marker = MARKERS[active];
	DrawUiSprite(marker.sheet, marker.frame, marker.x, marker.y);
	G3D* writer = TextRenderer();
	for (std::int32_t slot = 0; slot < BASE_UNIT_SLOTS; ++slot)
		DrawPanel(*this, slot, writer);

	if (rootFrame != nullptr) {
		RenderPreview(rootFrame, 396, 254, 230, 230, PreviewFraming::Robot, PreviewSpinAngle);
		// The robot's 3D pass changes the render states, so the 2D ones are set again for the
		// sprites and the info box below.
		r.Begin2D();
	}
	if (hoveredButton == APPLY_BUTTON)
		DrawUiSprite(UiSheet::BaseLabBt4, applyPressed ? 1 : 0, 476, 474);
	else if (hoveredButton == LINK_AREA)
		DrawUiSprite(UiSheet::LabBt1, 0, 393, 691);
	const Panel& p = panels[active];
	DrawUiSprite(UiSheet::RoomCreatePopup, upPressed ? 19 : 18, p.x + 146, p.y + 41);
	DrawUiSprite(UiSheet::RoomCreatePopup, downPressed ? 21 : 20, p.x + 146, p.y + 71);
	if (const BaseItemRecord* record = HoveredRecord(*this))
		DrawBaseItemInfo(pointerX + 10, pointerY - 15, hoveredSlot == BASE_SLOT_BODY ? BASE_LIST_BODIES : BASE_LIST_PARTS,
			record, true);
}

void DrawBaseLabScreen()
{
	TraceShellStep("DrawBaseLabScreen");
	RobotPreview* preview = TheRobotPreview;
	if (preview == nullptr)
		return;
	preview->Draw();
	G3D* writer = TextRenderer();
	if (writer == nullptr)
		return;

	// The warnings: the load first, then a BOOSTER without its BACK.
	const std::int32_t load = EquippedBaseLoad();
	const bool boosterAlone = preview->panels[BASE_SLOT_BOOSTER].equipped && !preview->panels[BASE_SLOT_BACK].equipped;
	// At most one warning shows: a load below 1 or above the limit hides the booster warning.
	if (load < 1 || load > BASE_LOAD_LIMIT)
		WideText(*writer, 543, 245, GameTextTable.Text(LOAD_WARNING_SLOT), WARNING_COLOUR);
	else if (boosterAlone)
		WideText(*writer, 470, 248, GameTextTable.Text(BOOSTER_WARNING_SLOT), WARNING_COLOUR);

	// The summary: the first two lines of the left column always, the others when not 0.
	const BaseItemRecord& s = BaseLabView.summary;
	struct Line {
		std::int32_t icon;
		std::int32_t value;
		std::int32_t extra;
		bool always;
	};
	const Line left[] = {{8, s.load, 0, true}, {4, s.a1, 0, true}, {12, s.a2, 0, false}, {9, s.baseValue, 0, false},
		{5, s.a3, 0, false}};
	const Line right[] = {{0, s.b2, 0, false}, {2, s.b6, s.b5, false}, {1, s.b3, 0, false}, {3, s.b1, 0, false},
		{6, s.s2, 0, false}};
	// y moves on only when a line is drawn, so skipped values leave no gap: with a2 at 0 and the
	// next value at 5, that one takes y 160, right under the two fixed lines at 120 and 140.
	std::int32_t y = 120;
	for (const Line& line : left) {
		if (!line.always && line.value == 0)
			continue;
		DrawStatLine(395, y, line.icon, line.value, line.extra);
		y += 20;
	}
	y = 120;
	for (const Line& line : right) {
		if (line.value == 0)
			continue;
		DrawStatLine(515, y, line.icon, line.value, line.extra);
		y += 20;
	}
}
