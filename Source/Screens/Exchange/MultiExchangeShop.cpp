// The two-sided trade: the sides as the server reports them, the own choice, the offer
// checks and requests, the received items and the screen's input.
#include "Screens/Exchange/MultiExchangeShop.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "Core/Data/TextTable.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Status/PlayerStatus.h"
#include "Net/RoomState.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Net/ShopRequests.h"
#include "Screens/Exchange/ExchangeText.h"
#include "Screens/WindowOps.h"
#include "Ui/Dialogs/ConfirmLines.h"
#include "Ui/Dialogs/DialogText.h"
#include "Ui/Notice.h"
#include "Ui/Text/UiColors.h"
#include "Ui/Widgets/EditBox.h"
#include "Ui/Widgets/WidgetList.h"

// Carries a second pointer to the shop beside TheMultiExchangeShop; CreateMultiExchangeShop sets
// both, so the selection functions and the message handlers reach the same object.
MultiExchangeCursorState MultiExchangeCursor;
MultiExchangeShop* TheMultiExchangeShop = nullptr;

namespace {

constexpr std::int32_t AMOUNT_BOX = 40;
constexpr std::int32_t AMOUNT_BOX_X = 260;
constexpr std::int32_t AMOUNT_BOX_Y = 670;
constexpr std::int32_t AMOUNT_BOX_WIDTH = 146;
constexpr std::uint32_t AMOUNT_BOX_COLUMNS = 10;
constexpr std::int32_t TRADE_DIALOG = 20069;
constexpr std::int32_t ACTION_CONFIRM_CODE = 43;
constexpr std::int32_t NAME_ENTRY_DIALOG = 20115;
constexpr std::int32_t NAME_ENTRY_CODE = 41;
constexpr std::int32_t INVITE_NAME_BOX = 46;
constexpr std::uint32_t INVITE_NAME_COLUMNS = 22;
constexpr std::uint32_t REFUSAL_SOUND = 29;
// ColumnAt and ArrowAt both use this pitch, so a change moves the columns' and the arrows' hit
// areas together.
constexpr std::int32_t COLUMN_PITCH = 220;
constexpr std::int32_t ROW_PITCH = 22;
constexpr std::int32_t EXPIRY_LIMITED = 1000;  // an expiry above this marks a time-limited item
constexpr std::int32_t USER_POPUP_WIDTH = 182;
constexpr std::int32_t USER_POPUP_HEIGHT = 142;

// The notices of the offer checks and refusals.
constexpr std::uint32_t TOO_SOON_TEXT = 845;
constexpr std::uint32_t BAD_AMOUNT_TEXT = 847;
constexpr std::uint32_t INVITE_REFUSED_TEXT = 851;
constexpr std::uint32_t NEEDS_BOTH_OFFERS_TEXT = 852;
constexpr std::uint32_t OFFER_LOCKED_TEXT = 861;
constexpr std::uint32_t DUPLICATE_TEXT = 887;
constexpr std::uint32_t IN_USE_TEXT = 892;
constexpr std::uint32_t RUNE_TEXT = 893;
constexpr std::uint32_t NOT_TRADED_TEXT = 898;
constexpr std::uint32_t TIME_LIMITED_TEXT = 2384;
constexpr std::uint32_t NOT_TRADED_NAMES[] = {857, 858, 859};

// Both ends count as inside, so two areas that meet at a value both contain it.
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

bool IsOwnId(std::int32_t userId) { return static_cast<std::uint32_t>(userId) == LocalPlayerId; }

bool IsCategory(std::int32_t c) { return c >= 0 && c < MultiExchangeShop::CATEGORIES; }

std::int32_t OwnCount(std::int32_t c)
{
	// An unknown category counts as empty, which makes OwnAt return null for it without a check of
	// its own.
	if (!IsCategory(c))
		return 0;
	// The clamp keeps any index below the result inside the record table, whatever count the
	// inventory holds.
	return std::clamp(OwnItems.counts[c], 0, static_cast<std::int32_t>(ITEM_TABLE_RECORDS));
}

// The own record at a category and index, or null outside the category's live records.
const ItemRecord* OwnAt(std::int32_t c, std::int32_t index)
{
	if (index < 0 || index >= OwnCount(c))
		return nullptr;
	// Points into the live inventory, not at a copy: once the inventory changes, the same category
	// and index may show another item.
	return &OwnItems.records[c][index];
}

// The id the chosen own record has now (0 when it left the inventory).
std::int32_t OwnIdAt(std::int32_t c, std::int32_t index)
{
	const ItemRecord* record = OwnAt(c, index);
	return record != nullptr ? record->id : 0;
}

void Notice(std::uint32_t ms, std::uint32_t slot) { ShowNotice(ms, GameTextTable.CText(slot)); }

void Refuse(std::uint32_t ms, std::uint32_t slot)
{
	// The refusal sound is what sets this apart from Notice, which shows its text silently.
	PlaySoundById(REFUSAL_SOUND, nullptr);
	Notice(ms, slot);
}

// A text into a 128-byte buffer; one that does not fit throws, as the fixed buffers do.
const char* Store(char (&buffer)[MultiExchangeShop::TEXT_BYTES], const std::string& text)
{
	return StoreExchangeText(buffer, text);
}

// The amount typed into the amount box (held past the limit), 0 without the box.
std::int64_t TypedAmount()
{
	const CEditBox* box = FindEditBox(AMOUNT_BOX);
	// SetGoldOffer removes the box while the own offer stands, so a missing box is a normal state
	// and reads as no GOLD.
	if (box == nullptr)
		return 0;
	return ExchangeAmountOfText(box->GetText(), MultiExchangeShop::MAX_AMOUNT);
}

std::string SlotTemplate(std::uint32_t slot) { return Cp949Of(GameTextTable.Text(slot)); }

// The GOLD text of an amount above 0: "%d GOLD" below 10000, else the text table's units.
std::string SideGoldText(std::int32_t a)
{
	constexpr std::size_t LIMIT = 100;
	if (a <= 9999)
		return std::to_string(a) + " GOLD";
	if (a <= 99999999) {
		// 12345 splits into q = 1 and r = 2345 and takes the two-value template; 20000 has r = 0
		// and takes the one-value template.
		const std::int32_t q = a / 10000;
		const std::int32_t r = a % 10000;
		if (r == 0)
			return FormatTemplateCP949(SlotTemplate(864), {q}, LIMIT);
		return FormatTemplateCP949(SlotTemplate(865), {q, r}, LIMIT);
	}
	const std::int32_t e = a / 100000000;
	// The amount splits into hundred millions, ten thousands and the rest, and parts that are zero
	// choose a template without them. 123450000 gives e = 1, m = 2345, r = 0 and uses slot 868;
	// 200000005 gives e = 2, m = 0, r = 5 and uses slot 867.
	const std::int32_t m = (a % 100000000) / 10000;
	const std::int32_t r = a % 10000;
	if (m > 0 && r > 0)
		return FormatTemplateCP949(SlotTemplate(866), {e, m, r}, LIMIT);
	if (r > 0)
		return FormatTemplateCP949(SlotTemplate(867), {e, r}, LIMIT);
	if (m > 0)
		return FormatTemplateCP949(SlotTemplate(868), {e, m}, LIMIT);
	return FormatTemplateCP949(SlotTemplate(869), {e}, LIMIT);
}

}  // namespace

