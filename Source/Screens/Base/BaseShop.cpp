// The base shop screen: selection rules, input, the confirmed buy or sell and the shop
// results.
#include "Screens/Base/BaseShop.h"

#include <windows.h>

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/ShopRequests.h"
#include "Screens/ScreenInputs.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/WidgetList.h"

BaseShopPanel BaseShop;

namespace {

constexpr std::int32_t CONFIRM_CODE = 43;
constexpr std::int32_t BUY_DIALOG = 20083;
constexpr std::int32_t SELL_DIALOG = 20060;
constexpr std::int32_t DIALOG_X = 445, DIALOG_Y = 334, DIALOG_W = 64, DIALOG_H = 32;
// While this widget exists the lab's choice of voices is open over the screens.
constexpr std::int32_t VOICE_CHOICE = 20057;

constexpr std::uint32_t REFUSAL_SOUND = 29;
constexpr std::uint32_t BOUGHT_SOUND = 9;
constexpr std::uint32_t SOLD_SOUND = 10;
constexpr std::int32_t UNSELLABLE_CATALOGUE_NO = 8000;
constexpr std::uint32_t UNSELLABLE_NOTICE_SLOT = 89;
constexpr std::uint32_t UNSELLABLE_NOTICE_MS = 8000;
constexpr std::uint32_t MOUNTED_NOTICE_SLOT = 90;
constexpr std::uint32_t MOUNTED_NOTICE_MS = 3000;
constexpr char BUY = ' ';
constexpr char SELL = '!';

// The list columns: x and y ranges of their rows, the row tops.
constexpr std::int32_t SHOP_LEFT = 125, SHOP_RIGHT = 275;
constexpr std::int32_t OWN_LEFT = 724, OWN_RIGHT = 874;
constexpr std::int32_t LISTS_TOP = 239, LISTS_BOTTOM = 551;
constexpr std::int32_t ROWS_TOP = 238;
// The scroll arrows' columns and the top of the '*' list's pair.
constexpr std::int32_t SHOP_ARROW_LEFT = 267, SHOP_ARROW_RIGHT = 297;
constexpr std::int32_t OWN_ARROW_LEFT = 867, OWN_ARROW_RIGHT = 897;
constexpr std::int32_t ARROW_TOP = 275, ARROW_BOTTOM = 329, ARROW_SPLIT = 303;

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : (v > high ? high : v); }

std::int32_t ListIndexOf(std::int32_t list) { return list == 1 ? 1 : 0; }

void Refuse(std::uint32_t slot, std::uint32_t durationMs)
{
	PlaySoundById(REFUSAL_SOUND, nullptr);
	ShowNotice(durationMs, GameTextTable.CText(slot));
}

// After a sale: a selection past the list's last record moves up a row.
void KeepOnRecord(BaseShopPanel::Side& s, std::int32_t list, std::int32_t count)
{
	// count is the number left after the sale. With 8 records and row 7 selected at cursor 5, a
	// sale leaves 7: the selection becomes 6 and the cursor 4, so the window still starts at row
	// 2. An emptied list stays on row 0.
	if (s.selected[list] < count || s.selected[list] == 0)
		return;
	--s.selected[list];
	s.cursor[list] = Clamp(s.cursor[list] - 1, 0, BaseShopPanel::WINDOW_ROWS - 1);
}

}  // namespace

void CreateBaseShopPanel()
{
	TraceShellStep("CreateBaseShopPanel");
	BaseShop.Clear();
}

void ResetBaseShopSelection()
{
	TraceShellStep("ResetBaseShopSelection");
	BaseShop.ResetStates();
}

void BaseShopPanel::ResetStates()
{
	buttonPressed = false;
	upPressed = false;
	downPressed = false;
	hover = NO_AREA;
}

// Assigning a newly made panel also resets the blink and pointer fields, which ResetStates leaves
// alone.
void BaseShopPanel::Clear() { *this = BaseShopPanel{}; }

void BaseShopPanel::ClearShopRows()
{
	for (std::int32_t list = 0; list < 2; ++list) {
		sides[0].selected[list] = 0;
		sides[0].cursor[list] = 0;
	}
}

// The panel stores row numbers only; the records live in the global lists, so a change there shows
// in the next lookup.
BaseItemList& BaseShopPanel::ListOf(std::int32_t sideIndex, std::int32_t list)
{
	return sideIndex == 1 ? OwnBaseItems[ListIndexOf(list)] : ShopBaseItems[ListIndexOf(list)];
}

// Returns a pointer into the global list, not a copy, after checking the row against the current
// count, because the list may have shrunk since the row was chosen. An id of 0 marks an empty
// record.
const BaseItemRecord* BaseShopPanel::SelectedOf(std::int32_t sideIndex, std::int32_t list) const
{
	list = ListIndexOf(list);
	const BaseItemList& items = ListOf(sideIndex, list);
	const std::int32_t row = sides[sideIndex == 1 ? 1 : 0].selected[list];
	if (row < 0 || row >= BaseListCount(items, BaseListCode(list)))
		return nullptr;
	const BaseItemRecord& record = items.records[row];
	return record.id != 0 ? &record : nullptr;
}

