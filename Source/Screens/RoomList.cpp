#include "Screens/RoomList.h"

RoomListEntry::RoomListEntry(std::int32_t roomNumber, std::int32_t maxPlayers, std::int32_t players, std::int32_t icon,
	std::int32_t kind, std::int32_t password, std::int32_t state, std::int32_t valueA, std::int32_t valueB,
	std::int32_t mark2, std::int32_t mark1, bool running, std::string_view)
	: kind(kind), maxPlayers(maxPlayers), players(players), icon(icon), password(password), state(state),
	  valueB(valueB), valueA(valueA), mark2(mark2), mark1(mark1), roomNumber(roomNumber), running(running ? 1 : 0)
{
}

RoomList::~RoomList()
{
	while (head != nullptr) {
		RoomListEntry* next = head->next;
		delete head;
		head = next;
	}
}

void RoomList::Insert(RoomListEntry* entry)
{
	if (entry == nullptr)
		return;
	entry->next = head;
	head = entry;
	++count;
}
void RoomList::Remove(std::int32_t) {}
void RoomList::SetState(std::int32_t, std::int32_t, std::int32_t) {}
void RoomList::Modify(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void RoomList::SetTitle(std::int32_t, std::int32_t, std::string_view) {}
RoomListEntry* RoomList::Find(std::int32_t roomNumber, std::int32_t kind) const
{
	for (RoomListEntry* e = head; e != nullptr; e = e->next)
		if (e->roomNumber == roomNumber && e->kind == kind)
			return e;
	return nullptr;
}
std::int32_t RoomList::RoomNumberAt(std::int32_t) const { return -1; }
std::int32_t RoomList::KindAt(std::int32_t) const { return -1; }
void RoomList::Page(std::int32_t) {}