// --- life ----------------------------------------------------------------------------------

MultiExchangeShop::MultiExchangeShop()
{
	Reset();
}

void CreateMultiExchangeShop()
{
	// Kept for the run; a new login starts from a fresh object.
	static std::unique_ptr<MultiExchangeShop> shop;
	// Replacing the pointer deletes the former object, so both global pointers must be renewed
	// below. If the allocation fails they become null, which the input functions check for.
	shop.reset(new (std::nothrow) MultiExchangeShop);
	TheMultiExchangeShop = shop.get();
	// The cursor is cleared before its shop pointer is set; the other way round the assignment
	// would wipe the pointer.
	MultiExchangeCursor = MultiExchangeCursorState{};
	MultiExchangeCursor.shop = shop.get();
}

// Returns the screen to an empty trade with no partner. The received entries themselves stay in
// place: with receivedCount at 0, AddReceivedRecord wipes them before it stores the next one.
void MultiExchangeShop::Reset()
{
	TraceShellStep("MultiExchangeShop::Reset");
	for (std::int32_t c = 0; c < CATEGORIES; ++c) {
		rowPosition[c] = 0;
		selection[c] = 0;
	}
	ownCategory = 0;
	currentSlot = 0;
	button1Pressed = false;
	button2Pressed = false;
	arrowUpPressed = false;
	arrowDownPressed = false;
	invitePressed = false;
	hover = 0;
	partnerPresent = false;
	receivedCount = 0;
	receivedShown = false;
	for (TradeSide* side : {&own, &partner}) {
		for (TradeSlot& slot : side->slots)
			slot = TradeSlot{};
		side->offerSet = false;
		side->ready = false;
	}
	// Until a row is clicked or OnOwnItemStored selects a record, the arrow keys and the wheel
	// leave the selection alone.
	noOwnSelection = true;
}

