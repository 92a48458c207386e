#include "World/Effect/G3DEffect.h"

#include <cstdint>
#include <vector>

#include "Render/Device/G3D.h"

namespace {

std::uint32_t FrameTick() { return RendererInstance != nullptr ? RendererInstance->frameTick : 0; }

std::list<G3DEffect*> ListStorage;
std::list<DelayedEffect> QueueStorage;

}  // namespace

cVisual* const G3DEffect::DETACHED = reinterpret_cast<cVisual*>(~static_cast<std::uintptr_t>(0));

std::list<G3DEffect*>* EffectList = &ListStorage;
std::list<DelayedEffect>* DelayedEffectQueue = &QueueStorage;

// A least list until the effect family comes: appended in order, no type groups.
void InitEffectList() {}
void ReleaseEffectList() { ClearEffects(0); }

void AddEffect(G3DEffect* effect, std::uint32_t delay)
{
	if (effect == nullptr || EffectList == nullptr)
		return;
	if (delay == 0)
		EffectList->push_back(effect);
	else
		DelayedEffectQueue->push_back({FrameTick() + delay, effect});
}

void UpdateEffects()
{
	if (EffectList == nullptr)
		return;
	const std::uint32_t now = FrameTick();
	for (auto it = DelayedEffectQueue->begin(); it != DelayedEffectQueue->end();) {
		if (it->dueTick < now) {
			AddEffect(it->effect, 0);
			it = DelayedEffectQueue->erase(it);
		} else {
			++it;
		}
	}
	std::vector<G3DEffect*> removed;
	for (auto it = EffectList->begin(); it != EffectList->end();) {
		G3DEffect* effect = *it;
		if (effect->owner == nullptr) {
			removed.push_back(effect);
			it = EffectList->erase(it);
			continue;
		}
		effect->Update();
		++it;
	}
	for (G3DEffect* effect : removed)
		delete effect;
}

void ClearEffects(std::int32_t destroy)
{
	if (EffectList == nullptr)
		return;
	if (destroy != 0) {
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
	if (EffectList == nullptr || owner == nullptr)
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
