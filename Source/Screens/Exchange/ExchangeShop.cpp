// The exchange shop: the stall's entries and their view, the own columns, the input, the
// registration checks, the confirmation texts, the requests and the drawing.
#include "Screens/Exchange/ExchangeShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/KrExceptions.h"
#include "Net/AddDialog.h"
#include "Net/Requests.h"
#include "Net/RoomState.h"
#include "Net/SessionMessages.h"
#include "Net/ShopRequests.h"
#include "Render/Device/G3D.h"
#include "Screens/Exchange/ExchangeText.h"
#include "Screens/Items/ItemPanels.h"
#include "Screens/Items/ItemSearch.h"
#include "Screens/Items/ItemTables.h"
#include "Screens/Lab/RobotPreview.h"
#include "Screens/ScreenInputs.h"
#include "Screens/WindowOps.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Notice.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Text/UiColors.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/View/TransformState.h"

ExchangeCursorState ExchangeCursor;
// Null until CreateExchangeShop runs; the input functions below treat null as input they do not
// handle. The object belongs to the static pointer in that function, so nothing else may delete
// it.
ExchangeShop* TheExchangeShop = nullptr;

namespace {

// Dialogs: the confirmations (type code 43, 64 x 32) and the name entry of an invitation.
constexpr std::int32_t CONFIRM_CODE = 43;
// While a window with this id exists, AmountDialogOpen holds the arrow keys and the wheel off the
// own columns, because SendRegisterItem reads the selection only when it sends.
constexpr std::int32_t REGISTER_DIALOG = 20070;
constexpr std::int32_t OPEN_STALL_DIALOG = 20071;
constexpr std::int32_t WITHDRAW_DIALOG = 20072;
constexpr std::int32_t CLOSE_STALL_DIALOG = 20073;
constexpr std::int32_t BUY_DIALOG = 20074;
constexpr std::int32_t INVITE_DIALOG = 20115;
constexpr std::int32_t INVITE_DIALOG_CODE = 41;
constexpr std::int32_t INVITE_BOX = 46;
constexpr std::uint32_t INVITE_BOX_COLUMNS = 22;
constexpr std::int32_t AMOUNT_BOX = 40;
constexpr std::uint32_t AMOUNT_BOX_COLUMNS = 10;
constexpr std::int32_t POPUP_WIDTH = 182;
constexpr std::int32_t POPUP_HEIGHT = 142;

// Notices (TextTable slots) and their times.
constexpr std::uint32_t ALREADY_REGISTERED = 846;
constexpr std::uint32_t AMOUNT_OUT_OF_RANGE = 847;
constexpr std::uint32_t STALL_FULL = 848;
constexpr std::uint32_t AMOUNT_MISSING = 849;
constexpr std::uint32_t STALL_EMPTY = 850;
constexpr std::uint32_t NOT_ROOM_MASTER = 851;
constexpr std::uint32_t IN_USE = 854;
constexpr std::uint32_t HAS_RUNE = 855;
// Text slots that hold item names: CanRegisterSelected compares the item's name with these texts,
// so they must match the names in the item records to the letter.
constexpr std::uint32_t UNTRADABLE_NAMES[] = {857, 858, 859};
constexpr std::uint32_t UNTRADABLE = 860;
constexpr std::uint32_t TIME_LIMITED = 2384;
constexpr std::uint32_t NOTICE_MS = 1000;
constexpr std::uint32_t CHECK_NOTICE_MS = 1200;
constexpr std::uint32_t INVITE_NOTICE_MS = 1500;
constexpr std::uint32_t REFUSAL_SOUND = 29;
// An expiry above this is a moment: the item is time-limited.
constexpr std::int32_t EXPIRY_MOMENT = 1000;

// Layout of the design.
constexpr std::int32_t COLUMN_PITCH = 220;
// Height of a row in the own columns. The header row starts at y 96 and the first record at 118,
// both in the drawing and in the click test.
constexpr std::int32_t ROW_PITCH = 22;
// Height of a row in the entry list; OnMouseUp and Draw both count with it from the first visible
// entry.
constexpr std::int32_t ENTRY_PITCH = 24;
constexpr std::int32_t SCROLL_LEFT = 911;
constexpr std::int32_t SCROLL_RIGHT = 933;
constexpr std::int32_t ARROW_RIGHT = 927;
constexpr std::int32_t TRACK_TOP = 399;
constexpr std::int32_t TRACK_BOTTOM = 589;
// TRACK_BOTTOM - TRACK_TOP. PlaceThumb multiplies by it to go from entries to pixels and
// OnMouseMove divides by it to come back, so the three values must change together.
constexpr std::int32_t TRACK_SPAN = 190;

// Colours.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t GREEN = 0xFF20EE87;
constexpr std::uint32_t YELLOW = 0xFFE4F85A;
constexpr std::uint32_t TITLE_COLOUR = 0xFFDCCD18;
constexpr std::uint32_t HEADER_COLOUR = 0xFFC2D9FE;

// Text slots drawn on the screen.
constexpr std::uint32_t COLUMN_HEADER = 839;
constexpr std::uint32_t ENTRY_TITLES[] = {841, 842, 843};
constexpr std::int32_t ENTRY_TITLE_X[] = {593, 713, 830};
constexpr std::uint32_t IN_USE_LABEL = 86;
constexpr std::uint32_t CATEGORY_LABELS[] = {832, 833, 834};

// Sprite frames.
constexpr std::uint32_t FULL_STAR = 28;
constexpr std::uint32_t HALF_STAR = 133;
constexpr std::uint32_t BLINK_MS = 150;
constexpr std::uint32_t POINTER_MS = 75;
constexpr std::uint32_t EXIT_MS = 50;
// The x of the running pointer for steps 0 to 7; DrawButtons wraps the step at 8, the length of
// this table.
constexpr std::int32_t POINTER_X[8] = {352, 339, 325, 313, 298, 286, 272, 268};
constexpr std::int32_t EXIT_STEPS = 12;
constexpr float TURN_PER_SECOND = 0.8f;
constexpr std::int32_t NAME_UNITS = 128;
constexpr std::int32_t ROBOT_MODEL_SLOT = 587;

// Both ends count. Neighbouring rows therefore share a border pixel, and a search from the top
// gives it to the upper row.
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

std::int32_t OwnCount(std::int32_t category)
{
	if (category < 0 || category >= ExchangeShop::CATEGORIES)
		return 0;
	// The count is held to the table's size, so an index below it stays inside OwnItems.records.
	return std::clamp(OwnItems.counts[category], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
}

bool OverButton1(std::int32_t x, std::int32_t y) { return Within(x, 470, 544) && Within(y, 269, 303); }
bool OverButton2(std::int32_t x, std::int32_t y) { return Within(x, 470, 530) && Within(y, 321, 345); }
bool OverExit(std::int32_t x, std::int32_t y) { return Within(x, 392, 583) && Within(y, 690, 768); }
bool OverDetailToggle(std::int32_t x, std::int32_t y) { return Within(x, 313, 403) && Within(y, 584, 604); }
bool OverInvite(std::int32_t x, std::int32_t y) { return Within(x, 718, 829) && Within(y, 720, 760); }
// The arrows stand beside the given column only. The sides are exclusive: for column 0, x runs
// from 249 to 269.
bool OverOwnArrows(std::int32_t category, std::int32_t x, std::int32_t y)
{
	const std::int32_t left = 248 + COLUMN_PITCH * category;
	return x > left && x < left + 22 && Within(y, 134, 188);
}
bool OverScrollUp(std::int32_t x, std::int32_t y) { return Within(x, SCROLL_LEFT, ARROW_RIGHT) && Within(y, 383, 399); }
bool OverScrollDown(std::int32_t x, std::int32_t y) { return Within(x, SCROLL_LEFT, ARROW_RIGHT) && Within(y, 593, 609); }

bool IsOwnName(std::string_view name) { return name == OwnNickname.Plain(); }

bool AmountDialogOpen() { return CConsole::Find(REGISTER_DIALOG) != nullptr; }

void Notice(std::uint32_t slot, std::uint32_t ms) { ShowNotice(ms, GameTextTable.CText(slot)); }

void OpenConfirmation(std::int32_t id, std::int32_t y) { CConsole::CreateAppended(id, CONFIRM_CODE, 437, y, 64, 32); }

// Copies a text into the shared buffer; a text that does not fit throws.
const char* Store(char (&buffer)[ExchangeShop::TEXT_SIZE], const std::string& text)
{
	return StoreExchangeText(buffer, text);
}

// A text-table slot used as a CP949 format, filled into the buffer's size (cut at a whole
// character: the table's wording is data and may be long).
const char* StoreSlot(char (&buffer)[ExchangeShop::TEXT_SIZE], std::uint32_t slot, std::initializer_list<TextArg> args)
{
	return Store(buffer, FormatTemplateCP949(Cp949Of(GameTextTable.Text(slot)), args, ExchangeShop::TEXT_SIZE));
}

// "name (level%)".
const char* NameWithLevel(char (&buffer)[ExchangeShop::TEXT_SIZE], const ItemRecord* record)
{
	// Without a record there is no text, and the callers pass the null on.
	if (record == nullptr)
		return nullptr;
	return Store(buffer, Cp949Of(record->name.Range()) + " (" + std::to_string(record->level) + "%)");
}

// The amount in groups of three digits followed by " GOLD": 1,234,567 GOLD.
std::string GroupedGold(std::int32_t amount)
{
	std::string digits = std::to_string(amount);
	// Works from the right, so a comma already inserted does not shift the places still to come:
	// 1234567 becomes 1234,567 and then 1,234,567. Expects a positive amount.
	for (std::size_t at = digits.size(); at > 3; at -= 3)
		digits.insert(at - 3, ",");
	return digits + " GOLD";
}

// The amount typed into the box, held past the largest price.
std::int64_t AmountOfText(kr::RangeW text) { return ExchangeAmountOfText(text, ExchangeShop::MAX_AMOUNT); }

bool SameText(kr::RangeW a, kr::RangeW b)
{
	// The lengths are compared first, which keeps std::equal from reading past the end of b.
	return a.to - a.from == b.to - b.from && std::equal(a.from, a.to, b.from);
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------

ExchangeShop::ExchangeShop() { Reset(); }

void CreateExchangeShop()
{
	// One object for the run: it outlives every screen that draws or feeds it.
	static std::unique_ptr<ExchangeShop> shop;
	// A further call builds a new shop and destroys the former one. Code must therefore read
	// TheExchangeShop again afterwards instead of keeping the old pointer.
	shop = std::make_unique<ExchangeShop>();
	TheExchangeShop = shop.get();
	ExchangeCursor = ExchangeCursorState{};
}

// Brings the shop to its starting state, for the constructor as well. It does not touch owner or
// the animation ticks; the visitor's record also stays, hidden by otherUserPresent.
void ExchangeShop::Reset()
{
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		ownRow[c] = 0;
		ownSelection[c] = 0;
	}
	ownCategory = 0;
	button1Pressed = false;
	button2Pressed = false;
	offerAmount = 0;
	otherUserPresent = false;
	ClearStall();
	arrowHover = 0;
	scrollPress = 0;
	grabX = 0;
	grabY = 0;
	thumbTop = 0;
	thumbBottom = 0;
	thumbLength = 0;
	invitePressed = false;
	hover = 0;
	ownUpPressed = false;
	ownDownPressed = false;
	listMode = 0;
	// No own record counts as selected until a row is clicked or SelectOwnIndex is called,
	// although ownSelection holds 0.
	noOwnSelection = true;
	selectedPriceColour = WHITE;
	offerColour = WHITE;
	blinkOn = false;
	pointerStep = 0;
	exitStep = 0;
}

// --- the stall's entries ---------------------------------------------------------------------

void ExchangeShop::AddEntry(std::int32_t category, const ItemRecord& record, std::int32_t price)
{
	// An unknown category or a full stall drops the entry without a word; callers that want to
	// tell the player check stallCount first, as OnMouseUp does.
	if (category < 0 || category >= CATEGORIES || stallCount >= STALL_ENTRIES)
		return;
	// Entries lie without gaps from 0 to stallCount - 1, so the count is also the index of the
	// next free one.
	StallEntry& entry = stallEntries[stallCount];
	entry.used = true;
	entry.category = category;
	entry.price = price;
	// A copy: the entry keeps its values when the own list changes later.
	entry.record = record;
	++stallCount;
	stallEnd = stallCount;
	// From the ninth entry on the view jumps to the last rows.
	if (stallCount > STALL_ROWS)
		stallFirst = stallEnd - STALL_ROWS;
}

void ExchangeShop::AddOwnItemEntry(std::int32_t category, std::int32_t id, std::int32_t price)
{
	if (category < 0 || category >= CATEGORIES)
		return;
	// An id that is not among the own items adds nothing.
	if (const ItemRecord* record = FindOwnItem(ITEM_KIND_FIRST + category, id))
		AddEntry(category, *record, price);
}

// Takes one entry out, closes the gap and then mends the view and the selection. An entry that is
// not found changes nothing.
void ExchangeShop::RemoveEntry(std::int32_t category, std::int32_t id)
{
	std::int32_t found = -1;
	// Searches from the end, so of two equal entries the later one goes.
	for (std::int32_t i = stallCount; i-- > 0;) {
		const StallEntry& entry = stallEntries[i];
		if (entry.used && entry.category == category && entry.record.id == id) {
			found = i;
			break;
		}
	}
	if (found < 0)
		return;
	for (std::int32_t i = found; i + 1 < stallCount; ++i)
		stallEntries[i] = stallEntries[i + 1];
	// After the shift the last place still holds a copy of its neighbour or the removed entry
	// itself; it is blanked so that used is false beyond the new count.
	stallEntries[stallCount - 1] = StallEntry{};
	// The view keeps its place: showing the end, it loses the removed row.
	if (stallEnd == stallCount && stallCount > 0)
		--stallEnd;
	if (stallSelected == stallFirst && stallFirst > 0)
		--stallFirst;
	// The selection stood on the last row and that row is gone. With three entries shown and the
	// third selected, stallEnd has become 2 and the selection moves from 2 to 1.
	if (stallSelected == stallEnd && stallSelected > 0)
		--stallSelected;
	// Lowered only now, because the test of stallEnd above compares with the count before the
	// removal.
	--stallCount;
	// The owner of an open stall leaves the room once it is sold out.
	if (stallOpen && stallCount == 0 && owner)
		SendLeaveRequest();
}

// Empties the stall and also marks it closed, so the state after it is that of a stall not yet
// opened.
void ExchangeShop::ClearStall()
{
	for (StallEntry& entry : stallEntries)
		entry = StallEntry{};
	stallCount = 0;
	stallSelected = 0;
	stallFirst = 0;
	stallEnd = 0;
	stallOpen = false;
}

const ExchangeShop::StallEntry* ExchangeShop::SelectedEntry() const
{
	// In an empty stall stallSelected is 0 and so is stallCount, which makes this the test for "no
	// entries" too.
	if (stallSelected < 0 || stallSelected >= stallCount || !stallEntries[stallSelected].used)
		return nullptr;
	return &stallEntries[stallSelected];
}

// Works out the thumb from the visible range and returns false when all entries fit and no thumb
// is needed. With 16 entries and 4 to 11 in view, the top is 400 + 4 * 190 / 16 = 447 and the
// bottom 398 + 12 * 190 / 16 = 540.
bool ExchangeShop::PlaceThumb()
{
	if (stallCount < STALL_ROWS + 1)
		return false;
	// During a drag OnMouseMove owns the thumb's place; computing it here from the rounded row
	// would make it jump under the pointer.
	if (scrollPress != PRESS_THUMB) {
		// After a removal at the end the view can be shorter than a page. The top is then that of
		// a full last page, so the thumb keeps its size: 12 entries viewed from 5 on give 400 + 4
		// * 190 / 12 = 463.
		thumbTop = stallEnd - stallFirst < STALL_ROWS
			? 400 + (stallCount * TRACK_SPAN - STALL_ROWS * TRACK_SPAN) / stallCount
			: 400 + stallFirst * TRACK_SPAN / stallCount;
		thumbBottom = 398 + stallEnd * TRACK_SPAN / stallCount;
		thumbLength = thumbBottom - thumbTop;
	}
	return true;
}

// Tells whether the selected own item already stands in the stall. Category and id must both
// match.
bool ExchangeShop::IsRegistered() const
{
	const ItemRecord* own = SelectedOwnRecord();
	if (own == nullptr)
		return false;
	for (std::int32_t i = 0; i < stallCount; ++i)
		if (stallEntries[i].used && stallEntries[i].category == ownCategory && stallEntries[i].record.id == own->id)
			return true;
	return false;
}

// --- the own columns -------------------------------------------------------------------------

const ItemRecord* ExchangeShop::SelectedOwnRecord() const
{
	if (noOwnSelection || ownCategory < 0 || ownCategory >= CATEGORIES)
		return nullptr;
	const std::int32_t i = ownSelection[ownCategory];
	// The own list can shrink while the selection stays, so the index is tested against the
	// present count at each call.
	if (i < 0 || i >= OwnCount(ownCategory))
		return nullptr;
	const ItemRecord& record = OwnItems.records[ownCategory][i];
	// An id of 0 marks an empty place in the table.
	return record.id != 0 ? &record : nullptr;
}

// Moves the selection of the current column to an index, or returns false and changes nothing when
// the list has no such index.
bool ExchangeShop::SelectOwnEntry(std::int32_t index)
{
	const std::int32_t c = std::clamp(ownCategory, 0, CATEGORIES - 1);
	if (index < 0 || index >= OwnCount(c))
		return false;
	// ownRow is the screen row of the selected record, so the top row shows record ownSelection -
	// ownRow. From record 5 on row 2, a step to 6 gives row 3 and the top stays at 3; once the row
	// is held at an end of the range, the list scrolls instead. This must run before ownSelection
	// changes.
	ownRow[c] = std::clamp(ownRow[c] + index - ownSelection[c], 0, LAST_OWN_ROW);
	ownSelection[c] = index;
	return true;
}

// Takes either an item kind character or a plain category index; values from ITEM_KIND_FIRST on
// are read as kinds. The column becomes current even when the record is not found in it.
void ExchangeShop::SelectOwnRecord(std::int32_t kindOrCategory, const ItemRecord& record)
{
	const std::int32_t c = kindOrCategory >= ITEM_KIND_FIRST ? kindOrCategory - ITEM_KIND_FIRST : kindOrCategory;
	if (c < 0 || c >= CATEGORIES)
		return;
	listMode = 0;
	ownCategory = c;
	const std::int32_t count = OwnCount(c);
	for (std::int32_t i = 0; i < count; ++i) {
		if (record.id != 0 && OwnItems.records[c][i].id == record.id) {
			SelectOwnEntry(i);
			break;
		}
	}
}

void ExchangeShop::SelectOwnIndex(std::int32_t category, std::int32_t index)
{
	if (category < 0 || category >= CATEGORIES)
		return;
	ownCategory = category;
	SelectOwnEntry(index);
	// Ends the state without a selection, which SelectOwnRecord leaves as it is.
	noOwnSelection = false;
}

void ExchangeShop::OnOwnItemRemoved(std::int32_t categoryCharacter)
{
	const std::int32_t c = categoryCharacter - ITEM_KIND_FIRST;
	if (c < 0 || c >= CATEGORIES)
		return;
	const std::int32_t count = OwnCount(c);
	if (count > 0 && ExchangeCursor.rememberedRow[c] >= count) {
		const std::int32_t current = std::clamp(ownCategory, 0, CATEGORIES - 1);
		if (SelectOwnEntry(ownSelection[current] - 1))
			ExchangeCursor.rememberedRow[current] = ownSelection[current];
	}
	// Whatever moved into the removed item's place must not count as chosen: SelectedOwnRecord
	// gives null until the player selects again.
	noOwnSelection = true;
}

// Checks whether the selected own item may be offered and shows the notice for the first rule that
// fails. Without a selection it refuses silently. OnMouseUp relies on the notice being shown here
// and just returns.
bool ExchangeShop::CanRegisterSelected() const
{
	const ItemRecord* r = SelectedOwnRecord();
	if (r == nullptr)
		return false;
	// Smaller values are not moments in time and do not stop the registration.
	if (r->expiry > EXPIRY_MOMENT) {
		Notice(TIME_LIMITED, CHECK_NOTICE_MS);
		return false;
	}
	if (r->inUse != 0) {
		PlaySoundById(REFUSAL_SOUND, nullptr);
		Notice(IN_USE, CHECK_NOTICE_MS);
		return false;
	}
	// Rune values outside 1 to 12 pass this check.
	if (r->rune >= 1 && r->rune <= 12) {
		PlaySoundById(REFUSAL_SOUND, nullptr);
		Notice(HAS_RUNE, CHECK_NOTICE_MS);
		return false;
	}
	// These items are known by name alone, so the whole name must equal one of the table's texts.
	for (const std::uint32_t slot : UNTRADABLE_NAMES) {
		if (SameText(r->name.Range(), GameTextTable.Text(slot))) {
			PlaySoundById(REFUSAL_SOUND, nullptr);
			Notice(UNTRADABLE, CHECK_NOTICE_MS);
			return false;
		}
	}
	return true;
}

// --- moving the selections -------------------------------------------------------------------

void ExchangeShop::EntryUp()
{
	// Inside the view only the selection moves; on the first visible row the whole view moves up
	// with it.
	if (stallSelected > stallFirst) {
		--stallSelected;
	} else if (stallSelected == stallFirst && stallFirst > 0) {
		--stallFirst;
		--stallEnd;
		--stallSelected;
		// A view left short by a removal grows back to a full page here. With 12 entries and 5 to
		// 11 in view, a step up first gives 4 to 10 and then 4 to 11.
		if (stallEnd - stallFirst < STALL_ROWS && stallEnd < stallCount)
			++stallEnd;
	}
}

void ExchangeShop::EntryDown()
{
	// stallEnd is one past the last visible entry, so the last row is stallEnd - 1. On it the view
	// moves down with the selection until the list ends.
	if (stallSelected < stallEnd - 1) {
		++stallSelected;
	} else if (stallSelected == stallEnd - 1 && stallEnd < stallCount) {
		++stallFirst;
		++stallEnd;
		++stallSelected;
	}
}

void ExchangeShop::MoveOwnSelection(std::int32_t by)
{
	// Nothing moves without a selection, nor while the registration dialog is open and its item
	// must stay the same.
	if (noOwnSelection || AmountDialogOpen())
		return;
	const std::int32_t c = std::clamp(ownCategory, 0, CATEGORIES - 1);
	// SelectOwnEntry refuses a step past either end, and the remembered row then stays too.
	if (SelectOwnEntry(ownSelection[c] + by))
		ExchangeCursor.rememberedRow[c] = ownSelection[c];
}

void ExchangeShop::SelectionUp()
{
	// The expanded description belongs to the item shown so far, so a move folds it.
	ItemDescriptionView.expanded = false;
	if (listMode == 1)
		EntryUp();
	else
		MoveOwnSelection(-1);
}

void ExchangeShop::SelectionDown()
{
	ItemDescriptionView.expanded = false;
	if (listMode == 1)
		EntryDown();
	else
		MoveOwnSelection(1);
}

void ExchangeShop::CategoryStep(std::int32_t step)
{
	if (noOwnSelection || AmountDialogOpen())
		return;
	// Stops at the first and last column instead of going round.
	ownCategory = std::clamp(ownCategory + step, 0, CATEGORIES - 1);
	ExchangeCursor.ownCategory = ownCategory;
	ExchangeCursor.rememberedRow[ownCategory] = ownSelection[ownCategory];
}

// --- the mouse -------------------------------------------------------------------------------

void ExchangeShop::OnMouseMove(std::int32_t x, std::int32_t y)
{
	if (OverButton1(x, y))
		hover = HOVER_BUTTON_1;
	else if (OverButton2(x, y))
		hover = HOVER_BUTTON_2;
	else if (OverExit(x, y))
		hover = HOVER_EXIT;
	else if (OverDetailToggle(x, y))
		hover = HOVER_DETAIL;
	else if (OverInvite(x, y))
		hover = HOVER_INVITE;
	else
		hover = 0;

	// A dragged thumb follows the pointer within the track; the view follows the thumb.
	if (scrollPress == PRESS_THUMB && Within(x, SCROLL_LEFT, SCROLL_RIGHT) && Within(y, thumbTop, thumbBottom)
		&& stallCount > STALL_ROWS) {
		// grabY is how far below the thumb's top it was taken, so the thumb does not leap to the
		// pointer.
		thumbTop = y - grabY;
		thumbBottom = thumbTop + thumbLength;
		// The reverse of PlaceThumb: with 16 entries and the top at 447, 16 * 48 / 190 gives row
		// 4. The upper limit keeps a full page in view.
		stallFirst = std::clamp(stallCount * (thumbTop - TRACK_TOP) / TRACK_SPAN, 0, stallCount - STALL_ROWS);
		stallEnd = stallFirst + STALL_ROWS;
		// Pulled above the track: the thumb rests at its top and the view shows the first page.
		if (thumbTop < TRACK_TOP) {
			thumbTop = TRACK_TOP;
			stallFirst = 0;
			stallEnd = STALL_ROWS;
		}
		// The same at the lower end. The view is set to the last page outright, since the rounded
		// division need not reach it.
		if (thumbBottom >= TRACK_BOTTOM + 1) {
			thumbBottom = TRACK_BOTTOM;
			thumbTop = TRACK_BOTTOM - thumbLength;
			stallFirst = stallCount - STALL_ROWS;
			stallEnd = stallCount;
		}
	}
	if (Within(x, SCROLL_LEFT, ARROW_RIGHT)) {
		if (Within(y, 383, 399))
			arrowHover = 1;
		else if (Within(y, 593, 609))
			arrowHover = 2;
	}
}

// Notes what the button went down on; the actions wait for OnMouseUp. A result other than 0 marks
// a press on one of the two main buttons, which the caller reports as handled.
std::int32_t ExchangeShop::OnMouseDown(std::int32_t x, std::int32_t y)
{
	// The thumb's place is the one PlaceThumb left at the last drawing, so a press meets what the
	// player sees.
	if (Within(x, SCROLL_LEFT, SCROLL_RIGHT) && Within(y, thumbTop, thumbBottom) && stallCount > STALL_ROWS) {
		scrollPress = PRESS_THUMB;
		grabX = x - 275;
		grabY = y - thumbTop;
	} else if (OverScrollUp(x, y)) {
		arrowHover = 1;
		scrollPress = PRESS_UP;
	} else if (OverScrollDown(x, y)) {
		arrowHover = 2;
		scrollPress = PRESS_DOWN;
	}
	if (OverButton1(x, y)) {
		button1Pressed = true;
		return 1;
	}
	if (OverButton2(x, y)) {
		button2Pressed = true;
		return 2;
	}
	if (OverOwnArrows(std::clamp(ownCategory, 0, CATEGORIES - 1), x, y)) {
		// The arrows share one rectangle: up to y 171 is the upper, from 172 the lower. OnMouseUp
		// splits it at the same place.
		if (y > 171)
			ownDownPressed = true;
		else
			ownUpPressed = true;
		return 0;
	}
	if (OverInvite(x, y))
		invitePressed = true;
	return 0;
}

// Ends all presses and acts on what lies under the release. The caller reports 1 as handled, turns
// 3 and 4 into a step up or down and 5 into folding or unfolding the description; 0 and 2 count as
// not handled.
std::int32_t ExchangeShop::OnMouseUp(std::int32_t x, std::int32_t y)
{
	button1Pressed = false;
	button2Pressed = false;
	ownUpPressed = false;
	ownDownPressed = false;
	invitePressed = false;
	arrowHover = 0;
	scrollPress = 0;

	// The scroll arrows move the entry list as the keys do.
	if (OverScrollUp(x, y)) {
		// The flags were cleared above, but the pointer is still over the arrow, so its highlight
		// is put back.
		arrowHover = 1;
		ItemDescriptionView.expanded = false;
		EntryUp();
	} else if (OverScrollDown(x, y)) {
		arrowHover = 2;
		ItemDescriptionView.expanded = false;
		EntryDown();
	}

	// Button 1: withdraw, buy, or register.
	if (OverButton1(x, y)) {
		// With the entry list active the button acts on the selected entry. A visitor is asked to
		// confirm buying and the owner of an open stall to confirm withdrawing; while the stall is
		// still closed the withdrawal goes out at once.
		if (listMode == 1) {
			// Without entries there is nothing to withdraw or buy: no request names id 0.
			const StallEntry* entry = SelectedEntry();
			if (entry == nullptr || entry->record.id == 0)
				return 2;
			if (!owner)
				OpenConfirmation(BUY_DIALOG, 325);
			else if (stallOpen)
				OpenConfirmation(WITHDRAW_DIALOG, 325);
			else
				SendStarRequest();
			return 2;
		}
		// A visitor has nothing to register.
		if (!owner)
			return 0;
		if (!CanRegisterSelected())
			return 0;
		if (IsRegistered()) {
			Notice(ALREADY_REGISTERED, NOTICE_MS);
			return 0;
		}
		const CEditBox* box = FindEditBox(AMOUNT_BOX);
		// A missing box counts as 0. The number is read in 64 bits and held just past the limit,
		// so a long row of digits is refused below instead of wrapping to a small price.
		const std::int64_t amount = box != nullptr ? AmountOfText(box->GetText()) : 0;
		if (amount > MAX_AMOUNT || amount < 0) {
			Notice(AMOUNT_OUT_OF_RANGE, NOTICE_MS);
			return 0;
		}
		// Tested before the box is rebuilt, so the typed amount survives this refusal like the
		// ones above.
		if (stallCount >= STALL_ENTRIES) {
			Notice(STALL_FULL, NOTICE_MS);
			return 0;
		}
		// The typed amount is taken: the box starts empty again.
		CConsole::Destroy(AMOUNT_BOX);
		// A new box has no limit of its own yet, so the column limit is set again.
		if (CEditBox* fresh = CreateEditBoxById(AMOUNT_BOX, 260, 670, 146))
			fresh->line.limit = AMOUNT_BOX_COLUMNS;
		FocusWindowById(AMOUNT_BOX);
		// An empty or zero amount is reported only after the box has been renewed and focused,
		// ready for typing.
		if (amount == 0) {
			Notice(AMOUNT_MISSING, NOTICE_MS);
			return 0;
		}
		// Between 1 and MAX_AMOUNT here. FormatOfferGold shows it and SendRegisterItem sends it,
		// so it must stay unchanged while the dialog is open.
		offerAmount = static_cast<std::int32_t>(amount);
		OpenConfirmation(REGISTER_DIALOG, 325);
		return 2;
	}

	// Button 2: the owner opens or closes the stall.
	if (OverButton2(x, y)) {
		if (!owner)
			return 1;
		// An empty stall cannot be opened. One that is open may still be closed.
		if (!stallOpen && stallCount == 0) {
			Notice(STALL_EMPTY, NOTICE_MS);
			return 0;
		}
		// One button serves both ways; stallOpen picks the question.
		OpenConfirmation(stallOpen ? CLOSE_STALL_DIALOG : OPEN_STALL_DIALOG, 309);
		return 1;
	}

	// The entry list.
	if (Within(x, 593, 893) && Within(y, 401, 601)) {
		// A click anywhere in the list makes it the target of the keys, the wheel and button 1,
		// even when it hits no row.
		listMode = 1;
		for (std::int32_t i = stallFirst; i < stallEnd; ++i) {
			// Rows are counted from the first visible entry. With stallFirst 4, a click at y 440
			// lies in the second row, 431 to 455, and selects entry 5.
			const std::int32_t top = 407 + ENTRY_PITCH * (i - stallFirst);
			if (Within(y, top, top + ENTRY_PITCH)) {
				stallSelected = i;
				break;
			}
		}
		return 1;
	}

	// The own columns.
	if (Within(y, 96, 228)) {
		for (std::int32_t c = 0; c < CATEGORIES; ++c) {
			// The columns begin at x 104, 324 and 544.
			const std::int32_t left = 104 + COLUMN_PITCH * c;
			if (!Within(x, left, left + 150))
				continue;
			listMode = 0;
			ownCategory = c;
			ExchangeCursor.ownCategory = c;
			// Row 0 is the header line from y 96 to 117; a click on it drops the own selection.
			const std::int32_t row = (y - 96) / ROW_PITCH;
			if (row == 0) {
				noOwnSelection = true;
			} else {
				noOwnSelection = false;
				// ownSelection - ownRow is the record in the top row, the same sum that Draw uses.
				// With record 5 on row 2, a click at y 190 gives 3 + 72 / 22 = 6. A row below the
				// end of the list is refused and the old record stays selected.
				SelectOwnEntry(ownSelection[c] - ownRow[c] + (y - 118) / ROW_PITCH);
			}
			ExchangeCursor.rememberedRow[c] = ownSelection[c];
			return 1;
		}
	}

	// The own arrows.
	if (OverOwnArrows(std::clamp(ownCategory, 0, CATEGORIES - 1), x, y)) {
		// Set before returning, because the caller's SelectionUp or SelectionDown goes by listMode
		// and the arrows belong to the own columns.
		listMode = 0;
		return y < 172 ? 3 : 4;
	}

	// The visitor's name plate: the owner may act on the visitor as on a room user.
	if (Within(x, 630, 830) && Within(y, 314, 336)) {
		// Needs a visitor with a known id (-1 is none), and only the owner gets the popup.
		if (otherUserPresent && otherUser.id != -1 && owner && !IsOwnName(otherUser.name)) {
			// Cuts a name that is too long and always ends it with a zero.
			std::snprintf(UserPopupTarget.name, sizeof UserPopupTarget.name, "%s", otherUser.name);
			UserPopupTarget.userId = otherUser.id;
			UserPopupTarget.pending = 1;
			// Centres the 182 x 142 popup in the client area.
			OpenConfirmDialog((ClientSize.width - POPUP_WIDTH) / 2, (ClientSize.height - POPUP_HEIGHT) / 2);
		}
		return 0;
	}

	// The invite button: the room master names a player.
	if (OverInvite(x, y)) {
		// Being the room's master is asked here, not owning the stall.
		if (IsRoomMaster == 0) {
			Notice(NOT_ROOM_MASTER, INVITE_NOTICE_MS);
			return 0;
		}
		if (CIS* dialog = AddDialog(INVITE_DIALOG, INVITE_DIALOG_CODE, 350, 300, kr::RangeA())) {
			dialog->width = 300;
			dialog->height = 140;
		}
		// The box is a window beside the dialog, not a part of it, so its place is given in screen
		// coordinates and must follow the dialog's when that moves.
		if (CEditBox* box = AddEditBox(INVITE_BOX, 440, 364, 192, 32))
			box->line.limit = INVITE_BOX_COLUMNS;
		FocusWindowById(INVITE_BOX);
		return 0;
	}

	return OverDetailToggle(x, y) ? 5 : 0;
}

// --- the room's other user -------------------------------------------------------------------

void ExchangeShop::OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade,
	std::int32_t guildMark, std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue)
{
	// The own arrival is skipped, so otherUser always holds the other side. A later arrival
	// replaces the one before.
	if (IsOwnName(userName))
		return;
	// Master mark -1: the line is drawn bright.
	otherUser.Set(userId, userName, grade, guildMark, level, value5, -1, value2, lastValue);
	otherUserPresent = true;
}

void ExchangeShop::OnUserLeft(std::string_view userName)
{
	// Any name but the own one hides the visitor; the name is not compared with the one shown.
	if (!IsOwnName(userName))
		otherUserPresent = false;
}

// --- texts and requests ----------------------------------------------------------------------

const char* ExchangeShop::SelectedItemNameText()
{
	// The owner gets no text here. The text functions of the shop share one buffer, so a returned
	// pointer holds its words only until the next of them runs.
	if (owner)
		return nullptr;
	const StallEntry* entry = SelectedEntry();
	return NameWithLevel(text, entry != nullptr ? &entry->record : nullptr);
}

const char* ExchangeShop::OwnItemNameText() { return NameWithLevel(text, SelectedOwnRecord()); }

// Writes the selected entry's price into the shared buffer and sets selectedPriceColour to match.
// Null, with the colour unchanged, when there is no entry or no price.
const char* ExchangeShop::FormatSelectedPrice()
{
	const StallEntry* entry = SelectedEntry();
	const std::int32_t a = entry != nullptr ? entry->price : 0;
	if (a <= 0)
		return nullptr;
	selectedPriceColour = ColorForAmount(static_cast<std::uint32_t>(a));
	if (a <= 9999)
		return Store(text, std::to_string(a) + " GOLD");
	// Larger prices are written in the text table's units of ten thousand and of a hundred
	// million.
	if (a <= 99999999) {
		// 1234567 splits into 123 and 4567 and uses slot 865; 50000 leaves no rest and uses slot
		// 864 with 5 alone.
		const std::int32_t q = a / 10000;
		const std::int32_t r = a % 10000;
		return r == 0 ? StoreSlot(text, 864, {q}) : StoreSlot(text, 865, {q, r});
	}
	// 123456789 splits into 1, 2345 and 6789. Parts that are zero are left out by choosing another
	// slot: 100000005 has no middle part and uses slot 867 with 1 and 5.
	const std::int32_t e = a / 100000000;
	const std::int32_t m = (a % 100000000) / 10000;
	const std::int32_t r = a % 10000;
	if (m > 0 && r > 0)
		return StoreSlot(text, 866, {e, m, r});
	if (r > 0)
		return StoreSlot(text, 867, {e, r});
	if (m > 0)
		return StoreSlot(text, 868, {e, m});
	return StoreSlot(text, 869, {e});
}

// The amount about to be registered, written in digits: 9999 gives 9999 GOLD and 12345 gives
// 12,345 GOLD. Sets offerColour as well.
const char* ExchangeShop::FormatOfferGold()
{
	const std::int32_t a = offerAmount;
	if (a <= 0)
		return nullptr;
	offerColour = ColorForAmount(static_cast<std::uint32_t>(a));
	return Store(text, a <= 9999 ? std::to_string(a) + " GOLD" : GroupedGold(a));
}

void ExchangeShop::SendRegisterItem()
{
	// The item is looked up again at sending, not remembered from when the dialog opened; if it is
	// gone by then, nothing is sent.
	const ItemRecord* own = SelectedOwnRecord();
	if (own == nullptr || own->id == 0)
		return;
	SendExchangeRequest(')', ownCategory, own->id, offerAmount, 0, 0, 0, 0);
}

// Names the selected stall entry by its own category and id; the current own column plays no part.
// Without an entry nothing is sent.
void ExchangeShop::SendStarRequest()
{
	const StallEntry* entry = SelectedEntry();
	if (entry == nullptr || entry->record.id == 0)
		return;
	SendExchangeRequest('*', entry->category, entry->record.id, 0, 0, 0, 0, 0);
}

// Chooses its entry as SendStarRequest does and differs in the action character.
void ExchangeShop::SendPlusRequest()
{
	const StallEntry* entry = SelectedEntry();
	if (entry == nullptr || entry->record.id == 0)
		return;
	SendExchangeRequest('+', entry->category, entry->record.id, 0, 0, 0, 0, 0);
}

void ExchangeShop::SendCommaRequest() { SendExchangeRequest(',', 0, 0, 0, 0, 0, 0, 0); }

// --- the input entry -------------------------------------------------------------------------

int ExchangeShopKeyInput(std::uint32_t key)
{
	ExchangeShop* shop = TheExchangeShop;
	if (shop == nullptr)
		return 0;
	switch (key) {
	case VK_LEFT: shop->CategoryStep(-1); return 1;
	case VK_RIGHT: shop->CategoryStep(1); return 1;
	case VK_UP: shop->SelectionUp(); return 1;
	case VK_DOWN: shop->SelectionDown(); return 1;
	default: return 0;
	}
}

int ExchangeShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
	ExchangeShop* shop = TheExchangeShop;
	if (shop == nullptr)
		return 0;
	// The halves are signed: a pointer left of or above the window gives a small negative number
	// (0xFFFB is -5) rather than a large positive one that could fall into a rectangle.
	const auto x = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam & 0xFFFF));
	const auto y = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam >> 16));
	switch (message) {
	case WM_MOUSEMOVE:
		shop->OnMouseMove(x, y);
		// Read after OnMouseMove, which has just set hover for this position.
		ItemDescriptionView.toggleColour = shop->hover == ExchangeShop::HOVER_DETAIL ? YELLOW : GREEN;
		return 0;
	case WM_LBUTTONDOWN: return shop->OnMouseDown(x, y) != 0 ? 1 : 0;
	case WM_LBUTTONUP:
		switch (shop->OnMouseUp(x, y)) {
		case 1: return 1;
		case 3: shop->SelectionUp(); return 0;
		case 4: shop->SelectionDown(); return 0;
		case 5: ItemDescriptionView.expanded = !ItemDescriptionView.expanded; return 0;
		default: return 0;
		}
	case WM_MOUSEWHEEL: {
		// The wheel's turn is the signed upper half: 0xFF88 is -120, a turn towards the user. Its
		// size is ignored, so one message moves one step.
		const auto delta = static_cast<std::int16_t>(wParam >> 16);
		if (delta > 0)
			shop->SelectionUp();
		else if (delta < 0)
			shop->SelectionDown();
		return 0;
	}
	default: return 0;
	}
}

int ExchangeShopInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_KEYDOWN)
		return ExchangeShopKeyInput(static_cast<std::uint32_t>(wParam));
	// The range takes in moves and the left and right buttons. The wheel's number lies beyond it
	// and is tested by itself.
	if ((message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) || message == WM_MOUSEWHEEL)
		return ExchangeShopMouseInput(message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
	return 0;
}

// --- drawing ---------------------------------------------------------------------------------

void ExchangeShop::DrawEntryRow(const ItemRecord& record, std::int32_t y) const
{
	G3D* r = TextRenderer();
	if (r == nullptr)
		return;
	std::wstring name(record.name.Range().from, record.name.Range().to);
	if (!IsOriginalOnly(record) && ((record.rune >= 1 && record.rune <= 12) || (record.rune >= 74 && record.rune <= 86)))
		name += RuneTag(record.rune);
	// A name of more than 128 characters, rune tag included, is an error and is not cut.
	if (name.size() > static_cast<std::size_t>(NAME_UNITS))
		throw kr::NotEnoughSpaceException{};
	ItemNameColour(record);
	r->DrawText(593, y, name.data(), name.data() + name.size(), 1);
	const std::int32_t band = ItemLevelBand(record);
	if (band < 1)
		return;
	const auto width = static_cast<std::int32_t>(r->MeasureText(1, name.data(), name.data() + name.size()));
	// The stars follow the name but begin no further left than x 713, so they line up under one
	// another beside short names.
	std::int32_t x = 593 + std::max(width + 2, 120);
	// Two bands make a full star: band 5 draws two full stars and then a half one at the x the
	// loop has reached.
	for (std::int32_t i = 0; i < band / 2; ++i, x += 12)
		DrawUiSprite(UiSheet::Number, FULL_STAR, x, y - 12, YELLOW);
	if (band % 2 != 0)
		DrawUiSprite(UiSheet::Number, HALF_STAR, x, y - 12, WHITE);
}