void MultiExchangeShop::RefreshOwnName()
{
	TraceShellStep("MultiExchangeShop::RefreshOwnName");
	// Just the name, grade and guild mark are filled in; the user id and the remaining values are
	// passed as 0.
	ownUser.Set(0, OwnNickname.Plain(), UserProfile.grade, UserProfile.guildMark, 0, 0, 0, 0, 0);
}

// --- what the server reports ----------------------------------------------------------------

void MultiExchangeShop::OnItemRecord(const ItemRecord& record, std::int32_t category, std::int32_t userId,
	std::int32_t slot)
{
	if (slot < 0 || slot >= ITEM_SLOTS || !IsCategory(category))
		return;
	// The user id alone decides the side: the own id fills the own side, any other id the
	// partner's. Index and id of the slot are not touched, so an own slot keeps the inventory
	// position that TakeSelectionIntoCurrentSlot gave it.
	TradeSlot& target = Side(IsOwnId(userId) ? OWN_SIDE : PARTNER_SIDE).slots[slot];
	target.record.Assign(record);
	target.category = category;
	target.used = true;
}

std::int32_t MultiExchangeShop::SetGoldOffer(std::int32_t amount, std::int32_t userId)
{
	if (IsOwnId(userId)) {
		// With the box gone the amount cannot be edited while the offer stands; OnTradeReset
		// brings it back. Setting offerSet also makes IsOfferLocked refuse changes of the own
		// choice.
		CConsole::Destroy(AMOUNT_BOX);
		own.amount = amount;
		own.offerSet = true;
	} else {
		partner.amount = amount;
		partner.offerSet = true;
	}
	return 1;
}

// Takes back one side's offer: its slots, its offer mark and its ready mark are cleared, while the
// other side keeps its own. The trade dialog closes for either side, because it needs both offers
// to stand.
void MultiExchangeShop::OnTradeReset(std::int32_t userId)
{
	CConsole::Destroy(TRADE_DIALOG);
	TradeSide& side = Side(IsOwnId(userId) ? OWN_SIDE : PARTNER_SIDE);
	for (TradeSlot& slot : side.slots)
		slot = TradeSlot{};
	side.offerSet = false;
	side.ready = false;
	// The amount box belongs to the own side, and the search first avoids making a second one when
	// it is still open.
	if (&side == &own && CConsole::Find(AMOUNT_BOX) == nullptr) {
		if (CEditBox* box = CreateEditBoxById(AMOUNT_BOX, AMOUNT_BOX_X, AMOUNT_BOX_Y, AMOUNT_BOX_WIDTH))
			box->line.limit = AMOUNT_BOX_COLUMNS;
	}
	// The pause that TryOffer enforces starts again here, also when it was the partner's side that
	// was reset.
	resetTick = kr::world().tickCount();
}

void MultiExchangeShop::SetReady(std::int32_t userId)
{
	// The own mark keeps button 2 from opening the trade dialog again; it is cleared by a reset of
	// that side or of the whole screen.
	Side(IsOwnId(userId) ? OWN_SIDE : PARTNER_SIDE).ready = true;
}

std::int32_t MultiExchangeShop::AddReceivedRecord(std::int32_t kindOrCategory, const ItemRecord& record)
{
	// Accepts both forms of the value: ITEM_KIND_FIRST + 2 and plain 2 both mean category 2.
	const std::int32_t category = kindOrCategory >= ITEM_KIND_FIRST ? kindOrCategory - ITEM_KIND_FIRST : kindOrCategory;
	if (!IsCategory(category))
		return record.id;
	// A count of 0 marks the start of a new batch, so entries left from the last trade are wiped
	// before the first record goes in.
	if (receivedCount <= 0) {
		receivedCount = 0;
		for (ReceivedEntry& entry : received)
			entry = ReceivedEntry{};
	}
	// A record beyond the last slot is dropped, yet its id is still returned like that of a stored
	// one.
	if (receivedCount < ITEM_SLOTS) {
		ReceivedEntry& entry = received[receivedCount];
		entry.record.Assign(record);
		entry.category = category;
		entry.id = record.id;
		entry.used = true;
		++receivedCount;
		receivedShown = true;
	}
	return record.id;
}

