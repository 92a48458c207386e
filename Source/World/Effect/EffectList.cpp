#include "World/Effect/G3DEffect.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "Render/Device/G3D.h"

namespace {

// The effects that a frame's walk unlinked; destroyed only after the walk, so that an
// effect's Update may refer to any other effect that stood in the list when the walk began.
// Kept from frame to frame so that the walk allocates nothing once it has grown.
std::vector<G3DEffect*>& RemovalList()
{
	static std::vector<G3DEffect*> removed;
	return removed;
}

}  // namespace

cVisual* const G3DEffect::DETACHED = reinterpret_cast<cVisual*>(~static_cast<std::uintptr_t>(0));

std::list<G3DEffect*>* EffectList = nullptr;
std::list<DelayedEffect>* DelayedEffectQueue = nullptr;

namespace {

// The lists live from the program's static initialisation to its end.
struct EffectListLifetime {
	EffectListLifetime() { InitEffectList(); }
	~EffectListLifetime() { ReleaseEffectList(); }
	EffectListLifetime(const EffectListLifetime&) = delete;
	EffectListLifetime& operator=(const EffectListLifetime&) = delete;
};
const EffectListLifetime Lifetime;

}  // namespace

void InitEffectList()
{
	// The renderer has no slot of its own for the list: the visuals and the selection code
	// reach it through EffectList itself.
	if (EffectList == nullptr)
		EffectList = new std::list<G3DEffect*>;
	if (DelayedEffectQueue == nullptr)
		DelayedEffectQueue = new std::list<DelayedEffect>;
}

void ReleaseEffectList()
{
	ClearEffects(0);
	delete EffectList;
	EffectList = nullptr;
	delete DelayedEffectQueue;
	DelayedEffectQueue = nullptr;
}

bool IsEffectListed(const G3DEffect* effect)
{
	if (effect == nullptr || EffectList == nullptr || DelayedEffectQueue == nullptr)
		return false;
	if (std::find(EffectList->begin(), EffectList->end(), effect) != EffectList->end())
		return true;
	return std::any_of(DelayedEffectQueue->begin(), DelayedEffectQueue->end(),
		[effect](const DelayedEffect& entry) { return entry.effect == effect; });
}

void AddEffect(G3DEffect* effect, std::uint32_t delay)
{
	if (effect == nullptr)
		return;
	// Past the end of the program's lists nothing would ever destroy it.
	if (EffectList == nullptr || DelayedEffectQueue == nullptr) {
		delete effect;
		return;
	}
	// A second entry of one effect would be destroyed twice.
	assert(!IsEffectListed(effect));

	if (delay != 0) {
		DelayedEffectQueue->push_back({EffectFrameTick() + delay, effect});
		return;
	}
	// Newest first in its type's group; a type not listed opens a group at the end.
	const std::int32_t type = effect->GetType();
	auto at = EffectList->begin();
	while (at != EffectList->end() && (*at)->GetType() != type)
		++at;
	EffectList->insert(at, effect);
}

void UpdateEffects()
{
	if (EffectList == nullptr || DelayedEffectQueue == nullptr)
		return;
	const std::uint32_t now = EffectFrameTick();

	// Delayed effects whose tick has passed join the list and are updated in this frame; one
	// due exactly now waits a frame. The queue keeps the order of adding.
	for (auto it = DelayedEffectQueue->begin(); it != DelayedEffectQueue->end();) {
		if (it->dueTick < now) {
			G3DEffect* const effect = it->effect;
			it = DelayedEffectQueue->erase(it);
			AddEffect(effect, 0);
		} else {
			++it;
		}
	}

	// The walk: the node after the current one is taken after its Update has returned, so an
	// effect added meanwhile behind the current node is updated in this frame too.
	std::vector<G3DEffect*>& removed = RemovalList();
	for (auto it = EffectList->begin(); it != EffectList->end();) {
		G3DEffect* const effect = *it;
		if (effect->owner == nullptr) {
			removed.push_back(effect);
			it = EffectList->erase(it);
			continue;
		}
		effect->Update();
		++it;
	}

	// Destroyed in the order they were removed.
	for (G3DEffect* effect : removed)
		delete effect;
	removed.clear();
}

void ClearEffects(std::int32_t destroy)
{
	if (EffectList == nullptr || DelayedEffectQueue == nullptr)
		return;
	if (destroy != 0) {
		// Emptied first: the destructors then find no list of stale entries.
		std::list<G3DEffect*> doomed;
		doomed.swap(*EffectList);
		for (G3DEffect* effect : doomed)
			delete effect;
	} else {
		for (G3DEffect* effect : *EffectList)
			effect->owner = nullptr;
	}
	std::list<DelayedEffect> queued;
	queued.swap(*DelayedEffectQueue);
	for (const DelayedEffect& entry : queued)
		delete entry.effect;
}

G3DEffect* FindOwnedEffect(const cVisual* owner, std::int32_t typeId)
{
	if (EffectList == nullptr || DelayedEffectQueue == nullptr || owner == nullptr)
		return nullptr;
	for (G3DEffect* effect : *EffectList)
		if (effect->owner == owner && effect->GetType() == typeId)
			return effect;
	for (const DelayedEffect& entry : *DelayedEffectQueue)
		if (entry.effect->owner == owner && entry.effect->GetType() == typeId)
			return entry.effect;
	return nullptr;
}

std::uint32_t EffectCount() { return EffectList != nullptr ? static_cast<std::uint32_t>(EffectList->size()) : 0; }

std::uint32_t EffectFrameTick() { return RendererInstance != nullptr ? RendererInstance->frameTick : 0; }
