#pragma once
// Monsters: the map's hostile (or neutral) creatures that the server moves and that fight
// the players' units.
#include <cstdint>

#include "Fs/Objects/ObjectEnergized.h"

class cObjectMOB : public cObjectEnergized {
public:
	cObjectMOB();
	~cObjectMOB() override;

	bool Init(const SPAWNINFO& record) override;
	void Update() override;
	void CopyFromSpawn(const SPAWNINFO& record) override;
	bool CreateVisual(std::int32_t variant, const SPAWNINFO& record) override;
	void StampFootprint() override;
	void ApplyState(std::int32_t subCode, std::int32_t value) override;

	// A server move to a cell (taken as whole cells); mode 2 is a jump.
	void MoveTo(float cellX, float cellY, std::int32_t mode);

	std::int32_t attackPeriod = 0;  // units of 10 ms
	std::int32_t styleParameter = 32;
	std::int32_t busy = 0;  // set while a move runs
	std::int32_t speed = 0;
	std::int32_t attack = 0;
	std::int32_t moveStartSpeed = 0;
	std::int32_t maxRange = 0;
	std::int32_t minRange = 0;
	std::int32_t baseValues[8] = {};
	// hit points, attack, defence, max range, sight
	std::int32_t remainders[5] = {};
	std::int32_t bonusValues[8] = {};
	// attack, defence, attack-interval word, speed change of the last '&', sight
	std::int32_t buffSums[5] = {};
	char name[21] = {};
	float moveDirection[3] = {};
	float moveStartDirection[3] = {};

	// ---- the monster's own handlers and values ----

	// Timed-action handlers (kind 128): one step toward (tx, tz) (world units), or the stop
	// for (-1, -1); the landing of a jump at (tx, tz).
	void MoveStep(float tx, float tz, float mode, float a4);
	void Land(float tx, float tz, float a3, float a4);
	// Cancels every pending action but the status effects and their ends, the hit blink's
	// end and the landing: a new move replaces the old one's steps and fades.
	void CancelMoveActions();
	// The style of a monster attack type.
	void SetStyleParameter(std::int32_t attackType);
	// Restamps the footprint with the standing or the moving weight of the unit flags.
	void StampStanding();
	void StampMoving();

	std::uint32_t stampedWeight = 0;  // the weight now on the stamped cell
};

// Milliseconds between two move steps at a speed (a speed of 0 moves at 10).
float MoveStepInterval(std::int32_t speed);
