#include "Fs/BattleRoster.h"

#include <cstdio>
#include <cstring>

#include "Core/Data/CLString.h"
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

// --- the roster message's entries and the state-change counters (battle state messages) ---

void AddBattlePlayer(const PLAYERINFO& record, bool log)
{
	if (PLAYERINFO* existing = FindBattlePlayer(record.id)) {
		*existing = record;
		return;
	}
	if (PlayerCount() >= BattleRosterState::MAX_PLAYERS)
		return;
	PLAYERINFO& added = BattleRoster.players[PlayerCount()];
	added = record;
	// The record's texts are ended inside their fields, whatever the caller left there.
	added.name[PLAYERINFO::NAME_BYTES - 1] = '\0';
	added.title[PLAYERINFO::TITLE_BYTES - 1] = '\0';
	added.balloonText[PLAYERINFO::BALLOON_BYTES - 1] = '\0';
	BattleRoster.count = PlayerCount() + 1;
	if (!log)
		return;
	char line[16 + PLAYERINFO::NAME_BYTES];
	std::snprintf(line, sizeof line, "Team %d %s\n", static_cast<int>(added.team), added.name);
	ReplayHeaderBuffer.Append(line);
}

std::int32_t SetBattlePlayerStat(std::int32_t id, std::int32_t subCode, std::int32_t value)
{
	PLAYERINFO* player = FindBattlePlayer(id);
	if (player == nullptr || subCode < '9' || subCode >= '9' + static_cast<std::int32_t>(PLAYERINFO::COUNTERS))
		return static_cast<std::int32_t>(PlayerCount());
	player->counters[subCode - '9'] = value;
	return value;
}
