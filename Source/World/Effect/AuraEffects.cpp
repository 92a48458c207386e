#include "World/Effect/AuraEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GXDesc.h"
#include "World/Terrain/G3DField.h"
#include "World/Visual/Visual.h"

namespace {

// A model's own aura by the names the effect knows it by. The only place that knows where
// the description keeps these values.
struct ModelAura {
	std::uint32_t auraColour;   // at the start of a cycle
	std::uint32_t auraColour2;  // at its end
	float auraScale;
	float auraScale2;
	float auraCycle;  // cycles per millisecond
	std::int32_t auraPeriod;  // ms
	std::int32_t auraMaterial;
	std::uint32_t flags;  // bits 24 to 29: the style of the aura
};

inline ModelAura AuraOf(const GXDesc& d)
{
	return {d.auraColour, d.auraColour2, d.auraScale, d.auraScale2, d.auraCycle, d.auraPeriod, d.auraMaterial, d.flags};
}

constexpr std::uint32_t STYLE_BITS = 0x3F000000;
constexpr float MIN_SQUASH = 0.2f;  // the thinnest the squashed model gets
constexpr float PULSE_SCALE = 1.2f;
constexpr std::uint32_t PULSE_FROM = 0xFF640000;  // opaque red 100
constexpr std::uint32_t PULSE_TO = 0xFF000064;    // opaque blue 100

// The look on the whole frame tree of the owner, switched on or off.
void ApplyLook(G3DFrame* root, const G3DColorAnim& look, bool on)
{
	if (root != nullptr)
		root->SetColorAnim(on, true, &look, 1);
}

}  // namespace

// ---- ground aura ----

G3DEGroundAura::G3DEGroundAura(std::int32_t auraKind, std::uint32_t colour) : G3DEShadow(0.0f, -1.0f, -1.0f), kind(auraKind)
{
	disc = {-1.0f, -1.0f, -1.0f, 0.0f, colour};
}

void G3DEGroundAura::Update()
{
	const cVisual* visual = OwnerVisual();
	if (visual != nullptr) {
		for (int i = 0; i < 4; ++i)
			position[i] = visual->position[i];
	} else if (leaving == 0) {
		// The owner has gone: the aura shrinks from the next time it is in sight.
		leaving = 1;
		growing = false;
	}
	// Out of sight nothing is shown and the grow or shrink does not start.
	if (!TerrainField.IsPointVisible(position))
		return;

	const std::uint32_t now = EffectFrameTick();
	if (!growing) {
		growing = true;
		growStartTick = now;
	}
	const float f = GROW_RATE * static_cast<float>(now - growStartTick);
	if (f < 1.0f) {
		disc.radius = FULL_RADIUS * (leaving != 0 ? 1.0f - f : f);
	} else if (leaving != 0) {
		owner = nullptr;
		return;
	} else {
		disc.radius = FULL_RADIUS;
	}
	disc.x = position[0];
	disc.y = position[1];
	disc.z = position[2];
	switch (kind) {
	case 0: TerrainField.QueueAura1(disc); break;
	case 1: TerrainField.QueueAura2(disc); break;
	case 2: TerrainField.QueueAura3(disc); break;
	default: break;  // no queue of its own: nothing to show
	}
}

// ---- explosion mark ----

