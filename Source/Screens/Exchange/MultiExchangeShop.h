#pragma once
// The two-sided trade screen (ScreenState 8): the own inventory in four columns, the own
// three offer slots with GOLD, the partner's three slots with GOLD as the server reports
// them, the offer checks and the trade requests, the items received after a trade, and the
// screen's input and drawing. One object, made after login and kept for the run. Main
// thread only. The window-message entry is MultiExchangeShopInput (Screens/ScreenInputs.h);
// this header needs no Windows header.
#include <cstdint>
#include <string_view>

#include "Screens/Items/ItemRecord.h"
#include "Screens/RoomUserList.h"

class MultiExchangeShop {
public:
	static constexpr std::int32_t ITEM_SLOTS = 3;
	static constexpr std::int32_t PARTNER_SIDE = 0;
	static constexpr std::int32_t OWN_SIDE = 1;
	static constexpr std::int32_t CATEGORIES = 4;
	static constexpr std::int32_t VISIBLE_ROWS = 5;  // own rows in view per column
	static constexpr std::int32_t LAST_ROW = VISIBLE_ROWS - 1;
	static constexpr std::uint32_t TEXT_BYTES = 128;  // the name and GOLD texts, NUL included
	static constexpr std::uint32_t OFFER_PAUSE_MS = 5000;  // no new offer this soon after a reset
	static constexpr std::int32_t MAX_AMOUNT = 2000000000;

	// One offer slot. On the own side category and index name the OwnItems record the player
	// chose; the record itself is only what the server reported.
	struct TradeSlot {
		ItemRecord record;
		std::int32_t category = 0;  // 0 to 3
		std::int32_t index = 0;     // in the OwnItems category (own side)
		std::int32_t id = 0;
		bool used = false;
		char nameText[TEXT_BYTES] = {};  // CP949, for the trade dialog
	};
	struct TradeSide {
		TradeSlot slots[ITEM_SLOTS];
		char goldText[TEXT_BYTES] = {};
		std::uint32_t goldColour = 0xFFFFFFFF;
		std::int32_t amount = 0;
		bool offerSet = false;  // the server reported the side's offer
		bool ready = false;     // the side accepted the trade
	};
	// An item the player received in the last trade.
	struct ReceivedEntry {
		ItemRecord record;
		std::int32_t category = 0;
		std::int32_t id = 0;
		bool used = false;
	};

	// Sets up both user lines, the six slots and the received list, then Reset.
	MultiExchangeShop();

	// Entering the screen: the selections, presses, hover, partner presence, the received
	// list and both sides' slots and marks start empty; the amounts, GOLD texts and colours
	// and the partner's line stay. No own record is selected.
	void Reset();
	// The own line: id 0, the own nickname ("NameErr" above 20 bytes), the profile's guild
	// mark and grade, a dim line.
	void RefreshOwnName();
	void Draw();

