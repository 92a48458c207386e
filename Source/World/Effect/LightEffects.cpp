#include "World/Effect/LightEffects.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
// What is left of a pulsing light's period when it starts to shrink out, and how long the
// shrink then takes; a pulsing light that loses its owner shrinks out faster.
constexpr std::uint32_t PULSE_END_MS = 200;
constexpr std::uint32_t DETACHED_SHRINK_MS = 100;
constexpr std::uint32_t VISIBLE = G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS;

// One 0..255 channel value into its byte; values outside (and no number) are held to the range.
std::uint32_t ChannelByte(float value)
{
	if (!(value > 0.0f))
		return 0;
	if (value >= 255.0f)
		return 255;
	return static_cast<std::uint32_t>(value);
}

// Seconds into whole milliseconds; no number and no positive time give 0 (the light has no
// end), a time beyond the clock the longest period there is.
std::uint32_t WholeMilliseconds(float seconds)
{
	const float ms = seconds * 1000.0f;
	if (!(ms >= 1.0f))
		return 0;
	if (ms >= 4294967040.0f)
		return std::numeric_limits<std::uint32_t>::max();
	return static_cast<std::uint32_t>(ms);
}

DiscDecal DecalOf(const G3DPointLight& light) { return {light.x, light.y, light.z, light.radius, light.colour}; }

}  // namespace

// ---- light ----

G3DEILight::G3DEILight(const float* colour, std::uint8_t lightKind, float radius, float period, const float* position,
	float lightAmplitude, float pulsePeriod, std::uint8_t lightOnGround)
	: periodMs(WholeMilliseconds(period)),
	  baseRadius(radius),
	  amplitude(lightAmplitude),
	  kind(lightKind),
	  onGround(lightOnGround)
{
	owner = DETACHED;
	baseColour = ChannelByte(colour[3]) << 24 | ChannelByte(colour[0]) << 16 | ChannelByte(colour[1]) << 8 |
		ChannelByte(colour[2]);
	// One pulse turns the sine through 360 degrees; without a pulse period the light does not pulse.
	pulseRate = pulsePeriod > 0.0f && std::isfinite(pulsePeriod) ? 0.36f / pulsePeriod : 0.0f;
	light.x = position[0];
	light.y = position[1];
	light.z = position[2];
	light.radius = radius;
	light.colour = baseColour;
}

G3DEILight::~G3DEILight()
{
	// The record may still be referenced by frames of a model, whether or not its visual is
	// still our owner (a map change clears every effect at once, a cleared list nulls the
	// owners first, an object may change its visual). The frames are found through the
	// renderer that made them, so no visual is read here; only references to this record are
	// dropped.
	if (attachedRenderer == 0 || RendererInstance == nullptr || RendererInstance->serial != attachedRenderer)
		return;
	for (G3DFrame* frame : RendererInstance->sceneFrames) {
		if (frame == nullptr || frame->modelInfo == nullptr || frame->modelInfo->light != &light)
			continue;
		frame->modelInfo->light = nullptr;
		frame->flags &= ~G3DFrame::FLAG_POINT_LIGHT;
	}
}

