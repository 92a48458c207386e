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

	// Fills the entry from a room-added message; text is the CP949 title (for kind '0' the
	// title, "%&" and the second text). Over-long texts fall back to the string-table texts,
	// and the word filter masks both texts.
	RoomListEntry(std::int32_t roomNumber, std::int32_t maxPlayers, std::int32_t players, std::int32_t icon,
		std::int32_t kind, std::int32_t password, std::int32_t state, std::int32_t valueA, std::int32_t valueB,
		std::int32_t mark2, std::int32_t mark1, bool running, std::string_view text);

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

// Views of RoomList::Page.
constexpr std::int32_t ROOM_VIEW_JOINABLE = 1;
constexpr std::int32_t ROOM_VIEW_STATE = 2;
constexpr std::int32_t ROOM_VIEW_TITLE = 3;
constexpr std::int32_t ROOM_VIEW_SORT = 4;

class RoomList {
public:
	RoomList() = default;
	~RoomList();
	RoomList(const RoomList&) = delete;
	RoomList& operator=(const RoomList&) = delete;

	// Takes the entry (a replaced one is freed).
	void Insert(RoomListEntry* entry);
	void Remove(std::int32_t roomNumber);
	void SetState(std::int32_t roomNumber, std::int32_t action, std::int32_t kind);
	void Modify(std::int32_t roomNumber, std::int32_t kind, std::int32_t subCode, std::int32_t value);
	// Throws kr::NotEnoughSpaceException for a title of more than 30 units (the title is
	// then empty).
	void SetTitle(std::int32_t roomNumber, std::int32_t kind, std::string_view text);
	RoomListEntry* Find(std::int32_t roomNumber, std::int32_t kind) const;
	// -1 past the end and for an empty slot.
	std::int32_t RoomNumberAt(std::int32_t position) const;
	std::int32_t KindAt(std::int32_t position) const;
	// The view reorderings (ROOM_VIEW_*); the title search reads RoomTitleFilter.
	void Page(std::int32_t view);

	RoomListEntry* Head() const { return head; }
	std::int32_t Count() const { return count; }

private:
	RoomListEntry* head = nullptr;
	std::int32_t count = 0;
};
