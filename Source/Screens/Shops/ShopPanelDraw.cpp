// The shop panel's drawing and the two shop screens' draw entries.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/ShopRequests.h"
#include "Render/Device/G3D.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/ScreenDraws.h"
#include "Screens/Shops/LabShops.h"
#include "Screens/Shops/ShopPanel.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CNumBox.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::int32_t CATEGORIES = static_cast<std::int32_t>(ITEM_CATEGORY_COUNT);
constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::int32_t SELL_LOWER_PITCH = 163;
// The preview angle grows by this much for each second of FrameSeconds, so the turn keeps its pace
// at any frame rate: a frame of 0.05 seconds adds 0.04.
constexpr float TURN_PER_SECOND = 0.8f;
constexpr std::uint32_t BLINK_MS = 150;
constexpr std::uint32_t POINTER_MS = 75;
constexpr std::uint32_t EXIT_MS = 50;
constexpr std::int32_t EXIT_STEPS = 12;

constexpr std::uint32_t CASH_TEXT_SLOT = 88;
constexpr std::uint32_t IN_USE_TEXT_SLOT = 86;
constexpr std::uint32_t RENTAL_DAYS_SLOT = 3249;
constexpr std::uint32_t HEADER_COLOUR = 0xFFC2D9FE;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
// The largest value that still counts as a period, 86399999, divides by SECONDS_A_DAY to 999 whole
// days, so the day count never needs a fourth digit.
constexpr std::int32_t RENTAL_LIMIT = 86399999;  // below: a period in seconds, not a moment
constexpr std::int32_t SECONDS_A_DAY = 86400;
constexpr std::uint32_t SECOND_MATRIX_SLOT = 587;

constexpr std::int32_t BUY_TAB[CATEGORIES][2] = {{100, 99}, {318, 99}, {538, 99}, {758, 99}};
constexpr std::int32_t SELL_TAB[CATEGORIES][2] = {{546, 371}, {764, 371}, {546, 533}, {766, 533}};
constexpr std::int32_t SELL_POINTER_X[8] = {352, 339, 325, 313, 298, 286, 272, 268};
constexpr std::int32_t BUY_POINTER_X[8] = {640, 649, 661, 673, 686, 699, 711, 717};

// The remodel shop's catalogue slots that show a flat icon in place of a model, with the
// icon's frame.
struct RemodelIcon {
	std::uint32_t slot;
	std::uint32_t frame;
};
// DrawPreview searches this list before it asks for a model, and only for the buy list of the
// remodel shop; the same record in the sell list goes the model way.
constexpr RemodelIcon REMODEL_ICONS[] = {
	{658, 4}, {659, 5}, {660, 6}, {661, 0}, {662, 2}, {663, 3}, {664, 1}, {667, 8}};

std::uint32_t U(std::int32_t v) { return static_cast<std::uint32_t>(v); }

std::int32_t NumberBoxValue()
{
	// A box that is absent and a control of another class both come out of the cast as null, so
	// either case gives 0.
	const auto* box = dynamic_cast<const CNumBox*>(CConsole::Find(CNumBox::PRESETS));
	return box != nullptr ? box->value : 0;
}

void DrawCount(G3D& r, std::int32_t count, std::int32_t x, std::int32_t y)
{
	char text[16];
	// The width of two pads a single digit with a blank, which keeps the counts of all columns
	// aligned. Sixteen bytes hold any 32-bit number with its sign and the terminator.
	std::snprintf(text, sizeof text, "%2d", count);
	r.textColor = WHITE;
	r.DrawTextA(x, y, text, 1);
}

// The rune mark's frame of a rune code; -1 for a code without one.
std::int32_t RuneMarkFrame(std::int32_t code)
{
	// The two code ranges share the sheet from frame 0 on: codes 1 and 74 both give frame 0, 12
	// gives 11 and 86 gives 12.
	if (code >= 1 && code <= 12)
		return code - 1;
	if (code >= 74 && code <= 86)
		return code - 74;
	return -1;
}

void DrawRuneMark(std::int32_t code, std::int32_t x, std::int32_t y)
{
	const std::int32_t frame = RuneMarkFrame(code);
	if (frame >= 0)
		DrawUiSprite(UiSheet::RuneMark, U(frame), x, y, 0xAAFFFFFF);
}

}  // namespace