void ExchangeShop::DrawScrollBar()
{
	const bool dragged = scrollPress == PRESS_THUMB;
	// A pressed arrow takes precedence over a hovered one, and that over the plain frame.
	DrawUiSprite(UiSheet::Seekbar, scrollPress == PRESS_UP ? 13 : (arrowHover == 1 ? 11 : 25), SCROLL_LEFT, 383);
	DrawUiSprite(UiSheet::Seekbar, scrollPress == PRESS_DOWN ? 14 : (arrowHover == 2 ? 12 : 26), SCROLL_LEFT, 591);
	// Also refreshes thumbTop and thumbBottom, which the mouse functions test against.
	if (!PlaceThumb())
		return;
	if (G3D* r = DrawingRenderer())
		r->DrawRectI(SCROLL_LEFT + 2, thumbTop, SCROLL_RIGHT - 6, thumbBottom, dragged ? 0xFFB0C4E8 : 0x96B0C4E8,
			true, true, 0);
}

void ExchangeShop::DrawItemHeader(const ItemRecord& record) const
{
	G3D* r = TextRenderer();
	const std::int32_t t = record.rune;
	// Two ranges of rune values share one sheet from frame 0 on: 5 gives frame 4 and 76 gives
	// frame 2. Other values give -1 and draw no mark.
	const std::int32_t runeFrame = t >= 1 && t <= 12 ? t - 1 : (t >= 74 && t <= 86 ? t - 74 : -1);
	// The in-use mark with its label, the rune mark below it; without it the rune mark alone.
	if (record.inUse != 0) {
		DrawUiSprite(UiSheet::PartInUse, 0, 98, 414, 0x80FFFFFF);
		if (r != nullptr) {
			r->textColor = HEADER_COLOUR;
			const kr::RangeW label = GameTextTable.Text(IN_USE_LABEL);
			r->DrawText(96, 459, label.from, label.to, 0);
		}
		if (runeFrame >= 0)
			DrawUiSprite(UiSheet::RuneMark, static_cast<std::uint32_t>(runeFrame), 98, 463, 0xAAFFFFFF);
	} else if (runeFrame >= 0) {
		DrawUiSprite(UiSheet::RuneMark, static_cast<std::uint32_t>(runeFrame), 98, 414, 0xAAFFFFFF);
	}
	// The category badge by the catalogue's category of the type.
	const std::int32_t category = ItemCategoryOfType(TextSlotOfMessage(static_cast<std::uint32_t>(record.catalogNo)));
	// Sprite frames in the order of the categories; the same index picks the label.
	constexpr std::uint32_t BADGE_FRAMES[] = {3, 1, 2};
	if (category >= ITEM_KIND_FIRST && category < ITEM_KIND_FIRST + 3) {
		const std::size_t k = static_cast<std::size_t>(category - ITEM_KIND_FIRST);
		DrawUiSprite(UiSheet::PartInUse, BADGE_FRAMES[k], 210, 414, 0x80FFFFFF);
		if (r != nullptr) {
			r->textColor = HEADER_COLOUR;
			const kr::RangeW label = GameTextTable.Text(CATEGORY_LABELS[k]);
			r->DrawText(208, 459, label.from, label.to, 0);
		}
	}
	DrawItemExpiry(record, 98, 399);
}

