// The object visual's drawing beside the frame tree: the terrain light it takes each frame,
// its mark on the minimap and the unit portrait of the selected-unit panel.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Core/Shell/GameWindow.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Screens/ScreenState.h"
#include "Ui/Layout/HudLayout.h"
#include "Ui/Sprites/UiSprites.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

namespace {

constexpr float CELLS_PER_UNIT = 0.4f;  // a cell is 2.5 world units

// The cell of a world coordinate (trunc(x 0.4)) as the unsigned value the grid tests
// compare: a negative or far coordinate becomes a value no grid reaches.
std::uint32_t CellOf(float coordinate)
{
	const float scaled = coordinate * CELLS_PER_UNIT;
	if (!(scaled > -1.0f && scaled < 1048576.0f))
		return 0xFFFFFFFFu;
	return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
}

// The mark colours by relation.
constexpr std::uint32_t OWN_MARK = 0xCF00FF00;
constexpr std::uint32_t OWN_MARK_BLINK = 0xFFFF0000;
constexpr std::uint32_t ALLIED_MARK = 0xFFE4F85A;
constexpr std::uint32_t ENEMY_BASE_MARK = 0xFFFF6F28;
constexpr std::uint32_t OTHER_MARK = 0xFFFF0000;
constexpr std::uint32_t FIRST_TEAM_MARK = 0xFF9696FF;
constexpr std::uint32_t SECOND_TEAM_MARK = 0xFFFF9696;
// The 8 x 8 marks of the number sheet.
constexpr std::uint32_t MARK_FRAME = 128;
constexpr std::uint32_t LARGE_MARK_FRAME = 130;
constexpr std::int32_t TEAMS = 8;

// The first and second team present in the roster (1 to 8), 0 where there is none.
void PresentTeamPair(std::int32_t& first, std::int32_t& second)
{
	std::uint8_t present[TEAM_FLAG_COUNT] = {};
	CollectPresentTeams(present);
	first = second = 0;
	for (std::int32_t t = 1; t <= TEAMS; ++t) {
		if (present[t] == 0)
			continue;
		if (first == 0)
			first = t;
		else if (second == 0)
			second = t;
	}
}

// The portrait's one cached box: the last root frame and scale it was computed for.
struct PortraitCache {
	const G3DFrame* root = nullptr;
	float scale[3] = {};
	float min[3] = {};
	float max[3] = {};
};
PortraitCache Portrait;

}  // namespace

void cVisual::ApplyFieldLighting()
{
	if (rootFrame == nullptr || (flags & COLOURED) != 0)
		return;
	const G3DField& field = TerrainField;

	// The drawn light byte of the terrain corner at the visual's cell, the first corner's
	// outside the grid, and full light while no field is loaded.
	std::uint8_t level = field.currentLight.empty() ? 0xFF : field.currentLight[0];
	const std::uint32_t cx = CellOf(position[0]);
	const std::uint32_t cz = CellOf(position[2]);
	if (field.width > 0 && field.height > 0 && cx < static_cast<std::uint32_t>(field.width) &&
		cz < static_cast<std::uint32_t>(field.height)) {
		const std::size_t at = std::size_t{cz} * (static_cast<std::size_t>(field.width) + 1) + cx;
		if (at < field.currentLight.size())
			level = field.currentLight[at];
	}
	const std::uint32_t colour = 0xFF000000u | (std::uint32_t{level} << 16) | (std::uint32_t{level} << 8) | level;

	// The first of this frame's ground lights whose disc reaches the visual, copied into the
	// visual's own record: the queue is emptied after the frame, the record stays.
	const G3DPointLight* light = nullptr;
	const std::uint32_t count = field.lightDecalCount < G3DField::DECAL_QUEUE_SLOTS ? field.lightDecalCount
	                                                                                 : G3DField::DECAL_QUEUE_SLOTS;
	for (std::uint32_t i = 0; i < count; ++i) {
		const DiscDecal& decal = field.lightDecals[i];
		const float dx = decal.x - position[0];
		const float dz = decal.z - position[2];
		if (decal.radius * decal.radius > dx * dx + dz * dz) {
			fieldLight.x = decal.x;
			fieldLight.y = decal.y;
			fieldLight.z = decal.z;
			fieldLight.radius = decal.radius;
			fieldLight.colour = decal.colour;
			light = &fieldLight;
			break;
		}
	}
	rootFrame->SetOverrideColour(&colour, nullptr, light, 0, 1);
}

