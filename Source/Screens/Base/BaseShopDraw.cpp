// The base shop's drawing: the list markers, the four lists, the side's buttons and arrows,
// the selected part's title, turning model and value lines.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/Status/StatusBar.h"
#include "Screens/Base/BaseRecordText.h"
#include "Screens/Base/BaseShop.h"
#include "Screens/Base/BaseUnitConfig.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/View/TransformState.h"
// After the headers above, which may bring the Windows headers that rename DrawText.
#include "Render/Device/G3D.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t TITLE_COLOUR = 0xFFC2D9FE;
constexpr std::uint32_t INFO_BOX_COLOUR = 0xDD141E27;
constexpr std::uint32_t LINE_BOX_COLOUR = 0x506464F0;
constexpr std::uint32_t ICON_COLOUR = 0xF0FFFFFF;
constexpr std::uint32_t VALUE_COLOUR = 0xFFF0F0F0;
constexpr std::uint32_t STRONG_KIND_COLOUR = 0xFFDF5653;
constexpr std::uint32_t KIND_COLOUR = 0xFFA3CBFA;
constexpr std::uint32_t HALF_ALPHA = 0x80FFFFFF;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t LIST_FONT = 1;
constexpr std::uint32_t VALUE_FONT = 1;

constexpr std::uint32_t OFFER_NOTE_SLOT = 88;   // a format with the offer's s1
constexpr std::uint32_t MOUNTED_TEXT_SLOT = 86;
constexpr std::uint32_t STRONG_KIND_SLOT = 75;
constexpr std::uint32_t BLINK_MS = 150;
constexpr std::uint32_t POINTER_MS = 75;
// The x of each pointer frame: rising for the shop side, falling for the own side. Both need eight
// entries, since Draw wraps pointerFrame at 8.
constexpr std::int32_t SHOP_POINTER_X[8] = {645, 648, 665, 677, 691, 703, 717, 721};
constexpr std::int32_t OWN_POINTER_X[8] = {352, 339, 325, 313, 298, 286, 272, 268};
constexpr float TURN_PER_SECOND = 0.8f;

// The slot icon of a record's type: 0 BODY, 1 ARM, 2 BACK, 3 BOOSTER, 4 FRONT, 5 TOP.
std::int32_t SlotOfRecordType(std::int32_t type) { return type >= 0 && type < BASE_UNIT_SLOTS ? type : -1; }

void Text(G3D& r, std::int32_t x, std::int32_t y, const char* text, std::uint32_t font, std::uint32_t colour)
{
	r.textColor = colour;
	r.DrawTextA(x, y, text, font);
}

void WideText(G3D& r, std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t font, std::uint32_t colour)
{
	if (text.IsEmpty())
		return;
	r.textColor = colour;
	r.DrawText(x, y, text.from, text.to, font);
}

// Draws up to six rows of one list and its record count. sideIndex and list pick one of four
// lists, and only the one the player is browsing gets a highlighted row. Without a text renderer
// nothing is drawn.
void DrawList(const BaseShopPanel& panel, std::int32_t sideIndex, std::int32_t list, bool canWrite)
{
	const std::int32_t offset = BaseShopPanel::LIST_PITCH * list;
	const BaseShopPanel::Side& s = panel.sides[sideIndex];
	const BaseItemList& items = BaseShopPanel::ListOf(sideIndex, list);
	const std::int32_t count = BaseListCount(items, BaseListCode(list));
	const bool own = sideIndex == 1;
	const bool current = panel.SideIndex() == sideIndex && s.list == list;
	// Select keeps this difference as the window's top row: selected 7 with cursor 5 shows rows 2
	// to 7.
	const std::int32_t first = s.selected[list] - s.cursor[list];
	const double factor = own ? BaseSaleFactor() : 1.0;
	G3D* writer = canWrite ? TextRenderer() : nullptr;
	for (std::int32_t k = 0; k < BaseShopPanel::WINDOW_ROWS; ++k) {
		const std::int32_t row = first + k;
		if (row < 0 || row >= count || items.records[row].id == 0)
			continue;
		const BaseItemRecord& record = items.records[row];
		const std::int32_t y = 238 + BaseShopPanel::ROW_PITCH * k + offset;
		const bool selected = current && row == s.selected[list];
		// Only the shop's highlighted offer can have the note, and only with s1 above 0;
		// FormatTextSlot puts that number in the text.
		if (selected && !own && record.s1 > 0 && writer != nullptr) {
			const std::string note = FormatTextSlot(OFFER_NOTE_SLOT, {record.s1});
			Text(*writer, 153, y - 4, note.c_str(), LIST_FONT, TITLE_COLOUR);
		}
		if (writer == nullptr)
			continue;
		StatBarLayout layout;
		layout.factor = factor;
		layout.x = own ? 724 : 125;
		layout.y = y;
		layout.font = LIST_FONT;
		// The highlight 17 pixels left of the column, the name 15, the price's right end 138
		// to the right, on both sides.
		layout.highlightOffset = -17;
		layout.highlightScaleX = 1.1f;
		layout.nameOffset = -15;
		layout.valueOffset = 138;
		layout.selected = selected ? 1 : 0;
		DrawStatBar(AsItemRecord(record), layout);
	}
	if (writer != nullptr) {
		char digits[16];
		std::snprintf(digits, sizeof digits, own ? "%2d" : "%02d", static_cast<int>(count));
		Text(*writer, own ? 872 : 273, 256 + offset, digits, LIST_FONT, WHITE);
	}
}

