// The render pass of a frame tree, the immediate draw of one model and the curves of the
// colour animation.
#include <cmath>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DEffectBatcher.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Scene/G3DFrame.h"
#include "World/Model/GXDesc.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::uint32_t PASS_RECORD_ONLY = 0x80000000u;  // palettes are written, nothing is queued
constexpr std::uint32_t GLOW_ITEM = EffectRecord::MESH | EffectRecord::GLOW;
constexpr std::uint32_t GLOW_SET_COUNT = 3;
constexpr float PI = 3.14159265f;

// Packs the instance alpha into the top byte, then colour[2], colour[1] and colour[0] downwards,
// so colour[0] ends up in the lowest byte.
std::uint32_t InstanceColour(const G3DModelInfo& info)
{
	return (std::uint32_t{info.alpha} << 24) | (std::uint32_t{info.colour[2]} << 16) |
		(std::uint32_t{info.colour[1]} << 8) | info.colour[0];
}

std::uint32_t Channel(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// One byte of a colour curve: the signed difference of the two ends, scaled by f.
std::uint32_t CurveByte(std::uint32_t base, std::uint32_t other, float f)
{
	// The subtraction is signed because a curve may fall: from 200 to 100 at f = 0.5 it gives 200
	// - 50 = 150, where an unsigned difference would wrap. The scaled part is truncated toward
	// zero, and the final mask drops whatever leaves the byte range.
	const int difference = static_cast<int>(other) - static_cast<int>(base);
	const int value = static_cast<int>(base) + static_cast<int>(f * static_cast<float>(difference));
	return static_cast<std::uint32_t>(value) & 0xFF;
}

// The frame's world matrix slot in the palette, or null when the model has none for it.
float* PaletteSlot(const G3DModelInfo* info, std::int32_t slot)
{
	// The negative test has to come before the cast, since the initial slot -1 would otherwise
	// turn into a huge unsigned index.
	if (info == nullptr || info->palette == nullptr || info->bounds == nullptr || slot < 0 ||
		static_cast<std::uint32_t>(slot) >= info->bounds->matrixSlotCount)
		return nullptr;
	return info->palette[slot].m;
}

}  // namespace

void G3DFrame::Render(std::uint32_t passFlags, G3DModelInfo* passedInfo)
{
	G3D* renderer = RendererInstance;
	PushModelView();
	ApplyTransform();
	// A pass bit can switch a feature on for this frame but not off. The children are given
	// passFlags rather than f, so this frame's own flags do not spread to them.
	const std::uint32_t f = passFlags | flags;
	// A frame with its own model info starts a new model for its subtree; the others write into
	// the palette of the nearest one above.
	G3DModelInfo* info = modelInfo != nullptr ? modelInfo : passedInfo;

	if ((f & FLAG_DRAW_CHILDREN) != 0) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next)
			child->Render(passFlags, info);
	}

	float* world = (f & FLAG_DRAW_VISUALS) != 0 && visuals != nullptr ? PaletteSlot(info, matrixSlot) : nullptr;
	if (world != nullptr && renderer != nullptr) {
		// Each child pops what it pushed, so the model-view is this frame's own again here. The
		// queued items keep a pointer to this slot, not to the matrix stack, which changes as the
		// traversal goes on.
		std::memcpy(world, TransformState.modelView, sizeof(TransformState.modelView));
		G3DEffectBatcher& batcher = renderer->effectBatcher;

		// The draw items of the visual objects.
		if ((passFlags & PASS_RECORD_ONLY) == 0) {
			for (G3DVisualObject* object = visuals; object != nullptr; object = object->next) {
				std::uint32_t colour = InstanceColour(*info);
				std::uint32_t alpha = info->alpha;
				std::uint8_t blend = 0;
				G3DMaterial* material = nullptr;
				G3DMaterialSet* set = object->materials;
				bool materialColour = false;
				if (set != nullptr) {
					// The material is taken even under a colour override; the override only skips
					// the material's colour, alpha and blend mode, leaving the plain instance
					// colour.
					material = set->GetFrameMaterial(info->key);
					if ((f & FLAG_OVERRIDE_COLOUR) == 0) {
						materialColour = true;
						blend = set->GetBlendMode(info->key);
						const std::uint32_t mc = set->GetColour(info->key);
						std::uint32_t rgb = 0;
						// An untinted blended material ignores the instance's red, green and blue
						// and takes only its alpha.
						if (blend != 0 && !set->IsTinted(info->key)) {
							rgb = 0xFFFFFF;
						} else {
							// Multiplies channel by channel with 255 as one: 128 and 128 give 64,
							// and 255 leaves the other value unchanged.
							for (int shift = 0; shift < 24; shift += 8)
								rgb |= (Channel(colour, shift) * Channel(mc, shift) / 255) << shift;
						}
						// Both alphas combine: instance 200 with material 128 gives 100, which
						// sends an otherwise opaque item to the blended bucket below.
						alpha = info->alpha * Channel(mc, 24) / 255;
						colour = (alpha << 24) | rgb;
					}
				}
				EffectRecord item;
				item.flags = (f & FLAG_TINT) != 0 ? EffectRecord::MESH | EffectRecord::TINTED : EffectRecord::MESH;
				item.record = info;
				item.colour = colour;
				item.mesh = object->mesh;
				item.matrix = world;
				// Blended materials and opaque items go where the material says; an opaque
				// material made translucent by the instance goes with the blended items.
				const bool ownBucket = materialColour ? blend != 0 || alpha == 255 : alpha == 255;
				batcher.Add(material, item, ownBucket ? G3DEffectBatcher::BUCKET_FROM_MATERIAL
													   : G3DEffectBatcher::BUCKET_BLENDED);
			}
		}

		// The glow shell over the opaque objects, in the material of the default glow set.
		if ((f & FLAG_COLOUR_ANIM_RUNNING) != 0 && (f & FLAG_COLOUR_ANIM_ALLOWED) != 0) {
			const std::uint32_t glowSet = info->colourAnim.glowSet;
			// An index outside the default sets leaves glow null, and the shell is then queued
			// with a null material.
			G3DMaterialSet* glow = glowSet < GLOW_SET_COUNT ? DefaultGlowSets[glowSet] : nullptr;
			for (G3DVisualObject* object = visuals; object != nullptr; object = object->next) {
				// An object without a material set or first material counts as opaque and still
				// gets the shell.
				const G3DMaterial* first = object->materials != nullptr ? object->materials->FirstMaterial() : nullptr;
				if (first != nullptr && first->BlendMode() != 0)
					continue;
				EffectRecord item;
				item.flags = GLOW_ITEM;
				item.record = info;
				item.colour = info->colourAnim.colour;
				item.mesh = object->mesh;
				item.matrix = world;
				// The glow material's key advances once per 100 ticks of the frame counter, so
				// tick 250 asks for key 2.
				const G3DMaterial* material =
					glow != nullptr ? glow->GetFrameMaterial(static_cast<std::int32_t>(renderer->frameTick / 100)) : nullptr;
				batcher.Add(material, item, G3DEffectBatcher::BUCKET_FROM_MATERIAL);
			}
		}
	}
	PopModelView();
}

