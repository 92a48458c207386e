#pragma once
// The exchange shop (ScreenState 13): a player's stall. The owner registers own items at a
// GOLD price and opens the stall; visitors in the same room buy from it. The server decides
// everything: the shop shows the own inventory in four columns, the stall's entries (at most
// 15) in a scrolled list of 8 rows and the other user of the room, and sends the exchange
// requests. One object, made after login and kept for the run; main thread only. The
// window-message entry is ExchangeShopInput (Screens/ScreenInputs.h); this header needs no
// Windows header.
#include <cstdint>
#include <string_view>

#include "Screens/Items/ItemRecord.h"
#include "Screens/RoomUserList.h"

class ExchangeShop {
public:
	static constexpr std::int32_t CATEGORIES = 4;
	static constexpr std::int32_t STALL_ENTRIES = 15;
	static constexpr std::int32_t STALL_ROWS = 8;      // entries in view
	static constexpr std::int32_t OWN_ROWS = 5;        // own records in view per column
	static constexpr std::int32_t LAST_OWN_ROW = OWN_ROWS - 1;
	static constexpr std::int32_t MAX_AMOUNT = 2000000000;  // the largest price one can ask

	// The shared text buffer of the confirmation texts, NUL included.
	static constexpr std::size_t TEXT_SIZE = 100;

	struct StallEntry {
		bool used = false;
		std::int32_t category = 0;  // 0 to 3
		std::int32_t price = 0;     // GOLD
		ItemRecord record;
	};

	// Hover states.
	static constexpr std::int32_t HOVER_BUTTON_1 = 1;
	static constexpr std::int32_t HOVER_BUTTON_2 = 2;
	static constexpr std::int32_t HOVER_EXIT = 3;
	static constexpr std::int32_t HOVER_DETAIL = 5;
	static constexpr std::int32_t HOVER_INVITE = 9;
	// Scroll-bar press states.
	static constexpr std::int32_t PRESS_UP = 1;
	static constexpr std::int32_t PRESS_DOWN = 2;
	static constexpr std::int32_t PRESS_THUMB = 3;

	// Everything cleared but the owner flag and the other user's record: the own columns
	// active with no own record selected, the stall closed and empty.
	ExchangeShop();
	void Reset();
	// The ScreenState 13 draw entry.
	void Draw();

	// --- the stall's entries ---
	// Appends an entry of a category (0 to 3); from the ninth on the view shows the last 8.
	// A sixteenth entry or a category outside 0 to 3 is dropped.
	void AddEntry(std::int32_t category, const ItemRecord& record, std::int32_t price);
	// The own item of that id in a category (0 to 3) as an entry; nothing when not owned.
	void AddOwnItemEntry(std::int32_t category, std::int32_t id, std::int32_t price);
	// Removes the last entry of that category and id; the view keeps its place. The owner of
	// an open stall that is sold out sends the leave request.
	void RemoveEntry(std::int32_t category, std::int32_t id);
	// No entries, the view and selection at the top, the stall closed.
	void ClearStall();
	// The selected entry, or null without entries.
	const StallEntry* SelectedEntry() const;
	// Places the scroll thumb by the view (not while it is dragged): with 9 or more entries
	// top = 400 + first x 190 div count (400 + (count x 190 - 1520) div count while fewer than
	// 8 rows are in view) and bottom = 398 + end x 190 div count. Fewer entries: no thumb
	// (false).
	bool PlaceThumb();
	// Whether an entry holds the selected own record (same category and id).
	bool IsRegistered() const;

	// --- the own columns ---
	// The selected own record, or null while none is selected (a header line was chosen, the
	// category is empty or the selection lies outside it).
	const ItemRecord* SelectedOwnRecord() const;
	// Selects index i of the own category; refused (false) outside the category's records.
	// The row position moves by the same amount, kept within 0..4.
	bool SelectOwnEntry(std::int32_t index);
	// A record of the player's own arrived on this screen: the own columns become active,
	// the category is the kind minus 32 (a value below 32 is the category itself) and the own
	// record with the record's id is selected. A category outside 0..3 is ignored.
	void SelectOwnRecord(std::int32_t kindOrCategory, const ItemRecord& record);
	// A new own record of a category landed at an index: it is selected when it lies in the
	// category, the category becomes current and an own record counts as selected.
	void SelectOwnIndex(std::int32_t category, std::int32_t index);
	// The shop sold an own record of a category (its character ' ' to '#'): a selection past
	// the category's end moves back, and no own record counts as selected.
	void OnOwnItemRemoved(std::int32_t categoryCharacter);
	// The selected own record may be put up for sale; each refusal shows its notice.
	bool CanRegisterSelected() const;