void G3DEILight::Update()
{
	const std::uint32_t now = EffectFrameTick();
	if (!started) {
		started = true;
		startTick = now;
	}
	const std::uint32_t t = now - startTick;
	const std::uint32_t P = periodMs;
	cVisual* visual = OwnerVisual();

	// The period is over: the model gives the light back and the light ends.
	if (P != 0 && t > P) {
		if (visual != nullptr && visual->rootFrame != nullptr)
			visual->rootFrame->SetPointLight(nullptr);
		owner = nullptr;
		return;
	}

	if (visual == nullptr) {
		if (!TerrainField.IsPointVisible(&light.x))
			return;
	} else {
		if (!visual->IsShown())
			return;
		if (onGround != 0) {
			light.x = visual->position[0];
			light.y = visual->position[1];
			light.z = visual->position[2];
		}
	}
	if ((kind & PILLAR) != 0)
		light.y = G3DField::DECAL_NO_HEIGHT;

	// The radius by the curve. Without a period the curves that run over it cannot move: the
	// light keeps the radius and colour it was made with (no end, and no division by zero).
	const float r0 = baseRadius;
	const float tf = static_cast<float>(t);
	const float pf = static_cast<float>(P);
	const auto switchToShrink = [this, now](std::uint32_t ms) {
		kind = static_cast<std::uint8_t>((kind & ~CURVE_BITS) | CURVE_SHRINK);
		periodMs = ms;
		startTick = now;
	};
	const auto pulse = [&] {
		return r0 * (1.0f + amplitude * std::sin(std::fmod(tf * pulseRate, 360.0f) * DEGREES_TO_RADIANS));
	};
	switch (kind & CURVE_BITS) {
	case CURVE_PARABOLA:
		if (P != 0) {
			const float d = tf - static_cast<float>(P / 2);
			light.radius = r0 * (1.0f - 4.0f * d * d / (pf * pf));
		} else {
			light.radius = r0;
		}
		break;
	case CURVE_DIMMING:
		if (P != 0) {
			light.radius = r0 * tf / pf;
			light.colour = ColorScaleRGB(baseColour, 1.0f - tf / pf);
		} else {
			light.radius = r0;
		}
		break;
	case CURVE_SHRINK:
		light.radius = P != 0 ? r0 * (1.0f - tf / pf) : r0;
		break;
	case CURVE_SQUARE_GROW:
		light.radius = P != 0 ? r0 * tf * tf / (pf * pf) : r0;
		break;
	case CURVE_SQUARE_SHRINK:
		light.radius = P != 0 ? r0 * (tf - pf) * (tf - pf) / (pf * pf) : r0;
		break;
	case CURVE_PULSE_TO_END:
		if (visual == nullptr) {
			switchToShrink(DETACHED_SHRINK_MS);
		} else {
			light.radius = pulse();
			// t does not pass P here (the period end above), so P - t is what is left of it.
			if (P != 0 && P - t < PULSE_END_MS)
				switchToShrink(PULSE_END_MS);
		}
		break;
	case CURVE_PULSE:
		if (visual == nullptr)
			switchToShrink(DETACHED_SHRINK_MS);
		else
			light.radius = pulse();
		break;
	default:
		break;
	}

	if (!(light.radius > 0.0f))
		return;
	if (onGround != 0) {
		TerrainField.QueueLight(DecalOf(light));
	} else if (visual != nullptr && visual->rootFrame != nullptr) {
		visual->rootFrame->SetPointLight(&light);
		if (RendererInstance != nullptr)
			attachedRenderer = RendererInstance->serial;
	}
}

// ---- shadow ----

G3DEShadow::G3DEShadow(float size, float, float)
{
	disc.radius = size;
	disc.colour = COLOUR;
}

G3DEShadow::~G3DEShadow() = default;

void G3DEShadow::Update()
{
	const cVisual* visual = OwnerVisual();
	if (visual == nullptr || !visual->IsShown())
		return;
	disc.x = visual->position[0];
	disc.y = visual->position[1];
	disc.z = visual->position[2];
	TerrainField.QueueShadow(disc);
}

// ---- selection mark ----

G3DESelectMark::G3DESelectMark(std::int32_t kind, std::uint32_t colour, float radius)
	: baseRadius(radius), startTick(EffectFrameTick())
{
	disc.radius = radius;
	disc.colour = colour;
	G3D* renderer = RendererInstance;
	if (kind == 0 || renderer == nullptr)
		return;
	// Without the ring's template the mark stays a disc on the ground.
	ring = renderer->CloneFrame(renderer->GetTemplateFrame(RING_MODEL));
	if (ring == nullptr)
		return;
	ringRenderer = renderer->serial;
	ring->SetOverrideColour(&colour, nullptr, nullptr, 1, 1);
	if (EffectHeaderFrame != nullptr)
		EffectHeaderFrame->AddChild(ring);
}

G3DESelectMark::~G3DESelectMark()
{
	// A renderer that has shut down has freed the ring with all its frames.
	if (ring != nullptr && RendererInstance != nullptr && RendererInstance->serial == ringRenderer)
		RendererInstance->ReleaseFrame(ring);
}

void G3DESelectMark::Update()
{
	const cVisual* visual = OwnerVisual();
	if (visual == nullptr)
		return;
	const bool shown = visual->IsShown();
	if (ring != nullptr)
		ring->SetDrawFlags(shown ? VISIBLE : 0);
	else if (!shown)
		return;

	const float x = visual->position[0];
	const float y = visual->position[1];
	const float z = visual->position[2];
	const float u = static_cast<float>((EffectFrameTick() - startTick) % PULSE_MS) * (1.0f / PULSE_MS);
	const float c = 1.0f + PULSE_SWING * u * (u - 1.0f);
	const float size = baseRadius * c;
	if (ring != nullptr) {
		// A uniform scale with the translation in the fourth column.
		float* m = ring->matrix;
		for (int i = 0; i < 16; ++i)
			m[i] = 0.0f;
		m[0] = size;
		m[5] = size;
		m[10] = size;
		m[3] = x;
		m[7] = y;
		m[11] = z;
		m[15] = 1.0f;
		return;
	}
	disc.x = x;
	disc.y = y;
	disc.z = z;
	disc.radius = size;
	TerrainField.QueueSelectMark(disc);
}