// Selects the record that landed at index p of category c and makes that category current. An
// index outside the live records changes nothing.
void MultiExchangeShop::OnOwnItemStored(std::int32_t c, std::int32_t p)
{
	if (!IsCategory(c))
		return;
	const std::int32_t count = OwnCount(c);
	if (p >= 0 && p < count) {
		// The row moves by the same distance as the selection: row 1 with selection 5 and p = 7
		// gives 1 + 7 - 5 = 3, then the clamp keeps it within the visible rows.
		rowPosition[c] = std::clamp(rowPosition[c] + p - selection[c], 0, LAST_ROW);
		selection[c] = p;
		ownCategory = c;
		noOwnSelection = false;
	}
	if (p > 0 && p < count)
		MultiExchangeCursor.rememberedRow[c] = p;
}

void MultiExchangeShop::OnOwnItemRemoved(std::int32_t categoryChar)
{
	const std::int32_t c = categoryChar - ITEM_KIND_FIRST;
	// Acts once the remembered row lies past the end. With 5 records left a remembered row of 4 is
	// still valid and nothing moves; a remembered row of 5 steps the selection back by one.
	if (!IsCategory(c) || OwnCount(c) == 0 || MultiExchangeCursor.rememberedRow[c] < OwnCount(c))
		return;
	ClearReceivedIfShown();
	MoveSelection(-1);
}

void MultiExchangeShop::OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade,
	std::int32_t guildMark, std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue)
{
	// The own arrival is recognised by nickname and skipped, so the partner's plate does not show
	// the player. A later arrival of someone else replaces the shown partner.
	if (userName == OwnNickname.Plain())
		return;
	partnerUser.Set(userId, userName, grade, guildMark, level, value5, -1, value2, lastValue);
	partnerPresent = true;
}

void MultiExchangeShop::OnUserLeft(std::string_view userName)
{
	// The partner's record stays filled after the departure; partnerPresent is what tells whether
	// it counts.
	if (userName != OwnNickname.Plain())
		partnerPresent = false;
}

// --- the trade dialog's texts ---------------------------------------------------------------

const char* MultiExchangeShop::ItemNameText(std::int32_t side, std::int32_t slot)
{
	if (slot < 0 || slot >= ITEM_SLOTS)
		return nullptr;
	TradeSlot& s = Side(side).slots[slot];
	if (!s.used)
		return nullptr;
	// The text lives in the slot's own buffer, so names of several slots can be shown together.
	// Clearing the slot or asking for its text again overwrites it, and a text that does not fit
	// throws.
	return Store(s.nameText, Cp949Of(s.record.name.Range()) + " (" + std::to_string(s.record.level) + "%)");
}

const char* MultiExchangeShop::FormatSideGold(std::int32_t sideIndex)
{
	TradeSide& side = Side(sideIndex);
	if (side.amount <= 0)
		return nullptr;
	// The colour is stored beside the text as a side effect; for an amount of 0 or less the
	// function returns null and leaves the former colour and text alone.
	side.goldColour = ColorForAmount(static_cast<std::uint32_t>(side.amount));
	return Store(side.goldText, SideGoldText(side.amount));
}

// --- the own choice -------------------------------------------------------------------------

void MultiExchangeShop::ClearOwnSlots()
{
	// Empties the choice only: the own amount, offerSet and ready keep their values.
	for (TradeSlot& slot : own.slots)
		slot = TradeSlot{};
}

// The first input after a finished trade puts the received items away and empties the own slots
// for a new choice. The handlers call this before their lock checks, so even a key that is then
// refused dismisses the received items.
void MultiExchangeShop::ClearReceivedIfShown()
{
	if (!receivedShown)
		return;
	ClearOwnSlots();
	receivedShown = false;
	receivedCount = 0;
}

// Puts the selected own record into the current slot as category, index and id, with no copy of
// the record. ownCategory must be in range already, because it indexes the selection directly.
void MultiExchangeShop::TakeSelectionIntoCurrentSlot()
{
	if (currentSlot < 0 || currentSlot >= ITEM_SLOTS)
		currentSlot = 0;
	TradeSlot& slot = own.slots[currentSlot];
	const std::int32_t c = ownCategory;
	const std::int32_t id = OwnIdAt(c, selection[c]);
	// An empty column has nothing to put up: the slot stays as it is.
	if (id == 0)
		return;
	slot.category = c;
	slot.index = selection[c];
	slot.id = id;
	slot.used = true;
}

