#pragma once
// Bases: the players' headquarters that gather watt, produce robots from the owner's
// designs, turn toward their targets and hold a complete robot that carries the base's
// unit AI and attack.
#include <cstdint>

#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectControl.h"
#include "Fs/Objects/ObjectEnergized.h"

class cObjectMB : public cObjectEnergized, public cObjectCanBeControled {
public:
	cObjectMB();
	~cObjectMB() override;

	bool Init(const SPAWNINFO& record) override;
	// The robots' update (the base uses the one of cObjectBU's class).
	void Update() override;
	void CopyFromSpawn(const SPAWNINFO& record) override;
	bool CreateVisual(std::int32_t variant, const SPAWNINFO& record) override;
	void StampFootprint() override;
	void ApplyState(std::int32_t subCode, std::int32_t value) override;

	// Orders from the battle input and the command buttons (production, rally, ...).
	void IssueCommand(std::int32_t command, std::int32_t x = 0, std::int32_t y = 0, std::int32_t target = 0);
	// Turns the visual toward a cell in 20 steps, 50 ms apart.
	void FaceTo(std::int32_t cellX, std::int32_t cellY);

	cObjectBU robot;  // carries the base's unit AI
	std::int32_t attack = 0;
	std::int32_t rallyCellX = -1;
	std::int32_t rallyCellY = -1;
	std::int32_t watt = 0;
	std::int32_t wattLimit = 0;
	std::int32_t wattTicksLeft = 0;  // -1 stops the resource ticks
	std::uint8_t resourcePause = 0;
	// the record's first, second, fourth, sixth, fifth and third base models (-1 none)
	std::int32_t baseModels[6] = {-1, -1, -1, -1, -1, -1};
};
