#pragma once
// What the other layers call of the battle: the world object list (Fs/Objects), entering
// a field, the battle's window input, the battle result scene, the battle timer's
// kill display, the battle input's per-battle values and the per-battle state blocks. The
// battle input, the HUD, the roster's name tags and the result scene's pages come with the
// battle screens; until then these keep the state the callers set and read.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Util/KrRange.h"
#include "Ui/Scenes/SceneRegistry.h"

// The world object list and the object family (Fs/Objects).
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectEnergized.h"
#include "Fs/Objects/ObjectList.h"

// --- fields and the battle --------------------------------------------------------------

// The field entered last (UTF-16 map name); empty before the first.
extern std::wstring CurrentFieldName;
// Enters the field of the map as ScreenState 1 (battle) with ScreenMode := mode: objects
// destroyed, the roster emptied, the battle timer restarted.
void StartBattleField(kr::RangeW mapName, std::int32_t mode);

// Set by the battle start (read by the battle input).
extern std::int32_t BattleStartedFlag;
// The battle input's pending order target and two more of its input values.
struct BattleInputValues {
	std::int32_t pendingOrderTarget = -1;
	std::int32_t inputA = 0;
	std::int32_t inputB = 0;
};
extern BattleInputValues BattleInput;
// A battle start: the pending order target := -1, the two values := 0.
void ResetBattleInput();

// The battle timer's kill display.
extern std::int32_t KillScoreOwn;
extern std::int32_t KillScoreOther;
extern std::uint8_t KillScoreShown;
// The timer: shown and running from 0:00:00.
extern std::uint8_t BattleTimerShown;
extern std::uint8_t BattleTimerRunning;
extern std::uint32_t BattleTimerStartTick;
void RestartBattleTimer();

// The per-battle state blocks: the selection, the control groups and the alliance tables.
struct BattleStateBlocks {
	std::int32_t selection[32];
	std::int32_t controlGroups[13][32];
	std::int32_t allianceTables[11][110];
};
extern BattleStateBlocks BattleState;
extern std::int32_t LocalAlliance;
// Clears the per-battle state blocks when a battle or the guild square is left.
void ClearBattleState();
void InitCommandLabels();
// Once when the game is entered: the local player and alliance back to 0 and the blocks cleared.
void ResetBattleSelection();

// The fourth stage of the game window's chain: true when the battle took the message.
bool HandleBattleInput(UINT message, WPARAM wParam, LPARAM lParam);

// --- the battle result scene ------------------------------------------------------------

struct RESULTINFO;  // one player's result (the battle state messages' block below)
class DisplayResult : public Scene<DisplayResult, 2> {
public:
	DisplayResult() = default;
	// Forgets itself when deleted by the registry.
	~DisplayResult() override;

	// --- the result records (battle state messages) ---
	static constexpr std::uint32_t MAX_RECORDS = 12;
	// A record whose name is held replaces that one; otherwise it is appended (nothing when
	// 12 are held) and, when it is the own nickname's with a grade of 1 to 6, the result is
	// announced in the chat.
	void AddRecord(const RESULTINFO& record);
	std::unique_ptr<RESULTINFO[]> records;  // MAX_RECORDS slots, made with the first record
	std::uint32_t recordCount = 0;
};
// The result scene, made once and kept here (null when none).
extern DisplayResult* TheDisplayResult;
// Makes the result scene on first use; outside the battle it registers it when it is not
// in the tree yet; in the battle it only returns it and the caller registers it.
DisplayResult* ShowDisplayResult();
// Deletes the result scene when one exists (leaving the registry first) and forgets it.
void DeleteDisplayResult();

// --- what the object and robot visuals read of the battle -------------------------------
// Least forms until the roster, the battle input and the waiting room's settings come with
// the battle: they hold the values the callers set.

// The alliance message's mode flag.
extern std::uint8_t AllianceMode;
// The bar-less robot overlay that F2 toggles in the battle.
extern std::uint8_t BarlessOverlay;
// The waiting room's settings kind and option, set by the room-settings message.
extern std::int32_t RoomSettingsKind;
extern std::int32_t RoomSettingsOption;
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
// A unit's name tag (name, guild mark, grade, title) at a screen point; nothing until the
// battle's name tags come.
void DrawNameTag(std::int32_t x, std::int32_t y, std::int32_t objectId, bool friendly);

// --- objects with hit points: the selection's removal, until the selection comes ---------
// Takes the id out of BattleState.selection (the later ids move up one place, the end marker
// follows). True when removed or when the end marker comes first; false when the first 30
// places hold other ids.
bool RemoveFromSelection(std::int32_t id);

// --- robot units: the selection they join ------------------------------------------------
// Least form until the selection comes with the battle: appends id to the 0-terminated
// BattleState.selection (at most 30) unless it is there already or the selection is full.
void AddToSelection(std::int32_t id);

// --- the unit AI's target rule ------------------------------------------------------------
// Set for battles in which robots and bases are no targets: the units' AI then picks only
// monsters and stationary objects. Nothing sets it yet; it starts clear.
extern std::uint8_t BattleNoUnitTargets;

// --- the battle state messages' counters, alliance tables and results ----------------------
// Least forms until the battle clock, the selection and the result scene land: they keep
// what the messages set.

// One player's battle result: the CP949 name and the 23 result numbers in message order
// (result 9, index 8, is the grade 1..6).
struct RESULTINFO {
	static constexpr std::uint32_t RESULTS = 23;
	static constexpr std::uint32_t NAME_BYTES = 48;  // at most 20 and a NUL
	char name[NAME_BYTES];
	std::int32_t results[RESULTS];
};
static_assert(sizeof(RESULTINFO) == 140, "a result record keeps its size");

// State changes of sub-code ',' since the last alliance message.
extern std::int32_t StageEventCount;
// The member count of the last alliance message.
extern std::int32_t AllianceMemberCount;
// The team values of the team-score message: the local alliance's and the other side's.
extern std::int32_t OwnTeamScore;
extern std::int32_t OtherTeamScore;
// The local player's amount, compared by the command buttons with their costs.
extern std::int32_t AvailableAmount;
// The values of the counter sub-codes '*', '+', ',', '-', '.', '0', '5', '6', '7', '8'.
struct BattleCounterValues {
	static constexpr char CODES[] = "*+,-.05678";
	static constexpr std::uint32_t COUNT = sizeof CODES - 1;
	std::int32_t values[COUNT] = {};
	// The value of a counter code; 0 for another code.
	std::int32_t Of(char code) const;
};
extern BattleCounterValues BattleCounters;
extern std::uint32_t BattleTimerBaseSeconds;

// Copies the 110 ids into alliance table `table` (0..10; another index does nothing); when
// the local player stands among its ids (up to the first 0), LocalAlliance := table.
void SetAllianceTable(std::int32_t table, const std::int32_t (&ids)[110]);
// A counter sub-code stores value; '/' sets the battle time to value seconds, shown and
// counting; '\'' stores AvailableAmount; other sub-codes do nothing. Always 1.
std::int32_t SetBattleCounter(std::int32_t subCode, std::int32_t value);
