#pragma once
// Short-lived effect objects: status and skill visuals, stepped effects at a world point,
// timed effects at a cell (the click marker among them), wreck and explosion effects; and
// the launch of an attack's missiles and chains.
#include <cstdint>

#include "Fs/Objects/GameObject.h"

class cObjectEffect : public cObject {
public:
	cObjectEffect();
	~cObjectEffect() override;

	bool Init(const SPAWNINFO& record) override;
	void Update() override;
	void Idle() override {}
	// Ends the effect within 500 ms.
	void Die() override;
	void CopyFromSpawn(const SPAWNINFO& record) override;
	bool CreateVisual(std::int32_t variant, const SPAWNINFO& record) override;

	// Makes this registered effect object a stepped effect at a world position.
	bool SpawnAt(std::int32_t code, std::uint32_t unitFlags, float x, float z, float y);
	// The model and sound of a status or skill kind.
	bool CreateSkillVisual(std::int32_t kind, const float position[3]);

	// Timed-action handlers (kind 512).
	void AnimateStep(float x, float z, float y, float interval);
	void Expire(float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0);
	void FadeStep(float a1 = 0, float a2 = 0, float a3 = 0, float a4 = 0);
	void AlphaStep(float a1, float alpha, float a3, float a4);

	std::int32_t spawnCode = 0;  // wreck class code or the owning object's id
	std::int32_t visualKind = 0;  // 37 for SpawnAt effects
	std::int32_t spareA = 0;
	std::int32_t spareB = 0;
};

// Starts the missile of one attack at the point (x, z, y) and, for the chain descriptions
// '<' and 'M', the links between further targets.
void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId);