// A refused index changes nothing, so stepping past either end stops there and does not wrap
// round.
bool MultiExchangeShop::SelectOwnEntry(std::int32_t index)
{
	const std::int32_t c = std::clamp(ownCategory, 0, CATEGORIES - 1);
	if (index < 0 || index >= OwnCount(c))
		return false;
	// Selection minus row is the first record in view. Selection 6 on row 2 means the view starts
	// at 4; index 7 moves to row 3 and the view stays. At LAST_ROW the clamp holds the row, so the
	// view scrolls instead.
	rowPosition[c] = std::clamp(rowPosition[c] + index - selection[c], 0, LAST_ROW);
	selection[c] = index;
	return true;
}

void MultiExchangeShop::MoveSelection(std::int32_t by)
{
	const std::int32_t c = std::clamp(ownCategory, 0, CATEGORIES - 1);
	// The result is ignored on purpose of the steps below: at the end of a list the selection
	// stays, but it is still remembered and put into the current slot again.
	SelectOwnEntry(selection[c] + by);
	MultiExchangeCursor.rememberedRow[std::clamp(MultiExchangeCursor.category, 0, CATEGORIES - 1)] = selection[c];
	TakeSelectionIntoCurrentSlot();
}

// Not a silent query: when the own offer stands it plays the refusal sound and shows a notice.
// Call it in answer to input, not while drawing.
bool MultiExchangeShop::IsOfferLocked() const
{
	if (!own.offerSet)
		return false;
	Refuse(1200, OFFER_LOCKED_TEXT);
	return true;
}

void MultiExchangeShop::SelectionUp()
{
	ClearReceivedIfShown();
	// The lock is tested first, so a player with a standing offer gets the notice even when no own
	// record is selected.
	if (IsOfferLocked() || noOwnSelection)
		return;
	MoveSelection(-1);
}

void MultiExchangeShop::SelectionDown()
{
	ClearReceivedIfShown();
	if (IsOfferLocked() || noOwnSelection)
		return;
	MoveSelection(1);
}

void MultiExchangeShop::CategoryLeft()
{
	ClearReceivedIfShown();
	if (IsOfferLocked() || noOwnSelection)
		return;
	// The clamp stops at the first category. Each category has its own selection, so stepping away
	// and back returns to the same record, and the step also replaces the item in the current
	// slot.
	ownCategory = std::clamp(ownCategory - 1, 0, CATEGORIES - 1);
	MultiExchangeCursor.category = ownCategory;
	MultiExchangeCursor.rememberedRow[ownCategory] = selection[ownCategory];
	TakeSelectionIntoCurrentSlot();
}

void MultiExchangeShop::CategoryRight()
{
	ClearReceivedIfShown();
	if (IsOfferLocked() || noOwnSelection)
		return;
	// Mirrors CategoryLeft: from category 3 a further step stays at 3, and the current slot is
	// filled from there again.
	ownCategory = std::clamp(ownCategory + 1, 0, CATEGORIES - 1);
	MultiExchangeCursor.category = ownCategory;
	MultiExchangeCursor.rememberedRow[ownCategory] = selection[ownCategory];
	TakeSelectionIntoCurrentSlot();
}

// Tests the chosen items by their live inventory records, not by the copies held in the slots. The
// first item that fails ends the check, so the player sees one notice at a time.
bool MultiExchangeShop::CanOffer() const
{
	for (const TradeSlot& slot : own.slots) {
		if (!slot.used)
			continue;
		// A slot whose item has left the inventory is passed over here; TryOffer sends id 0 for
		// it.
		const ItemRecord* r = OwnAt(slot.category, slot.index);
		if (r == nullptr)
			continue;
		if (r->expiry > EXPIRY_LIMITED) {
			Notice(1200, TIME_LIMITED_TEXT);
			return false;
		}
		if (r->inUse != 0) {
			Refuse(1200, IN_USE_TEXT);
			return false;
		}
		if (r->rune >= 1 && r->rune <= 12) {
			Refuse(1200, RUNE_TEXT);
			return false;
		}
		const kr::RangeW name = r->name.Range();
		for (std::uint32_t textSlot : NOT_TRADED_NAMES) {
			const kr::RangeW barred = GameTextTable.Text(textSlot);
			// The sizes are compared first because std::equal gets no end for the second text and
			// would read past a shorter one.
			if (name.Size() == barred.Size() && std::equal(name.from, name.to, barred.from)) {
				Refuse(1200, NOT_TRADED_TEXT);
				return false;
			}
		}
	}
	return true;
}