void DrawTitle(const BaseShopPanel& panel, const BaseItemRecord& r, G3D* writer)
{
	if (r.mounted != 0 && panel.side == BaseShopPanel::OWN_SIDE) {
		DrawUiSprite(UiSheet::PartInUse, 0, 418, 254, HALF_ALPHA);
		if (writer != nullptr)
			WideText(*writer, 416, 299, GameTextTable.Text(MOUNTED_TEXT_SLOT), LIST_FONT, TITLE_COLOUR);
	}
	// A type outside the slot range gives -1 and ends the title without icon and name; the mounted
	// mark above is already drawn by then.
	const std::int32_t slot = SlotOfRecordType(r.type);
	if (slot < 0)
		return;
	DrawUiSprite(UiSheet::BaseIcon, static_cast<std::uint32_t>(BaseSlotIcon(slot)), 550, 254, HALF_ALPHA);
	if (writer != nullptr)
		Text(*writer, 551, 302, BaseSlotName(slot), LIST_FONT, TITLE_COLOUR);
}

void DrawLineBox(G3D& r, std::int32_t x, std::int32_t y, std::int32_t right)
{
	r.DrawRectI(x + 23, y - 16, x + right, y - 3, LINE_BOX_COLOUR, true, false, BLEND_BY_ALPHA);
}

}  // namespace

// Fills lines from the top and returns how many are valid. Level and load come first; a body adds
// only a1, while a part gets a line for each value that is not 0, so later lines move up. A part
// with everything set needs 11 of the 12 entries.
std::int32_t LayoutBaseItemInfo(std::int32_t list, const BaseItemRecord& record, BaseInfoLine (&lines)[12])
{
	std::int32_t n = 0;
	// Drops a line when the array is full, and resets the entry first so that no kind fields from
	// an earlier use remain.
	auto add = [&](std::int32_t icon, const char* format, std::int32_t value) {
		if (n >= 12)
			return;
		BaseInfoLine& line = lines[n++];
		line = BaseInfoLine{};
		line.icon = icon;
		std::snprintf(line.text, sizeof line.text, format, static_cast<int>(value));
	};
	// The sign sits in the format and the value is passed without it, so the sign keeps its
	// column: -25 with "-%4d" gives "-  25".
	auto signedLine = [&](std::int32_t icon, const char* plus, const char* minus, std::int32_t value) {
		add(icon, value < 0 ? minus : plus, value < 0 ? -value : value);
	};
	add(11, "%5d", record.levelReq);
	add(8, "%5d", record.load);
	if (list == BASE_LIST_BODIES) {
		add(4, "%5d", record.a1);
		return n;
	}
	// Two entries are already written here, but a count of 0 tells the caller to draw none of
	// them.
	if (list != BASE_LIST_PARTS)
		return 0;
	if (record.b2 != 0)
		add(0, "%5d", record.b2);
	if (record.a1 != 0)
		signedLine(4, "+%4d", "-%4d", record.a1);
	if (record.a2 != 0)
		add(12, "%5d", record.a2);
	if (record.baseValue != 0)
		signedLine(9, "+ %3d", "- %3d", record.baseValue);
	if (record.s2 != 0)
		add(6, "%5d", record.s2);
	if (record.b1 != 0)
		add(3, "%5d", record.b1);
	if (record.b3 != 0)
		add(1, "%5d", record.b3);
	// This line has no number to format, so it bypasses add and needs its own capacity test. text
	// stays empty; the drawing takes kindSlot and strong instead.
	if (record.b6 != 0 && n < 12) {
		BaseInfoLine& line = lines[n++];
		line = BaseInfoLine{};
		line.icon = 2;
		line.kindText = true;
		line.kindSlot = AttackKindSlot(record.b6);
		line.strong = record.b5 >= 1;
	}
	if (record.a3 != 0)
		add(5, "%5d", record.a3);
	return n;
}

