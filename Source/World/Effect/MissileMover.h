#pragma once
// The weapon fire driver: one attack of one shooter from the attack animation to the last
// explosion (muzzle flashes and light, missiles flying by the attack type's motion kind,
// explosions, debris, launch and impact sounds, the second stage of a "transform" attack).
// Visual and audible only: hits are the server's business and nothing waits for a driver.
#include <cstdint>
#include <memory>
#include <vector>

#include "World/Effect/G3DEffect.h"

struct AttackType;
struct AttackDescription;
class cVisual;

// A point or vector of four floats on a 16-byte boundary.
struct alignas(16) MissilePoint {
	float v[4];
};

class G3DEMissileMover : public G3DEffect {
public:
	// Missile state bits.
	static constexpr std::uint8_t EXPLODING = 0x1;  // the missile has become its explosion
	static constexpr std::uint8_t DONE = 0x2;       // nothing more to show

	// targetPoint and explicitStart are 4 floats (explicitStart may be null); sequence is the
	// attack type index of a "transform" stage (0 for a first stage). Starts detached; an
	// attack id outside 32..129, an attack with no attack type, or a shooter without a
	// visual gives a driver that is already finished (owner null) and shows nothing. The
	// caller hands it to AddEffect without setting owner.
	G3DEMissileMover(const float* targetPoint, std::int32_t attackId, std::uint32_t shooterId, std::uint32_t targetId,
		const float* explicitStart, std::int32_t sequence);
	~G3DEMissileMover() override;

	void Update() override;
	std::int32_t GetType() const override { return EFFECT_MISSILE_MOVER; }
	bool SurvivesOwner() const override { return true; }
	// The missiles are scene-graph visuals: nothing to submit.
	void Render(std::uint32_t) override {}

	bool Launched() const { return !launchTicks.empty(); }
	std::uint32_t MissileCount() const { return static_cast<std::uint32_t>(launchTicks.size()); }

	alignas(16) float start[4] = {0, 0, 0, 1};  // the centre of the missiles' start points
	float end[4] = {0, 0, 0, 1};                // moves with the target for homing attacks
	std::unique_ptr<MissilePoint> explicitStart;
	std::uint32_t targetId = 0;
	float pathLength = 0;
	float missileRate = 0;  // the missile model's animation speed
	std::uint8_t moveKind = 0;
	std::vector<std::uint32_t> launchTicks;  // 0: not launched, or waiting for its impact
	std::uint32_t flightTime = 1;            // ms, at least 1
	std::uint32_t explosionTime = 1;         // ms, at least 1
	std::vector<std::uint8_t> missileStates;
	const AttackType* type = nullptr;
	AttackDescription* description = nullptr;
	std::vector<std::unique_ptr<cVisual>> visuals;
	std::vector<MissilePoint> startPoints;
	std::vector<MissilePoint> positions;
	std::vector<MissilePoint> controlPoints;  // two per missile, for motion kind 7 only
	std::uint32_t startTick = 0;
	std::int32_t attackId = 0;
	std::uint32_t shooterId = 0;
	std::int32_t typeIndex = 0;

	// Where the missile sounds go: PlaySoundById unless a test installs another (null puts
	// it back).
	using SoundPlayer = long (*)(std::uint32_t id, const float* position);
	static void SetSoundPlayer(SoundPlayer player);

private:
	// The flight positions and tangents of the motion kinds; d = end - start of this frame.
	void MissilePath(std::uint32_t i, float e, const float* d, float* position, float* tangent) const;
	void SetControlPoints(std::uint32_t i, const float* u);
	void Launch();
	void Fly();
	void StartMuzzleFlash(std::uint32_t i, bool targetIsBase, cVisual* shooterVisual);
	void ThrowDebris();
	void PlaceExplosion(cVisual& visual, std::int32_t model, const float* at, const float* facing);
	std::uint32_t MuzzleCycle() const;
	bool targetIsBase = false;
};