	// --- what the server reports ---
	// A slot record of a side (the own side for the player's id); a slot outside 0 to 2 or a
	// category outside 0 to 3 is ignored.
	void OnItemRecord(const ItemRecord& record, std::int32_t category, std::int32_t userId, std::int32_t slot);
	// A side's GOLD offer: for the player the amount box 40 goes. Returns 1.
	std::int32_t SetGoldOffer(std::int32_t amount, std::int32_t userId);
	// A side taken back: the trade dialog 20069 goes; the side's slots, offer and ready
	// marks are cleared (the player gets the amount box back when it is missing); the
	// amounts stay and the reset time is now.
	void OnTradeReset(std::int32_t userId);
	// A side accepted the trade.
	void SetReady(std::int32_t userId);
	// A record the player received (stored by UpsertOwnItem first); the list keeps three.
	// A category outside 0 to 3 is not listed. Returns the record's id.
	std::int32_t AddReceivedRecord(std::int32_t kindOrCategory, const ItemRecord& record);
	// UpsertOwnItem stored a record of category c at position p: the column follows it.
	void OnOwnItemStored(std::int32_t category, std::int32_t position);
	// A record of the category character k left the own inventory (a sale).
	void OnOwnItemRemoved(std::int32_t categoryChar);
	// The partner entered or left the room (not the player's own name).
	void OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade, std::int32_t guildMark,
		std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue);
	void OnUserLeft(std::string_view userName);

	// --- the trade dialog's texts (CP949; null for nothing) ---
	// "name (level%)" of a side's slot.
	const char* ItemNameText(std::int32_t side, std::int32_t slot);
	const char* OwnSlotItemText(std::int32_t slot) { return ItemNameText(OWN_SIDE, slot); }
	// The side's GOLD offer; its colour is stored in the side.
	const char* FormatSideGold(std::int32_t side);
	std::uint32_t SideGoldColour(std::int32_t side) const { return Side(side).goldColour; }

	// --- the own choice ---
	// Selects an index of the own category (refused outside 0..count - 1); the row position
	// moves by the same amount within 0..4.
	bool SelectOwnEntry(std::int32_t index);
	void SelectionUp();
	void SelectionDown();
	void CategoryLeft();
	void CategoryRight();
	// While the own offer stands every own choice is refused (sound 29 and a notice): true
	// then.
	bool IsOfferLocked() const;
	// The refusals of the items in the used own slots (each shows its notice).
	bool CanOffer() const;
	// Two used own slots with the same category and id.
	bool HasDuplicateSlot() const;
	bool BothOffersSet() const { return own.offerSet && partner.offerSet; }
	// The offer checks, then the '(' request: 2 when sent, 0 when refused.
	std::int32_t TryOffer();

	// --- the mouse: return codes as the input entry reads them ---
	std::int32_t HoverAt(std::int32_t x, std::int32_t y) const;
	void OnMouseMove(std::int32_t x, std::int32_t y);
	std::int32_t OnMouseDown(std::int32_t x, std::int32_t y);
	// 1 handled, 3 selection up, 4 selection down, 0 and 2 nothing more.
	std::int32_t OnMouseUp(std::int32_t x, std::int32_t y);

	const TradeSide& Side(std::int32_t side) const { return side == OWN_SIDE ? own : partner; }
	TradeSide& Side(std::int32_t side) { return side == OWN_SIDE ? own : partner; }

	std::int32_t rowPosition[CATEGORIES] = {};
	std::int32_t ownCategory = 0;
	std::int32_t currentSlot = 0;
	std::int32_t selection[CATEGORIES] = {};
	bool button1Pressed = false;
	bool button2Pressed = false;
	cWRUser partnerUser;
	bool partnerPresent = false;
	bool invitePressed = false;
	cWRUser ownUser;
	TradeSide own;
	TradeSide partner;
	std::int32_t hover = 0;  // 0 none, 1 button 1, 2 button 2, 3 exit area, 9 invite
	bool arrowUpPressed = false;
	bool arrowDownPressed = false;
	ReceivedEntry received[ITEM_SLOTS];
	std::int32_t receivedCount = 0;
	bool receivedShown = false;
	bool noOwnSelection = true;
	std::uint32_t resetTick = 0;  // when a side was last reset (millisecond clock)

	// The exit highlight's run.
	std::int32_t exitStep = 0;
	std::uint32_t exitTick = 0;

private:
	void ClearReceivedIfShown();
	void TakeSelectionIntoCurrentSlot();
	void ClearOwnSlots();
	// Up or down by one without the key move's refusals.
	void MoveSelection(std::int32_t by);
};

// The trade screen's cursor: the object and the remembered row of each own category.
struct MultiExchangeCursorState {
	MultiExchangeShop* shop = nullptr;
	std::int32_t category = 0;
	std::int32_t rememberedRow[MultiExchangeShop::CATEGORIES] = {};
};
extern MultiExchangeCursorState MultiExchangeCursor;
extern MultiExchangeShop* TheMultiExchangeShop;

// Post-login: makes the one object and stores it in TheMultiExchangeShop and the cursor.
void CreateMultiExchangeShop();
// The key moves Up and Down through the cursor (the release on the own arrows).
void MultiExchangeSelectionUp();
void MultiExchangeSelectionDown();
// Key-down (virtual keys 37 to 40, all taken) and the mouse messages 512 to 522; nonzero
// when taken.
int MultiExchangeShopKeyInput(std::uint32_t key);
int MultiExchangeShopMouseInput(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
// The '%' request: the player takes the own offer back (a frame built by hand).
void SendTradeWithdraw();
