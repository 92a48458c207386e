/*
 * Maps a screen state to an ordered list of text slots and sends those texts to the chat view one
 * by one. The list is built afresh on each call, so a state without help gives an empty list and
 * nothing is added.
 */
#include "Screens/Guild/ScreenHelp.h"

#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/Chat/SceneChatView.h"
#include "Screens/ScreenState.h"

namespace {

constexpr std::uint32_t HELP_LINE_KIND = '+';

// Slots first down to last, one after the other.
void AddDown(std::vector<std::uint32_t>& slots, std::uint32_t first, std::uint32_t last)
{
	// Both ends are included: 1136 to 1133 gives four slots. last must be above 0, since an
	// unsigned slot is never below 0 and the loop would not end.
	for (std::uint32_t slot = first; slot >= last; --slot)
		slots.push_back(slot);
}

}  // namespace

std::vector<std::uint32_t> ScreenHelpSlots(std::int32_t screenState)
{
	std::vector<std::uint32_t> slots;
	switch (screenState) {
	case SCREEN_CHANNEL_SELECT: slots = {1163, 1162}; break;
	case SCREEN_BATTLE: AddDown(slots, 1132, 1112); break;
	case SCREEN_LOBBY: AddDown(slots, 1136, 1133); break;
	case SCREEN_WAITING_ROOM: AddDown(slots, 1148, 1137); break;
	case SCREEN_LAB: AddDown(slots, 1101, 1090); break;
	// Opens with the lab's first line, 1101, and goes on with its own nine, 1110 down to 1102.
	case SCREEN_LAB_SHOP:
		slots.push_back(1101);
		AddDown(slots, 1110, 1102);
		break;
	case SCREEN_GUILD_SQUARE:
	case SCREEN_GUILD: AddDown(slots, 1089, 1079); break;
	case SCREEN_SKILL_LAB: AddDown(slots, 1161, 1149); break;
	default: break;
	}
	return slots;
}

void ShowScreenHelp()
{
	TraceShellStep("ShowScreenHelp");
	for (const std::uint32_t slot : ScreenHelpSlots(ScreenState))
		SceneChatView::AddMessage(HELP_LINE_KIND, nullptr, GameTextTable.Text(slot));
}