void G3DFrame::RenderImmediate(std::uint32_t passFlags, std::uint32_t glowSet, std::uint32_t colour, float scale)
{
	G3D* renderer = RendererInstance;
	// The caller's colour and scale are used as they are, without evaluating a curve. Either
	// branch must store its record before the tree is drawn, and a frame matching neither is drawn
	// with the record it already has.
	if ((passFlags & FLAG_COLOUR_ANIM_RUNNING) != 0) {
		G3DColorAnim record;
		record.colour = colour;
		record.scale = scale;
		record.glowSet = glowSet;
		record.mode = passFlags;
		SetColourAnimRecord(record);
	} else if (renderer != nullptr && modelInfo != nullptr && templateId >= 0 && templateId < G3D::MODEL_ID_COUNT) {
		const GXDesc* desc = renderer->GetGXDesc(templateId);
		if (desc != nullptr && (desc->flags & GXDesc::AURA) != 0) {
			// Starts from the current record because Evaluate leaves the colour alone when the
			// mode selects no colour curve.
			G3DColorAnim record = modelInfo->colourAnim;
			record.glowSet = static_cast<std::uint32_t>(desc->auraMaterial);
			// Must be set before Evaluate, which picks its curves from these bits.
			record.mode = passFlags | (desc->flags & GXDesc::AURA_STYLE_BITS);
			record.vOffset = 0;
			// A period of 0 or less would divide by zero: the curve then stays at its start.
			const std::uint32_t cycle = desc->auraPeriod > 0
				? (static_cast<std::uint32_t>(modelInfo->phase) + renderer->frameTick) %
					static_cast<std::uint32_t>(desc->auraPeriod)
				: 0;
			// auraCycle turns ticks into curve position: with period 1000, factor 0.001, phase 300
			// and tick 900, cycle is 200 and t is 0.2. The phase shifts models of one template
			// against each other.
			const float t = desc->auraCycle * static_cast<float>(cycle);
			record.Evaluate(t, desc->auraScale, desc->auraScale2, desc->auraColour, desc->auraColour2);
			SetColourAnimRecord(record);
		}
	}
	if (renderer != nullptr)
		renderer->RenderFrameTree(this, passFlags, true);
}

void G3DColorAnim::Evaluate(float t, float scaleFrom, float scaleTo, std::uint32_t colourFrom, std::uint32_t colourTo)
{
	// Rises from 0 at t = 0 to 1 at t = 0.5 and returns to about 0 at t = 1, so a wave curve ends
	// where it began.
	const float wave = std::sin(t * PI);
	// With scaleFrom 1, scaleTo 2 and t = 0.25, the three curves give 1.25, about 1.71 and 1.75.
	switch (mode & SCALE_CURVE_BITS) {
	case 0x1000000: scale = scaleFrom + (scaleTo - scaleFrom) * t; break;
	case 0x2000000: scale = scaleFrom + wave * (scaleTo - scaleFrom); break;
	case 0x3000000: scale = scaleTo + (scaleFrom - scaleTo) * t; break;
	default: scale = 1.0f; break;
	}

	std::uint32_t base = 0;
	std::uint32_t other = 0;
	float f = 0;
	switch (mode & COLOUR_CURVE_BITS) {
	case 0x4000000: base = colourFrom; other = colourTo; f = t; break;
	case 0x8000000: base = colourFrom; other = colourTo; f = wave; break;
	case 0xC000000: base = colourTo; other = colourFrom; f = t; break;
	// Without a colour curve the record keeps its colour, though the scale above has already been
	// written.
	default: return;
	}
	std::uint32_t result = 0;
	// Alpha runs through the same curve as the three colour channels.
	for (int shift = 0; shift < 32; shift += 8)
		result |= CurveByte(Channel(base, shift), Channel(other, shift), f) << shift;
	colour = result;
}