// Paints in a fixed order, since later sprites lie over earlier ones. The mode picks which
// category is current, and with it the tab, button, arrows and the record whose header and preview
// appear. The animation fields advance here too, so they stand still while the panel is not drawn.
void ShopPanel::Draw()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	const bool canWrite = TextRenderer() != nullptr;
	const bool sell = mode == SELL;
	const std::int32_t current = sell ? sellCategory : buyCategory;
	// The category indexes the tab tables below, so one outside 0..3 must not get past this point.
	if (current < 0 || current >= CATEGORIES)
		return;

	// 1. The previews turn on the shared angle.
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;

	// 2. The tab of the current category.
	const UiSheet tabSheet = current < 2 ? UiSheet::ShopList1 : UiSheet::ShopList2;
	const auto& tab = sell ? SELL_TAB[current] : BUY_TAB[current];
	// Each sheet holds the tabs of two categories: category 3 is frame 1 of ShopList2.
	DrawUiSprite(tabSheet, U(current % 2), tab[0], tab[1]);

	// 3. The buy columns.
	const std::int32_t boxValue = kind == ShopKind::Lab ? NumberBoxValue() : 0;
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		// The factors depend on the category, so they are asked for once per column. The remodel
		// shop passes 1 as the price rate and does not use the multiplier.
		const LabShopFactors factors = kind == ShopKind::Lab ? LabShopNumberFactors(c, boxValue) : LabShopFactors{1, 1};
		const std::int32_t x = 104 + COLUMN_PITCH * c;
		for (std::int32_t k = 0; k < VISIBLE_ROWS; ++k) {
			// The window starts at the selection less its row position. With selection 9 in row 3
			// the rows show records 6 to 11, and k = 3 is the selected one. Moving one of the two
			// fields without the other scrolls the list.
			const std::int32_t index = buySelection[c] - buyRow[c] + k;
			const ItemRecord* record = BuyRecord(c, index);
			// BuyRecord gives null past the end of the list, so a category with fewer than six
			// records leaves its lower rows blank.
			if (record == nullptr || record->id == 0)
				continue;
			const std::int32_t y = 96 + ROW_PITCH * k;
			// The cash text belongs to the selected row of each of the four columns, not just of
			// the current one; the highlight below is narrower and needs buy mode and the current
			// category as well.
			if (index == buySelection[c] && canWrite) {
				const std::int32_t cash = kind == ShopKind::Lab ? record->stats[STAT_RANGE] * factors.rangeMultiplier
				                                                : record->stats[STAT_17];
				if (cash != 0) {
					const std::string text = FormatTextSlot(CASH_TEXT_SLOT, {cash});
					r.textColor = HEADER_COLOUR;
					r.DrawTextA(x + 8, y - 4, text.c_str(), 0);
				}
			}
			ItemRowLayout layout;
			layout.x = x;
			layout.y = y;
			layout.selected = !sell && c == buyCategory && index == buySelection[c];
			layout.rate = factors.priceFactor;
			layout.highlightOffset = -9;
			layout.nameOffset = -3;
			layout.priceOffset = 0x81;
			layout.font = 1;
			DrawItemPriceRow(*record, layout);
		}
		if (canWrite)
			DrawCount(r, BuyCount(c), 252 + COLUMN_PITCH * c, 120);
	}

	// 4 and 5. The button, the arrows and the selected record's header and preview.
	if (!sell) {
		// In buy mode a press takes precedence over the hover, and with neither no button sprite
		// is drawn here. The sell button below works differently: its base frame is drawn first
		// and the hover and pressed frames go on top.
		if (buttonPressed != 0)
			DrawUiSprite(UiSheet::ShopBt1, 1, 456, 265);
		else if (hoverState == HOVER_BUTTON)
			DrawUiSprite(UiSheet::ShopBt1, 0, 456, 265);
		const std::int32_t ax = 246 + COLUMN_PITCH * current;
		// A pressed arrow uses the frame after the released one: 18 or 19 for up, 20 or 21 for
		// down.
		DrawUiSprite(UiSheet::RoomCreatePopup, 18 + U(upPressed != 0), ax, 142);
		DrawUiSprite(UiSheet::RoomCreatePopup, 20 + U(downPressed != 0), ax, 171);
	} else {
		DrawUiSprite(UiSheet::SellBt, 0, 456, 265);
		if (hoverState == HOVER_BUTTON)
			DrawUiSprite(UiSheet::SellBt, 1, 456, 265);
		if (buttonPressed != 0)
			DrawUiSprite(UiSheet::SellBt, 2, 456, 265);
		// The sell categories fill the grid row by row: category 3 is the right column of the
		// lower row, so its arrows are at x 917 and y 572 and 602.
		const std::int32_t ax = 697 + COLUMN_PITCH * (current % 2);
		const std::int32_t ay = 409 + SELL_LOWER_PITCH * (current / 2);
		DrawUiSprite(UiSheet::RoomCreatePopup, 18 + U(upPressed != 0), ax, ay);
		DrawUiSprite(UiSheet::RoomCreatePopup, 20 + U(downPressed != 0), ax, ay + 30);
	}
	if (const ItemRecord* selected = SelectedRecord(); selected != nullptr && selected->catalogNo != 0) {
		if (sell && IsOriginalOnly(*selected))
			DrawUiSprite(UiSheet::OriginalMark, 0, 142, 467, 0xA0FFFFFF);
		DrawItemHeader(*selected);
		DrawPreview(*selected);
		// The preview may draw a model, so the 2D setup is repeated before the sprites and texts
		// that follow.
		r.Begin2D();
	}

	// 7. The sell grid.
	const double saleFactor = ShopSaleFactor();
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		const std::int32_t x = 551 + COLUMN_PITCH * (c % 2);
		const std::int32_t top = 368 + SELL_LOWER_PITCH * (c / 2);
		for (std::int32_t k = 0; k < VISIBLE_ROWS; ++k) {
			// The same window rule as in the buy columns, with the sell list's own selection and
			// row.
			const std::int32_t index = sellSelection[c] - sellRow[c] + k;
			const ItemRecord* record = SellRecord(c, index);
			if (record == nullptr || record->id == 0)
				continue;
			DrawItemRow(*record, sell && c == sellCategory && index == sellSelection[c], x, top + ROW_PITCH * k,
				saleFactor);
		}
		if (canWrite)
			DrawCount(r, SellCount(c), 699 + 219 * (c % 2), 392 + SELL_LOWER_PITCH * (c / 2));
	}

	// 8. The mode label.
	if (sell)
		DrawUiSprite(UiSheet::ShopBt1, 9, 758, 304);
	else
		DrawUiSprite(UiSheet::ShopBt1, 10, 87, 264);

	// 9 and 10. The hovered controls and the blink.
	const std::uint32_t now = GetTickCount();
	if (hoverState == HOVER_BUTTON) {
		// This draw shows the blink state left by earlier draws; the flip comes at the end of the
		// function and is seen from the next draw on.
		if (blinkOn) {
			if (sell)
				DrawUiSprite(UiSheet::ShopBt1, 2, 377, 262);
			else
				DrawUiSprite(UiSheet::ShopBt1, 3, 574, 294);
		}
		DrawButtonPointer(now);
	} else if (hoverState == HOVER_EXIT) {
		DrawShopExitHighlight(now);
		DrawUiSprite(UiSheet::ShopBt2, 0, 393, 691);
	}
	// Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 10 it gives
	// 26. The flip runs without a hover too, so a new hover may begin in either state.
	if (now - blinkTick > BLINK_MS) {
		blinkOn = !blinkOn;
		blinkTick = now;
	}
}

