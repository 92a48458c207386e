#include "World/Visual/VisualRecipes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DHelpers.h"
#include "World/Effect/AuraEffects.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/Effect/LineEffects.h"
#include "World/Effect/Tail.h"
#include "World/Effect/Wreckage.h"
#include "World/Model/EffectResources.h"
#include "World/Model/GXDesc.h"
#include "World/Visual/Visual.h"
#include "World/Visual/VisualModelDesc.h"

namespace {

// ---- the named tail descriptions ----

// A field of a description: a fixed value, or a draw r(lo, hi) made when the description is
// filled.
struct Value {
	float lo;
	float hi;
	bool drawn;
};
constexpr Value Fixed(float v) { return {v, v, false}; }
constexpr Value Drawn(float lo, float hi) { return {lo, hi, true}; }

float Take(const Value& v) { return v.drawn ? RandomFloat(v.lo, v.hi) : v.lo; }

struct TailLook {
	Value velocity[3];
	float size;
	float lifetime;
	float interval;
	float jitter;
	float spread;
	float gravity;
	Value spin;
	std::int32_t animated;
	std::int32_t fade;
};

// Fragment bursts of the explosions: fast, falling, fading particles of random frames.
constexpr TailLook BURST_A = {{Fixed(0), Drawn(6, 9), Fixed(0)}, 1.0f, 1.0f, 0.03f, 2.0f, 0.7f, 1.0f, Drawn(-30, 30), 0, 1};
constexpr TailLook BURST_B = {{Fixed(0), Drawn(10, 15), Fixed(0)}, 1.5f, 1.5f, 0.005f, 2.0f, 0.7f, 1.0f, Drawn(-30, 30), 0, 1};
constexpr TailLook BURST_C = {{Fixed(0), Drawn(6, 9), Fixed(0)}, 1.5f, 1.0f, 0.02f, 2.0f, 0.7f, 1.0f, Drawn(-30, 30), 0, 1};
constexpr TailLook BURST_D = {{Fixed(0), Drawn(15, 25), Fixed(0)}, 2.0f, 1.0f, 0.01f, 2.0f, 0.7f, 1.0f, Drawn(-30, 30), 0, 1};
// Slow clouds thrown aside by a unit's explosion.
constexpr TailLook DUST_CLOUD = {{Drawn(-4, 4), Drawn(5, 8), Drawn(-4, 4)}, 1.5f, 3.0f, 0.3f, 0.3f, 0.05f, 0.1f, Fixed(1.0f), 1, 0};
// The wreck's burning smoke.
constexpr TailLook SMOKE_A = {{Fixed(0), Drawn(2.5f, 3.5f), Fixed(0)}, 1.5f, 1.5f, 0.05f, 0.0f, 0.2f, 0.0f, Drawn(-30, 30), 1, 0};
constexpr TailLook SMOKE_B = {{Fixed(0), Drawn(5, 7), Fixed(0)}, 2.0f, 3.0f, 0.01f, 0.0f, 0.2f, 0.0f, Drawn(-30, 30), 1, 0};
// Glows that sit on a missile.
constexpr TailLook FLARE = {{Fixed(0), Fixed(0), Fixed(0)}, 1.0f, 0.5f, 0.01f, 0.0f, 0.0f, 0.0f, Fixed(0), 1, 0};
constexpr TailLook SPARK = {{Fixed(0), Fixed(0), Fixed(0)}, 1.0f, 0.3f, 0.01f, 0.0f, 0.0f, 0.0f, Fixed(0.1f), 1, 0};

// The description, its draws made in field order.
G3DETailDesc Fill(const TailLook& look)
{
	G3DETailDesc d;
	G3DETailDesc::Init(d);
	for (int i = 0; i < 3; ++i)
		d.velocity[i] = Take(look.velocity[i]);
	d.size = look.size;
	d.lifetime = look.lifetime;
	d.interval = look.interval;
	d.jitter = look.jitter;
	d.spread = look.spread;
	d.gravity = look.gravity;
	d.spin = Take(look.spin);
	d.animated = look.animated;
	d.fade = look.fade;
	return d;
}

// ---- the pieces of the recipes ----

constexpr std::int32_t DEBRIS_MODEL = 10;
constexpr std::uint32_t DEBRIS_DELAY = 300;  // the pieces fly once the blast has shown
constexpr float DEBRIS_SCALE = 1.0f;
constexpr std::uint32_t MARK_DELAY = 300;
constexpr std::uint32_t MARK_MS = 20000;
constexpr int MARK_MS_SPREAD = 5000;
constexpr float FULL_TURN = 6.2831855f;
constexpr float RAISED = 1.0f;  // the bursts start this far above the visual's position

// The dust trail of the description's tail bits.
constexpr std::int32_t DUST_FRAMES = 16;
constexpr float SMALL_DUST = 0.5f;
constexpr float MEDIUM_DUST = 1.0f;
constexpr float LARGE_DUST = 1.5f;

const float NO_OFFSET[4] = {0, 0, 0, 0};
const float SMOKE_OFFSET[4] = {0, 0.1f, 0, 0};
// The ribbons' flat cross-section, and the wide three-point one of model 108.
const float FLAT_SECTION[6] = {0.1f, 0, 0, -0.1f, 0, 0};
const float WIDE_SECTION[9] = {1.5f, 0, 0, 0, 0, 1.0f, -1.5f, 0, 0};

struct Range {
	float lo;
	float hi;
};

float Draw(const Range& r) { return RandomFloat(r.lo, r.hi); }

// Gives a built effect its owner and hands it to the list, which owns it from then on.
void Hand(std::unique_ptr<G3DEffect> effect, cVisual* owner, std::uint32_t delay)
{
	effect->owner = owner;
	AddEffect(effect.get(), delay);
	effect.release();
}

class Recipe {
public:
	explicit Recipe(cVisual& visual) : visual(visual)
	{
		for (int i = 0; i < 4; ++i)
			raised[i] = visual.position[i];
		raised[1] += RAISED;
	}

