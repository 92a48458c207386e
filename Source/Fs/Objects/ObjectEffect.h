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

	// ---- the effect objects' own additions ----

	// The grow flag and the target scale of death's growth live in the cell words, which an
	// effect does not otherwise use.
	bool Growing() const { return cellX != 0; }
	void SetGrowing(bool on) { cellX = on ? 1 : 0; }
	float TargetScale() const;
	void SetTargetScale(float value);

	// Where the effects' sounds go: PlaySoundById unless a test installs another (null puts
	// it back).
	using SoundPlayer = long (*)(std::uint32_t id, const float* position);
	static void SetSoundPlayer(SoundPlayer player);

	// The spawn codes of the wreck effects (an energized object's owner after its death).
	static constexpr std::int32_t WRECK_FIRST = 700000;
	static constexpr std::int32_t WRECK_LAST = 700006;
	// The single ground marker of a click order, the reveal object of status kind 79 and the
	// owner that names no player.
	static constexpr std::int32_t MARKER_ID = 509998;
	static constexpr std::int32_t REVEAL_ID = 509999;
	static constexpr std::int32_t NO_PLAYER = 509997;
};

// Starts the missile of one attack at the point (x, z, y) and, for the chain descriptions
// '<' and 'M', the links between further targets. targetIds holds targetCount ids, of which
// at most the first ATTACK_TARGET_SLOTS are read; zero ids are left out of the chain, and a
// link whose target or previous target is gone (or has no visual) is skipped. Nothing
// without a target list or when the shooter is not in the world list.
constexpr std::int32_t ATTACK_TARGET_SLOTS = 5;  // the most targets one attack message names
void LaunchMissile(std::uint32_t shooterId, std::int32_t targetCount, const std::uint32_t* targetIds, float x,
	float z, float y, std::int32_t attackId);
