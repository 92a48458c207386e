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
};
