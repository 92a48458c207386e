#pragma once
// The menu screens as the console scene draws them: the shared background, each screen's
// own drawing, the screen objects that may not exist and the kind of the joined channel
// (the skill decks are in Screens/SkillLab/SkillDeck.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// --- the item records the exchange shops receive ---
#include "Screens/Items/ItemRecord.h"
#include "Screens/Items/ResourceShop.h"
// --- the guild screen and the guild square's overlay ---
#include "Screens/Guild/GuildScreen.h"
#include "Screens/Guild/GuildSquare.h"

void DrawLabScreen();
void DrawLabShopScreen();
void DrawRemodelShopScreen();
void DrawBaseShopScreen();
void DrawBaseLabScreen();

// The screen objects that exist only while their screen is built (null otherwise).
class MultiExchangeShop {
public:
	static constexpr std::int32_t ITEM_SLOTS = 3;
	static constexpr std::int32_t PARTNER_SIDE = 0;
	static constexpr std::int32_t OWN_SIDE = 1;
	void Draw();
	// The CP949 names of the items on offer (slot 0 to 2); null for an empty slot.
	const char* PartnerItemNameText(std::int32_t slot) const;
	const char* ItemNameText(std::int32_t slot) const;
	// The GOLD offer of a side as text (null when it offers none); its colour goes to
	// goldColour.
	const char* FormatPartnerGold(std::int32_t side);
	// A trade side was reset: the trade confirmation (20069) goes at once.
	void OnTradeReset();
	// The shop was entered: its selections and offers start empty.
	void Reset();
	// The own name slot is filled again from the own nickname once the screen is built.
	void RefreshOwnNameSlot();
	// A player joined or left the shop's room (the partner).
	void OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade, std::int32_t guildMark,
		std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue);
	void OnUserLeft(std::string_view userName);
	std::int32_t partnerId = -1;
	std::string partnerName;  // CP949; empty without a partner
	std::int32_t ownNameRefreshes = 0;  // how often RefreshOwnNameSlot ran

	std::string partnerItems[ITEM_SLOTS];
	std::string ownItems[ITEM_SLOTS];
	std::int32_t partnerGold = 0;
	std::int32_t ownGold = 0;
	std::uint32_t goldColour = 0xFFFFFFFF;

	// --- the item records that reach the shop (least form until the shop is built): what
	// arrives is kept so that the screen can show it ---
	// The own list per category (0 to 3): its selected row, its first shown row and the row
	// remembered for it; the category shown and the mark of no own selection.
	std::int32_t ownSelectedRow[4] = {};
	std::int32_t ownFirstRow[4] = {};
	std::int32_t ownRememberedRow[4] = {};
	std::int32_t ownCategory = 0;
	bool noOwnSelection = false;
	// A record that entered the own inventory while the shop is shown.
	void OnOwnItemRecord(const ItemRecord& record);
	std::vector<ItemRecord> ownRecords;
	// --- the exchange messages: the two sides of the trade as the server reports them ---
	// One item slot of a side: the record, its category (0 to 3) and whether it is used.
	struct TradeSlot {
		ItemRecord record;
		std::int32_t category = 0;
		bool used = false;
	};
	TradeSlot ownSlots[ITEM_SLOTS];
	TradeSlot partnerSlots[ITEM_SLOTS];
	bool ownOfferSet = false;      // the own GOLD offer came back from the server
	bool partnerOfferSet = false;
	bool ownReady = false;         // the side confirmed the trade
	bool partnerReady = false;
	std::uint32_t resetTick = 0;   // when a side was last reset
	// A slot record: the own side's when the user id is the player's, else the partner's;
	// the slot (0 to 2) gets the record, its category and the used mark, and the item's
	// name shows in that slot. A slot outside 0 to 2 is ignored.
	void OnItemRecord(const ItemRecord& record, std::int32_t category, std::int32_t userId, std::int32_t slot);
	// A side's GOLD offer: for the player the amount box (40) goes, the own amount and its
	// offer mark are set; for another id the partner's. Returns 1.
	std::int32_t SetGoldOffer(std::int32_t amount, std::int32_t userId);
	// A side taken back: the trade confirmation (20069) goes; the player's side loses its
	// slots, offer and ready marks and gets the amount box back when it is missing, another
	// id's side loses the same; the amounts stay and the reset time is now.
	void OnTradeReset(std::int32_t userId);
	// Both sides' slots and marks cleared (entering the shop).
	void ClearTradeSides();