// Compares each pair of slots by the id their category and index hold now. Two slots on the same
// record match, and so do two different indexes in one category that hold the same id.
bool MultiExchangeShop::HasDuplicateSlot() const
{
	for (std::int32_t i = 0; i < ITEM_SLOTS; ++i) {
		for (std::int32_t j = i + 1; j < ITEM_SLOTS; ++j) {
			const TradeSlot& a = own.slots[i];
			const TradeSlot& b = own.slots[j];
			if (a.used && b.used && a.category == b.category
				&& OwnIdAt(a.category, a.index) == OwnIdAt(b.category, b.index))
				return true;
		}
	}
	return false;
}

// Checks the pause, the items, duplicates and the amount in that order and stops at the first
// failure. Returns 2 when the request was sent and 0 when nothing went out.
std::int32_t MultiExchangeShop::TryOffer()
{
	const std::uint32_t now = kr::world().tickCount();
	// Subtracting before comparing keeps the pause right when the tick counter wraps: a reset at
	// 0xFFFFFFF0 and a click at 0x10 are 32 ms apart.
	if (static_cast<std::int32_t>(now - resetTick) < static_cast<std::int32_t>(OFFER_PAUSE_MS)) {
		Notice(1000, TOO_SOON_TEXT);
		return 0;
	}
	if (!CanOffer())
		return 0;
	if (HasDuplicateSlot()) {
		Notice(1000, DUPLICATE_TEXT);
		return 0;
	}
	const std::int64_t amount = TypedAmount();
	// A number that is too long arrives held at MAX_AMOUNT + 1 and is refused here, which also
	// means the later cast to 32 bits loses nothing.
	if (amount > MAX_AMOUNT || amount < 0) {
		Notice(1000, BAD_AMOUNT_TEXT);
		return 0;
	}
	// The ids as the inventory has them now; a slot whose item left sends none.
	std::int32_t ids[ITEM_SLOTS] = {};
	bool offersSomething = amount > 0;
	for (std::int32_t k = 0; k < ITEM_SLOTS; ++k) {
		TradeSlot& slot = own.slots[k];
		// The id taken at selection time may be out of date, so it is read again from the
		// inventory just before sending.
		slot.id = slot.used ? OwnIdAt(slot.category, slot.index) : 0;
		ids[k] = slot.id;
		offersSomething = offersSomething || ids[k] != 0;
	}
	// An offer of no item and no GOLD would name only item id 0: nothing is sent.
	if (!offersSomething)
		return 0;
	// Sending does not mark the offer as standing; own.offerSet is set in SetGoldOffer when the
	// own amount is reported back.
	SendExchangeRequest('(', own.slots[0].category, ids[0], own.slots[1].category, ids[1], own.slots[2].category, ids[2],
		static_cast<std::int32_t>(amount));
	return 2;
}

// Asks for the own offer to be taken back. The own side stays locked until OnTradeReset clears it,
// and nothing is sent when the frame cannot be closed.
void SendTradeWithdraw()
{
	HandBuiltFrame frame('$', '?');
	frame.Byte('%');
	if (frame.Close())
		SendGameFirst(frame.Data(), frame.Size());
}

// --- the mouse ------------------------------------------------------------------------------

namespace {

// The own column under a point (0 to 3), or -1.
std::int32_t ColumnAt(std::int32_t x, std::int32_t y)
{
	// The height covers the header line and the rows below it. Column 1 spans x 324 to 474; a
	// point in the gap between two columns, such as x 300, gives -1.
	if (!Within(y, 86, 218))
		return -1;
	for (std::int32_t c = 0; c < MultiExchangeShop::CATEGORIES; ++c)
		if (Within(x, 104 + COLUMN_PITCH * c, 254 + COLUMN_PITCH * c))
			return c;
	return -1;
}

// 1 the upper, 2 the lower arrow of the own category's column, else 0.
std::int32_t ArrowAt(std::int32_t category, std::int32_t x, std::int32_t y)
{
	// For category 1 the arrows span x 469 to 489, with y 134 to 171 as up and 172 to 188 as down.
	// Their left edge overlaps the column by a few pixels, and there OnMouseUp picks the row
	// because it tests the columns first.
	const std::int32_t left = 248 + COLUMN_PITCH * category;
	if (x > left && x < left + 22 && Within(y, 134, 188))
		return y > 171 ? 2 : 1;
	return 0;
}

}  // namespace

// The areas do not overlap, so the order of the tests does not matter. Results 1, 2 and 9 are
// acted on by the button handlers, while 3 serves the hover state alone.
std::int32_t MultiExchangeShop::HoverAt(std::int32_t x, std::int32_t y) const
{
	if (Within(x, 470, 544) && Within(y, 239, 273))
		return 1;
	if (Within(x, 477, 537) && Within(y, 287, 311))
		return 2;
	if (Within(x, 392, 583) && Within(y, 690, 768))
		return 3;
	if (Within(x, 718, 829) && Within(y, 720, 760))
		return 9;
	return 0;
}

