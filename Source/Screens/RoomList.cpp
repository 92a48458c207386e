/*
 * Keeps the lobby's rooms in a singly linked list that owns its entries, and reorders it for the
 * view the player picks. An entry decodes, splits and masks its texts once, when built; Insert
 * then places it by its class: front, numbered or ordinary. A closed room stays linked as an empty
 * slot, so the positions behind it hold until Insert fills the slot or a view drops it. Page works
 * on the links themselves, so a view's order remains after the call. The count includes empty
 * slots and changes only when the number of nodes does.
 */
#include "Screens/RoomList.h"

#include <string>
#include <vector>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrRange.h"
#include "Core/Util/TextConv.h"
#include "Net/Chat/ChatMessage.h"
#include "Net/Chat/WordFilter.h"
#include "Screens/LobbySearch.h"
#include "Ui/Notice.h"

namespace {

constexpr std::int32_t FIRST_NUMBERED_ROOM = 1001;
constexpr std::int32_t LAST_NUMBERED_ROOM = 1020;
// Rooms above this number are never moved by the sort, nor by the joinable-first view.
constexpr std::int32_t LAST_SORTED_ROOM = 1000;
constexpr std::int32_t ACTION_RUNNING = 0;
constexpr std::int32_t ACTION_CLOSED = 1;
constexpr std::int32_t MODIFY_KIND = ' ';
constexpr std::int32_t MODIFY_MAX_PLAYERS = '"';
constexpr std::int32_t MODIFY_PLAYERS = '#';
constexpr wchar_t SPLIT_MARK[] = L"%&";

std::wstring WideFromCP949(std::string_view text)
{
	const kr::RangeA bytes(text.data(), text.size());
	const std::uint32_t length = kr::textconv::MeasureWideFromCP949(bytes);
	std::wstring wide(length, L'\0');
	// The first call only measures; this one converts and trims the string to the units really
	// written.
	wide.resize(kr::textconv::ConvertWideFromCP949(bytes, wide.data(), length));
	return wide;
}

// A string-table text into a fixed string; the data's own text is cut to the capacity
// rather than let a long table entry fail the whole room.
template <std::uint32_t N>
void AssignTableText(kr::FixedWString<N>& out, std::uint32_t slot)
{
	const kr::RangeW text = GameStringTable.Slot(slot).Range();
	const std::uint32_t n = text.Size() < N ? text.Size() : N;
	out.AssignRange(kr::RangeW(text.from, text.from + n));
}

// The text when it fits, else false and nothing changed.
template <std::uint32_t N>
bool AssignIfFits(kr::FixedWString<N>& out, const std::wstring& text)
{
	// A text of exactly N units still fits.
	if (text.size() > N)
		return false;
	out.AssignRange(kr::RangeW(text.data(), text.data() + text.size()));
	return true;
}

template <std::uint32_t N>
void MaskBadWords(kr::FixedWString<N>& text)
{
	const WordMatches matches = FindBadWords(text.Range());
	MaskMatches(text.Data(), text.Count(), matches);
}

// A fixed entry acts as a barrier in SortFirst: neither neighbour is swapped with it, so ordinary
// rooms on its two sides are never mixed.
bool IsSortFixed(const RoomListEntry& entry)
{
	return entry.IsFrontRoom() || entry.state == ROOM_STATE_FRONT || entry.roomNumber > LAST_SORTED_ROOM;
}

}  // namespace