bool cVisual::MinimapMarkPoint(std::int32_t& x, std::int32_t& y) const
{
	const G3DField& field = TerrainField;
	if (rootFrame == nullptr || field.width <= 0 || field.height <= 0)
		return false;
	const float w = static_cast<float>(field.width);
	const float h = static_cast<float>(field.height);
	const float boxW = static_cast<float>(HudLayout::Item(HudItem::MinimapW));
	const float boxH = static_cast<float>(HudLayout::Item(HudItem::MinimapH));
	const float x0 = static_cast<float>(HudLayout::MinimapX());
	const float y0 = static_cast<float>(ClientSize.height - HudLayout::DESIGN_HEIGHT + HudLayout::Item(HudItem::MinimapY));
	const float cx = position[0] * CELLS_PER_UNIT;
	const float cz = position[2] * CELLS_PER_UNIT;
	// The field fitted into the minimap box, the shorter side centred.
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
	x = static_cast<std::int32_t>(px);
	y = static_cast<std::int32_t>(py);
	return true;
}

void cVisual::DrawMinimapMark(std::uint32_t objectId, bool large)
{
	std::int32_t px = 0;
	std::int32_t py = 0;
	if (DrawingRenderer() == nullptr || !MinimapMarkPoint(px, py))
		return;

	std::uint32_t colour = OTHER_MARK;
	const auto id = static_cast<std::int32_t>(objectId);
	if (AllianceMode != 0 || ScreenMode != 0) {
		switch (relation) {
		case RELATION_OWN: colour = blink != 0 ? OWN_MARK_BLINK : OWN_MARK; break;
		case RELATION_ALLIED: colour = ALLIED_MARK; break;
		case RELATION_ENEMY_BASE: colour = ENEMY_BASE_MARK; break;
		default: colour = OTHER_MARK; break;
		}
	} else if (CountPresentTeams() == 2) {
		std::int32_t first = 0;
		std::int32_t second = 0;
		PresentTeamPair(first, second);
		const PLAYERINFO* player = FindBattlePlayer(id);
		if (player == nullptr)
			return;  // neither team: no mark
		if (player->team == first)
			colour = FIRST_TEAM_MARK;
		else if (player->team == second)
			colour = SECOND_TEAM_MARK;
		else
			return;
	} else {
		// A colour index from the roster message is checked against the table.
		const std::int32_t index = FindBattlePlayerColour(id);
		colour = RosterColourTable[index >= 0 && static_cast<std::uint32_t>(index) < ROSTER_COLOUR_COUNT ? index : 0];
	}
	DrawUiSprite(UiSheet::Number, large ? LARGE_MARK_FRAME : MARK_FRAME, px, py, colour);
}