bool BaseShopPanel::Select(std::int32_t sideIndex, std::int32_t list, std::int32_t row)
{
	sideIndex = sideIndex == 1 ? 1 : 0;
	list = ListIndexOf(list);
	const BaseItemList& items = ListOf(sideIndex, list);
	if (row < 0 || row >= BaseListCount(items, BaseListCode(list)) || items.records[row].id == 0)
		return false;
	Side& s = sides[sideIndex];
	// The cursor moves by the same step as the selection, so the window's first row, selected
	// minus cursor, stays put until the cursor hits an edge; then the list scrolls. From selected
	// 5, cursor 5, row 6 keeps the cursor at 5 and the window starts at 1. This must run before
	// selected is overwritten.
	s.cursor[list] = Clamp(s.cursor[list] + row - s.selected[list], 0, WINDOW_ROWS - 1);
	s.selected[list] = row;
	return true;
}

void BaseShopPanel::Move(std::int32_t delta)
{
	const Side& s = sides[SideIndex()];
	Select(SideIndex(), s.list, s.selected[ListIndexOf(s.list)] + delta);
}

int BaseShopPanel::OnKey(std::uint32_t key)
{
	switch (key) {
	case VK_TAB: side = side == SHOP_SIDE ? OWN_SIDE : SHOP_SIDE; return 1;
	case VK_LEFT: sides[SideIndex()].list = 0; return 1;
	case VK_RIGHT: sides[SideIndex()].list = 1; return 1;
	case VK_UP: Move(-1); return 1;
	case VK_DOWN: Move(1); return 1;
	default: return 0;
	}
}

std::int32_t BaseShopPanel::AreaAt(std::int32_t x, std::int32_t y)
{
	if (Within(x, 470, 544) && Within(y, 135, 169))
		return ACTION_BUTTON;
	if (Within(x, 393, 582) && Within(y, 691, 768))
		return LINK_AREA;
	return NO_AREA;
}

std::int32_t BaseShopPanel::ArrowAt(std::int32_t x, std::int32_t y) const
{
	const bool own = SideIndex() == 1;
	// The arrows follow the current list: for list 1 the pair covers y 437 to 491 and splits at
	// 465, so 464 is the upper arrow and 465 the lower.
	const std::int32_t offset = LIST_PITCH * ListIndexOf(sides[SideIndex()].list);
	if (!Within(x, own ? OWN_ARROW_LEFT : SHOP_ARROW_LEFT, own ? OWN_ARROW_RIGHT : SHOP_ARROW_RIGHT)
		|| !Within(y, ARROW_TOP + offset, ARROW_BOTTOM + offset))
		return 0;
	return y < ARROW_SPLIT + offset ? 1 : 2;
}

void BaseShopPanel::OnMouseMove(std::int32_t x, std::int32_t y) { hover = AreaAt(x, y); }

// Pressing changes only the look; the action happens in OnMouseUp.
void BaseShopPanel::OnMouseDown(std::int32_t x, std::int32_t y)
{
	if (AreaAt(x, y) == ACTION_BUTTON) {
		buttonPressed = true;
		return;
	}
	const std::int32_t arrow = ArrowAt(x, y);
	if (arrow == 1)
		upPressed = true;
	else if (arrow == 2)
		downPressed = true;
}

void BaseShopPanel::OnMouseUp(std::int32_t x, std::int32_t y)
{
	// Cleared before any return, so that no button stays drawn as pressed, whatever lies under the
	// release point.
	buttonPressed = false;
	upPressed = false;
	downPressed = false;

	// The action button asks first. A list without records has nothing to buy or sell, and
	// its request would name item 0: the button then does nothing.
	if (AreaAt(x, y) == ACTION_BUTTON) {
		const BaseItemRecord* record = Selected();
		if (record == nullptr)
			return;
		// The dialog only shows the name. Nothing is sent here: BaseShopBuyOrSell looks up the
		// selection again once the player confirms. The cast gives null when no dialog box was
		// made.
		auto* dialog = dynamic_cast<CDlgBox*>(CConsole::CreateAppended(side == SHOP_SIDE ? BUY_DIALOG : SELL_DIALOG,
			CONFIRM_CODE, DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H));
		if (dialog != nullptr) {
			dialog->text.Clear();
			dialog->text.Append(record->name.Range());
		}
		return;
	}
	// A list row: the window shows 6 rows, the rows below them take no click.
	const bool shopColumn = Within(x, SHOP_LEFT, SHOP_RIGHT);
	if ((shopColumn || Within(x, OWN_LEFT, OWN_RIGHT)) && Within(y, LISTS_TOP, LISTS_BOTTOM)) {
		side = shopColumn ? SHOP_SIDE : OWN_SIDE;
		// At y 450 the distance is 212: list 1, with 50 pixels left, hence row 2. Between y 370
		// and 399 the row comes out as 6 or 7: side and list still change, but no row is selected.
		const std::int32_t list = Clamp((y - ROWS_TOP) / LIST_PITCH, 0, 1);
		const std::int32_t row = (y - ROWS_TOP - LIST_PITCH * list) / ROW_PITCH;
		Side& s = sides[SideIndex()];
		s.list = list;
		if (row >= 0 && row < WINDOW_ROWS)
			Select(SideIndex(), list, s.selected[list] - s.cursor[list] + row);
		return;
	}
	if (const std::int32_t arrow = ArrowAt(x, y); arrow != 0)
		Move(arrow == 1 ? -1 : 1);
}

int BaseShopInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (CConsole::Find(VOICE_CHOICE) != nullptr)
		return 0;
	BaseShopPanel& panel = BaseShop;
	// The signed 16-bit cast keeps coordinates left of or above the window negative instead of
	// turning them into large positive numbers.
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	switch (message) {
	case WM_KEYDOWN: return panel.OnKey(static_cast<std::uint32_t>(wParam));
	case WM_MOUSEMOVE: panel.OnMouseMove(x, y); return 0;
	case WM_LBUTTONDOWN: panel.OnMouseDown(x, y); return 0;
	case WM_LBUTTONUP: panel.OnMouseUp(x, y); return 0;
	// The wheel distance is the signed high word of wParam: positive, away from the user, moves
	// one row up. lParam holds screen coordinates for this message, so x and y are not used.
	case WM_MOUSEWHEEL: panel.Move(static_cast<std::int16_t>(HIWORD(wParam)) > 0 ? -1 : 1); return 0;
	default: return 0;
	}
}

void BaseShopBuyOrSell()
{
	const BaseItemRecord* record = BaseShop.Selected();
	if (record == nullptr)
		return;
	const char list = static_cast<char>(BaseShop.ListCode());
	if (BaseShop.side == BaseShopPanel::OWN_SIDE) {
		// Checked before the mounted test, so a part that is both gets this notice.
		if (record->catalogNo == UNSELLABLE_CATALOGUE_NO) {
			Refuse(UNSELLABLE_NOTICE_SLOT, UNSELLABLE_NOTICE_MS);
			return;
		}
		if (record->mounted != 0) {
			Refuse(MOUNTED_NOTICE_SLOT, MOUNTED_NOTICE_MS);
			return;
		}
		// Nothing is removed here; OnBaseItemRemoved does that when the sale has succeeded.
		SendShopAction(SELL, list, record->id, 0);
		return;
	}
	SendShopAction(BUY, list, record->id, 0);
}

void OnBaseItemRemoved(std::int32_t action, std::int32_t list, std::int32_t id)
{
	if (action == BUY) {
		PlaySoundById(BOUGHT_SOUND, nullptr);
		return;
	}
	const int index = BaseListIndex(list);
	if (action != SELL || index < 0)
		return;
	// The record must go first: KeepOnRecord needs the count after the removal.
	RemoveBaseItem(list, id);
	KeepOnRecord(BaseShop.sides[1], index, BaseListCount(OwnBaseItems[index], list));
	PlaySoundById(SOLD_SOUND, nullptr);
}

void OnOwnBaseItemInserted(std::int32_t listIndex, std::int32_t position)
{
	if (listIndex < 0 || listIndex > 1)
		return;
	BaseShopPanel::Side& s = BaseShop.sides[1];
	const std::int32_t count = BaseListCount(OwnBaseItems[listIndex], BaseListCode(listIndex));
	// The first record of a list is selected by itself; a later one pushes the selected
	// record down when it lands on or above it.
	if (count <= 1 || position > s.selected[listIndex])
		return;
	// With row 2 selected, a record stored at 1 moves the same part to row 3, so selection and
	// cursor both step down. A cursor already at 5 stays, and the window scrolls by one instead.
	s.selected[listIndex] = Clamp(s.selected[listIndex] + 1, 0, count - 1);
	s.cursor[listIndex] = Clamp(s.cursor[listIndex] + 1, 0, BaseShopPanel::WINDOW_ROWS - 1);
}

// Worked out anew for each own list drawn, so a kind 3 player's prices change when bonus time
// starts or ends; IsBonusTime is asked only for that kind.
double BaseSaleFactor()
{
	const bool premium = UserProfile.premiumKind == 1 || (UserProfile.premiumKind == 3 && IsBonusTime())
		|| UserProfile.premiumFlag == 1;
	return premium ? 0.7 : 0.6;
}