RoomListEntry::RoomListEntry(std::int32_t roomNumber, std::int32_t maxPlayers, std::int32_t players, std::int32_t icon,
	std::int32_t kind, std::int32_t password, std::int32_t state, std::int32_t valueA, std::int32_t valueB,
	std::int32_t mark2, std::int32_t mark1, bool running, std::string_view text)
	: kind(kind), maxPlayers(maxPlayers), players(players), icon(icon), password(password), state(state),
	  valueB(valueB), valueA(valueA), mark2(mark2), mark1(mark1), roomNumber(roomNumber), running(running ? 1 : 0)
{
	const std::wstring wide = WideFromCP949(text);
	std::wstring titlePart = wide;
	std::wstring secondPart;
	bool split = false;
	// Only this kind carries two texts in one. "Fun%&Go" has its mark at 3, so the title is "Fun"
	// and the second text starts at 5 with "Go". Without the mark both come from the string table.
	if (kind == ROOM_KIND_SPLIT) {
		const std::size_t mark = wide.find(SPLIT_MARK);
		if (mark == std::wstring::npos) {
			AssignTableText(title, NO_TITLE_TEXT);
			AssignTableText(secondText, NO_SECOND_TEXT);
		} else {
			split = true;
			titlePart = wide.substr(0, mark);
			secondPart = wide.substr(mark + 2);
		}
	}
	if (kind != ROOM_KIND_SPLIT || split) {
		if (!AssignIfFits(title, titlePart)) {
			// A title that is too long is dropped whole, not cut, and the second text explains
			// why.
			title.Clear();
			AssignTableText(secondText, LONG_TITLE_TEXT);
		}
	}
	// The second part replaces the long-title text; one that does not fit gives its own.
	if (split && !AssignIfFits(secondText, secondPart))
		AssignTableText(secondText, NO_SECOND_TEXT);
	// Masking comes last so that it covers whichever texts were finally chosen, table texts
	// included.
	MaskBadWords(title);
	MaskBadWords(secondText);
}

bool RoomListEntry::IsFrontRoom() const
{
	return kind == ROOM_KIND_STAR || kind == ROOM_KIND_COMMA || state == ROOM_STATE_FRONT;
}

bool RoomListEntry::IsNumbered() const
{
	return roomNumber >= FIRST_NUMBERED_ROOM && roomNumber <= LAST_NUMBERED_ROOM;
}

// The room number and the second text stay. The kind becomes the plain one, so a lookup by the
// closed room's former kind may no longer find it.
void RoomListEntry::MakeEmptySlot()
{
	kind = ROOM_KIND_PLAIN;
	maxPlayers = 0;
	players = 0;
	icon = 0;
	password = 0;
	state = 0;
	valueA = 0;
	valueB = 0;
	mark1 = 0;
	mark2 = 0;
	running = 0;
	emptySlot = 1;
	AssignTableText(title, EMPTY_SLOT_TEXT);
}

RoomList::~RoomList()
{
	while (head != nullptr) {
		// The link must be read before its node is deleted.
		RoomListEntry* next = head->next;
		delete head;
		head = next;
	}
}

// Takes ownership of the entry and deletes the one it replaces, so pointers to that one end here.
// The walk holds the address of a link rather than a node, which lets the head, the middle and the
// end be handled alike. A numbered room is tested first, so it goes among the numbered ones even
// when its kind is a front kind.
void RoomList::Insert(RoomListEntry* entry)
{
	if (entry == nullptr)
		return;
	RoomListEntry** at = &head;
	// A numbered room goes after the front rooms and the numbered rooms already there.
	if (entry->IsNumbered()) {
		while (*at != nullptr && (*at)->IsFrontRoom())
			at = &(*at)->next;
		while (*at != nullptr && (*at)->IsNumbered())
			at = &(*at)->next;
	} else if (entry->IsFrontRoom()) {
		// Among the leading front rooms by ascending number, replacing one of the same
		// number; with no front room at the head (an ordinary room or an empty slot) it
		// becomes the head.
		while (*at != nullptr && (*at)->IsFrontRoom()) {
			if ((*at)->roomNumber == entry->roomNumber) {
				RoomListEntry* old = *at;
				entry->next = old->next;
				*at = entry;
				delete old;
				return;
			}
			// With front rooms 2, 5 and 9, a new 6 stops at 9 and gives 2, 5, 6, 9.
			if ((*at)->roomNumber > entry->roomNumber)
				break;
			at = &(*at)->next;
		}
	} else {
		// An ordinary room replaces a listed room of its number in place, else takes the
		// first empty slot, else goes to the end.
		RoomListEntry** firstEmpty = nullptr;
		// The whole list is searched before an empty slot is used: with an empty slot ahead of
		// room 7, a new 7 must replace the old 7, not fill the slot and leave two.
		for (RoomListEntry** p = &head; *p != nullptr; p = &(*p)->next) {
			RoomListEntry* e = *p;
			if (e->roomNumber == entry->roomNumber && e->emptySlot == 0 && !e->IsFrontRoom()) {
				entry->next = e->next;
				*p = entry;
				delete e;
				return;
			}
			if (firstEmpty == nullptr && e->emptySlot != 0)
				firstEmpty = p;
		}
		// The slot was already counted, so filling it leaves the count alone.
		if (firstEmpty != nullptr) {
			RoomListEntry* e = *firstEmpty;
			entry->next = e->next;
			*firstEmpty = entry;
			delete e;
			return;
		}
		while (*at != nullptr)
			at = &(*at)->next;
	}
	entry->next = *at;
	*at = entry;
	++count;
}