	// --- input ---
	void SelectionUp();
	void SelectionDown();
	// Left and Right: the own category minus or plus one.
	void CategoryStep(std::int32_t step);
	void OnMouseMove(std::int32_t x, std::int32_t y);
	// 1 button 1, 2 button 2, else 0.
	std::int32_t OnMouseDown(std::int32_t x, std::int32_t y);
	// 1 handled, 2 a button's action, 3 up, 4 down, 5 the detail toggle, else 0.
	std::int32_t OnMouseUp(std::int32_t x, std::int32_t y);

	// --- the room's other user ---
	// Another player than oneself becomes the shown user, bright.
	void OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade, std::int32_t guildMark,
		std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue);
	void OnUserLeft(std::string_view userName);

	// --- texts for the confirmation dialogs, in the shared CP949 buffer; null when there is
	// nothing to show ---
	// The selected entry's name with its level: visitors only.
	const char* SelectedItemNameText();
	const char* OwnItemNameText();
	// The selected entry's price in the text table's units, and the offer amount in groups of
	// three digits; their colours go to selectedPriceColour and offerColour.
	const char* FormatSelectedPrice();
	const char* FormatOfferGold();

	// --- the exchange requests (class '$', type '?'); nothing goes for an item id of 0 ---
	void SendRegisterItem();
	void SendStarRequest();
	void SendPlusRequest();
	void SendCommaRequest();

	// --- state ---
	std::int32_t ownRow[CATEGORIES] = {};        // row position 0..4 of each own selection
	std::int32_t ownCategory = 0;
	std::int32_t ownSelection[CATEGORIES] = {};
	bool button1Pressed = false;
	bool button2Pressed = false;
	std::int32_t offerAmount = 0;
	cWRUser otherUser;
	bool otherUserPresent = false;
	bool owner = false;     // set by the screen change before the screen is built
	bool stallOpen = false; // set and cleared by the server

	StallEntry stallEntries[STALL_ENTRIES];
	std::int32_t stallCount = 0;
	std::int32_t stallSelected = 0;
	std::int32_t stallFirst = 0;  // the first entry in view
	std::int32_t stallEnd = 0;    // one past the last entry in view

	std::int32_t arrowHover = 0;      // 0, 1 up, 2 down
	std::int32_t scrollPress = 0;     // 0, PRESS_UP, PRESS_DOWN, PRESS_THUMB
	std::int32_t grabX = 0;
	std::int32_t grabY = 0;
	std::int32_t thumbTop = 0;
	std::int32_t thumbBottom = 0;
	std::int32_t thumbLength = 0;
	bool invitePressed = false;
	std::int32_t hover = 0;
	bool ownUpPressed = false;
	bool ownDownPressed = false;
	std::int32_t listMode = 0;        // 0 the own columns, 1 the entry list
	bool noOwnSelection = true;
	std::uint32_t selectedPriceColour = 0xFFFFFFFF;
	std::uint32_t offerColour = 0xFFFFFFFF;

	// The blink of the hovered buttons, the button pointer and the exit highlight, on the
	// millisecond clock.
	bool blinkOn = false;
	std::uint32_t blinkTick = 0;
	std::int32_t pointerStep = 0;
	std::uint32_t pointerTick = 0;
	std::int32_t exitStep = 0;
	std::uint32_t exitTick = 0;

private:
	// Moves the view when the selection leaves it.
	void EntryUp();
	void EntryDown();
	// The own list's selection by rows in the current category, remembered for the next visit;
	// nothing while no own record is selectable or the amount dialog is open.
	void MoveOwnSelection(std::int32_t by);
	void DrawEntryRow(const ItemRecord& record, std::int32_t y) const;
	void DrawScrollBar();
	void DrawItemHeader(const ItemRecord& record) const;
	void DrawButtons(std::uint32_t now);

	char text[TEXT_SIZE] = {};
};

// The screen globals the exchange shop shares with the inventory: the own category and the
// row remembered per own category.
struct ExchangeCursorState {
	std::int32_t ownCategory = 0;
	std::int32_t rememberedRow[ExchangeShop::CATEGORIES] = {};
};
extern ExchangeCursorState ExchangeCursor;
// The shop object; null until the post-login set-up made it.
extern ExchangeShop* TheExchangeShop;

// Post-login: makes the one shop object and resets it.
void CreateExchangeShop();
// The shop's key-down (virtual keys 37 to 40, all taken) and mouse messages (512 to 517 and
// 522; x and y from lParam); nonzero when taken. Nothing while the shop is missing.
int ExchangeShopKeyInput(std::uint32_t key);
int ExchangeShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
