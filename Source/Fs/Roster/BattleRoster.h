#pragma once
// The battle roster: one PLAYERINFO per player of the current battle (at most 13) with
// the lookups the chat uses to show a player's chat balloon. The roster message and the
// name tags that draw it come with the battle screens.
#include <cstdint>

#include "Core/Util/KrRange.h"

struct PLAYERINFO {
	static constexpr std::uint32_t NAME_BYTES = 24;     // at most 20 and a NUL
	static constexpr std::uint32_t TITLE_BYTES = 24;    // at most 20 and a NUL
	static constexpr std::uint32_t COUNTERS = 17;       // sub-codes '9' to 'I'
	static constexpr std::uint32_t BALLOON_BYTES = 128; // at most 127 and a NUL

	std::int32_t id = 0;
	std::int32_t team = 0;  // 1..8; 0 none
	char name[NAME_BYTES] = {};  // CP949, NUL-terminated
	std::int32_t colourIndex = 0;
	char title[TITLE_BYTES] = {};  // CP949, NUL-terminated; may hold colour codes
	std::int32_t counters[COUNTERS] = {};
	std::int32_t grade = 0;      // icon 0..25; a larger value means none
	std::int32_t guildMark = 0;  // 0 none
	std::uint32_t balloonTick = 0;   // when the chat balloon started
	std::int32_t balloonShown = 0;   // 1 while the balloon is shown
	char balloonText[BALLOON_BYTES] = {};  // CP949, NUL-terminated
	std::int32_t level = 0;
};

struct BattleRosterState {
	static constexpr std::uint32_t MAX_PLAYERS = 13;
	PLAYERINFO players[MAX_PLAYERS];
	std::uint32_t count = 0;  // never above MAX_PLAYERS
};
// Entering a battle field empties it.
extern BattleRosterState BattleRoster;

// The id of the first player whose name equals the CP949 name byte for byte; -1 when none.
std::int32_t FindBattlePlayerIdByName(kr::RangeA name);
// The first player with the id, or null.
PLAYERINFO* FindBattlePlayer(std::int32_t id);
// The first player with the id shows its chat balloon from now (flag 1, tick now);
// nothing when the id is not in the roster.
void MarkBattlePlayerLeft(std::int32_t id);

// --- the roster sums the unit AI weighs targets by -----------------------------------------
// Sums of the counters the state messages set ('9' is counter 0, 'I' counter 16) over the
// player's own entry and the entries allied with it (IsAllied).
// kind 0: counters '9' + ':' of the player and '@' + 'A' of its allies; kind 1: '9' + ';'
// and '@' + 'B'.
std::int32_t RosterTeamBonus(std::int32_t kind, std::int32_t player);
// Counter 'G' of the entries allied with the player.
std::int32_t RosterLevelBonus(std::int32_t player);
// Counter 'H' (defence) and counter 'I' (attack) of the player's own entries.
std::int32_t RosterDefenceBonus(std::int32_t player);
std::int32_t RosterAttackBonus(std::int32_t player);
// kind -1: '?' of the player and 'F' of its allies; kind 0: '<' + '=' and 'C' + 'D';
// kind 1: '>' and 'E'.
std::int32_t RosterPanelSum(std::int32_t kind, std::int32_t player);

// --- the roster message's entries and the state-change counters (battle state messages) ---
// Least forms until the roster Part lands with the battle screens.

// A record whose id is in the roster replaces that entry; otherwise it is appended (a
// 14th distinct player is not stored) and, with log set, "Team %d %s\n" (team, name) goes
// into the replay header.
void AddBattlePlayer(const PLAYERINFO& record, bool log);
// Counter (subCode - '9') of the player := value for the sub-codes '9' to 'I'; the value,
// or the roster's count when no entry has the id (or the sub-code is another one).
std::int32_t SetBattlePlayerStat(std::int32_t id, std::int32_t subCode, std::int32_t value);

// --- what the object and robot visuals read of the roster ---------------------------------
// ARGB per roster colour index.
constexpr std::uint32_t ROSTER_COLOUR_COUNT = 8;
extern std::uint32_t RosterColourTable[ROSTER_COLOUR_COUNT];
// The roster colour index of a player; 0 when the id is not in the roster.
std::int32_t FindBattlePlayerColour(std::int32_t id);
// The roster name (CP949) of a player, or null when absent.
const char* FindBattlePlayerName(std::int32_t id);
// flags[t - 1] := 1 for every team t (1 to 8) that has a player in the roster, else 0.
void CollectPresentTeams(std::uint8_t flags[8]);
std::int32_t CountPresentTeams();
// A unit's name tag (name, guild mark, grade, title) at a screen point.
void DrawNameTag(std::int32_t x, std::int32_t y, std::int32_t objectId, bool full);
