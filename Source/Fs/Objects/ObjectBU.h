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

	// --- the robot's own operations --------------------------------------------------------

	// Milliseconds between two move steps at a speed (speed / 5 indexes the table; 125 and
	// above take the last entry, below 0 the first).
	static float StepInterval(std::int32_t speed);
	// The animation table index of a weapon type, or current for the types that keep it.
	static std::int32_t StyleParameterOf(std::int32_t weaponType, std::int32_t current);
	// The model id of a part, base or upgrade model number, or -1 when it names no model.
	static std::int32_t ModelIdOf(std::int32_t modelNumber);

	// The visual from the part models (or a tower's base models); false when it cannot be made.
	bool CreateRobotVisual(const SPAWNINFO& record);
	// The command list of a robot id (24 slots, 0 ends it).
	void BuildCommandList(const SPAWNINFO& record);
	// Cuts the current move short: pending actions go but the status effects, their ends,
	// the blink's end, the colour steps and the landing; the AI and the idle motion restart.
	void CancelPendingActions();
	// The up vector during an action state of a robot with a special model key.
	void Tilt(float phase);
	// Model keys / 10000 of 13, 20, 35 and 42: robots that tilt while firing.
	bool HasSpecialModelKey() const;
	// Restamps the footprint with the standing or the moving weight of the unit's kind.
	void StampAs(bool movingWeight);
	// True while the footprint carries the moving weight.
	bool StampedAsMoving() const;

	// Timed-action handlers (kind 64).
	void MoveStep(float targetX, float targetZ, float mode, float a4);
	void Land(float targetX, float targetZ, float a3, float a4);
	void AiTick(float a1, float a2, float a3, float a4);
	void IdleMotion(float a1, float a2, float a3, float a4);

	std::int32_t idleCounter = 0;  // idle motion steps since the robot last did something
};

// What a robot's orders call of its unit AI and of the battle requests. The defaults are
// the real operations; a test may install its own table while it runs (null: the real
// ones again). Main thread only.
struct RobotOrderCalls {
	void (*queueOrder)(cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	void (*queueOrderBack)(cBUAI& ai, std::int32_t command, std::int32_t x, std::int32_t y, std::int32_t target);
	bool (*isValidTarget)(const cBUAI& ai, const cObject* target);
	void (*sendUnitOrder)(std::int32_t unit, std::int32_t target, std::int32_t x, std::int32_t y, std::int32_t command,
		char mode);
};
const RobotOrderCalls& RealRobotOrderCalls();
const RobotOrderCalls& RobotOrders();
void SetRobotOrderCalls(const RobotOrderCalls* calls);