// Goes by number alone and takes the first match, an empty slot included.
void RoomList::Remove(std::int32_t roomNumber)
{
	for (RoomListEntry** p = &head; *p != nullptr; p = &(*p)->next) {
		if ((*p)->roomNumber == roomNumber) {
			RoomListEntry* e = *p;
			*p = e->next;
			delete e;
			--count;
			return;
		}
	}
}

void RoomList::SetState(std::int32_t roomNumber, std::int32_t action, std::int32_t kind)
{
	for (RoomListEntry* e = head; e != nullptr; e = e->next) {
		// An empty slot is passed over, not taken as the match, so a live room further on can
		// still be reached.
		if (e->roomNumber != roomNumber || e->kind != kind || e->emptySlot != 0)
			continue;
		if (action == ACTION_RUNNING)
			e->running = 1;
		else if (action == ACTION_CLOSED)
			e->MakeEmptySlot();
		return;
	}
}

void RoomList::Modify(std::int32_t roomNumber, std::int32_t kind, std::int32_t subCode, std::int32_t value)
{
	RoomListEntry* e = Find(roomNumber, kind);
	if (e == nullptr || e->emptySlot != 0)
		return;
	switch (subCode) {
	case MODIFY_KIND:
		// The kind is part of the key Find uses, so later calls must name the new kind. The entry
		// keeps its place in the list.
		e->kind = value;
		break;
	case MODIFY_MAX_PLAYERS:
		e->maxPlayers = value;
		break;
	case MODIFY_PLAYERS:
		e->players = value;
		break;
	default:
		break;
	}
}

void RoomList::SetTitle(std::int32_t roomNumber, std::int32_t kind, std::string_view text)
{
	RoomListEntry* e = Find(roomNumber, kind);
	if (e == nullptr || e->emptySlot != 0)
		return;
	e->title.Clear();
	// Searching the raw bytes cannot hit half a character: '%' and '&' are below every CP949 trail
	// byte.
	const std::size_t mark = text.find("%&");
	if (mark == std::string_view::npos)
		return;
	const std::wstring wide = WideFromCP949(text.substr(0, mark));
	e->title.AssignRange(kr::RangeW(wide.data(), wide.data() + wide.size()));
}

// May return an empty slot; Modify and SetTitle check for that themselves.
RoomListEntry* RoomList::Find(std::int32_t roomNumber, std::int32_t kind) const
{
	for (RoomListEntry* e = head; e != nullptr; e = e->next)
		if (e->roomNumber == roomNumber && e->kind == kind)
			return e;
	return nullptr;
}

// Positions start at 0 and count empty slots and front rooms too; past the end gives null.
RoomListEntry* RoomList::At(std::int32_t position) const
{
	if (position < 0)
		return nullptr;
	RoomListEntry* e = head;
	for (std::int32_t i = 0; e != nullptr && i < position; ++i)
		e = e->next;
	return e;
}

std::int32_t RoomList::RoomNumberAt(std::int32_t position) const
{
	const RoomListEntry* e = At(position);
	return e == nullptr || e->emptySlot != 0 ? -1 : e->roomNumber;
}

std::int32_t RoomList::KindAt(std::int32_t position) const
{
	const RoomListEntry* e = At(position);
	return e == nullptr || e->emptySlot != 0 ? -1 : e->kind;
}

void RoomList::RemoveEmptySlots()
{
	RoomListEntry** p = &head;
	while (*p != nullptr) {
		RoomListEntry* e = *p;
		// After an unlink the same link already holds the next entry, so it is not advanced;
		// neighbouring empty slots all go.
		if (e->emptySlot != 0) {
			*p = e->next;
			delete e;
			--count;
		} else {
			p = &e->next;
		}
	}
}