	void Tail(const char* sprites, std::int32_t frames, const TailLook& look, const float* offset, float duration,
		cVisual* owner, std::uint32_t delay)
	{
		const G3DETailDesc d = Fill(look);
		Hand(std::make_unique<G3DETail>(FindSpriteTemplate(sprites), frames, d, offset, duration), owner, delay);
	}
	// A burst at a world point, on its own from the start.
	void Burst(const char* sprites, std::int32_t frames, const TailLook& look, const float* at, float duration,
		std::uint32_t delay)
	{
		Tail(sprites, frames, look, at, duration, G3DEffect::DETACHED, delay);
	}
	// A tail that follows the visual.
	void Attached(const char* sprites, std::int32_t frames, const TailLook& look, const float* offset, std::uint32_t delay)
	{
		Tail(sprites, frames, look, offset, 0.0f, &visual, delay);
	}

	void Debris(const Range& vx, const Range& vy, const Range& vz, const Range& life)
	{
		// Drawn in this order: x, y, z, then the lifetime.
		float velocity[4];
		velocity[0] = Draw(vx);
		velocity[1] = Draw(vy);
		velocity[2] = Draw(vz);
		velocity[3] = 0.0f;
		const float lifetime = Draw(life);
		G3DFrame* model = RendererInstance != nullptr ? RendererInstance->GetTemplateFrame(DEBRIS_MODEL) : nullptr;
		Hand(std::make_unique<G3DEWreckage>(model, visual.position, velocity, lifetime, DEBRIS_SCALE),
			G3DEffect::DETACHED, DEBRIS_DELAY);
	}
	// count + rand() mod spread pieces.
	void DebrisShower(int count, int spread, const Range& vx, const Range& vy, const Range& vz, const Range& life)
	{
		const int pieces = count + std::rand() % spread;
		for (int i = 0; i < pieces; ++i)
			Debris(vx, vy, vz, life);
	}

	void ExplosionMark(const Range& size)
	{
		// Drawn in this order: the turn, the size, the lifetime.
		const float turn = RandomFloat(0.0f, FULL_TURN);
		const float radius = Draw(size);
		const std::uint32_t lifetime = MARK_MS + static_cast<std::uint32_t>(std::rand() % MARK_MS_SPREAD);
		Hand(std::make_unique<G3DEExplosionMark>(visual.position, std::cos(turn), std::sin(turn), radius, lifetime),
			G3DEffect::DETACHED, MARK_DELAY);
	}

	void Ribbon(std::int32_t material, const float* section, std::int32_t points, float widthDecay, float fade,
		std::int32_t capacity, float sampleLifetime, float spacing, bool cameraFacing)
	{
		Hand(std::make_unique<G3DELine>(LineMaterial(material), section, points, widthDecay, fade, NO_OFFSET, capacity,
			     sampleLifetime, spacing, 0.0f, 0.0f, 0.0f, cameraFacing ? 1 : 0),
			&visual, 0);
	}
	// The usual ribbon: flat, ten samples one unit apart, facing the camera.
	void FlatRibbon(std::int32_t material, float widthDecay, float fade, float sampleLifetime)
	{
		Ribbon(material, FLAT_SECTION, 2, widthDecay, fade, 10, sampleLifetime, 1.0f, true);
	}

	void Afterimages(std::int32_t clones, std::uint32_t intervalMs, float scaleFactor, float alphaStart, float alphaFactor)
	{
		Hand(std::make_unique<G3DEFTail>(visual.rootFrame, clones, intervalMs, 0.0f, scaleFactor, alphaStart, alphaFactor),
			&visual, 0);
	}

