/*
 * Builds a game object's frame subtree from a model template, keeps its placement and display
 * state, and ties effects to it. Create clones the template and hangs an "Effect" frame under the
 * root; until it has succeeded, placement and state changes do not reach a frame. Placement
 * setters store their vector and pass through SetTransform, which rebuilds the root matrix.
 * SetState records flags and start ticks, and Animate turns them into alpha, scale and colour once
 * per frame. Effects live in the global list and delayed queue and are tied to a visual by their
 * owner pointer alone, so detaching rewrites that pointer and deletes nothing here.
 */
#include "World/Visual/Visual.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Core/Sound/SoundSystemCalls.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Effect/G3DEffect.h"
#include "World/Effect/LightEffects.h"
#include "World/Model/GXDesc.h"
#include "World/View/TransformState.h"
#include "World/Visual/VisualModelDesc.h"
#include "World/Visual/VisualRecipes.h"

namespace {

constexpr const char* EFFECT_FRAME_NAME = "Effect";
constexpr std::int32_t MODEL_ID_LIMIT = 668;  // model ids run from 0 to 667

// A fade changes the alpha by fadeSpeed / FADE_DIVISOR a millisecond.
constexpr std::uint32_t FADE_DIVISOR = 50;
constexpr std::uint32_t PULSE_MS = 500;
// The rate times PULSE_MS is 1.0, so a pop in reaches full scale just as its time runs out; change
// the two together.
constexpr float PULSE_RATE = 0.002f;  // the pulse's scale step per millisecond
constexpr float PULSE_MIN_SCALE = 0.2f;
constexpr std::uint32_t FLASH_MS = 10000;
constexpr std::uint32_t FLASH_HALF_PERIOD_MS = 500;
constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFF;

// The models whose creation shakes the screen or plays an explosion sound.
constexpr std::int32_t BASE_EXPLOSION_MODEL = 52;
constexpr std::uint32_t SOUND_UNIT_EXPLODE = 36;  // "buExplode.wav"
constexpr std::uint32_t SOUND_BASE_EXPLODE = 37;  // "BaseExplode.wav"
constexpr std::uint32_t SOUND_AIR_EXPLODE = 38;   // "airBUExplode.wav"

// Normalises the first three components; a vector without length stays as it is.
void Normalise3(float* v)
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

// Links root right after the first child of parent made from the same template, else as
// the parent's last child, so that visuals of one model stand together.
void LinkByTemplate(G3DFrame* parent, G3DFrame* root)
{
	// The search stops at the first match, so a newer clone stands before older ones: A1, B
	// becomes A1, A2, B and then A1, A3, A2, B.
	G3DFrame* sibling = parent->firstChild;
	while (sibling != nullptr && sibling->templateId != root->templateId)
		sibling = sibling->next;
	if (sibling == nullptr) {
		parent->AddChild(root);
		return;
	}
	// The links are set by hand, and sibling->next is overwritten last because the two steps
	// before it still read the old successor.
	root->parent = parent;
	root->prev = sibling;
	root->next = sibling->next;
	if (sibling->next != nullptr)
		sibling->next->prev = root;
	sibling->next = root;
}

// Every effect of the list and then of the delayed queue, in order.
template <typename Visit>
void ForEachEffect(const Visit& visit)
{
	// A visitor returns true to stop the whole walk, so a hit in the list also skips the queue. It
	// may change an effect but must not add or remove entries, since both loops are iterating the
	// containers.
	if (EffectList != nullptr) {
		for (G3DEffect* effect : *EffectList) {
			if (effect != nullptr && visit(*effect))
				return;
		}
	}
	if (DelayedEffectQueue != nullptr) {
		for (const DelayedEffect& entry : *DelayedEffectQueue) {
			if (entry.effect != nullptr && visit(*entry.effect))
				return;
		}
	}
}

}  // namespace

// An address with all bits set, used as a marker because null already stands for the default
// parent. It is compared in Create and must not be dereferenced.
G3DFrame* const cVisual::NO_PARENT = reinterpret_cast<G3DFrame*>(~static_cast<std::uintptr_t>(0));

cVisual::~cVisual()
{
	// With the frames released first, rootFrame is already null when DetachEffects runs, so its
	// light clean-up has no freed frame to touch.
	ReleaseRootFrame();
	DetachEffects();
}