// A stable split of everything behind the leading front rooms, returning how many were picked.
// With front room F and rooms 3, 4, 5, picking 4 gives F, 4, 3, 5, or F, 3, 5, 4 with toEnd.
template <typename Pick>
std::int32_t RoomList::MoveOrdinary(Pick pick, bool toEnd, std::int32_t& frontRooms)
{
	std::vector<RoomListEntry*> leading;
	std::vector<RoomListEntry*> picked;
	std::vector<RoomListEntry*> others;
	RoomListEntry* e = head;
	for (; e != nullptr && e->IsFrontRoom(); e = e->next)
		leading.push_back(e);
	for (; e != nullptr; e = e->next)
		(pick(*e) ? picked : others).push_back(e);
	frontRooms = static_cast<std::int32_t>(leading.size());
	std::vector<RoomListEntry*> order = leading;
	const std::vector<RoomListEntry*>& first = toEnd ? others : picked;
	const std::vector<RoomListEntry*>& second = toEnd ? picked : others;
	order.insert(order.end(), first.begin(), first.end());
	order.insert(order.end(), second.begin(), second.end());
	// Every link is rewritten in the new order. The last one must be set to null, since that entry
	// may still point at one now ahead of it, which would close a loop.
	RoomListEntry** link = &head;
	for (RoomListEntry* entry : order) {
		*link = entry;
		link = &entry->next;
	}
	*link = nullptr;
	return static_cast<std::int32_t>(picked.size());
}

// A bubble sort over the first n entries by relinking; n below 2 does nothing. Rooms 5, 3, 1005, 2
// become 3, 5, 1005, 2, because 1005 is fixed and 2 cannot pass it.
void RoomList::SortFirst(std::int32_t n)
{
	for (std::int32_t pass = 0; pass < n - 1; ++pass) {
		RoomListEntry** link = &head;
		for (std::int32_t i = 0; i < n - 1 && *link != nullptr && (*link)->next != nullptr; ++i) {
			RoomListEntry* a = *link;
			RoomListEntry* b = a->next;
			if (!IsSortFixed(*a) && !IsSortFixed(*b) && a->roomNumber > b->roomNumber) {
				a->next = b->next;
				b->next = a;
				*link = b;
			}
			// After a swap this steps to the larger room, which is then compared with the next
			// one.
			link = &(*link)->next;
		}
	}
}

void RoomList::Page(std::int32_t view)
{
	std::int32_t frontRooms = 0;
	switch (view) {
	case ROOM_VIEW_JOINABLE:
		RemoveEmptySlots();
		// Full or running rooms sink to the end; both groups keep their order, and no sort
		// follows.
		MoveOrdinary(
			[](const RoomListEntry& e) { return (e.IsFull() || e.running != 0) && e.roomNumber <= LAST_SORTED_ROOM; },
			true, frontRooms);
		break;
	case ROOM_VIEW_STATE: {
		RemoveEmptySlots();
		const std::int32_t moved =
			MoveOrdinary([](const RoomListEntry& e) { return e.state == 1 || e.state == 3; }, false, frontRooms);
		// The front rooms lead the list, so the sorted stretch must include them to reach the last
		// moved room.
		if (moved + frontRooms >= 2)
			SortFirst(moved + frontRooms);
		break;
	}
	case ROOM_VIEW_TITLE: {
		// A closed room's slot is no room, whatever its placeholder title reads.
		const kr::RangeW filter = RoomTitleFilter.Range();
		const std::int32_t moved = MoveOrdinary(
			[filter](const RoomListEntry& e) {
				return e.emptySlot == 0 && static_cast<bool>(e.title.Range().Find(filter));
			},
			false, frontRooms);
		// Front rooms count here: one front room and one match make 2 and are sorted without a
		// notice. Below 2 the notice appears, though a single match has already moved forward.
		if (moved + frontRooms < 2)
			ShowNotice(FEW_MATCHES_MS, GameTextTable.CText(FEW_MATCHES_TEXT));
		else
			SortFirst(moved + frontRooms);
		break;
	}
	case ROOM_VIEW_SORT:
		// Empty slots are still linked in this view and take part under the numbers they kept.
		SortFirst(count);
		break;
	default:
		break;
	}
}
