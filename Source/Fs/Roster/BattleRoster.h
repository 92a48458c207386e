#pragma once
// The battle roster: one PLAYERINFO per player of the current battle (at most 13), filled
// by the roster messages and the counter state changes, with its lookups, the sums the
// unit AI and the status panel weigh, and the name tag drawn over a unit. Main thread.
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
// The team slot of the first player with the id; -1 when the id is not in the roster.
std::int32_t FindBattlePlayerTeam(std::int32_t id);
// The first player with the id shows its chat balloon from now (flag 1, tick now);
// nothing when the id is not in the roster. The caller copies the text in after it.
void StartChatBalloon(std::int32_t id);
// StartChatBalloon, then the text (CP949, cut to 127 bytes) as the balloon's text.
void ShowChatBalloon(std::int32_t id, kr::RangeA text);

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

// A record whose id is in the roster replaces that entry; otherwise it is appended (a
// 14th distinct player is not stored) and, with log set, "Team %d %s\n" (team, name) goes
// into the replay header. The texts are ended inside their fields whatever the record held.
void AddBattlePlayer(bool log, const PLAYERINFO& record);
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
// flags[team] := 1 for the team of every player whose team is not 0; the other flags keep
// their values (the caller clears them). Teams outside 0..8 are left out.
constexpr std::uint32_t TEAM_FLAG_COUNT = 9;  // index 0 unused: teams are 1..8
void CollectPresentTeams(std::uint8_t (&flags)[TEAM_FLAG_COUNT]);
// How many of the teams 1..8 have a player in the roster.
std::int32_t CountPresentTeams();
// The name tag of a player over its unit, x and y the unit's screen point: the plate, the
// name, with `full` the guild mark and grade icon, the title and, in the plaza modes, the
// chat balloon. Nothing for an id not in the roster (NameTags.cpp).
void DrawNameTag(std::int32_t x, std::int32_t y, std::int32_t id, bool full);
