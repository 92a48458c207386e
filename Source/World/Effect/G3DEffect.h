#pragma once
// The base of every visual effect of the world, the program-wide effect list with its
// delayed queue, and the per-frame update that runs the effects and removes the finished
// ones. The list owns its effects from AddEffect on.
#include <cstdint>
#include <list>

#include "Render/Scene/G3DMatrix.h"

class cVisual;

// Effect type ids (3, 4, 9, 13 and 16 are not used).
enum EffectType : std::int32_t {
	EFFECT_LIGHT = 0,
	EFFECT_TAIL = 1,
	EFFECT_FRAME_TAIL = 2,
	EFFECT_SHADOW = 5,
	EFFECT_WRECKAGE = 6,
	EFFECT_TRAILER = 7,
	EFFECT_LINE = 8,
	EFFECT_BEAM = 10,
	EFFECT_EXPLOSION_TIMER = 11,
	EFFECT_MISSILE_MOVER = 12,
	EFFECT_FLAME_THROWER = 14,
	EFFECT_GROUND_AURA = 15,
	EFFECT_SELECT_MARK = 17,
	EFFECT_AURA = 18,
	EFFECT_EXPLOSION_MARK = 19,
};

// Made on 16-byte boundaries; destroyed only by the list.
class G3DEffect : public G3DAligned16 {
public:
	// The owner value of a detached effect: it runs on its own data until it nulls its owner.
	static cVisual* const DETACHED;

	G3DEffect() = default;
	virtual ~G3DEffect() = default;
	G3DEffect(const G3DEffect&) = delete;
	G3DEffect& operator=(const G3DEffect&) = delete;

	// One frame of work; called only while owner is not null.
	virtual void Update() = 0;
	virtual std::int32_t GetType() const = 0;
	// True: when the owner goes the effect is detached with stopping set and finishes alone.
	virtual bool SurvivesOwner() const = 0;
	// Writes the effect's vertices for one of its batch items.
	virtual void Render(std::uint32_t parameter) = 0;

	bool IsDetached() const { return owner == DETACHED; }
	// The owning visual, or null while the effect is detached or finished.
	cVisual* OwnerVisual() const { return owner == DETACHED ? nullptr : owner; }

	cVisual* owner = nullptr;  // null: finished, removed by the next update
	std::uint8_t stopping = 0;
};

struct DelayedEffect {
	std::uint32_t dueTick;  // on the renderer's frame clock
	G3DEffect* effect;
};

// Effects of one type stand together, groups in the order their type entered the list,
// newest first within a group. Null before InitEffectList and after ReleaseEffectList; the
// program's static initialisation makes both lists and its end frees them.
extern std::list<G3DEffect*>* EffectList;
// In the order added, not sorted by due tick.
extern std::list<DelayedEffect>* DelayedEffectQueue;

// Makes the empty list and queue (nothing when they exist).
void InitEffectList();
// ClearEffects(0), then frees both lists; listed effects are not destroyed (the game's
// shutdown has destroyed them already).
void ReleaseEffectList();
// Hands a constructed effect (owner set) to the list: delay 0 into its type's group, else
// into the delayed queue due at frame tick + delay. Null does nothing; without the lists
// (after ReleaseEffectList) the effect is destroyed at once. Adding an effect that is
// already listed or queued is a caller's mistake, stopped by an assertion in debug builds.
void AddEffect(G3DEffect* effect, std::uint32_t delay);
// True when the effect stands in the list or in the delayed queue.
bool IsEffectListed(const G3DEffect* effect);
// Once per frame: due effects join the list, owned and detached effects update, finished
// ones are removed and destroyed after the walk.
void UpdateEffects();
// 1: every effect destroyed at once; 0: every listed effect finished (removed by the next
// update) and every queued one destroyed.
void ClearEffects(std::int32_t destroy);
// The first effect of the type owned by the visual, in the list first and then in the
// queue; null when none.
G3DEffect* FindOwnedEffect(const cVisual* owner, std::int32_t typeId);
std::uint32_t EffectCount();
// "Now" of the effects and visuals: the renderer's frame tick, taken once per frame, so that
// everything of one frame sees the same time; 0 without a renderer.
std::uint32_t EffectFrameTick();