void MultiExchangeShop::OnMouseMove(std::int32_t x, std::int32_t y) { hover = HoverAt(x, y); }

// Records what is held down; the actions themselves wait for the release. Only the two buttons
// give a nonzero result, so a press on an arrow or the invitation is not reported as taken.
std::int32_t MultiExchangeShop::OnMouseDown(std::int32_t x, std::int32_t y)
{
	const std::int32_t at = HoverAt(x, y);
	if (at == 1) {
		button1Pressed = true;
		return 1;
	}
	if (at == 2) {
		button2Pressed = true;
		return 2;
	}
	const std::int32_t arrow = ArrowAt(std::clamp(ownCategory, 0, CATEGORIES - 1), x, y);
	if (arrow == 2)
		arrowDownPressed = true;
	else if (arrow == 1)
		arrowUpPressed = true;
	else if (at == 9)
		invitePressed = true;
	return 0;
}

// Acts on the point of release, whatever was pressed before. The areas are tested in order and the
// first hit ends the call. Results 3 and 4 carry out no step here: the caller turns them into
// selection up and down.
std::int32_t MultiExchangeShop::OnMouseUp(std::int32_t x, std::int32_t y)
{
	// All press marks drop first, so a button does not stay pressed when the mouse is released
	// elsewhere.
	button1Pressed = false;
	button2Pressed = false;
	arrowUpPressed = false;
	arrowDownPressed = false;
	invitePressed = false;
	const std::int32_t at = HoverAt(x, y);

	// Button 1: the offer, or taking it back.
	if (at == 1) {
		ClearReceivedIfShown();
		// The same button serves both ways: with a standing offer it asks for the withdrawal,
		// otherwise it tries to make one.
		if (own.offerSet) {
			SendTradeWithdraw();
			return 2;
		}
		return TryOffer();
	}
	// Button 2: the trade dialog once both offers stand.
	if (at == 2) {
		ClearReceivedIfShown();
		if (!BothOffersSet()) {
			Refuse(1200, NEEDS_BOTH_OFFERS_TEXT);
		} else if (!own.ready) {
			CConsole::CreateAppended(TRADE_DIALOG, ACTION_CONFIRM_CODE, 437, 309, 64, 32);
		}
		return 1;
	}
	// The own columns.
	if (const std::int32_t c = ColumnAt(x, y); c >= 0) {
		ClearReceivedIfShown();
		if (IsOfferLocked())
			return 0;
		ownCategory = c;
		MultiExchangeCursor.category = c;
		// y 86 to 107 is row 0, the header line. Choosing it means offering nothing from this
		// column: the current slot is emptied and the selection keys stop working.
		const std::int32_t row = (y - 86) / ROW_PITCH;
		if (row == 0) {
			noOwnSelection = true;
			own.slots[std::clamp(currentSlot, 0, ITEM_SLOTS - 1)] = TradeSlot{};
		} else {
			noOwnSelection = false;
			// First record in view plus the clicked row: selection 6 on row 2 and a click at y 180
			// give 6 - 2 + 72 / 22 = 7. A click below the last record is refused by SelectOwnEntry
			// and the old selection is taken.
			SelectOwnEntry(selection[c] - rowPosition[c] + (y - 108) / ROW_PITCH);
			TakeSelectionIntoCurrentSlot();
		}
		MultiExchangeCursor.rememberedRow[c] = selection[c];
		receivedShown = false;
		return 1;
	}
	// The own arrows.
	if (const std::int32_t arrow = ArrowAt(std::clamp(ownCategory, 0, CATEGORIES - 1), x, y); arrow != 0)
		return y < 172 ? 3 : 4;
	// The partner's name plate: the room master may open the user popup on the partner.
	if (Within(x, 663, 867) && Within(y, 231, 257)) {
		if (partnerPresent && partnerUser.id != -1 && IsRoomMaster != 0
			&& std::string_view(partnerUser.name) != OwnNickname.Plain()) {
			// A name longer than the popup's field is cut to fit and still ends in a NUL.
			std::snprintf(UserPopupTarget.name, sizeof UserPopupTarget.name, "%s", partnerUser.name);
			UserPopupTarget.userId = partnerUser.id;
			UserPopupTarget.pending = 1;
			// Centres the popup: a client width of 1024 gives x = (1024 - 182) / 2 = 421.
			OpenConfirmDialog((ClientSize.width - USER_POPUP_WIDTH) / 2, (ClientSize.height - USER_POPUP_HEIGHT) / 2);
		}
		return 0;
	}
	// The slot area.
	if (Within(x, 113, 443) && Within(y, 277, 682)) {
		std::int32_t k = 0;
		// Neighbouring bands share their edge and the later one wins: y 412 fits slots 0 and 1 and
		// ends as 1.
		for (std::int32_t s = 0; s < ITEM_SLOTS; ++s)
			if (Within(y, 277 + 135 * s, 412 + 135 * s))
				k = s;
		currentSlot = k;
		const TradeSlot& slot = own.slots[k];
		// Clicking a filled slot moves the own selection to its item, so the next key press steps
		// on from that item.
		if (slot.used && IsCategory(slot.category)) {
			ownCategory = slot.category;
			SelectOwnEntry(slot.index);
		}
		// While the header line is chosen, a click on a slot empties it, which is how a single
		// item is removed from the choice.
		if (noOwnSelection)
			own.slots[k] = TradeSlot{};
		return 0;
	}
	// The invitation: the room master names a player to invite.
	if (at == 9) {
		if (IsRoomMaster != 0) {
			// The dialog and its name box must exist before the focus can go to the box, hence the
			// order.
			CConsole::CreateAppended(NAME_ENTRY_DIALOG, NAME_ENTRY_CODE, 350, 300, 300, 140);
			if (CEditBox* box = AddEditBox(INVITE_NAME_BOX, 440, 364, 192, 32))
				box->line.limit = INVITE_NAME_COLUMNS;
			FocusWindowById(INVITE_NAME_BOX);
		} else {
			Notice(1500, INVITE_REFUSED_TEXT);
		}
		return 0;
	}
	return 0;
}