void ExchangeShop::DrawButtons(std::uint32_t now)
{
	const bool over1 = hover == HOVER_BUTTON_1;
	const bool over2 = hover == HOVER_BUTTON_2;
	const bool pointer = over1 && (owner || listMode == 0);
	if (owner) {
		if (listMode == 1) {
			// Frames 9, 10 and 11 are the button at rest, hovered and pressed.
			DrawUiSprite(UiSheet::ExShopBt, over1 ? (button1Pressed ? 11 : 10) : 9, 470, 265);
		} else if (over1) {
			if (blinkOn)
				DrawUiSprite(UiSheet::ExShopBt, 2, 378, 263);
			DrawUiSprite(UiSheet::ExShopBt, button1Pressed ? 6 : 5, 470, 265);
		}
		// Hovered, the button shows 15 or 16 while the stall is closed and 17 or 18 while it is
		// open, the higher one when pressed. At rest only an open stall has a frame of its own.
		if (over2)
			DrawUiSprite(UiSheet::ExShopBt, (stallOpen ? 17 : 15) + (button2Pressed ? 1 : 0), 470, 317);
		else if (stallOpen)
			DrawUiSprite(UiSheet::ExShopBt, 19, 470, 317);
	} else {
		// For a visitor the button answers the pointer only while the entry list is active, since
		// it does nothing for the own columns.
		DrawUiSprite(UiSheet::ExShopBt, listMode == 1 && over1 ? (button1Pressed ? 14 : 13) : 12, 470, 265);
	}
	// The pointer runs towards the hovered button.
	if (pointer && owner) {
		// Advances by one step at a drawing when more than 75 ms have passed, so a slow frame does
		// not skip steps.
		if (now - pointerTick > POINTER_MS) {
			pointerStep = (pointerStep + 1) % 8;
			pointerTick = now;
		}
		DrawUiSprite(UiSheet::ShopBt2, static_cast<std::uint32_t>(pointerStep) + 3, POINTER_X[pointerStep], 264);
	}
}

