/*
 * Holds the players of the battle in one shared array that messages fill by id and that the
 * lookups, sums and team counts read. Lookups scan from the front and the first match wins. Reads
 * of the count go through PlayerCount, which keeps the loops inside the array, and the bonus sums
 * differ just in the counters they hand to RosterSum.
 */
#include "Fs/Roster/BattleRoster.h"

#include <algorithm>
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
		// The length is bounded by the field, so a name that fills all 24 bytes is still compared
		// without reading past it.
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

std::int32_t FindBattlePlayerTeam(std::int32_t id)
{
	const PLAYERINFO* player = FindBattlePlayer(id);
	return player != nullptr ? player->team : -1;
}

void StartChatBalloon(std::int32_t id)
{
	PLAYERINFO* player = FindBattlePlayer(id);
	if (player == nullptr)
		return;
	player->balloonShown = 1;
	player->balloonTick = kr::world().tickCount();
}

// Starts the balloon first, then looks the player up again to store the text; an unknown id
// changes nothing in either step.
void ShowChatBalloon(std::int32_t id, kr::RangeA text)
{
	StartChatBalloon(id);
	PLAYERINFO* player = FindBattlePlayer(id);
	if (player == nullptr)
		return;
	// The last byte stays the text's end: a longer chat line is cut.
	const std::size_t length = std::min<std::size_t>(text.Size(), PLAYERINFO::BALLOON_BYTES - 1);
	// Clearing the whole field removes the rest of a longer earlier text and supplies the closing
	// NUL. A line of 200 bytes keeps its first 127.
	std::memset(player->balloonText, 0, PLAYERINFO::BALLOON_BYTES);
	if (length > 0)
		std::memcpy(player->balloonText, text.from, length);
}

// --- the roster sums the unit AI weighs targets by -----------------------------------------

#include "Fs/Objects/ObjectList.h"

namespace {

// The codes are consecutive characters from '9' on: ':' is counter 1, 'A' counter 8 and 'I'
// counter 16. SetBattlePlayerStat uses the same mapping and the two must stay alike.
std::int32_t Counter(const PLAYERINFO& entry, char code) { return entry.counters[code - '9']; }

// Sums own(entry) over the player's own entries plus allied(entry) over the entries allied
// with it.
template <class Own, class Allied>
std::int32_t RosterSum(std::int32_t player, Own own, Allied allied)
{
	std::int32_t sum = 0;
	for (std::uint32_t i = 0; i < PlayerCount(); ++i) {
		const PLAYERINFO& entry = BattleRoster.players[i];
		// The two tests are independent: the player's own entry adds both parts if IsAllied also
		// holds for a player with itself.
		if (entry.id == player)
			sum += own(entry);
		if (IsAllied(static_cast<std::uint32_t>(player), static_cast<std::uint32_t>(entry.id)))
			sum += allied(entry);
	}
	return sum;
}

// Stands in for the half of a sum that adds nothing.
std::int32_t None(const PLAYERINFO&) { return 0; }

}  // namespace

std::int32_t RosterTeamBonus(std::int32_t kind, std::int32_t player)
{
	// Kind 0 adds counters 0 and 1 of the player and 7 and 8 of the allied entries; any other kind
	// takes 2 and 9 in place of 1 and 8.
	const char own = kind == 0 ? ':' : ';';
	const char allied = kind == 0 ? 'A' : 'B';
	return RosterSum(
		player, [own](const PLAYERINFO& e) { return Counter(e, '9') + Counter(e, own); },
		[allied](const PLAYERINFO& e) { return Counter(e, '@') + Counter(e, allied); });
}

std::int32_t RosterLevelBonus(std::int32_t player)
{
	return RosterSum(player, None, [](const PLAYERINFO& e) { return Counter(e, 'G'); });
}

std::int32_t RosterDefenceBonus(std::int32_t player)
{
	return RosterSum(player, [](const PLAYERINFO& e) { return Counter(e, 'H'); }, None);
}

std::int32_t RosterAttackBonus(std::int32_t player)
{
	return RosterSum(player, [](const PLAYERINFO& e) { return Counter(e, 'I'); }, None);
}

