#pragma once
// Robot units: the robots of every player, assembled from part models, with the moves the
// server sends, the orders the player gives, firing, state changes, upgrades and rebuilds,
// idle and stun motion; the local player's robots act through their unit AI.
#include <cstdint>

#include "Fs/Objects/ObjectControl.h"
#include "Fs/Objects/ObjectEnergized.h"

class cObjectBU : public cObjectEnergized, public cObjectCanBeControled {
public:
	cObjectBU();
	~cObjectBU() override;

	bool Init(const SPAWNINFO& record) override;
	void Update() override;
	void CopyFromSpawn(const SPAWNINFO& record) override;
	void ApplyState(std::int32_t subCode, std::int32_t value) override;

	// A server move to a cell; mode 2 is a jump.
	void MoveTo(std::int32_t cellX, std::int32_t cellY, std::int32_t mode);
	// Orders from the battle input and the command buttons.
	void IssueCommand(std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	void IssueCommandAt(std::int32_t x, std::int32_t y, std::int32_t target);
	// The robot fires toward a point in cell units, tilted by the aim height.
	void OnAttack(float targetCellX, float targetCellY, float targetHeight);
	// The server refused an attack.
	void NarrowAttackRange();
	// The upgrade message's two forms.
	void ApplyUpgrade(const SPAWNINFO& record);
	void Rebuild(const SPAWNINFO& record);
	// A voice of the owner's robot design in this robot's slot (kind 4 at death).
	void PlayVoice(std::int32_t voiceKind);

	std::int32_t attackPeriod = 0;  // units of 10 ms
	std::int32_t attack = 0;
	std::int32_t maxRange = 0;  // cells
	std::int32_t minRange = 0;
	std::int32_t targetClass = 0;   // T2
	std::int32_t assemblyNumber = 0;  // the owner's robot design (1..30)
	std::int32_t levelValue = 0;
	std::int32_t attackStyle = 0;  // T1
	std::int32_t styleParameter = 32;  // animation table index from the weapon type
	std::int32_t requestMode = 35;
	std::int32_t moving = 0;
	std::int32_t speed = 0;
	std::int32_t moveStartSpeed = 0;
	float moveDirection[3] = {};
	float moveStartDirection[3] = {};
	float idleDirection[3] = {};
	float stunDirection[3] = {};
	float facing[3] = {};
	float tiltUp[3] = {};
	std::uint8_t lookAround = 0;
	std::int32_t stunCountdown = 0;
	std::int32_t stunSteps = 0;
	std::int32_t stunKind = 0;
	std::int32_t spare = 0;
	std::int32_t modelKey = 0;
	// first, second, weapon, extra 1..4 (-1 none)
	std::int32_t partModels[7] = {-1, -1, -1, -1, -1, -1, -1};
	std::int32_t baseValues[8] = {};
	std::int32_t remainders[7] = {};
	std::int32_t bonusValues[8] = {};
	std::int32_t rankValue = 0;  // 0..30
	// what state changes added to attack, defence, attack period, speed and sight
	std::int32_t buffSums[5] = {};
	char name[21] = {};  // CP949
	std::int32_t specialKind = 0;
	std::int32_t channelValue = 0;
	std::uint8_t own = 0;  // the local player's robot
};
