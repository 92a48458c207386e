#include "World/Visual/Visual.h"

#include <cmath>
#include <cstddef>

#include "Core/Shell/GameWindow.h"
#include "Fs/BattleServices.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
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

cVisual::~cVisual()
{
	if (root != nullptr && RendererInstance != nullptr)
		RendererInstance->ReleaseFrame(root);
}

void cVisual::DrawOverlay(std::uint32_t, bool) {}

void cVisual::Update() {}

void cVisual::SetHighlight(const std::uint32_t* colour)
{
	if (root == nullptr)
		return;
	const G3DFrame* effect = root->FindByName(EFFECT_FRAME_NAME, 0);
	if (colour != nullptr) {
		root->SetOverrideColour(colour, effect, nullptr, 1, 1);
		flags |= COLOUR_OVERRIDE;
	} else {
		root->SetOverrideColour(nullptr, effect, nullptr, 0, 1);
		flags &= ~COLOUR_OVERRIDE;
	}
}

void cVisual::ApplyFieldLighting()
{
	if (root == nullptr || (flags & COLOUR_OVERRIDE) != 0)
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
	root->SetOverrideColour(&colour, nullptr, light, 0, 1);
}

void cVisual::DrawMinimapMark(std::uint32_t ownerId, bool isBase)
{
	const G3DField& field = TerrainField;
	if (root == nullptr || DrawingRenderer() == nullptr || field.width <= 0 || field.height <= 0)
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
