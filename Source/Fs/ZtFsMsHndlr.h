#pragma once
// The battle's field-scene message handler: the server's object messages (creation,
// re-synchronisation, moves, removal, attacks, state changes and timed status effects)
// decoded from their payloads and turned into calls on the game objects. Battle messages
// also come back from replay files through the server's echo, so every field is read
// through the bounds-checked payload view and every id, index and length is checked
// before use: a short or lying message changes nothing. Main thread only.
#include <cstdint>

#include "Fs/Objects/GameObject.h"
#include "Net/PacketReader.h"

class cObjectEnergized;

// The battle spawn '%' into a zeroed record: everything the payload carries (the cells'
// world x and z included, the height not). replacedId receives the id of the base that a
// kind-5 object replaces (0 when none). False, with the record unspecified, for a payload
// that ends before its fields, a name above 20 bytes, or a value out of its range.
bool DecodeBattleSpawn(const Payload& payload, SPAWNINFO& record, std::int32_t& replacedId);
// The base spawn 'O' likewise (kind, slot value and unit flags stay 0).
bool DecodeBaseSpawn(const Payload& payload, SPAWNINFO& record, std::int32_t& replacedId);
// The robot upgrade '?': the sub-type (' ' upgrade, '!' rebuild) and the record the robot
// takes; false for a short payload or a value out of its range.
bool DecodeRobotUpgrade(const Payload& payload, char& subType, SPAWNINFO& record);

// What the handlers do to the world: the object operations, the factory, the terrain, the
// sounds and the effects. The handlers call the one installed (the game's own by default);
// tests install one that records the calls.
class FieldSceneCalls {
public:
	virtual ~FieldSceneCalls() = default;

	virtual bool CreateObject(const SPAWNINFO& record);
	// The terrain height at a world point.
	virtual float GroundHeight(float x, float z);
	virtual void Die(cObject* object);
	virtual void RobotMoveTo(cObject* robot, std::int32_t cellX, std::int32_t cellY, std::int32_t mode);
	virtual void MonsterMoveTo(cObject* monster, float cellX, float cellY, std::int32_t mode);
	virtual void RobotAttack(cObject* robot, float cellX, float cellY, float aimHeight);
	// The refused attack: the robot's unit AI (when it has one) narrows its range.
	virtual void NarrowAttackRange(cObject* robot);
	virtual void TurnTowards(cObject* object, std::int32_t cellX, std::int32_t cellY);
	virtual void BaseFaceTo(cObject* base, std::int32_t cellX, std::int32_t cellY);
	virtual void ApplyUpgrade(cObject* robot, const SPAWNINFO& record);
	virtual void Rebuild(cObject* robot, const SPAWNINFO& record);
	// The state change of each class's own form (the base's, the monster's, the robot's)
	// and of the common form of objects with hit points.
	virtual void BaseState(cObject* base, std::int32_t code, std::int32_t value);
	virtual void MonsterState(cObject* monster, std::int32_t code, std::int32_t value);
	virtual void RobotState(cObject* robot, std::int32_t code, std::int32_t value);
	virtual void EnergizedState(cObject* object, std::int32_t code, std::int32_t value);
	virtual void LaunchMissile(std::uint32_t shooterId, std::int32_t count, const std::uint32_t* targetIds, float x,
		float z, float y, std::int32_t weaponKind);
	virtual void PlaySoundAt(std::uint32_t id, const float* position);
	// A new effect object, registered and made a timed effect at a cell; the object, or
	// null when none could be made.
	virtual cObject* SpawnTimedEffect(std::int32_t effectId, std::int32_t value, std::int32_t cellX, std::int32_t cellY,
		std::int32_t kind, std::int32_t durationMs);
	virtual bool ScheduleActionAt(cObject* object, std::int32_t due, float a1, float a2, std::int32_t kind,
		ActionHandler handler);
};
// Installs the calls the handlers use; null restores the game's own.
void SetFieldSceneCalls(FieldSceneCalls* calls);
