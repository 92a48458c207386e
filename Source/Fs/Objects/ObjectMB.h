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

	// ---- the base's own handlers and values ----

	static constexpr std::uint32_t FOOTPRINT_WEIGHT = 61440;
	static constexpr std::uint32_t FOOTPRINT_LAYERS = 0x1000000;
	// Ten watt ticks a round, then the round renews itself.
	static constexpr std::int32_t WATT_TICKS_PER_ROUND = 10;
	static constexpr std::int32_t AI_TICK_MS = 25;
	static constexpr std::int32_t FACE_STEPS = 20;
	static constexpr std::int32_t FACE_STEP_MS = 50;

	// Timed-action handlers (kind 32). The watt tick's fourth argument is the interval in ms
	// between the ticks of the next round.
	void WattTick(float a1, float a2, float a3, float intervalMs);
	void AiTick(float a1, float a2, float a3, float a4);
	void FaceStep(float a1, float a2, float a3, float a4);
	// Stops the pending watt ticks and starts a new round at once.
	void RestartWattTicks();
	bool IsOwn() const;

	float faceAimY = 0;  // the vertical part of the FaceTo aim (the step delta holds x and z)
	std::uint32_t stampedWeight = 0;  // the weight now on the stamped cell
};

// What a base sends and announces, in one place so that tests can record it.
struct BaseOutputCalls {
	void (*playAdvisorVoice)(int kind);
	void (*sendProduceUnit)(std::int32_t designNumber);
	void (*sendUnitOrder)(std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y,
		std::int32_t command, char mode);
	void (*showNotice)(std::uint32_t durationMs, std::uint32_t textSlot);
};
// The real calls (advisor voice, battle requests, timed notice of a text-table slot).
BaseOutputCalls SystemBaseOutputs();
// Null puts the real calls back.
void SetBaseOutputCalls(const BaseOutputCalls* calls);
