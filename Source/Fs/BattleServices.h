#pragma once
// What the other layers call of the game objects and the battle: the world object list,
// entering a field, the battle's window input, the battle result scene, the battle timer's
// kill display, the battle input's per-battle values and the per-battle state blocks. The
// object family, the HUD and the battle input come with the battle itself; until then these
// keep the state the callers set and read.
#include <windows.h>

#include <cstdint>
#include <string>

#include "Core/Util/KrRange.h"
#include "Ui/Scenes/SceneRegistry.h"

// --- the world object list -------------------------------------------------------------

class cVisual;

// The root of every battlefield object, as far as the list and the renderer need it.
class cObject {
public:
	// Class flags.
	static constexpr std::uint32_t HAS_HIT_POINTS = 0x2;
	static constexpr std::uint32_t BASE = 0x20;
	static constexpr std::uint32_t ROBOT = 0x40;
	static constexpr std::uint32_t MONSTER = 0x80;
	static constexpr std::uint32_t EFFECT = 0x200;

	explicit cObject(std::int32_t objectId) : id(objectId) {}
	virtual ~cObject() = default;
	cObject(const cObject&) = delete;
	cObject& operator=(const cObject&) = delete;
	// The per-frame update.
	virtual void Update() {}
	// The lowest byte of the class flags, which the renderer's tests read: above 31 a base,
	// robot or monster, above 63 a robot or monster.
	std::uint8_t ClassByte() const { return static_cast<std::uint8_t>(classFlags & 0xFF); }

	std::int32_t id;
	std::uint32_t ownerId = 0;
	std::uint32_t classFlags = 0;
	cVisual* visual = nullptr;  // owned by the object; null when none
	float x = 0;  // world position
	float z = 0;
	float height = 0;
	cObject* next = nullptr;     // the next (older) object of the list
	std::uint8_t markerByte = 0;  // a hostile base or monster gives sight only while set
	std::uint8_t removeMark = 0;  // set when the object is to go
};

// An object with hit points; robots, monsters and bases derive from it.
class cObjectEnergized : public cObject {
public:
	explicit cObjectEnergized(std::int32_t objectId) : cObject(objectId) { classFlags |= HAS_HIT_POINTS; }

	std::int32_t hitPoints = 0;
	std::int32_t maxHitPoints = 0;
	std::int32_t armour = 0;
	std::int32_t attack = 0;
	std::int32_t targetId = 0;
	std::uint8_t longEffect = 0;
	std::uint32_t unitFlags = 0;  // 0x10 flying
};

// The class character of an id: ' ' robot, '!' monster, '"' '$' '%' effects, '#' base,
// '\'' energized, '&' wreck, '(' none.
char ObjectClassOf(std::int32_t id);
// The owner is the local player or stands in the local player's alliance table.
bool IsFriendly(std::uint32_t ownerId);
// Walks of the list by callers hold its lock around the whole walk.
void LockObjectList();
void UnlockObjectList();
// The newest object (null when none); only under the lock.
cObject* FirstObject();

// Makes object the head of the list (newest first); null does nothing.
void RegisterObject(cObject* object);
// Id 0 gives null at once; otherwise the newest object with the id, or null.
cObject* FindObject(std::int32_t id);
// Per drawn frame: a marked object, and every object while ScreenState is not the battle,
// is unlinked and destroyed; every other object runs its update.
void UpdateObjects();
// Destroys every object and empties the list.
void DestroyAllObjects();
std::uint32_t ObjectCount();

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

class DisplayResult : public Scene<DisplayResult, 2> {
public:
	DisplayResult() = default;
	// Forgets itself when deleted by the registry.
	~DisplayResult() override;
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

// --- weapon fire: the shooter's attack animation and the battle's missile launch ----------

// Switches an object's animation state; 40 + attack type index starts the attack animation.
// Least form until the objects' animations come with the battle: it remembers the last
// state set for each object id.
struct AnimationState {
	static void Set(cObject* object, std::int32_t state);
	// The last state set for the object id; -1 when none was.
	static std::int32_t Last(std::int32_t objectId);
};
// Shows one attack: a weapon fire driver from the shooter at the first target's point
// (x, z, y as the battle keeps them, shifted into the cell's middle with a little scatter).
// The chained attacks 60 and 77 then hop from target to target (their visuals' positions),
// one driver per hop started 100 ms after the one before. A count below 1 or no ids
// launches nothing; a hop to or from a target without a visual is left out.
void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId);