void cVisual::RenderPortrait(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
	G3D* renderer = DrawingRenderer();
	if (rootFrame == nullptr || renderer == nullptr)
		return;
	renderer->Begin3D();

	// The box of the subtree in its own space, cached for the last root and scale.
	if (Portrait.root != rootFrame || std::memcmp(Portrait.scale, scale, sizeof scale) != 0) {
		float identity[16];
		G3DMatrixIdentity(identity);
		float max[3] = {-10000, -10000, -10000};
		float min[3] = {10000, 10000, 10000};
		bool seen = false;
		rootFrame->ComputeBounds(max, min, identity, seen);
		for (int a = 0; a < 2; ++a) {
			max[a] += 0.5f;
			min[a] -= 0.5f;
		}
		Portrait.root = rootFrame;
		std::memcpy(Portrait.scale, scale, sizeof scale);
		std::memcpy(Portrait.min, min, sizeof min);
		std::memcpy(Portrait.max, max, sizeof max);
	}
	const float extentX = Portrait.max[0] - Portrait.min[0];
	const float extentY = Portrait.max[1] - Portrait.min[1];
	const float extentZ = Portrait.max[2] - Portrait.min[2];
	const float w = extentX > extentZ ? extentX : extentZ;
	const float h = extentY;
	if (!(w > 0.0f) || !(h > 0.0f))
		return;

	// The rectangle fitted to the box's proportions, centred.
	G3DRect rect;
	rect.x = x;
	rect.y = y;
	rect.width = width;
	rect.height = height;
	if (w > h) {
		rect.height = static_cast<std::int32_t>(static_cast<float>(width) * h / w);
		rect.y = y + (height - rect.height) / 2;
	} else {
		rect.width = static_cast<std::int32_t>(static_cast<float>(height) * w / h);
		rect.x = x + (width - rect.width) / 2;
	}
	rect.height += 20;

	// View: from one unit before the model and one unit above it, looking back at it.
	const float worldUp[3] = {0, 1, 0};
	const float eye[3] = {position[0] + direction[0], position[1] + direction[1] + 1.0f, position[2] + direction[2]};
	float zAxis[3] = {-direction[0], -direction[1], -direction[2]};
	const auto normalise = [](float* v) {
		const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
		if (length > 0.0f) {
			v[0] /= length;
			v[1] /= length;
			v[2] /= length;
		}
	};
	normalise(zAxis);
	float xAxis[3] = {worldUp[1] * zAxis[2] - worldUp[2] * zAxis[1], worldUp[2] * zAxis[0] - worldUp[0] * zAxis[2],
		worldUp[0] * zAxis[1] - worldUp[1] * zAxis[0]};
	normalise(xAxis);
	const float yAxis[3] = {zAxis[1] * xAxis[2] - zAxis[2] * xAxis[1], zAxis[2] * xAxis[0] - zAxis[0] * xAxis[2],
		zAxis[0] * xAxis[1] - zAxis[1] * xAxis[0]};
	const auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
	const float view[16] = {
		xAxis[0], xAxis[1], xAxis[2], -dot(xAxis, eye),
		yAxis[0], yAxis[1], yAxis[2], -dot(yAxis, eye),
		zAxis[0], zAxis[1], zAxis[2], -dot(zAxis, eye),
		0, 0, 0, 1,
	};
	constexpr float PITCH = 0.5235988f;  // 30 degrees
	const float c = std::cos(PITCH);
	const float s = std::sin(PITCH);
	const float pitch[16] = {
		1, 0, 0, 0,
		0, c, -s, 0,
		0, s, c, 0,
		0, 0, 0, 1,
	};
	const float projection[16] = {
		2.0f / w, 0, 0, 0,
		0, 2.0f / h, 0, 0,
		0, 0, -0.1f, 0.5f,
		0, 0, 0, 1,
	};
	float modelView[16];
	G3DMatrixMultiply(modelView, pitch, view);

	// Drawn with the draw bits forced, so that a hidden visual shows too; the scene's
	// matrices and viewport come back afterwards.
	float savedProjection[16];
	float savedModelView[16];
	std::memcpy(savedProjection, TransformState.projection, sizeof savedProjection);
	std::memcpy(savedModelView, TransformState.modelView, sizeof savedModelView);
	{
		G3DViewportRestore restore(*renderer, renderer->GetViewport());
		renderer->SetViewport(rect);
		std::memcpy(TransformState.modelView, modelView, sizeof modelView);
		SetProjection(projection);
		renderer->RenderFrameTree(rootFrame, G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS, true);
	}
	std::memcpy(TransformState.modelView, savedModelView, sizeof savedModelView);
	SetProjection(savedProjection);
}
