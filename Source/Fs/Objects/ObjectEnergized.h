#pragma once
// Objects with hit points, sight and a footprint: the base of robots, bases and monsters,
// and the class of stationary objects and wrecks. Damage, status effects, the hit blink,
// the periodic area effect, slides, selection marks and death into a wreck.
#include <cstdint>

#include "Fs/Objects/GameObject.h"

class cObjectEnergized : public cObject {
public:
	cObjectEnergized();
	~cObjectEnergized() override;

	bool Init(const SPAWNINFO& record) override;
	void Update() override;
	void Idle() override {}
	void Die() override;
	void CopyFromSpawn(const SPAWNINFO& record) override;
	bool CreateVisual(std::int32_t variant, const SPAWNINFO& record) override;
	// Slot 7: moves the footprint weight from the stamped cell to the current cell.
	virtual void StampFootprint();
	// A state change (the object state message); the robot, base and monster forms pass
	// the sub-codes they do not handle here.
	virtual void ApplyState(std::int32_t subCode, std::int32_t value);

	// Stores the id of the object that last fired at this one.
	void SetTarget(std::int32_t attackerId) { lastAttackerId = attackerId; }
	// Timed-action handlers: a1 the status code, a2 the duration in ms.
	void ApplyStatusEffect(float code, float durationMs, float a3, float a4);
	void EndStatusEffect(float code, float a2, float a3, float a4);
	// The colour step of fades: effect alpha min(alpha, 230); with highlight, grey (mode 0)
	// or black with alpha (mode 1).
	void SetEffectColour(float stepKey, float alpha, float highlight, float mode);
	void StartBlink();
	void EndBlink(float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0);
	void TurnTowards(std::int32_t cellX, std::int32_t cellY);
	void StartSlide(const float targetPosition[3], const float targetDirection[3]);
	void SetSelected(bool on);
	bool IsShownFriendly() const;

	CQueue<ACTIONINFO> queuedActions;  // taken by the monster's update; nothing fills it
	std::int32_t hitPoints = 0;
	std::int32_t maxHitPoints = 0;
	std::int32_t sight = 0;  // cells (1..30); the fog of war reveals sight + 1 around
	std::int32_t defence = 0;
	std::uint32_t footprintWeight = 0x1000;
	std::int32_t stampedCellX = -1;
	std::int32_t stampedCellY = -1;
	std::int32_t lastAttackerId = 0;
	std::int32_t blinkFlag = 0;
	std::uint32_t blinkTick = 0;
	std::uint8_t secondHitSound = 0;
	std::uint32_t unitFlags = 0;  // 0x1 ground, 0x10 flying, size classes
	std::int32_t areaPulsesLeft = 0;
	std::int32_t areaTimeLeft = 0;
	std::uint32_t areaLastPulse = 0;
	float slideStep[3] = {};
	float slideRotation[16] = {};

	// ---- the hit-point objects' own additions ----

	// Timed-action handlers: one sight decrement of the fog's closing after death, and one
	// of the 30 steps of a slide.
	void DecaySight(float a1, float a2, float a3, float a4);
	void SlideStep(float a1, float a2, float a3, float a4);
	// The wreck class code (700000..700006) of this object while its owner is still a player.
	std::uint32_t WreckCode() const;
	// The layer flags of this class's footprint: 0x1000000 for bases, the unit flags for
	// robots and monsters, 0x10000 for the rest.
	std::uint32_t FootprintFlags() const;

	// What the last stamp put on the passability layers (cell, layer flags, weight), so
	// that taking it off removes exactly that even when the weight has changed since (a
	// robot that starts moving); a stamp made by a class's own slot 7 is not recorded.
	struct FootprintStamp {
		std::int32_t x = -1;
		std::int32_t y = -1;
		std::uint32_t flags = 0;
		std::uint32_t weight = 0;
	};
	FootprintStamp footprintStamp;

protected:
	// Takes the stamp at the stamped cell off the layers (the recorded one, else the
	// current weight with FootprintFlags) and forgets the stamped cell.
	void RemoveFootprint();
};

// Unit flags.
constexpr std::uint32_t UNIT_GROUND = 0x1;
constexpr std::uint32_t UNIT_FLYING = 0x10;
// The selection radius of a unit's size class (monsters use 0.41666666 for 0x100).
float SelectionRadiusOf(std::uint32_t unitFlags, bool monster);