G3DEExplosionMark::G3DEExplosionMark(const float* position, float dirX, float dirZ, float radius, std::uint32_t lifetime)
	: lifetimeMs(lifetime != 0 ? lifetime : 1)
{
	mark.x = position[0];
	mark.z = position[2];
	mark.colour = COLOUR;
	const float d = std::sqrt(dirX * dirX + dirZ * dirZ);
	if (d == 0.0f) {
		mark.sine = 1.0f;
		mark.cosine = 0.0f;
	} else {
		mark.sine = -(dirX / d);
		mark.cosine = -(dirZ / d);
	}
	// The mark is where the blast's sphere cuts the ground; a blast that does not reach the
	// ground (above it or below it) leaves none.
	float ground[4] = {position[0], position[1], position[2], 0.0f};
	TerrainField.GetHeight(ground, ground, 0);
	const float h = position[1] - ground[1];
	const float squared = radius * radius - h * h;
	mark.radius = radius > h && squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

void G3DEExplosionMark::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		startTick = now;
	}
	const float x = static_cast<float>(now - startTick) / static_cast<float>(lifetimeMs);
	if (!(x < 1.0f)) {
		owner = nullptr;
		return;
	}
	if (x > FADE_FROM) {
		const auto alpha = static_cast<std::uint32_t>((1.0f - x) * 5.0f * 255.0f);
		mark.colour = (mark.colour & 0x00FFFFFFu) | std::min(alpha, 255u) << 24;
	}
	TerrainField.QueueMark(mark);
}

// ---- model aura ----

G3DEAura::G3DEAura(std::int32_t auraKind, std::int32_t duration, const GXDesc* model)
	: durationMs(duration > 0 ? duration : NO_DURATION), kind(auraKind), description(model)
{
	switch (kind) {
	case KIND_SHRINK:
	case KIND_GROW:
		look.colour = 0x64C8C8C8;
		look.scale = 1.0f;
		look.glowSet = 0;
		look.mode = 0x24000000;
		break;
	case KIND_PULSE:
		look.colour = 0x64FFFFFF;
		look.scale = 1.0f;
		look.glowSet = 1;
		look.mode = 0x0A000000;
		break;
	case KIND_MODEL:
		if (description != nullptr) {
			const ModelAura aura = AuraOf(*description);
			look.glowSet = static_cast<std::uint32_t>(aura.auraMaterial);
			look.mode = aura.flags & STYLE_BITS;
		}
		break;
	default:
		break;
	}
}

void G3DEAura::Update()
{
	cVisual* visual = OwnerVisual();
	if (visual == nullptr)
		return;  // detached: the aura does not outlive its owner
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		startTick = now;
		ApplyLook(visual->rootFrame, look, true);
	}
	const std::uint32_t elapsed = now - startTick;

	// The end of the duration gives the owner its own look and shape back.
	if (durationMs != NO_DURATION && elapsed >= static_cast<std::uint32_t>(durationMs)) {
		ApplyLook(visual->rootFrame, look, false);
		const float unit[3] = {1.0f, 1.0f, 1.0f};
		visual->SetScale(unit);
		owner = nullptr;
		return;
	}

	const float f = durationMs != NO_DURATION ? static_cast<float>(elapsed) / static_cast<float>(durationMs) : 0.0f;
	const auto squash = [visual](float s) {
		const float scale[3] = {s, 1.0f / s, s};
		visual->SetScale(scale);
	};
	switch (kind) {
	case KIND_SHRINK:
		look.colour = static_cast<std::uint32_t>((1.0f - f) * 255.0f);
		squash(std::max(MIN_SQUASH, 1.0f - 4.0f * f));
		look.vOffset = -f;
		break;
	case KIND_GROW:
		look.colour = static_cast<std::uint32_t>((1.0f - f) * 255.0f);
		squash(std::clamp(4.0f * f, MIN_SQUASH, 1.0f));
		look.vOffset = f;
		break;
	case KIND_PULSE:
		look.Evaluate(f, PULSE_SCALE, PULSE_SCALE, PULSE_FROM, PULSE_TO);
		break;
	case KIND_MODEL:
		if (description != nullptr) {
			const ModelAura aura = AuraOf(*description);
			// A model whose cycle is too fast for a whole millisecond has no period to run
			// through: it stays at the start of its cycle.
			const float phase = aura.auraPeriod > 0
				? static_cast<float>((now + startTick) % static_cast<std::uint32_t>(aura.auraPeriod)) * aura.auraCycle
				: 0.0f;
			look.Evaluate(phase, aura.auraScale, aura.auraScale2, aura.auraColour, aura.auraColour2);
		}
		break;
	default:
		break;
	}
	ApplyLook(visual->rootFrame, look, true);
}