// --- the input entry ------------------------------------------------------------------------

void MultiExchangeSelectionUp()
{
	// Also reached from the arrow results of OnMouseUp; the check covers the time before the shop
	// is made.
	if (MultiExchangeCursor.shop != nullptr)
		MultiExchangeCursor.shop->SelectionUp();
}

void MultiExchangeSelectionDown()
{
	if (MultiExchangeCursor.shop != nullptr)
		MultiExchangeCursor.shop->SelectionDown();
}

int MultiExchangeShopKeyInput(std::uint32_t key)
{
	MultiExchangeShop* shop = TheMultiExchangeShop;
	// The four arrow keys have consecutive codes, 37 to 40, so one range test covers them and the
	// switch's default can only be the right arrow.
	if (key < VK_LEFT || key > VK_DOWN)
		return 0;
	// The arrow keys count as taken even without a shop, unlike the mouse messages, which then
	// return 0.
	if (shop == nullptr)
		return 1;
	switch (key) {
	case VK_UP: shop->SelectionUp(); break;
	case VK_DOWN: shop->SelectionDown(); break;
	case VK_LEFT: shop->CategoryLeft(); break;
	default: shop->CategoryRight(); break;
	}
	return 1;
}

int MultiExchangeShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
	MultiExchangeShop* shop = TheMultiExchangeShop;
	if (shop == nullptr)
		return 0;
	// The halves are read as signed 16-bit values, so a point left of or above the window stays
	// negative: 0xFFFF becomes -1, not 65535.
	const auto x = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam & 0xFFFF));
	const auto y = static_cast<std::int32_t>(static_cast<std::int16_t>(lParam >> 16));
	switch (message) {
	case WM_MOUSEMOVE: shop->OnMouseMove(x, y); return 0;
	case WM_LBUTTONDOWN: return shop->OnMouseDown(x, y) != 0 ? 1 : 0;
	case WM_LBUTTONUP: {
		const std::int32_t code = shop->OnMouseUp(x, y);
		if (code == 3)
			MultiExchangeSelectionUp();
		else if (code == 4)
			MultiExchangeSelectionDown();
		// Only code 1 is reported as taken; a sent request (2) and the arrow steps (3 and 4)
		// return 0 although they were carried out.
		return code == 1 ? 1 : 0;
	}
	case WM_MOUSEWHEEL: {
		// The upper half of wParam is the signed wheel distance. Only its sign is used, so one
		// message moves one record: 0xFF88 is -120 and gives a single step down.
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

int MultiExchangeShopInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_KEYDOWN)
		return MultiExchangeShopKeyInput(static_cast<std::uint32_t>(wParam));
	// The range also lets through mouse messages the shop has no case for; they end in the default
	// branch and return 0.
	if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL)
		return MultiExchangeShopMouseInput(message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
	return 0;
}