void cVisual::ReleaseRootFrame()
{
	// At program end the renderer frees every frame itself.
	if (rootFrame != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseFrame(rootFrame);
	rootFrame = nullptr;
	effectFrame = nullptr;
}

// ---- virtual operations ----

void cVisual::SetHealth(float value)
{
	health = value;
}

void cVisual::SetDirection(const float* vector, std::int32_t)
{
	for (int i = 0; i < 4; ++i)
		direction[i] = vector[i];
	Normalise3(direction);
	// The stored vector has unit length but may not have reached the frame: without a root
	// SetTransform does nothing, and the value waits in the member. Create later replaces
	// direction, while a waiting up vector is kept and used.
	SetTransform(position, direction, up, scale, false);
}

void cVisual::SetUp(const float* vector, std::int32_t)
{
	for (int i = 0; i < 4; ++i)
		up[i] = vector[i];
	Normalise3(up);
	SetTransform(position, direction, up, scale, true);
}

bool cVisual::Create(G3DFrame* templateFrame, G3DFrame* parent, const float* newPosition, const float* newDirection)
{
	G3D* renderer = RendererInstance;
	if (templateFrame == nullptr || renderer == nullptr)
		return false;
	// Null and NO_PARENT swap meaning here: null becomes the object header, NO_PARENT becomes a
	// null parentFrame. The checks above come first, so a missing template or renderer leaves an
	// existing visual as it was; once the old frames are released, a failed clone leaves it
	// without any.
	parentFrame = parent == nullptr ? ObjectHeaderFrame : (parent == NO_PARENT ? nullptr : parent);

	// A visual made again starts from nothing: its old frames go, its effects are let go.
	ReleaseRootFrame();
	DetachEffects();

	G3DFrame* root = renderer->CloneFrame(templateFrame);
	if (root == nullptr)
		return false;
	G3DFrame* effect = renderer->CreateFrame(EFFECT_FRAME_NAME, G3DFrame::NO_TEMPLATE);
	root->AddChild(effect);
	rootFrame = root;
	effectFrame = effect;

	// Created hidden: the visibility pass shows it.
	flags = SHOWN;
	root->SetDrawFlags(0);
	// The flags end at zero, which also clears fades, pops, colouring and KEPT_HIDDEN left over
	// from an earlier life of the visual.
	flags &= ~SHOWN;

	if (parentFrame != nullptr)
		LinkByTemplate(parentFrame, root);

	for (int i = 0; i < 4; ++i) {
		position[i] = newPosition[i];
		direction[i] = newDirection[i];
	}
	keyFrame = 0;
	// This comes after linking because the matrix is worked out relative to parentFrame. The
	// direction is taken as given, without the normalising that SetDirection does; up and scale
	// keep their earlier values.
	SetTransform(position, direction, up, scale, true);
	return true;
}

bool cVisual::CreateFromModel(std::int32_t modelId, G3DFrame* parent, const float* newPosition, const float* newDirection)
{
	G3D* renderer = RendererInstance;
	// The range is checked before the id is used for any lookup. An id in range that has no
	// template is turned away by Create's null check.
	if (modelId < 0 || modelId >= MODEL_ID_LIMIT || renderer == nullptr)
		return false;
	if (!Create(renderer->GetTemplateFrame(modelId), parent, newPosition, newDirection))
		return false;

	if (modelId == BASE_EXPLOSION_MODEL)
		renderer->Shake();
	const GXDesc* desc = renderer->GetGXDesc(modelId);
	VisualLightDesc light;
	// The light description is read here just for its size, which AddShadow and AddSelectMark use
	// later. A model without a light keeps the shadowSize it had.
	if (desc != nullptr && ModelLight(*desc, light))
		shadowSize = light.size;

	// The model's effect recipe and its description's light, dust trail and aura.
	if (renderer->specialEffects)
		AddModelEffects(*this, modelId);

	switch (modelId) {
	case 42:
	case 43:
	case 51: PlaySoundById(SOUND_UNIT_EXPLODE, position); break;
	case 52: PlaySoundById(SOUND_BASE_EXPLODE, position); break;
	case 44:
	case 45:
	case 53: PlaySoundById(SOUND_AIR_EXPLODE, position); break;
	default: break;
	}
	return true;
}

void cVisual::DrawOverlay(std::uint32_t, bool) {}

void cVisual::Animate()
{
	if (rootFrame == nullptr)
		return;
	const std::uint32_t now = EffectFrameTick();

	// Fades: alpha moves by fadeSpeed / 50 a millisecond (unsigned, as the tick).
	if ((flags & (FADING_IN | FADING_OUT)) != 0) {
		// Unsigned subtraction stays right when the tick wraps, and the 64-bit product cannot
		// overflow during a long gap between frames. At speed 20, 637 ms gives 254 and 638 ms
		// gives 255, which ends the fade.
		const std::uint64_t a = static_cast<std::uint64_t>(now - fadeStart) * static_cast<std::uint32_t>(fadeSpeed) / FADE_DIVISOR;
		if ((flags & FADING_IN) != 0) {
			if (a < 255) {
				alpha = static_cast<std::int32_t>(a);
				rootFrame->SetAlpha(static_cast<std::uint8_t>(a), nullptr, 1);
			} else {
				alpha = 255;
				rootFrame->SetAlpha(255, nullptr, 1);
				flags &= ~FADING_IN;
			}
		} else {
			// Capping a at 1000 keeps the subtraction small however late the frame comes; anything
			// from 255 up already counts as finished.
			const std::int64_t left = 255 - static_cast<std::int64_t>(a < 1000 ? a : 1000);
			if (left > 0) {
				alpha = static_cast<std::int32_t>(left);
				rootFrame->SetAlpha(static_cast<std::uint8_t>(left), nullptr, 1);
			} else {
				alpha = 0;
				rootFrame->SetAlpha(0, nullptr, 1);
				flags &= ~FADING_OUT;
			}
		}
	}

	// Pop in and out: a thin tall needle grows into the shape, or shrinks back into one.
	if ((flags & (POPPING_IN | POPPING_OUT)) != 0) {
		const std::uint32_t e = now - pulseStart;
		if (e >= PULSE_MS) {
			// Both pops end at full scale, and neither changes SHOWN. A pop writes all three scale
			// components, so a value from SetScale does not outlast it.
			flags &= ~(POPPING_IN | POPPING_OUT);
			scale[0] = scale[1] = scale[2] = 1.0f;
		} else {
			// A pop out runs the same curve backwards. 250 ms into either one, s is 0.5, so the
			// shape is half as wide and twice as tall.
			const std::uint32_t t = (flags & POPPING_IN) != 0 ? e : PULSE_MS - e;
			float s = static_cast<float>(t) * PULSE_RATE;
			// The floor also keeps the division below away from zero at t = 0. The first 100 ms of
			// a pop in therefore hold at width 0.2 and height 5.
			if (s < PULSE_MIN_SCALE)
				s = PULSE_MIN_SCALE;
			scale[0] = s;
			scale[1] = 1.0f / s;
			scale[2] = s;
		}
		SetTransform(position, direction, up, scale, true);
	}

	// The hit flash: a slow red pulse of one second, for ten seconds.
	if ((flags & FLASHING) != 0) {
		const std::uint32_t e = now - flashStart;
		if (e >= FLASH_MS) {
			flags &= ~FLASHING;
			rootFrame->SetOverrideColour(nullptr, nullptr, nullptr, 0, 1);
		} else {
			const std::uint32_t n = e / FLASH_HALF_PERIOD_MS;
			const std::uint32_t r = e % FLASH_HALF_PERIOD_MS;
			const std::uint32_t c = (n % 2 == 0) ? 10 + r * 90 / 1000 : 100 - r * 90 / 1000;
			// The same c fills the two lowest bytes while the red byte stays at 0x80, so the
			// colour changes in strength but stays red: c = 10 gives 0xFF800A0A.
			const std::uint32_t colour = 0xFF800000u | (c << 8) | c;
			rootFrame->SetOverrideColour(&colour, nullptr, nullptr, 1, 1);
		}
	}
}

G3DFrame* cVisual::AttachModel(std::int32_t modelId)
{
	G3D* renderer = RendererInstance;
	if (effectFrame == nullptr || renderer == nullptr || modelId < 0 || modelId >= MODEL_ID_LIMIT)
		return nullptr;
	const GXDesc* desc = renderer->GetGXDesc(modelId);
	VisualLightDesc light;
	// The light is tied to the visual, not to the cloned frame. RemovePart takes the frame away
	// and leaves the light, which StopEffect or DetachEffects ends.
	if (renderer->specialEffects && desc != nullptr && ModelLight(*desc, light)) {
		const float where[4] = {-1, -1, -1, 0};
		auto* effect = new G3DEILight(light.colour, light.kind, light.size, light.time, where, light.param1,
			light.param2, 1);
		AttachEffect(effect, 0);
	}
	G3DFrame* clone = renderer->CloneFrame(renderer->GetTemplateFrame(modelId));
	if (clone != nullptr)
		effectFrame->AddChild(clone);
	// The caller gets a borrowed pointer: the clone hangs in this visual's tree and goes when the
	// root is released or RemovePart takes it.
	return clone;
}

void cVisual::SetAnimationTime(float time, std::int32_t, std::int32_t action)
{
	if (rootFrame == nullptr)
		return;
	// Both stay 0 when the model has no description, and the key frame is then 0.
	std::int32_t first = 0;
	std::int32_t last = 0;
	const std::int32_t model = rootFrame->templateId;
	const GXDesc* desc = RendererInstance != nullptr && model >= 0 && model < MODEL_ID_LIMIT ? RendererInstance->GetGXDesc(model) : nullptr;
	if (desc != nullptr)
		desc->GetActionFrames(action, first, last);
	// Times above 1 loop on their fraction: 2.25 becomes 0.25 and 2.0 becomes 0, the first key.
	// Exactly 1.0 is kept, so that an action can rest on its last key. Negative times are not
	// wrapped.
	const float f = time > 1.0f ? time - std::trunc(time) : time;
	// A range given backwards is still played from its lower key: first 30, last 10 and time 0.25
	// give 10 + 20 * 0.25 = 15.
	const std::int32_t lo = first < last ? first : last;
	const std::int32_t hi = first < last ? last : first;
	const std::int32_t key = lo + static_cast<std::int32_t>(static_cast<float>(hi - lo) * f);
	keyFrame = key;
	rootFrame->SetKeyFrame(key);
}

void cVisual::ReleaseFrames()
{
	// Effects stay attached, unlike in the destructor and Create, which also call DetachEffects.
	ReleaseRootFrame();
}

bool cVisual::IsUnit() const
{
	return false;
}

// ---- placement ----

void cVisual::SetTransform(const float* p, const float* d, const float* u, const float* s, bool keepUp)
{
	// Vectors handed in directly are dropped here, while the setters have already written their
	// member and so lose nothing.
	if (rootFrame == nullptr)
		return;
	// The sources may be the stored vectors themselves.
	float newPosition[4];
	float newDirection[4];
	float newUp[4];
	float newScale[3];
	// The setters pass the members themselves, and memcpy on overlapping memory is undefined, so
	// everything goes through local copies.
	std::memcpy(newPosition, p, sizeof newPosition);
	std::memcpy(newDirection, d, sizeof newDirection);
	std::memcpy(newUp, u, sizeof newUp);
	std::memcpy(newScale, s, sizeof newScale);
	std::memcpy(position, newPosition, sizeof position);
	std::memcpy(direction, newDirection, sizeof direction);
	std::memcpy(up, newUp, sizeof up);
	std::memcpy(scale, newScale, sizeof scale);

	// uniformScale is multiplied into a temporary and never into scale, so repeated calls do not
	// compound. A scale of 0.5 with uniformScale 2 draws at 1, and scale still reads 0.5.
	const float scaled[3] = {scale[0] * uniformScale, scale[1] * uniformScale, scale[2] * uniformScale};
	float m[16];
	ComposeModelMatrix(m, position, direction, up, scaled, keepUp);
	// Relative to the parent frame; a detached root (or one not linked under it) compounds
	// with its current matrix.
	rootFrame->GetMatrixToAncestor(m, parentFrame);
}

void cVisual::SetPosition(const float* p)
{
	for (int i = 0; i < 4; ++i)
		position[i] = p[i];
	SetTransform(position, direction, up, scale, true);
}

void cVisual::SetScale(const float* s)
{
	for (int i = 0; i < 3; ++i)
		scale[i] = s[i];
	SetTransform(position, direction, up, scale, true);
}

void cVisual::UpdateTransform()
{
	// Needed after writing a placement member directly, such as uniformScale, since the frame does
	// not see the new value until the matrix is rebuilt.
	SetTransform(position, direction, up, scale, true);
}

// ---- display state ----

void cVisual::SetState(std::int32_t state)
{
	if (rootFrame == nullptr)
		return;
	const std::uint32_t now = EffectFrameTick();
	// The argument is matched as a whole value, not as a set of bits: 6 does not start both fades
	// but falls to default. -2 is the complement of SHOWN.
	switch (state) {
	case 1:
		// The lock set by state 4096 is not lifted by any state here; it holds until Create resets
		// the flags.
		if ((flags & KEPT_HIDDEN) == 0) {
			rootFrame->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
			flags |= SHOWN;
		}
		break;
	case -2:
		rootFrame->SetDrawFlags(0);
		flags &= ~SHOWN;
		break;
	case 32:
		rootFrame->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
		flags |= THROUGH_FOG;
		break;
	case 4096:
		rootFrame->SetDrawFlags(0);
		// SHOWN is left as it was, which is why IsShown tests KEPT_HIDDEN separately.
		flags |= KEPT_HIDDEN;
		break;
	case 2:
		fadeSpeed = 20;
		fadeStart = now;
		alpha = 0;
		rootFrame->SetAlpha(0, nullptr, 1);
		// The opposite bit must go, because Animate looks at FADING_IN first and would otherwise
		// ignore a fade out. Setting the alpha at once avoids a frame at the old value before
		// Animate runs.
		flags = (flags & ~FADING_OUT) | FADING_IN;
		break;
	case 4:
		fadeSpeed = 20;
		fadeStart = now;
		alpha = 255;
		rootFrame->SetAlpha(255, nullptr, 1);
		flags = (flags & ~FADING_IN) | FADING_OUT;
		break;
	case 512:
		flashStart = now;
		rootFrame->SetTint(&OPAQUE_WHITE, nullptr, 1);
		flags |= FLASHING;
		break;
	case 1024:
		// Just the start is recorded; the scale first changes at the next Animate. A pop restarted
		// midway begins again from its own first shape.
		pulseStart = now;
		flags = (flags & ~POPPING_OUT) | POPPING_IN;
		break;
	case 2048:
		pulseStart = now;
		flags = (flags & ~POPPING_IN) | POPPING_OUT;
		break;
	default: break;
	}
}

bool cVisual::IsShown() const
{
	return (flags & (SHOWN | THROUGH_FOG)) != 0 && (flags & KEPT_HIDDEN) == 0;
}

void cVisual::SetAlpha(std::int32_t value)
{
	// The value is cut to a byte, so 256 becomes 0; callers keep it within 0 to 255. The alpha
	// member is not updated, as it follows the fades.
	if (rootFrame != nullptr)
		rootFrame->SetAlpha(static_cast<std::uint8_t>(value), effectFrame, 1);
}

void cVisual::SetEffectAlpha(std::int32_t value)
{
	if (effectFrame != nullptr)
		effectFrame->SetAlpha(static_cast<std::uint8_t>(value), nullptr, 1);
}

void cVisual::SetHighlight(const std::uint32_t* colour)
{
	if (rootFrame == nullptr)
		return;
	rootFrame->SetTint(colour, effectFrame, 1);
	// While this flag is set ApplyFieldLighting returns early, so the terrain light does not
	// replace the colour. SetTint shares the flag, and clearing through either function lets field
	// lighting resume.
	if (colour != nullptr)
		flags |= COLOURED;
	else
		flags &= ~COLOURED;
}

void cVisual::SetTint(const std::uint32_t* colour)
{
	if (rootFrame == nullptr)
		return;
	// Null: white again, override off, and the light dropped where no light effect holds it.
	rootFrame->SetOverrideColour(colour, effectFrame, nullptr, 0, 1);
	if (colour != nullptr)
		flags |= COLOURED;
	else
		flags &= ~COLOURED;
}

// ---- effects ----

void cVisual::AttachEffect(G3DEffect* effect, std::uint32_t delay)
{
	if (effect == nullptr)
		return;
	// The owner is set before the effect is handed over, so a delayed effect waiting in the queue
	// can already be found by StopEffect and DetachEffects.
	effect->owner = this;
	AddEffect(effect, delay);
}

void cVisual::DetachEffects()
{
	bool lightLeft = false;
	ForEachEffect([this, &lightLeft](G3DEffect& effect) {
		if (effect.owner != this)
			return false;
		if (effect.GetType() == EFFECT_LIGHT)
			lightLeft = true;
		// Effects that outlive their visual are told to stop and get the DETACHED marker; the
		// others get a null owner. Either way no effect keeps a pointer to this visual, which may
		// be about to be destroyed.
		if (effect.SurvivesOwner()) {
			effect.owner = G3DEffect::DETACHED;
			effect.stopping = 1;
		} else {
			effect.owner = nullptr;
		}
		return false;
	});
	if (lightLeft)
		DropEffectLights();
}

void cVisual::StopEffect(std::int32_t typeId, bool kill)
{
	// One call ends one effect, the first match in the list and then in the queue. Its owner
	// changes, so calling again reaches the next of the same type.
	G3DEffect* found = nullptr;
	ForEachEffect([this, typeId, &found](G3DEffect& effect) {
		if (effect.owner != this || effect.GetType() != typeId)
			return false;
		found = &effect;
		return true;
	});
	if (found == nullptr)
		return;
	if (kill) {
		found->owner = nullptr;
	} else {
		found->stopping = 1;
		found->owner = G3DEffect::DETACHED;
	}
	if (typeId == EFFECT_LIGHT)
		DropEffectLights();
}

void cVisual::DropEffectLights()
{
	// A light that no longer follows this visual will be destroyed on its own: no frame of
	// ours may keep pointing at its record.
	if (rootFrame != nullptr)
		rootFrame->SetPointLight(nullptr);
}

void cVisual::AddShadow()
{
	// Call this after CreateFromModel, which may change shadowSize. With shadow quality below 1 no
	// effect is made at all.
	if (RendererInstance == nullptr || RendererInstance->shadowQuality < 1)
		return;
	AttachEffect(new G3DEShadow(shadowSize, -1.0f, -1.0f), 0);
}

void cVisual::AddSelectMark(std::int32_t kind, std::uint32_t colour)
{
	AttachEffect(new G3DESelectMark(kind, colour, shadowSize), 0);
}

// ---- frames ----

bool cVisual::RemovePart(std::int32_t modelId)
{
	if (rootFrame == nullptr || RendererInstance == nullptr)
		return false;
	for (G3DFrame* parent : {rootFrame, effectFrame}) {
		if (parent == nullptr)
			continue;
		// Direct children are searched, the root's before those of "Effect", and deeper frames are
		// not. The function returns right after the release, because the loop would otherwise read
		// next from a released child. Two parts of one model take two calls.
		for (G3DFrame* child = parent->firstChild; child != nullptr; child = child->next) {
			// "Effect" itself is no part.
			if (child != effectFrame && child->templateId == modelId) {
				RendererInstance->ReleaseFrame(child);
				return true;
			}
		}
	}
	return false;
}

bool cVisual::GetFramePosition(float* out, const char* name)
{
	// A missing frame is a warning of the debug trace, which the client discards.
	if (rootFrame == nullptr || name == nullptr)
		return false;
	G3DFrame* hit = nullptr;
	// The root is accepted only if it is itself the match; otherwise its children's subtrees are
	// searched in order and the first hit wins. The two cases stay apart because the root's own
	// matrix can be copied directly, while a deeper frame needs its matrix worked out.
	if (!rootFrame->name.empty() && rootFrame->FindByName(name, 0) == rootFrame) {
		hit = rootFrame;
	} else {
		for (G3DFrame* child = rootFrame->firstChild; child != nullptr && hit == nullptr; child = child->next)
			hit = child->FindByName(name, 0);
	}
	if (hit == nullptr)
		return false;
	float m[16];
	if (hit == rootFrame)
		std::memcpy(m, rootFrame->matrix, sizeof m);
	else if (rootFrame->GetRelativeMatrix(m, hit, 1) == 0)
		return false;
	// The translation sits in the fourth column of the row-ordered matrix, hence every fourth
	// element from 3. On a false return out has not been written.
	out[0] = m[3];
	out[1] = m[7];
	out[2] = m[11];
	out[3] = m[15];
	return true;
}
