#include "World/Visual/Visual.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Core/Shell/GameWindow.h"
#include "Fs/BattleServices.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"

namespace {

constexpr const char* EFFECT_FRAME_NAME = "Effect";
constexpr float CELLS_PER_UNIT = 0.4f;  // a cell is 2.5 world units

// The cell of a world coordinate (trunc(x 0.4)); -1 for a value no grid reaches, so that the
// conversion never overflows.
std::int32_t CellOf(float coordinate)
{
	const float scaled = coordinate * CELLS_PER_UNIT;
	if (!(scaled > -1.0f && scaled < 1048576.0f))
		return -1;
	return static_cast<std::int32_t>(scaled);
}

// Mark colours until the roster's team colours come with the battle: own, allied, a base
// of another side, anyone else.
constexpr std::uint32_t OWN_MARK = 0xCF00FF00;
constexpr std::uint32_t ALLIED_MARK = 0xFFE4F85A;
constexpr std::uint32_t BASE_MARK_COLOUR = 0xFFFF6F28;
constexpr std::uint32_t OTHER_MARK = 0xFFFF0000;
// The 8 x 8 marks of the number sheet.
constexpr std::uint32_t MARK_FRAME = 128;
constexpr std::uint32_t LARGE_MARK_FRAME = 130;

}  // namespace

G3DFrame* const cVisual::NO_PARENT = reinterpret_cast<G3DFrame*>(~static_cast<std::uintptr_t>(0));