// Lays the record out first, then draws box, icon and text per line, 20 pixels apart. y belongs to
// the first line: its box spans y - 16 to y - 3 and the text is drawn at y - 3.
void DrawBaseItemInfo(std::int32_t x, std::int32_t y, std::int32_t list, const BaseItemRecord* record, bool framed)
{
	G3D* r = DrawingRenderer();
	if (record == nullptr || r == nullptr)
		return;
	if (framed) {
		r->DrawRectI(x - 10, y - 25, x + 125, y + 105, INFO_BOX_COLOUR, true, false, BLEND_BY_ALPHA);
		// The second call draws the outline in the same colour made opaque: the OR turns
		// 0xDD141E27 into 0xFF141E27.
		r->DrawRectI(x - 10, y - 25, x + 125, y + 105, INFO_BOX_COLOUR | 0xFF000000, false, true, BLEND_BY_ALPHA);
	}
	BaseInfoLine lines[12];
	const std::int32_t n = LayoutBaseItemInfo(list, *record, lines);
	G3D* writer = TextRenderer();
	for (std::int32_t i = 0; i < n; ++i) {
		const BaseInfoLine& line = lines[i];
		const std::int32_t ly = y + 20 * i;
		DrawLineBox(*r, x, ly, 113);
		DrawUiSprite(UiSheet::Mark, line.icon == 9 ? 14u : static_cast<std::uint32_t>(line.icon), x, ly - 16, ICON_COLOUR);
		if (writer == nullptr)
			continue;
		if (!line.kindText) {
			Text(*writer, x + 66, ly - 3, line.text, VALUE_FONT, VALUE_COLOUR);
			continue;
		}
		const std::uint32_t colour = line.strong ? STRONG_KIND_COLOUR : KIND_COLOUR;
		// A strong part shows the strong text in place of its kind's name; an unknown kind has
		// slot 0 and leaves only the icon.
		if (line.strong) {
			Text(*writer, x + 73, ly - 3, "/", VALUE_FONT, colour);
			WideText(*writer, x + 81, ly - 3, GameTextTable.Text(STRONG_KIND_SLOT), VALUE_FONT, colour);
		} else if (line.kindSlot != 0) {
			WideText(*writer, x + 81, ly - 3, GameTextTable.Text(line.kindSlot), VALUE_FONT, colour);
		}
	}
}

void DrawBasePartPreview(std::int32_t listIndex, std::int32_t type, G3DFrame* frame, float angle)
{
	if (listIndex > 1 || frame == nullptr)
		return;
	float saved[16];
	// SetOrthoProjection replaces the shared projection, so a copy is kept and put back after the
	// render; otherwise later 3D drawing would use the preview's.
	std::memcpy(saved, TransformState.projection, sizeof saved);
	std::int32_t offset = 0;
	// A body gets a volume 10 units wide, the other parts 8, so in the same view a body is drawn
	// at four fifths of their horizontal scale.
	if (type == 0) {
		SetOrthoProjection(-5.0f, 5.0f, -3.2f, 6.4f, -5.0f, 5.0f);
	} else {
		SetOrthoProjection(-4.0f, 4.0f, -3.0f, 6.0f, -5.0f, 5.0f);
		// Type 2 moves the view up 45 pixels to y 225, the others 30 to y 240.
		offset = type == 2 ? 45 : 30;
	}
	RenderVisualPreview(390, 270 - offset, 230, 230, frame, angle);
	SetProjection(saved);
}