// Needs a record with a catalogue number, which Draw checks. Without a text renderer the sprites
// still appear and only the texts are left out.
void ShopPanel::DrawItemHeader(const ItemRecord& record)
{
	G3D* r = TextRenderer();
	// 1. The in-use mark with the rune mark below it, or the rune mark alone.
	const bool showInUse = record.inUse != 0 && (kind == ShopKind::Remodel || mode == SELL);
	// The lab shop's buy list never shows the in-use mark. When the mark is shown, the rune mark
	// moves down 49 pixels to make room for it.
	if (showInUse) {
		DrawUiSprite(UiSheet::PartInUse, 0, 98, 414, 0x80FFFFFF);
		if (r != nullptr) {
			r->textColor = HEADER_COLOUR;
			const kr::RangeW text = GameTextTable.Text(IN_USE_TEXT_SLOT);
			r->DrawText(96, 459, text.from, text.to, 0);
		}
		DrawRuneMark(record.rune, 98, 463);
	} else {
		DrawRuneMark(record.rune, 98, 414);
	}

	// 2. The badge of the catalogue category.
	const std::uint32_t slot = TextSlotOfMessage(U(record.catalogNo));
	std::uint32_t frame = 0;
	std::uint32_t textSlot = 0;
	switch (ItemCategoryOfType(slot)) {
	case ' ': frame = 3; textSlot = 832; break;
	case '!': frame = 1; textSlot = 833; break;
	case '"': frame = 2; textSlot = 834; break;
	default: break;
	}
	// The text slot tells whether there is a badge. The frame cannot, because frame 0 of this
	// sheet is the in-use mark.
	if (textSlot != 0) {
		DrawUiSprite(UiSheet::PartInUse, frame, 210, 414, 0x80FFFFFF);
		if (r != nullptr) {
			r->textColor = HEADER_COLOUR;
			const kr::RangeW text = GameTextTable.Text(textSlot);
			r->DrawText(208, 459, text.from, text.to, 0);
		}
	}

	// 3. The remodel shop's rental period, or the expiry line.
	if (kind == ShopKind::Remodel && record.expiry >= 1 && record.expiry <= RENTAL_LIMIT) {
		if (r != nullptr) {
			// Whole days only: 172799 seconds show as 1, and anything under a day shows as 0.
			const std::string text = FormatTextSlot(RENTAL_DAYS_SLOT, {record.expiry / SECONDS_A_DAY});
			r->textColor = RED;
			r->DrawTextA(98, 399, text.c_str(), 0);
		}
	} else {
		DrawItemExpiry(record, 98, 399);
	}
}

