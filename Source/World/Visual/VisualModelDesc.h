#pragma once
// What the visuals read of a model's description: its robot part slot, its mirror part,
// the mount matrix it offers a child slot and its light. Kept in one place so that the
// visuals follow the description record's layout wherever it changes. Portable.
#include <cstdint>

#include "World/Model/GXDesc.h"

// A model's light as the light effect takes it: colour as red, green, blue and alpha
// values 0 to 255, curve kind, radius, period and the two pulse numbers.
struct VisualLightDesc {
	float colour[4] = {255, 255, 255, 0};
	std::uint8_t kind = 0;
	float size = 1.0f;
	float time = 1.0f;
	float param1 = 1.0f;
	float param2 = 1.0f;
};

// The part slot 0 to 9, or -1 for a model that is no robot part.
inline std::int32_t ModelPartSlot(const GXDesc& desc)
{
	return desc.slot;
}

// The mirror part mounted with this one, or -1.
inline std::int32_t ModelPairId(const GXDesc& desc)
{
	return desc.pair;
}

// The matrix (16 floats, translation in the fourth column) where this part places a child
// of the given slot; null when the part offers none.
inline const float* ModelMountMatrix(const GXDesc& desc, std::int32_t childSlot)
{
	return desc.MountMatrix(childSlot);
}

// The model's light; false when it has none.
inline bool ModelLight(const GXDesc& desc, VisualLightDesc& out)
{
	const LightDesc* light = desc.light;
	if (light == nullptr)
		return false;
	out.colour[0] = static_cast<float>((light->colour >> 16) & 0xFF);
	out.colour[1] = static_cast<float>((light->colour >> 8) & 0xFF);
	out.colour[2] = static_cast<float>(light->colour & 0xFF);
	out.colour[3] = static_cast<float>(light->colour >> 24);
	out.kind = light->kind;
	out.size = light->size;
	out.time = light->time;
	out.param1 = light->param1;
	out.param2 = light->param2;
	return true;
}

// The model's option bits: 0x1, 0x2, 0x4 tail sizes, 0x8 aura.
inline std::uint32_t ModelOptionFlags(const GXDesc& desc)
{
	return desc.flags;
}
