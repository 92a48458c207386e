#include "Fs/BattleRoster.h"

#include <cstring>

#include "Core/Util/WorldCalls.h"

BattleRosterState BattleRoster;

namespace {

// The players in use; a count beyond the slots is never trusted.
std::uint32_t PlayerCount()
{
	return BattleRoster.count < BattleRosterState::MAX_PLAYERS ? BattleRoster.count : BattleRosterState::MAX_PLAYERS;
}

}  // namespace

std::int32_t FindBattlePlayerIdByName(kr::RangeA name)
{
	for (std::uint32_t i = 0; i < PlayerCount(); ++i) {
		const PLAYERINFO& player = BattleRoster.players[i];
		// The stored name ends at its NUL, or at the field's end should it have none.
		const void* nul = std::memchr(player.name, 0, PLAYERINFO::NAME_BYTES);
		const std::size_t length = nul != nullptr ? static_cast<const char*>(nul) - player.name : PLAYERINFO::NAME_BYTES;
		if (kr::rangeEqual(kr::RangeA(player.name, length), name))
			return player.id;
	}
	return -1;
}

PLAYERINFO* FindBattlePlayer(std::int32_t id)
{
	for (std::uint32_t i = 0; i < PlayerCount(); ++i) {
		if (BattleRoster.players[i].id == id)
			return &BattleRoster.players[i];
	}
	return nullptr;
}

void MarkBattlePlayerLeft(std::int32_t id)
{
	PLAYERINFO* player = FindBattlePlayer(id);
	if (player == nullptr)
		return;
	player->balloonShown = 1;
	player->balloonTick = kr::world().tickCount();
}
