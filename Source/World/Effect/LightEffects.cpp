#include "World/Effect/LightEffects.h"

// Stand-ins until the light effects are built: effects that show nothing and finish at once.
G3DEILight::G3DEILight(const float*, std::uint8_t, float, float, const float*, float, float, std::uint8_t)
{
	owner = DETACHED;
}
G3DEILight::~G3DEILight() = default;
void G3DEILight::Update() { owner = nullptr; }

G3DEShadow::G3DEShadow(float, float, float) {}
G3DEShadow::~G3DEShadow() = default;
void G3DEShadow::Update() { owner = nullptr; }

G3DESelectMark::G3DESelectMark(std::int32_t, std::uint32_t, float) {}
G3DESelectMark::~G3DESelectMark() = default;
void G3DESelectMark::Update() { owner = nullptr; }
