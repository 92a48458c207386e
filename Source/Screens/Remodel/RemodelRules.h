#pragma once
// What the remodel screen asks and keeps between its request and the server's answers: the
// rules the remodel button checks before it asks, the question the confirmation shows, the
// request it sends, the records that arrive while the screen is shown and their commit into
// the own inventory. Portable: no Windows header. Main thread only.
#include <cstdint>
#include <vector>

#include "Screens/Items/ItemRecord.h"

// What the confirmation dialog describes: 1 an ordinary enhancement, 2 a rune put on a part,
// 3 a part's rune taken off, 4 an item of type 7, 8, 11 or 12 used on a part.
enum RemodelModes : std::int32_t {
	REMODEL_ENHANCE = 1,
	REMODEL_RUNE_ON = 2,
	REMODEL_RUNE_OFF = 3,
	REMODEL_SPECIAL_ITEM = 4,
};
extern std::int32_t RemodelMode;

// The request the confirmation sends: the part and the item by id, the item's catalogue
// number (the refusal notice depends on it) and the part's kind character (32 to 34).
struct RemodelRequestFields {
	std::int32_t partId = 0;
	std::int32_t itemId = 0;
	std::int32_t itemCatalogNo = 0;
	std::int32_t kind = ' ';
};
extern RemodelRequestFields RemodelRequest;

// The catalogue number of the rune remover, which takes a part's rune off.
constexpr std::int32_t RUNE_REMOVER_CATALOG_NO = 6712;
// The confirmation dialogs and their place.
constexpr std::int32_t REMODEL_DIALOG = 20059;
constexpr std::int32_t REMODEL_HIGH_LEVEL_DIALOG = 20121;
constexpr std::int32_t REMODEL_SPECIAL_DIALOG = 20122;

// The remodel button's decision for a part (of kind 32 + page) and a '#' item. On a refusal
// it shows the rule's notice and opens nothing; code 0. Otherwise it fills RemodelMode and
// RemodelRequest and opens the confirmation; code 2. A part or an item with id 0 (an empty
// list) has nothing to remodel: code 0, no notice, nothing opened.
std::int32_t RunRemodelAction(const ItemRecord& part, const ItemRecord& item, std::int32_t page);
// Which confirmation the item asks for, and whether it carries text slot 460 as its message.
struct RemodelDialogChoice {
	std::int32_t id;
	bool withMessage;
};
RemodelDialogChoice ChooseRemodelDialog(const ItemRecord& item);

// The records that arrived while the remodel screen was shown, oldest first, each with its
// own kind; they enter the own inventory together when the result is committed. A record
// of an id already waiting replaces it. At most MAX_REMODEL_WORKING_COPIES wait: beyond, the
// oldest enters the inventory at once rather than being lost.
constexpr std::size_t MAX_REMODEL_WORKING_COPIES = 32;
extern std::vector<ItemRecord> RemodelWorkingCopies;
// The kind (32 to 35) of the last record that arrived, or -1 when none waits.
extern std::int32_t RemodelWorkingKind;
// The id of the '#' item the server last reported as used up on this screen; 0 once the
// commit removed it.
extern std::int32_t RemodelConsumedId;

// Start-up state of the remodel globals: nothing waiting, mode 1, no request.
void InitRemodelGlobals();
// A record that arrived while the remodel screen is shown. A kind outside ' ' to '#' or an
// id of 0 names no inventory slot and is dropped.
void KeepRemodelRecord(const ItemRecord& record);
// The server used up an own '#' item on this screen: remembered; a rune is committed at once
// (RemodelRefreshItem), other items at the end of the effect.
void OnRemodelItemChanged(std::int32_t id);
// Commits what waits: every waiting record into the own inventory, then the used-up item
// removed. Nothing when no record waits. Also run whenever the screen is left.
void RemodelRefreshItem();
// A refused request: the notice that goes with the requested item's catalogue number (slot
// 1542 for 6700 to 6711, 1543 for the rune remover), nothing for other numbers.
void ShowRemodelRefusal();
