#pragma once
// The waiting rooms of a lobby as the room list window keeps them: one entry per room (or
// an empty slot a closed room left), front rooms at the head, the insert rules of the room
// messages and the four view reorderings. Portable: no Windows header.
#include <cstdint>
#include <string_view>

#include "Core/Util/KrArray.h"

struct RoomListEntry {
	static constexpr std::uint32_t TITLE_UNITS = 30;
	static constexpr std::uint32_t SECOND_TEXT_UNITS = 59;
	// The string-table texts the entry falls back to.
	static constexpr std::uint32_t NO_TITLE_TEXT = 93;       // kind '0' without "%&"
	static constexpr std::uint32_t NO_SECOND_TEXT = 94;      // likewise, or a second part too long
	static constexpr std::uint32_t LONG_TITLE_TEXT = 95;     // the title did not fit
	static constexpr std::uint32_t EMPTY_SLOT_TEXT = 96;     // the title of a closed room's slot
	static constexpr wchar_t MASK_UNIT = 0xBFC5;             // replaces every filtered character

	// Fills the entry from a room-added message; text is the CP949 title (for kind '0' the
	// title, "%&" and the second text). Over-long texts fall back to the string-table texts
	// (never throws for them), and the word filter masks both texts.
	RoomListEntry(std::int32_t roomNumber, std::int32_t maxPlayers, std::int32_t players, std::int32_t icon,
		std::int32_t kind, std::int32_t password, std::int32_t state, std::int32_t valueA, std::int32_t valueB,
		std::int32_t mark2, std::int32_t mark1, bool running, std::string_view text);

	// Kind '*' or ',', or state 2: kept at the head of the list.
	bool IsFrontRoom() const;
	// Room numbers 1001 to 1020.
	bool IsNumbered() const;
	bool IsFull() const { return players >= maxPlayers; }
	// Turns the entry into the placeholder of a closed room.
	void MakeEmptySlot();

	RoomListEntry* next = nullptr;
	kr::FixedWString<TITLE_UNITS> title;
	kr::FixedWString<SECOND_TEXT_UNITS> secondText;
	std::int32_t kind = 0;  // the message byte as received
	std::int32_t maxPlayers = 0;
	std::int32_t players = 0;
	std::int32_t icon = 0;
	std::int32_t password = 0;
	std::int32_t state = 0;
	std::int32_t valueB = 0;
	std::int32_t valueA = 0;
	std::int32_t mark2 = 0;
	std::int32_t mark1 = 0;
	std::int32_t roomNumber = 0;
	std::uint8_t emptySlot = 0;
	std::uint8_t running = 0;
};

// Kind characters the list and its window tell apart.
constexpr std::int32_t ROOM_KIND_PLAIN = 0x22;  // '"', also the kind of an empty slot
constexpr std::int32_t ROOM_KIND_TUTORIAL = '$';
constexpr std::int32_t ROOM_KIND_STAR = '*';
constexpr std::int32_t ROOM_KIND_COMMA = ',';
constexpr std::int32_t ROOM_KIND_SPLIT = '0';  // title and second text in one message text
constexpr std::int32_t ROOM_KIND_THREE = '3';
// The state that keeps a room among the front rooms.
constexpr std::int32_t ROOM_STATE_FRONT = 2;

// Views of RoomList::Page.
constexpr std::int32_t ROOM_VIEW_JOINABLE = 1;
constexpr std::int32_t ROOM_VIEW_STATE = 2;
constexpr std::int32_t ROOM_VIEW_TITLE = 3;
constexpr std::int32_t ROOM_VIEW_SORT = 4;

class RoomList {
public:
	// The text-table notice of a title search that found too little, and how long it shows.
	static constexpr std::uint32_t FEW_MATCHES_TEXT = 1272;
	static constexpr std::uint32_t FEW_MATCHES_MS = 1000;

	RoomList() = default;
	~RoomList();
	RoomList(const RoomList&) = delete;
	RoomList& operator=(const RoomList&) = delete;

	// Takes the entry (a replaced one is freed). The count grows unless it replaces one.
	void Insert(RoomListEntry* entry);
	// Unlinks and frees the first entry with the number.
	void Remove(std::int32_t roomNumber);
	// The first entry with the number and kind that is not an empty slot: action 0 marks it
	// running, action 1 turns it into an empty slot; other actions change nothing.
	void SetState(std::int32_t roomNumber, std::int32_t action, std::int32_t kind);
	// The first entry with the number and kind, unless it is an empty slot: sub-code ' ' the
	// kind, '"' the maximum players, '#' the current players; others change nothing.
	void Modify(std::int32_t roomNumber, std::int32_t kind, std::int32_t subCode, std::int32_t value);
	// The title becomes the CP949 text before its first "%&" (empty without one). Throws
	// kr::NotEnoughSpaceException for a title of more than 30 units (the title is then
	// empty).
	void SetTitle(std::int32_t roomNumber, std::int32_t kind, std::string_view text);
	RoomListEntry* Find(std::int32_t roomNumber, std::int32_t kind) const;
	// The entry at a position from 0, or null past the end.
	RoomListEntry* At(std::int32_t position) const;
	// -1 past the end and for an empty slot.
	std::int32_t RoomNumberAt(std::int32_t position) const;
	std::int32_t KindAt(std::int32_t position) const;
	// The view reorderings (ROOM_VIEW_*); the title search reads RoomTitleFilter and, when
	// it found too little, shows the notice of text slot FEW_MATCHES_TEXT.
	void Page(std::int32_t view);
	// Frees every empty slot.
	void RemoveEmptySlots();

	RoomListEntry* Head() const { return head; }
	std::int32_t Count() const { return count; }

private:
	// n - 1 passes of adjacent swaps over the first n entries (lower number first) that never
	// move front rooms, rooms in state 2 or rooms numbered above 1000.
	void SortFirst(std::int32_t n);
	// Moves the ordinary rooms (after the leading front rooms) that the test picks to the
	// front of the ordinary rooms, or to the end, keeping their order; returns how many
	// moved and, through frontRooms, how many front rooms lead the list.
	template <typename Pick>
	std::int32_t MoveOrdinary(Pick pick, bool toEnd, std::int32_t& frontRooms);

	RoomListEntry* head = nullptr;
	std::int32_t count = 0;
};
