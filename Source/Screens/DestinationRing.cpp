/*
 * Turns clicks on the ring's icons into requests for lobby destinations. OnMessage asks
 * PickedRingIcon which icon the last drawn ring marked under the pointer, and a release counts
 * when it names the icon that was pressed. The icon gives a destination kind, and CanGo lets the
 * newest entry of that kind decide by its state. Kinds 3 and 7 then go out as lobby actions, the
 * others as room joins.
 */
#include "Screens/DestinationRing.h"

#include <cstring>

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Net/Requests.h"
#include "Net/RoomJoinRequests.h"
#include "Screens/ChannelRing.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/ScreenState.h"
#include "Ui/Notice.h"

namespace {

constexpr std::uint32_t PRESS_SOUND = 27;
constexpr std::uint32_t NOTICE_MS = 1200;
constexpr std::uint32_t NEEDS_DESIGN_TEXT = 1164;
constexpr std::uint32_t CLOSED_TEXT = 1166;
constexpr std::int32_t ICON_ZERO_DESTINATION = 5;
constexpr std::int32_t LOBBY_ACTION_KIND_A = 3;  // action ')'
constexpr std::int32_t LOBBY_ACTION_KIND_B = 7;  // action '+'

bool IsOpenState(std::int32_t state)
{
	switch (state) {
	case '!':
	case '"':
	case '#':
	case '$':
	case '(':
	case ')':
	case '*': return true;
	default: return false;
	}
}

}  // namespace

bool cIndex::Set(std::int32_t destinationKind, std::string_view destinationName, std::int32_t destinationValue,
	std::int32_t destinationState)
{
	// A name of exactly 20 bytes still fits, since the array has one more byte for the terminator.
	if (destinationName.size() > NAME_BYTES)
		return false;
	kind = destinationKind;
	std::memcpy(name, destinationName.data(), destinationName.size());
	name[destinationName.size()] = '\0';
	value = destinationValue;
	state = destinationState;
	return true;
}

std::int32_t RingIconDestination(std::int32_t icon)
{
	// Indexed by icon. Icon 0 yields 0 here, so OnMessage replaces it with ICON_ZERO_DESTINATION
	// before asking CanGo.
	static constexpr std::int32_t KINDS[RING_SLOTS] = {0, 3, 1, 8, 6, 4, 2, 7};
	return icon >= 1 && icon < RING_SLOTS ? KINDS[icon] : 0;
}

CIndexMngr::~CIndexMngr()
{
	// The list owns its entries; the next pointer is read before the delete frees it.
	while (entries != nullptr) {
		cIndex* next = entries->next;
		delete entries;
		entries = next;
	}
}

void CIndexMngr::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	pressedIcon = -1;
	hoveredIcon = -1;
	pointerX = 0;
	pointerY = 0;
	for (std::int32_t icon = 0; icon < RING_SLOTS; ++icon)
		RingIconAvailable[icon] = icon != 4 ? 1 : 0;
	// Leaves icons 0, 3 and 6 on offer.
	if (CurrentChannelKind == SPECIAL_CHANNEL_KIND) {
		for (std::int32_t icon : {1, 2, 4, 5, 7})
			RingIconAvailable[icon] = 0;
	} else {
		RingIconAvailable[4] = CurrentChannelKind == BATTLE_CHANNEL_KIND ? 0 : 1;
	}
}

int CIndexMngr::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	switch (message) {
	case WM_MOUSEMOVE:
		hoveredIcon = PickedRingIcon();
		pointerX = static_cast<std::int32_t>(lParam & 0xFFFF);
		pointerY = static_cast<std::int32_t>((lParam >> 16) & 0xFFFF);
		return 0;
	case WM_LBUTTONDOWN:
		pressedIcon = PickedRingIcon();
		if (pressedIcon >= 0)
			PlaySoundById(PRESS_SOUND, nullptr);
		return 0;
	case WM_LBUTTONUP: {
		const std::int32_t icon = PickedRingIcon();
		// The icon must not be negative, or a press and release that both miss the ring (-1 and
		// -1) would count as a click.
		if (icon >= 0 && icon == pressedIcon) {
			const std::int32_t destination = icon == 0 ? ICON_ZERO_DESTINATION : RingIconDestination(icon);
			// A refused destination keeps the press, so a later release over it tries again.
			if (!CanGo(destination))
				return 0;
			if (destination == LOBBY_ACTION_KIND_A)
				SendLobbyAction(')');
			else if (destination == LOBBY_ACTION_KIND_B)
				SendLobbyAction('+');
			else
				SendJoinRoomOfKind(static_cast<std::uint32_t>(destination), 0);
		}
		pressedIcon = -1;
		return 1;
	}
	default: return 0;
	}
}

void CIndexMngr::Draw() { DrawRingCaption(); }

void CIndexMngr::AddEntry(cIndex* entry)
{
	if (entry == nullptr)
		return;
	entry->next = entries;
	entries = entry;
}

bool CIndexMngr::CanGo(std::int32_t destinationKind)
{
	const cIndex* entry = entries;
	// AddEntry links at the head, so the first match is the latest entry of the kind.
	while (entry != nullptr && entry->kind != destinationKind)
		entry = entry->next;
	if (entry == nullptr)
		return false;
	if (IsOpenState(entry->state))
		return true;
	if (entry->state == '%' || entry->state == '\'') {
		if (HasCompleteAssembly())
			return true;
		ShowNotice(NOTICE_MS, GameTextTable.CText(NEEDS_DESIGN_TEXT));
		return false;
	}
	if (entry->state == '&')
		ShowNotice(NOTICE_MS, GameTextTable.CText(CLOSED_TEXT));
	return false;
}

// The cast yields null both when no window has the id and when the window is of another class.
CIndexMngr* FindDestinationRing() { return dynamic_cast<CIndexMngr*>(CConsole::Find(DESTINATION_RING_ID)); }