void BaseShopPanel::Draw()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	const bool canWrite = TextRenderer() != nullptr;
	const std::int32_t sideIndex = SideIndex();
	const std::int32_t list = sides[sideIndex].list == 1 ? 1 : 0;

	// The current list's marker.
	DrawUiSprite(UiSheet::BaseBt, static_cast<std::uint32_t>(list), sideIndex == 1 ? 707 : 107, list == 0 ? 242 : 404);

	// The turning angle of the part's model.
	float spin[16];
	float tilt[16];
	// FrameSeconds makes the turn independent of the frame rate. The base lab's Draw advances the
	// same angle.
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;
	PreviewSpinMatrix(spin, tilt);

	// The shop's lists, then the side's button and arrows.
	DrawList(*this, 0, 0, canWrite);
	DrawList(*this, 0, 1, canWrite);
	const std::uint32_t up = 18u + (upPressed ? 1u : 0u);
	const std::uint32_t down = 20u + (downPressed ? 1u : 0u);
	const std::int32_t arrowOffset = LIST_PITCH * list;
	if (side == SHOP_SIDE) {
		if (buttonPressed)
			DrawUiSprite(UiSheet::BaseBt2, 3, 470, 135);
		else if (hover == ACTION_BUTTON)
			DrawUiSprite(UiSheet::BaseBt2, 2, 470, 135);
		DrawUiSprite(UiSheet::RoomCreatePopup, up, 271, 275 + arrowOffset);
		DrawUiSprite(UiSheet::RoomCreatePopup, down, 271, 305 + arrowOffset);
	} else {
		// The own side's button is drawn plain and its hovered or pressed frame goes over it; the
		// shop side draws a frame only when hovered or pressed.
		DrawUiSprite(UiSheet::BaseBt2, 4, 470, 135);
		if (buttonPressed)
			DrawUiSprite(UiSheet::BaseBt2, 6, 470, 135);
		else if (hover == ACTION_BUTTON)
			DrawUiSprite(UiSheet::BaseBt2, 5, 470, 135);
		DrawUiSprite(UiSheet::RoomCreatePopup, up, 870, 279 + arrowOffset);
		DrawUiSprite(UiSheet::RoomCreatePopup, down, 870, 309 + arrowOffset);
	}
	// One lookup serves title, values and model. A record with catalogue number 0 still shows its
	// values but gets no title and no model.
	const BaseItemRecord* shown = Selected();
	if (shown != nullptr && shown->catalogNo != 0)
		DrawTitle(*this, *shown, TextRenderer());

	// The own lists, the side label and the hovered areas.
	DrawList(*this, 1, 0, canWrite);
	DrawList(*this, 1, 1, canWrite);
	if (side == OWN_SIDE)
		DrawUiSprite(UiSheet::BaseBt2, 1, 761, 134);
	else
		DrawUiSprite(UiSheet::BaseBt2, 0, 86, 134);
	if (hover == LINK_AREA)
		DrawUiSprite(UiSheet::ShopBt2, 0, 393, 691);
	const std::uint32_t now = GetTickCount();
	if (hover == ACTION_BUTTON) {
		if (blinkOn)
			DrawUiSprite(UiSheet::BaseBt2, side == SHOP_SIDE ? 8 : 7, side == SHOP_SIDE ? 574 : 378, 133);
		// Unsigned subtraction stays right when GetTickCount wraps to 0: from 0xFFFFFFF0 to 0x40
		// gives 80 ms, which is past 75. The frame advances only while the button is hovered.
		if (now - pointerTick > POINTER_MS) {
			pointerFrame = (pointerFrame + 1) % 8;
			pointerTick = now;
		}
		const std::int32_t i = pointerFrame < 0 || pointerFrame > 7 ? 0 : pointerFrame;
		if (side == SHOP_SIDE)
			DrawUiSprite(UiSheet::ShopBt2, static_cast<std::uint32_t>(i + 19), SHOP_POINTER_X[i], 134);
		else
			DrawUiSprite(UiSheet::ShopBt2, static_cast<std::uint32_t>(i + 3), OWN_POINTER_X[i], 134);
	}
	// Runs whether or not the button is hovered; each state lasts more than 150 ms.
	if (now - blinkTick > BLINK_MS) {
		blinkOn = !blinkOn;
		blinkTick = now;
	}

	// The selected part's values, then its model: the 3D pass comes last, after every text
	// and sprite of the panel, so that it leaves them the 2D states they were drawn with.
	if (shown != nullptr)
		DrawBaseItemInfo(448, 536, ListCode(), shown, false);
	if (shown != nullptr && shown->catalogNo != 0) {
		DrawBasePartPreview(list, shown->type, r.GetTemplateFrame(PartModelId(shown->catalogNo)), PreviewSpinAngle);
		// The model's 3D pass ends here, so the 2D states are set again for whatever is drawn
		// next.
		r.Begin2D();
	}
}

void DrawBaseShopScreen()
{
	TraceShellStep("DrawBaseShopScreen");
	BaseShop.Draw();
}