	const float* Position() const { return visual.position; }
	const float* Raised() const { return raised; }

private:
	cVisual& visual;
	float raised[4];  // the visual's position raised by 1.0
};

// The fixed recipe of a model id, in the order its effects are added; nothing for the ids
// without one.
void AddRecipe(cVisual& visual, std::int32_t modelId)
{
	Recipe r(visual);
	switch (modelId) {
	case 5: r.Burst("Fragment", 16, BURST_A, r.Position(), 0.5f, 0); break;
	case 6:
	case 19: r.FlatRibbon(1, 0.8f, 0.7f, 1.0f); break;
	case 22: r.Afterimages(8, 0, 0.98f, 1.0f, 0.8f); break;
	case 23:
	case 117: r.Attached("BurnOut2", 8, FLARE, NO_OFFSET, 0); break;
	case 24: r.FlatRibbon(4, 0.9f, 0.7f, 0.5f); break;
	case 30: r.Afterimages(2, 10, 1.0f, 1.0f, 1.0f); break;
	case 31: r.FlatRibbon(5, 0.8f, 0.7f, 0.5f); break;
	case 42:
	case 43:
	case 51: {
		// A unit's explosion: pieces, a fragment burst, dust clouds, a scorch mark and the
		// wreck's smoke.
		r.DebrisShower(1, 2, {-4, 4}, {3, 6}, {-4, 4}, {0.5f, 1.2f});
		r.Burst("Fragment", 16, BURST_B, r.Raised(), 0.5f, 100);
		const int clouds = 4 + std::rand() % 3;
		for (int i = 0; i < clouds; ++i)
			r.Burst("Dust", 16, DUST_CLOUD, r.Raised(), 1.0f, 700);
		r.ExplosionMark({2, 4});
		r.Attached("BlackSmoke", 8, SMOKE_A, SMOKE_OFFSET, 1000);
		break;
	}
	case 44:
	case 45:
	case 53:
		// A flying unit's explosion leaves no mark on the ground.
		r.DebrisShower(1, 2, {-2, 2}, {2, 6}, {-2, 2}, {0.7f, 1.0f});
		r.Burst("Fragment", 16, BURST_C, r.Raised(), 0.5f, 0);
		break;
	case 52:
		// A base's explosion.
		r.Attached("BlackSmoke", 8, SMOKE_B, SMOKE_OFFSET, 1000);
		r.DebrisShower(1, 4, {-5, 5}, {10, 20}, {-5, 5}, {1.5f, 2.5f});
		for (int i = 0; i < 4; ++i)
			r.Burst("Fragment", 16, BURST_D, r.Raised(), 0.5f, 0);
		r.ExplosionMark({6, 8});
		break;
	case 59: r.FlatRibbon(2, 0.9f, 0.5f, 1.0f); break;
	case 60: r.FlatRibbon(3, 0.9f, 0.5f, 1.0f); break;
	case 69: r.Afterimages(4, 30, 1.0f, 1.0f, 0.6f); break;
	case 105: r.Attached("Missile110Frame", 8, SPARK, NO_OFFSET, 0); break;
	case 108: r.Ribbon(6, WIDE_SECTION, 3, 0.9f, 0.7f, 7, 1.0f, 4.0f, false); break;
	case 302: r.Afterimages(5, 30, 1.0f, 0.7f, 0.8f); break;
	default: break;
	}
}

// The light, dust trail and aura the model's description asks for.
void AddDescriptionEffects(cVisual& visual, const GXDesc& desc)
{
	VisualLightDesc light;
	if (ModelLight(desc, light)) {
		const float where[3] = {-1, -1, -1};
		Hand(std::make_unique<G3DEILight>(light.colour, light.kind, light.size, light.time, where, light.param1,
			     light.param2, 1),
			&visual, 0);
	}

	// The first tail bit decides the size of the dust.
	const std::uint32_t options = ModelOptionFlags(desc);
	const float dust = (options & GXDesc::SMALL_TAIL) != 0 ? SMALL_DUST
		: (options & GXDesc::MEDIUM_TAIL) != 0             ? MEDIUM_DUST
		: (options & GXDesc::LARGE_TAIL) != 0              ? LARGE_DUST
		                                                   : 0.0f;
	if (dust > 0.0f) {
		G3DETailDesc d;
		G3DETailDesc::Init(d);
		d.size = dust;
		d.lifetime = 0.4f;
		d.interval = 0.05f;
		d.spread = 0.2f;
		d.spin = 1.0f;
		Hand(std::make_unique<G3DETail>(FindSpriteTemplate("Dust"), DUST_FRAMES, d, NO_OFFSET, 0.0f), &visual, 0);
	}

	if ((options & GXDesc::AURA) != 0)
		Hand(std::make_unique<G3DEAura>(G3DEAura::KIND_MODEL, 0, &desc), &visual, 0);
}

}  // namespace

void AddModelEffects(cVisual& visual, std::int32_t modelId)
{
	AddRecipe(visual, modelId);
	const GXDesc* desc = RendererInstance != nullptr ? RendererInstance->GetGXDesc(modelId) : nullptr;
	if (desc != nullptr)
		AddDescriptionEffects(visual, *desc);
}
