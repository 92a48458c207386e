#pragma once
// The world object list of the current map with its lock, the object factory, the
// per-frame update, the lookups, the alliance tables and the friend tests, the team tint
// of visuals, the choice of a target among the selected units, and picking objects under
// the mouse or the minimap.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Fs/Objects/GameObject.h"

// Walks of the list by callers hold its lock around the whole walk.
void LockObjectList();
void UnlockObjectList();
// Holds the object list's lock for a scope, released on every path (also when an
// exception passes).
class ObjectListGuard {
public:
	ObjectListGuard() { LockObjectList(); }
	~ObjectListGuard() { UnlockObjectList(); }
	ObjectListGuard(const ObjectListGuard&) = delete;
	ObjectListGuard& operator=(const ObjectListGuard&) = delete;
};
// The newest object (null when none); only under the lock.
cObject* FirstObject();

// Makes object the head of the list (newest first); null does nothing.
void RegisterObject(cObject* object);
// Id 0 gives null at once; otherwise the newest object with the id, or null.
cObject* FindObject(std::int32_t id);
// Makes the object of the record's id range, registers it and initialises it; false (and
// nothing made) for an id in no range. True whatever Init returns.
bool CreateObject(const SPAWNINFO& record);
// Per frame: removed objects, and every object outside the battle, are unlinked and
// destroyed; every other object runs its update.
void UpdateObjects();
// Destroys every object and empties the list.
void DestroyAllObjects();
std::uint32_t ObjectCount();
// The first own object of kind 5 or in the base range; null when none.
cObject* FindOwnBase();
bool HasOwnBase();
// Destroys the target marker (id 509998).
void RemoveMarkerEffect();

// Alliances: 11 tables of 110 player ids (0 ends a table), and LocalAlliance, the table
// holding the local player (0 when none); the alliance message fills them.
constexpr std::int32_t ALLIANCE_TABLES = 11;
constexpr std::int32_t ALLIANCE_IDS = 110;
extern std::int32_t AllianceTables[ALLIANCE_TABLES][ALLIANCE_IDS];
extern std::int32_t LocalAlliance;
std::int32_t AllianceOf(std::uint32_t playerId);
bool IsAllied(std::uint32_t a, std::uint32_t b);
// The owner is on the local player's side.
bool IsFriendly(std::uint32_t ownerId);
// Colours an object's visual by side or team.
void ApplyTeamTint(cObject* object);
// The selected robot that weighs most (hit points lost, level value); null when none.
cObject* ChooseSelectionTarget(std::int32_t mode, std::int32_t code);

// The objects and the ground point under a screen rectangle.
class PickResult {
public:
	static constexpr std::uint8_t PICKED_OBJECTS = 0xF0;
	static constexpr std::uint8_t PICKED_POINT = 0x0F;

	PickResult();
	// Picks objects in the rectangle (widened by 5 pixels), or a ground point through the
	// minimap or the terrain.
	void PickRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
	std::int32_t CollectMarked();
	std::int32_t CollectOwnOfModel(std::int32_t modelKey);

	kr::Array<cObject*> hits;
	float point[3] = {};  // passability-grid cells
	std::uint8_t flags = 0;
	std::uint8_t refresh = 0;
};