void ShopPanel::DrawPreview(const ItemRecord& record)
{
	G3D* r = DrawingRenderer();
	if (r == nullptr)
		return;
	const std::uint32_t slot = TextSlotOfMessage(U(record.catalogNo));
	if (kind == ShopKind::Remodel && mode == BUY) {
		for (const RemodelIcon& icon : REMODEL_ICONS)
			if (icon.slot == slot) {
				DrawUiSprite(UiSheet::CashshopItem, icon.frame, 137, 475);
				return;
			}
	}
	G3DFrame* model = r->GetTemplateFrame(static_cast<std::int32_t>(slot));
	if (model == nullptr)
		return;
	// Slot 587 is shown upright without the turn (the tilt alone); the lab shop's buy list
	// always turns its models.
	const bool upright = slot == SECOND_MATRIX_SLOT && !(kind == ShopKind::Lab && mode == BUY);
	const std::int32_t category = mode == SELL ? sellCategory : buyCategory;
	DrawPartPreview(70, 450, 200, 200, category, model, upright ? 0.0f : PreviewSpinAngle);
}

void ShopPanel::DrawButtonPointer(std::uint32_t now)
{
	// After a long time without a hover the pointer moves one step, not all those it missed,
	// because the tick is set to the present moment.
	if (now - pointerTick > POINTER_MS) {
		pointerStep = (pointerStep + 1) % 8;
		pointerTick = now;
	}
	// The step is a public field and indexes the position tables, so it is bounded again here.
	// Selling uses frames 3 to 10, buying 11 to 18.
	const std::int32_t step = pointerStep >= 0 && pointerStep < 8 ? pointerStep : 0;
	if (mode == SELL)
		DrawUiSprite(UiSheet::ShopBt2, U(step) + 3, SELL_POINTER_X[step], 264);
	else
		DrawUiSprite(UiSheet::ShopBt2, U(step) + 11, BUY_POINTER_X[step], 304);
}

void ShopPanel::DrawShopExitHighlight(std::uint32_t now)
{
	if (now - exitTick > EXIT_MS) {
		exitStep = exitStep + 1 < EXIT_STEPS ? exitStep + 1 : 0;
		exitTick = now;
	}
	const std::int32_t step = exitStep >= 0 && exitStep < EXIT_STEPS ? exitStep : 0;
	// The light climbs 14 pixels a step, from 647 at step 0 to 507 at step 10; the last step
	// breaks the pattern and stops at 498.
	const auto y = [](std::int32_t k) { return k <= 10 ? 647 - 14 * k : 498; };
	DrawUiSprite(UiSheet::Light1, U(step), 459, y(step));
	// The neighbouring steps are drawn with a lower alpha around the current one. The first and
	// last steps have one neighbour each, as the trail does not wrap.
	if (step > 0)
		DrawUiSprite(UiSheet::Light1, U(step - 1), 459, y(step - 1), 0x7DFFFFFF);
	if (step + 1 < EXIT_STEPS)
		DrawUiSprite(UiSheet::Light1, U(step + 1), 459, y(step + 1), 0x7DFFFFFF);
}

namespace {

// The panel, then the detail of the record the cursor selects.
void DrawShopScreen(ShopPanel* panel)
{
	if (panel == nullptr)
		return;
	panel->Draw();
	const ItemRecord* record = panel->SelectedRecord();
	if (record == nullptr || record->id == 0)
		return;
	// The five listed types get the short summary, all others the full detail. Both are drawn
	// after the panel, so they lie over it.
	switch (record->type) {
	case 7:
	case 8:
	case 11:
	case 12:
	case 70: DrawItemSummary(262, 392, *record, 107, false); break;
	default: DrawItemDetail(record, 289, 395, 107, 337); break;
	}
}

}  // namespace

void DrawLabShopScreen()
{
	TraceShellStep("DrawLabShopScreen");
	DrawShopScreen(LabShopPanel);
}

void DrawRemodelShopScreen()
{
	TraceShellStep("DrawRemodelShopScreen");
	DrawShopScreen(RemodelShopPanel);
}