private:
	char goldText[100] = {};
};
class RemodelScreen {
public:
	void Draw();

	// 0 while idle; the tick until which the result of the last remodel is shown.
	std::uint32_t resultTimer = 0;
	std::uint8_t resultBytes[2] = {};  // the result shown: success, and kept part
	// Stored with each remodel request; a refusal's notice depends on it.
	std::int32_t requestValue = 0;
};
// One record of the exchange shop as its confirmations name it.
struct ExchangeItemChoice {
	bool present = false;
	std::int32_t category = 0;  // 0 to 3
	std::int32_t id = 0;        // record id
	std::string name;           // CP949 item name
	std::int32_t level = 0;
	std::int32_t price = 0;     // GOLD
};
class ExchangeShop {
public:
	void Draw();
	// Texts for the confirmation dialogs, in a shared 100-byte CP949 buffer; null when there
	// is nothing to show. The selected entry's name is for a visitor only.
	const char* SelectedItemNameText();
	const char* OwnItemNameText();
	// The selected entry's price and the offer amount as GOLD texts; their colours go to
	// selectedPriceColour and offerColour.
	const char* FormatSelectedPrice();
	const char* FormatOfferGold();
	// The exchange requests the confirmations send (class '$', type '?').
	void SendRegisterItem();
	void SendStarRequest();
	void SendPlusRequest();
	void SendCommaRequest();
	// The shop was entered: its selections and offers start empty.
	void Reset();
	// A player joined or left the shop's room (the partner).
	void OnUserJoined(std::int32_t userId, std::string_view userName, std::int32_t grade, std::int32_t guildMark,
		std::int32_t level, std::int32_t value5, std::int32_t value2, std::int32_t lastValue);
	void OnUserLeft(std::string_view userName);
	std::int32_t partnerId = -1;
	std::string partnerName;  // CP949; empty without a partner

	bool owner = false;
	ExchangeItemChoice own;       // the selected own record
	ExchangeItemChoice selected;  // the selected entry of the stall
	std::int32_t offerAmount = 0;
	std::uint32_t selectedPriceColour = 0xFFFFFFFF;
	std::uint32_t offerColour = 0xFFFFFFFF;

	// --- the item records that reach the shop (least form until the shop is built): what
	// arrives is kept so that the screen can show it ---
	// A copy of a record that entered the own inventory while the shop is shown.
	void OnOwnItemRecord(const ItemRecord& record);
	std::vector<ItemRecord> ownRecords;
	// The own list of a category (0 to 3) follows a new record at a position; the row
	// remembered per category.
	void OnOwnItemInserted(std::int32_t category, std::int32_t position);
	std::int32_t insertedCategory = -1;
	std::int32_t insertedPosition = -1;
	std::int32_t ownRememberedRow[4] = {};
	// --- the exchange messages: the stall's entries and its open state ---
	static constexpr std::int32_t STALL_ENTRIES = 15;
	static constexpr std::int32_t STALL_ROWS = 8;  // entries in view
	struct StallEntry {
		bool used = false;
		std::int32_t category = 0;  // 0 to 3
		std::int32_t price = 0;     // GOLD
		ItemRecord record;
	};
	StallEntry stallEntries[STALL_ENTRIES];
	std::int32_t stallCount = 0;
	std::int32_t stallSelected = 0;
	std::int32_t stallFirst = 0;  // the first entry in view
	std::int32_t stallEnd = 0;    // one past the last entry in view
	bool stallOpen = false;       // the server opened the stall
	// Appends an entry of a category (0 to 3); from the ninth on the view shows the last 8.
	// A sixteenth entry or a category outside 0 to 3 is dropped.
	void AddEntry(std::int32_t category, const ItemRecord& record, std::int32_t price);
	// The own item of that id in a category (0 to 3) as an entry; nothing when not owned.
	void AddOwnItemEntry(std::int32_t category, std::int32_t id, std::int32_t price);
	// Removes the last entry of that category and id. The owner of an open stall that is
	// sold out leaves the room.
	void RemoveEntry(std::int32_t category, std::int32_t id);
	// No entries, the stall closed (entering the shop).
	void ClearStall();

private:
	char text[100] = {};
};
extern MultiExchangeShop* TheMultiExchangeShop;
extern RemodelScreen* TheRemodelScreen;
extern ResourceShopScreen* TheResourceShopScreen;
extern ExchangeShop* TheExchangeShop;