std::int32_t RosterPanelSum(std::int32_t kind, std::int32_t player)
{
	if (kind == -1)
		return RosterSum(player, [](const PLAYERINFO& e) { return Counter(e, '?'); },
			[](const PLAYERINFO& e) { return Counter(e, 'F'); });
	if (kind == 0)
		return RosterSum(player, [](const PLAYERINFO& e) { return Counter(e, '<') + Counter(e, '='); },
			[](const PLAYERINFO& e) { return Counter(e, 'C') + Counter(e, 'D'); });
	// Any kind besides -1 and 0 ends here, with counter 5 of the player and counter 12 of the
	// allied entries.
	return RosterSum(player, [](const PLAYERINFO& e) { return Counter(e, '>'); },
		[](const PLAYERINFO& e) { return Counter(e, 'E'); });
}

// --- the roster message's entries and the state-change counters (battle state messages) ---

namespace {

// The record's texts are ended inside their fields, whatever the caller left there.
void EndTexts(PLAYERINFO& entry)
{
	entry.name[PLAYERINFO::NAME_BYTES - 1] = '\0';
	entry.title[PLAYERINFO::TITLE_BYTES - 1] = '\0';
	entry.balloonText[PLAYERINFO::BALLOON_BYTES - 1] = '\0';
}

}  // namespace

void AddBattlePlayer(bool log, const PLAYERINFO& record)
{
	// A known id keeps its slot, but the whole record is overwritten, counters and balloon
	// included, and nothing is logged even with log set.
	if (PLAYERINFO* existing = FindBattlePlayer(record.id)) {
		*existing = record;
		EndTexts(*existing);
		return;
	}
	if (PlayerCount() >= BattleRosterState::MAX_PLAYERS)
		return;
	PLAYERINFO& added = BattleRoster.players[PlayerCount()];
	added = record;
	EndTexts(added);
	BattleRoster.count = PlayerCount() + 1;
	if (!log)
		return;
	// A one-digit team and a full name of 23 bytes need 32 bytes with the NUL, which fits in 40;
	// snprintf cuts anything longer.
	char line[16 + PLAYERINFO::NAME_BYTES];
	std::snprintf(line, sizeof line, "Team %d %s\n", static_cast<int>(added.team), added.name);
	ReplayHeaderBuffer.Append(line);
}

std::int32_t SetBattlePlayerStat(std::int32_t id, std::int32_t subCode, std::int32_t value)
{
	PLAYERINFO* player = FindBattlePlayer(id);
	// The sub-code is checked before it becomes an index: '9' to 'I' pass, and 'J', one past the
	// 17 counters, is refused.
	if (player == nullptr || subCode < '9' || subCode >= '9' + static_cast<std::int32_t>(PLAYERINFO::COUNTERS))
		return static_cast<std::int32_t>(PlayerCount());
	player->counters[subCode - '9'] = value;
	return value;
}

std::uint32_t RosterColourTable[ROSTER_COLOUR_COUNT] = {
	0xFFFF3030, 0xFF3060FF, 0xFF30D030, 0xFFF0F030, 0xFFF030F0, 0xFF30F0F0, 0xFFF09030, 0xFFB0B0B0,
};

// 0 is also a regular colour index, so the result does not tell an absent player from one with the
// first colour.
std::int32_t FindBattlePlayerColour(std::int32_t id)
{
	const PLAYERINFO* player = FindBattlePlayer(id);
	return player != nullptr ? player->colourIndex : 0;
}

// The pointer leads into the roster entry itself, so its text changes when a later record replaces
// that entry.
const char* FindBattlePlayerName(std::int32_t id)
{
	const PLAYERINFO* player = FindBattlePlayer(id);
	return player != nullptr ? player->name : nullptr;
}

void CollectPresentTeams(std::uint8_t (&flags)[TEAM_FLAG_COUNT])
{
	for (std::uint32_t i = 0; i < PlayerCount(); ++i) {
		const std::int32_t team = BattleRoster.players[i].team;
		// Keeps the write inside the flags and leaves out team 0. Flags are set and not cleared,
		// so repeated calls add up.
		if (team >= 1 && team < static_cast<std::int32_t>(TEAM_FLAG_COUNT))
			flags[team] = 1;
	}
}

// The flags start at zero and each is 0 or 1, so their sum counts teams and not players: players
// of teams 1, 1 and 4 give 2.
std::int32_t CountPresentTeams()
{
	std::uint8_t flags[TEAM_FLAG_COUNT] = {};
	CollectPresentTeams(flags);
	std::int32_t n = 0;
	for (std::uint32_t team = 1; team < TEAM_FLAG_COUNT; ++team)
		n += flags[team];
	return n;
}