void ExchangeShop::Draw()
{
	TraceShellStep("ExchangeShop::Draw");
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr)
		return;
	G3D& r = *renderer;
	r.Begin2D();
	G3D* writer = TextRenderer();
	const std::uint32_t now = GetTickCount();

	// 1. The turning previews.
	PreviewSpinAngle += TURN_PER_SECOND * FrameSeconds;

	// 2. Column highlights and headers.
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		const std::int32_t x0 = 142 + COLUMN_PITCH * c;
		// With the own columns active and nothing selected, the header line of all columns is
		// highlighted.
		if (noOwnSelection && listMode == 0)
			DrawUiSprite(UiSheet::ListSel, 0, x0 - 46, 95);
		if (writer != nullptr) {
			writer->textColor = WHITE;
			const kr::RangeW header = GameTextTable.Text(COLUMN_HEADER);
			writer->DrawText(x0, 111, header.from, header.to, 0);
		}
	}

	// 3. The own rows and counts.
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		const std::int32_t count = OwnCount(c);
		for (std::int32_t k = 0; k < OWN_ROWS; ++k) {
			// The record for screen row k, by the same sum as the click in OnMouseUp; the two must
			// agree or a click would select another row than the one seen. Indices outside the
			// list leave the row empty.
			const std::int32_t i = ownSelection[c] - ownRow[c] + k;
			if (i < 0 || i >= count || OwnItems.records[c][i].id == 0)
				continue;
			ItemRowLayout layout;
			layout.x = 104 + COLUMN_PITCH * c;
			layout.y = 118 + ROW_PITCH * k;
			layout.selected = c == ownCategory && i == ownSelection[c] && !noOwnSelection;
			layout.priceOffset = 0x81;
			DrawItemPriceRow(OwnItems.records[c][i], layout);
		}
		if (writer != nullptr) {
			char digits[16];
			std::snprintf(digits, sizeof digits, "%2d", count);
			writer->textColor = WHITE;
			writer->DrawTextA(252 + COLUMN_PITCH * c, 120, digits, 1);
		}
	}

	// 4. The own arrows of the current column.
	const std::int32_t current = std::clamp(ownCategory, 0, CATEGORIES - 1);
	// Drawn only at the current column, the one whose arrows the mouse functions test.
	DrawUiSprite(UiSheet::RoomCreatePopup, ownUpPressed ? 19 : 18, 246 + COLUMN_PITCH * current, 142);
	DrawUiSprite(UiSheet::RoomCreatePopup, ownDownPressed ? 21 : 20, 246 + COLUMN_PITCH * current, 171);

	// 5. The invite button.
	if (hover == HOVER_INVITE)
		DrawUiSprite(UiSheet::LobbyAddBt, invitePressed ? 1 : 0, 718, 719);

	// 6. The two buttons.
	DrawButtons(now);

	// 7. The shown record: the selected entry or the selected own record.
	const ItemRecord* shown = nullptr;
	std::int32_t shownCategory = current;
	// With an empty stall the view falls back to the selected own record, even while the entry
	// list is active.
	if (listMode == 1 && stallCount > 0) {
		if (const StallEntry* entry = SelectedEntry()) {
			shown = &entry->record;
			shownCategory = entry->category;
		}
	} else {
		shown = SelectedOwnRecord();
	}
	if (shown != nullptr && shown->catalogNo != 0) {
		// The last three digits of the catalogue number decide on the mark: 12457 gives 457 and
		// gets it, 12500 does not.
		const std::int32_t family = shown->catalogNo % 1000;
		if (family >= 400 && family <= 499)
			DrawUiSprite(UiSheet::OriginalMark, 0, 142, 472, 0xA0FFFFFF);
		DrawItemHeader(*shown);
		// The listed types get the short summary, all others the full detail.
		switch (shown->type) {
		case 7:
		case 8:
		case 11:
		case 12:
		case 70: DrawItemSummary(262, 392, *shown, 107, false); break;
		default: DrawItemDetail(shown, 287, 395, 107, 337); break;
		}
		// A part whose model is a whole robot is framed as a robot.
		const std::int32_t modelId = PartModelId(shown->catalogNo);
		// A part without a loaded model simply has no preview.
		if (G3DFrame* model = r.GetTemplateFrame(modelId)) {
			if (modelId == ROBOT_MODEL_SLOT)
				RenderPreview(model, 77, 450, 200, 200, PreviewFraming::Robot, PreviewSpinAngle);
			else
				DrawPartPreview(77, 450, 200, 200, shownCategory, model, PreviewSpinAngle);
		}
	}

	// 8. The entry list's column titles.
	if (writer != nullptr) {
		writer->textColor = TITLE_COLOUR;
		for (std::size_t i = 0; i < 3; ++i) {
			const kr::RangeW title = GameTextTable.Text(ENTRY_TITLES[i]);
			writer->DrawText(ENTRY_TITLE_X[i], 400, title.from, title.to, 1);
		}
	}

	// 9. The visible entries with their prices.
	for (std::int32_t i = std::max(stallFirst, 0); i < std::min(stallEnd, stallCount); ++i) {
		const std::int32_t y = 425 + ENTRY_PITCH * (i - stallFirst);
		// The highlight lies at y 24 * 17 = 408 for the first visible row and 24 lower for each
		// further one.
		if (i == stallSelected && listMode == 1)
			DrawUiSprite(UiSheet::ListSel, 0, 586, ENTRY_PITCH * (i - stallFirst + 17), WHITE, 2.2f, 1.0f);
		const StallEntry& entry = stallEntries[i];
		DrawEntryRow(entry.record, y);
		if (writer != nullptr) {
			const std::string price = InsertThousandsSeparators(std::to_string(entry.price));
			// A negative price is coloured as 0; converted directly it would become a huge
			// unsigned amount.
			writer->textColor = ColorForAmount(static_cast<std::uint32_t>(std::max(entry.price, 0)));
			// Sets the price flush right at x 893, counting 7 pixels a character: 1,234,567 has
			// nine and starts at 830.
			writer->DrawTextA(893 - 7 * static_cast<std::int32_t>(price.size()), y, price.c_str(), 1);
		}
	}

	// 10. The scroll bar, the visitor, the exit highlight and the blink.
	DrawScrollBar();
	if (otherUserPresent)
		otherUser.Draw(630, 314);
	if (hover == HOVER_EXIT && UiSpriteSet.Sheet(UiSheet::FconExit) != nullptr) {
		// The exit animation moves on only while the pointer is over the exit, and picks up at the
		// step where it stopped.
		if (now - exitTick > EXIT_MS) {
			exitStep = (exitStep + 1) % EXIT_STEPS;
			exitTick = now;
		}
		// Each step lies 14 pixels higher, from 647 at step 0 to 507 at step 10; step 11 is placed
		// at 498.
		const auto at = [](std::int32_t k) { return k <= 10 ? 647 - 14 * k : 498; };
		// The steps before and after the current one are drawn half transparent around it; at the
		// ends of the run the missing neighbour is left out.
		for (std::int32_t k = exitStep - 1; k <= exitStep + 1; ++k)
			if (k >= 0 && k < EXIT_STEPS)
				DrawUiSprite(UiSheet::FconExit, static_cast<std::uint32_t>(k), 483, at(k), k == exitStep ? WHITE : 0x7DFFFFFF);
	}
	// Changes after the buttons have been drawn, so DrawButtons shows the new state from the next
	// frame on.
	if (now - blinkTick > BLINK_MS) {
		blinkOn = !blinkOn;
		blinkTick = now;
	}
}
