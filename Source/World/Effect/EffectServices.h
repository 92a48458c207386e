#pragma once
// What the shell and the renderer call of the world view's effects: the effect resources
// loaded when the game starts, the base of every effect, the effect list's per-frame update
// and its clearing. The effect family itself comes with the world view.
#include <cstdint>

#include "Render/Scene/G3DMatrix.h"

// The base of every visual effect, made on 16-byte boundaries.
class G3DEffect : public G3DAligned16 {
public:
	// An owner of all bits set: detached, the effect keeps its last place.
	static void* const DETACHED;

	G3DEffect() = default;
	virtual ~G3DEffect() = default;
	G3DEffect(const G3DEffect&) = delete;
	G3DEffect& operator=(const G3DEffect&) = delete;

	virtual void Update() {}
	virtual std::int32_t TypeId() const { return 0; }
	virtual bool SurvivesOwner() const { return false; }
	// Draws the effect when the renderer's buckets reach its draw item.
	virtual void Render(std::uint32_t) {}

	void* owner = nullptr;  // a visual or frame; null: removed at the next update
	bool stop = false;
	std::uint32_t dueTick = 0;  // of a delayed effect
};

// Adds an effect to the list (it is the list's from then on); null does nothing.
void AddEffect(G3DEffect* effect);
// Adds an effect that joins the list once the frame tick passes its due tick.
void AddDelayedEffect(G3DEffect* effect, std::uint32_t dueTick);
// Once per frame: due delayed effects join the list; effects with an owner are updated,
// the others are removed and destroyed.
void UpdateEffects();
std::uint32_t EffectCount();

// False when the effect resources cannot be loaded.
bool LoadEffectResources();
// Non-zero all: every effect destroyed at once; 0: every effect loses its owner, so that
// the next update removes it. Both empty the delayed list.
void ClearEffects(std::int32_t all);