cVisual::~cVisual()
{
	if (rootFrame != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseFrame(rootFrame);
}

// Until the object visuals are complete these keep the least behaviour: a placement store,
// no frames made, no effects.
void cVisual::SetHealth(float value) { health = value; }
void cVisual::SetDirection(const float* vector, std::int32_t)
{
	for (int i = 0; i < 4; ++i)
		direction[i] = vector[i];
}
void cVisual::SetUp(const float* vector, std::int32_t)
{
	for (int i = 0; i < 4; ++i)
		up[i] = vector[i];
}
bool cVisual::Create(G3DFrame*, G3DFrame*, const float*, const float*) { return false; }
bool cVisual::CreateFromModel(std::int32_t, G3DFrame*, const float*, const float*) { return false; }
void cVisual::DrawOverlay(std::uint32_t, bool) {}
void cVisual::Animate() {}
G3DFrame* cVisual::AttachModel(std::int32_t) { return nullptr; }
void cVisual::SetAnimationTime(float, std::int32_t, std::int32_t) {}
void cVisual::ReleaseFrames()
{
	if (rootFrame != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseFrame(rootFrame);
	rootFrame = nullptr;
	effectFrame = nullptr;
}
bool cVisual::IsUnit() const { return false; }

void cVisual::SetTransform(const float* p, const float* d, const float* u, const float* s, bool)
{
	if (rootFrame == nullptr)
		return;
	for (int i = 0; i < 4; ++i) {
		position[i] = p[i];
		direction[i] = d[i];
		up[i] = u[i];
	}
	for (int i = 0; i < 3; ++i)
		scale[i] = s[i];
}
void cVisual::SetPosition(const float* p)
{
	for (int i = 0; i < 4; ++i)
		position[i] = p[i];
}
void cVisual::SetScale(const float* s)
{
	for (int i = 0; i < 3; ++i)
		scale[i] = s[i];
}
void cVisual::UpdateTransform() {}
void cVisual::SetState(std::int32_t) {}
bool cVisual::IsShown() const { return (flags & (SHOWN | THROUGH_FOG)) != 0 && (flags & KEPT_HIDDEN) == 0; }
void cVisual::SetAlpha(std::int32_t) {}
void cVisual::SetEffectAlpha(std::int32_t) {}
void cVisual::SetTint(const std::uint32_t*) {}
void cVisual::AttachEffect(G3DEffect* effect, std::uint32_t delay)
{
	if (effect == nullptr)
		return;
	effect->owner = this;
	AddEffect(effect, delay);
}
void cVisual::DetachEffects() {}
void cVisual::StopEffect(std::int32_t, bool) {}
void cVisual::AddShadow() {}
void cVisual::AddSelectMark(std::int32_t, std::uint32_t) {}
bool cVisual::RemovePart(std::int32_t) { return false; }
bool cVisual::GetFramePosition(float*, const char*) { return false; }
void cVisual::RenderPortrait(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void cVisual::SetHighlight(const std::uint32_t* colour)
{
	if (rootFrame == nullptr)
		return;
	const G3DFrame* effect = rootFrame->FindByName(EFFECT_FRAME_NAME, 0);
	if (colour != nullptr) {
		rootFrame->SetOverrideColour(colour, effect, nullptr, 1, 1);
		flags |= COLOURED;
	} else {
		rootFrame->SetOverrideColour(nullptr, effect, nullptr, 0, 1);
		flags &= ~COLOURED;
	}
}

void cVisual::ApplyFieldLighting()
{
	if (rootFrame == nullptr || (flags & COLOURED) != 0)
		return;
	const G3DField& field = TerrainField;
	// The drawn light byte of the terrain corner at the visual's cell; the field's first byte
	// outside the grid, and full light while no field is loaded.
	std::uint8_t level = field.currentLight.empty() ? 0xFF : field.currentLight[0];
	const std::int32_t cx = CellOf(position[0]);
	const std::int32_t cz = CellOf(position[2]);
	if (cx >= 0 && cz >= 0 && cx < field.width && cz < field.height) {
		const std::size_t at = static_cast<std::size_t>(cz) * (static_cast<std::size_t>(field.width) + 1) + static_cast<std::size_t>(cx);
		if (at < field.currentLight.size())
			level = field.currentLight[at];
	}
	const std::uint32_t colour = 0xFF000000u | (std::uint32_t{level} << 16) | (std::uint32_t{level} << 8) | level;

	const G3DPointLight* light = nullptr;
	for (const G3DPointLight* candidate : field.lightQueue) {
		if (candidate == nullptr)
			continue;
		const float dx = candidate->x - position[0];
		const float dz = candidate->z - position[2];
		if (candidate->radius > std::sqrt(dx * dx + dz * dz)) {
			light = candidate;
			break;
		}
	}
	rootFrame->SetOverrideColour(&colour, nullptr, light, 0, 1);
}

void cVisual::DrawMinimapMark(std::uint32_t ownerId, bool isBase)
{
	const G3DField& field = TerrainField;
	if (rootFrame == nullptr || DrawingRenderer() == nullptr || field.width <= 0 || field.height <= 0)
		return;

	// The field fitted into the minimap box, the shorter side centred.
	const float w = static_cast<float>(field.width);
	const float h = static_cast<float>(field.height);
	const float boxW = static_cast<float>(HudLayout::Item(HudItem::MinimapW));
	const float boxH = static_cast<float>(HudLayout::Item(HudItem::MinimapH));
	const float x0 = static_cast<float>(HudLayout::MinimapX());
	const float y0 = static_cast<float>(ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::MinimapY));
	const float cx = position[0] * CELLS_PER_UNIT;
	const float cz = position[2] * CELLS_PER_UNIT;
	float px = x0;
	float py = y0;
	if (field.width > field.height) {
		const float m = std::trunc((boxH - boxH * h / w) * 0.5f);
		px += std::trunc(boxW / w * cx);
		py += m + std::trunc((boxH - 2 * m) / h * cz);
	} else if (field.width < field.height) {
		const float m = std::trunc((boxW - boxW * w / h) * 0.5f);
		px += m + std::trunc((boxW - 2 * m) / w * cx);
		py += std::trunc(boxH / h * cz);
	} else {
		px += std::trunc(boxW / w * cx);
		py += std::trunc(boxH / h * cz);
	}

	std::uint32_t colour = OTHER_MARK;
	if (ownerId == LocalPlayerId)
		colour = OWN_MARK;
	else if (IsFriendly(ownerId))
		colour = ALLIED_MARK;
	else if (isBase)
		colour = BASE_MARK_COLOUR;
	DrawUiSprite(UiSheet::Number, isBase ? LARGE_MARK_FRAME : MARK_FRAME, static_cast<std::int32_t>(px),
		static_cast<std::int32_t>(py), colour);
}
