// The terrain's per-frame culling and drawing: every vertex projected to the screen once per
// view change, the cells in view and the visible cell rectangle, the per-material cell lists
// of the texture layers, and the terrain passes (layers, object shadows, shadow map, ground
// decals, map lights) drawn from those projected positions through one dynamic vertex
// buffer and one cell index buffer. The device is named only to clear the second texture
// stage, which the renderer's state cache does not cover.
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstring>

#include "Core/Data/ClientConfig.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DVertexBuffer.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DWeather.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "World/Terrain/TerrainQuadBatch.h"
#include "World/View/TransformState.h"

namespace {

constexpr std::uint32_t MODE_TEXTURED_LIT = 5;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;      // SRCALPHA, INVSRCALPHA
constexpr std::uint32_t BLEND_MULTIPLY = 8;      // ZERO, SRCCOLOR: the ground times the texture
constexpr std::uint32_t ADDRESS_CLAMP = 3;       // D3DTADDRESS_CLAMP
constexpr std::uint32_t LAYER_ABSENT = 0x80;     // bit 7 of a layer byte
constexpr std::uint32_t LAYER_OPAQUE = 0x40;     // bit 6: hides the layers below
constexpr std::uint32_t LAYER_MATERIAL = 0x3F;   // bits 0-5
constexpr std::uint32_t ALL_LAYERS_ABSENT = 0x80808080u;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;
constexpr std::uint32_t GREY_STEP = 0x010101u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t MS_PER_MATERIAL_FRAME = 25;  // animated terrain materials run at 40 frames a second
constexpr std::uint32_t INDICES_PER_CELL = 6;
constexpr std::uint32_t MAX_QUAD_VERTEX = 65536;  // quad vertex numbers are 16-bit
// A vertex on the eye plane (w = 0) is put this far outside the view.
constexpr float FAR_OUTSIDE = 1.0e8f;
// The four small offsets (x, z) of the projected shadow's passes, which soften its edge.
constexpr float SHADOW_OFFSETS[4][2] = {{0.07f, 0.07f}, {-0.07f, 0.07f}, {0.07f, -0.07f}, {-0.07f, -0.07f}};
constexpr int WEATHER_WITHOUT_SHADOWS = G3DWeather::TYPE_OVERLAY;

// The per-cell arrays of a loaded field, which the passes index by cell number.
bool CellArraysFit(const G3DField& field)
{
	const std::size_t cellTotal = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
	return field.width > 0 && field.height > 0 && field.inView.size() == cellTotal && field.cells.size() == cellTotal &&
		field.layers.layerWord.size() == cellTotal;
}

// A cell that shows at least one layer.
bool HasLayer(const G3DField& field, std::uint32_t cell)
{
	return cell < field.layers.layerWord.size() && (field.layers.layerWord[cell] & ALL_LAYERS_ABSENT) != ALL_LAYERS_ABSENT;
}

// Builds the per-material lists of the in-view cells: each cell goes to the material of every
// layer drawn on it, from the top layer down to the first opaque one.
void BuildMaterialCells(G3DField& field)
{
	for (std::uint32_t& count : field.materialCellCount)
		count = 0;
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(field.inView.size());
	for (std::uint32_t cell = 0; cell < cellTotal; ++cell) {
		if (field.inView[cell] == 0 || !HasLayer(field, cell))
			continue;
		const std::uint32_t word = field.layers.layerWord[cell];
		for (int k = FieldLayerSet::LAYER_COUNT - 1; k >= 0; --k) {
			if (!field.layers.Has(k))
				continue;
			const std::uint32_t layer = (word >> (8 * k)) & 0xFF;
			const std::uint32_t m = layer & LAYER_MATERIAL;
			if (m >= G3DField::MAX_MATERIALS || field.materialCells[m].empty() || (layer & LAYER_ABSENT) != 0)
				continue;
			// Two layers of one cell naming the same material would add the cell twice: the
			// list holds one entry a cell and keeps what fits.
			std::uint32_t& count = field.materialCellCount[m];
			if (count < field.materialCells[m].size())
				field.materialCells[m][count++] = cell;
			if ((layer & LAYER_OPAQUE) != 0)
				break;
		}
	}
}

// One texture layer of one material over the cells of its list, with the layer's own
// coordinates for every cell.
void DrawLayerMaterial(G3DField& field, G3D& renderer, std::uint32_t m, std::uint32_t j)
{
	G3DMaterialSet* set = field.materials[m].get();
	const std::vector<float>& layer = field.layers.layers[j];
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(field.cells.size());
	// A material put in a layer the file did not carry has no coordinates to draw with.
	if (set == nullptr || !field.layers.Has(static_cast<int>(j)) || layer.size() < static_cast<std::size_t>(cellTotal) * 8)
		return;
	if (G3DMaterial* material = set->GetFrameMaterial(static_cast<std::int32_t>(renderer.frameTick / MS_PER_MATERIAL_FRAME)))
		material->Activate(1);

	TerrainQuadBatch batch(field, G3DField::LAYER_BATCH_VERTICES);
	const std::uint32_t* list = field.materialCells[m].data();
	for (std::uint32_t i = 0; i < field.materialCellCount[m]; ++i) {
		const std::uint32_t cell = list[i];
		TerrainVertex* quad = batch.AddCell(cell, 0);
		if (quad == nullptr)
			return;
		const std::uint16_t* corners = batch.Corners(cell);
		const float* uv = &layer[static_cast<std::size_t>(cell) * 8];
		// The mesh lists a 240 cell's corners as (x + 1, z), (x, z), (x + 1, z + 1), (x, z + 1):
		// the layer's corners 2, 0, 3, 1.
		static constexpr int PLAIN[4] = {0, 1, 2, 3};
		static constexpr int OTHER[4] = {2, 0, 3, 1};
		const int* order = field.cells[cell].diagonal == FieldCell::OTHER_DIAGONAL ? OTHER : PLAIN;
		for (int c = 0; c < 4; ++c) {
			quad[c].colour = OPAQUE_BLACK + field.currentLight[corners[c]] * GREY_STEP;
			quad[c].u = uv[order[c] * 2];
			quad[c].v = uv[order[c] * 2 + 1];
		}
	}
}

// Clears the second texture stage, which the layer materials never use, so that nothing of
// another draw is multiplied in.
void ClearSecondStage(G3D& renderer)
{
	IDirect3DDevice9* device = renderer.Device();
	if (device == nullptr)
		return;
	device->SetTexture(1, nullptr);
	renderer.stages[1].boundTexture = nullptr;
	renderer.SetRenderMode(MODE_TEXTURED_LIT);
	device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
	device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
	renderer.stages[1].addressU = D3DTADDRESS_CLAMP;
	renderer.stages[1].addressV = D3DTADDRESS_CLAMP;
}

// The states of a pass that multiplies the ground by a texture.
void BeginMultiplyPass(G3D& renderer, G3DTexture& texture)
{
	texture.Activate();
	renderer.SetAlphaBlend(true);
	renderer.SetBlendMode(BLEND_MULTIPLY);
	renderer.SetZWrite(false);
	renderer.SetAddressU(ADDRESS_CLAMP);
	renderer.SetAddressV(ADDRESS_CLAMP);
	// The blending was set behind the materials' back: the next material sets its own again.
	renderer.lastMaterial = nullptr;
}

void DrawMapLight(const DiscDecal& disc, G3DTexture* texture, void* context)
{
	static_cast<G3DField*>(context)->DrawDiscDecals(1, &disc, G3DField::DECAL_LIGHT, texture);
}

}  // namespace

// ---- buffers ----

void G3DField::TerrainBufferRelease::operator()(G3DVertexBuffer* buffer) const
{
	delete buffer;
}

void G3DField::TerrainBufferRelease::operator()(G3DIndexBuffer* buffer) const
{
	delete buffer;
}

void G3DField::BuildBuffers()
{
	ReleaseBuffers();
	if (width <= 0 || height <= 0)
		return;
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
	// Quad q is drawn from the vertex numbers 4q to 4q + 3, which must fit 16 bits.
	if (cellTotal > MAX_QUAD_VERTEX / 4)
		return;
	terrainVertexBuffer.reset(new G3DVertexBuffer);
	terrainVertexBuffer->CreateTextured(TERRAIN_VERTEX_CAPACITY);
	cellIndexBuffer.reset(new G3DIndexBuffer);
	cellIndexBuffer->Create(cellTotal * INDICES_PER_CELL);
	std::uint16_t* out = cellIndexBuffer->Lock(cellTotal * INDICES_PER_CELL);
	for (std::uint32_t q = 0; q < cellTotal; ++q) {
		const auto base = static_cast<std::uint16_t>(q * 4);
		const std::uint16_t quad[INDICES_PER_CELL] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
			static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 3)};
		std::memcpy(out + static_cast<std::size_t>(q) * INDICES_PER_CELL, quad, sizeof(quad));
	}
}

void G3DField::ReleaseBuffers()
{
	terrainVertexBuffer.reset();
	cellIndexBuffer.reset();
}

// ---- visibility ----

void G3DField::UpdateVisibleCells(bool viewChanged)
{
	const G3D* renderer = RendererInstance;
	if (!meshLoaded || fieldFrame == nullptr || renderer == nullptr)
		return;

	if (viewChanged || visibilityReset != 0) {
		// A new field wants buffers of its own size before anything is drawn.
		if (visibilityReset != 0) {
			const std::size_t indices = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * INDICES_PER_CELL;
			if (terrainVertexBuffer == nullptr || cellIndexBuffer == nullptr || cellIndexBuffer->Capacity() != indices)
				BuildBuffers();
		}
		visibilityReset = 0;

		const G3DMesh* mesh = TerrainMesh(*this);
		const float* positions = mesh != nullptr ? mesh->GetPositions(0) : nullptr;
		const std::uint32_t vertexCount = mesh != nullptr ? mesh->GetVertexCount(0) : 0;
		const std::size_t stride = static_cast<std::size_t>(width) + 1;
		const std::size_t corners = stride * static_cast<std::size_t>(height + 1);
		if (positions != nullptr && vertexCount != 0 && vertexCount >= corners && projected.size() >= corners * 3 &&
			visibleVertices.size() * 32 >= corners && inView.size() == static_cast<std::size_t>(width) * height) {
			// Every corner onto the screen with the frame's view-projection.
			const float* m = renderer->viewProjection;
			const float halfWidth = renderer->halfViewport[0];
			const float halfHeight = renderer->halfViewport[1];
			const float originX = renderer->origin2D[0];
			const float originY = renderer->origin2D[1];
			const float viewWidth = static_cast<float>(renderer->viewportRect.width);
			const float viewHeight = static_cast<float>(renderer->viewportRect.height);
			for (std::uint32_t& bits : visibleVertices)
				bits = 0;
			for (std::size_t v = 0; v < corners; ++v) {
				const float* p = positions + v * 3;
				const float x = p[0], y = p[1], z = p[2];
				const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
				float* out = &projected[v * 3];
				if (w == 0.0f) {
					out[0] = out[1] = FAR_OUTSIDE;
					out[2] = 0.0f;
					continue;
				}
				out[0] = ((m[0] * x + m[1] * y + m[2] * z + m[3]) / w + 1.0f) * halfWidth + originX;
				out[1] = originY - ((m[4] * x + m[5] * y + m[6] * z + m[7]) / w - 1.0f) * halfHeight;
				out[2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) / w;
				// A corner behind the eye (w below 0) comes out mirrored into the screen: it is
				// not visible, whatever the division gave.
				if (w > 0.0f && out[0] > 0.0f && out[0] < viewWidth && out[1] > 0.0f && out[1] < viewHeight)
					visibleVertices[v / 32] |= 1u << (v % 32);
			}

			// The cells around every visible corner are in view; the corners' bounds give the
			// rectangle.
			std::fill(inView.begin(), inView.end(), std::uint8_t{0});
			std::int32_t minColumn = MAX_SIDE, minRow = MAX_SIDE, maxColumn = 0, maxRow = 0;
			for (std::int32_t r = 0; r <= height; ++r) {
				for (std::int32_t c = 0; c <= width; ++c) {
					const std::size_t v = static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
					if ((visibleVertices[v / 32] & (1u << (v % 32))) == 0)
						continue;
					minColumn = c < minColumn ? c : minColumn;
					maxColumn = c > maxColumn ? c : maxColumn;
					minRow = r < minRow ? r : minRow;
					maxRow = r > maxRow ? r : maxRow;
					for (std::int32_t dr = -1; dr <= 0; ++dr) {
						for (std::int32_t dc = -1; dc <= 0; ++dc) {
							const std::int32_t cc = c + dc, cr = r + dr;
							if (cc >= 0 && cc < width && cr >= 0 && cr < height)
								inView[static_cast<std::size_t>(cr) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cc)] = 1;
						}
					}
				}
			}
			for (std::int32_t& side : visibleRect)
				side = -1;
			if (maxColumn >= minColumn) {
				visibleRect[0] = minColumn - 1 > 0 ? minColumn - 1 : 0;
				visibleRect[2] = maxColumn < width - 1 ? maxColumn : width - 1;
			}
			if (maxRow >= minRow) {
				visibleRect[1] = minRow - 1 > 0 ? minRow - 1 : 0;
				visibleRect[3] = maxRow < height - 1 ? maxRow : height - 1;
			}

			BuildMaterialCells(*this);
		}
	}

	// Every frame: the liquids' culling, the light fade with the minimap fog and the fog of
	// war (which consumes the sight sources), then the placed objects.
	if (Config.mapDynamic)
		CullLiquids();
	UpdateLightAndFog();
	UpdateFieldObjects(RendererInstance != nullptr ? RendererInstance->frameTick : 0);
}

// ---- drawing ----

void G3DField::Render()
{
	G3D* renderer = DrawingRenderer();
	const G3DMesh* mesh = TerrainMesh(*this);
	if (renderer == nullptr || fieldFrame == nullptr || mesh == nullptr || !CellArraysFit(*this))
		return;

	// Magma areas cut their shore with the alpha test.
	renderer->SetAlphaTest(Config.mapDynamic && hasMagma != 0);
	PushModelView();
	static constexpr float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	std::memcpy(TransformState.modelView, IDENTITY, sizeof(IDENTITY));
	UpdateCombined();
	renderer->SetRenderMode(MODE_TEXTURED_LIT);

	// The texture layers, bottom first, each material in its own layer.
	for (std::uint32_t j = 0; j < FieldLayerSet::LAYER_COUNT; ++j) {
		for (std::uint32_t m = 0; m < materialCount && m < MAX_MATERIALS; ++m) {
			if (materialLayer[m] == j && materialCellCount[m] > 0)
				DrawLayerMaterial(*this, *renderer, m, j);
		}
	}
	ClearSecondStage(*renderer);

	// Object shadows: the blob decals at the low qualities, the projected shadow map at the
	// high ones, which the overlay weather hides.
	const std::int32_t quality = renderer->shadowQuality;
	if (quality == 1 || quality == 2) {
		DrawDiscDecals(shadowDecalCount, shadowDecals, DECAL_SHADOW, nullptr);
	} else if (quality == 3 || quality == 4) {
		const bool overlayWeather = WeatherObject != nullptr && WeatherObject->type == WEATHER_WITHOUT_SHADOWS;
		if (!(renderer->specialEffects && overlayWeather))
			DrawProjectedShadows();
	}
	DrawShadowMap();

	// The queued ground decals.
	DrawRotatedDecals(groundMarkerDecalCount, groundMarkerDecals, DECAL_GROUND_MARKER, false);
	DrawDiscDecals(selectMarkDecalCount, selectMarkDecals, DECAL_SELECT_MARK, nullptr);
	if (renderer->specialEffects) {
		DrawRotatedDecals(markDecalCount, markDecals, DECAL_MARK, true);
		DrawDiscDecals(lightDecalCount, lightDecals, DECAL_LIGHT, nullptr);
	}
	for (std::uint32_t a = 0; a < AURA_KINDS; ++a)
		DrawDiscDecals(auraDecalCount[a], auraDecals[a], DECAL_AURA_FIRST + a, nullptr);

	// The map's lights animate always and show with the special effects.
	DrawMapLights(MapLights, GetTickCount(), renderer->specialEffects ? &DrawMapLight : nullptr, this);
	renderer->SetZWrite(true);

	// The liquids that are not water (the water comes in the scene's blended pass).
	DrawOtherLiquids();

	PopModelView();
	renderer->SetAlphaTest(true);
}

void G3DField::DrawProjectedShadows()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr || renderer->shadowTarget == nullptr || TerrainMesh(*this) == nullptr || !CellArraysFit(*this))
		return;
	BeginMultiplyPass(*renderer, *renderer->shadowTarget);
	const float* m = renderer->lightViewProjection;
	const std::uint32_t cellTotal = static_cast<std::uint32_t>(inView.size());
	{
		TerrainQuadBatch batch(*this, LAYER_BATCH_VERTICES);
		for (const auto& offset : SHADOW_OFFSETS) {
			for (std::uint32_t cell = 0; cell < cellTotal && batch.Ready(); ++cell) {
				if (inView[cell] == 0 || !HasLayer(*this, cell))
					continue;
				TerrainVertex* quad = batch.AddCell(cell, WHITE);
				if (quad == nullptr)
					break;
				const std::uint16_t* corners = batch.Corners(cell);
				for (int c = 0; c < 4; ++c) {
					// The ground point through the light's view-projection, without the division:
					// the light's projection is orthographic.
					const float* p = batch.World(corners[c]);
					const float x = p[0] + offset[0], y = p[1], z = p[2] + offset[1];
					const float sx = m[0] * x + m[1] * y + m[2] * z + m[3];
					const float sy = m[4] * x + m[5] * y + m[6] * z + m[7];
					quad[c].u = (sx + 1.0f) * 0.5f;
					quad[c].v = (sy - 1.0f) * -0.5f;
				}
			}
		}
	}
	renderer->SetBlendMode(BLEND_BY_ALPHA);
	renderer->SetAlphaBlend(false);
	renderer->SetZWrite(true);
}

void G3DField::DrawShadowMap()
{
	G3D* renderer = DrawingRenderer();
	if (renderer == nullptr || fieldFrame == nullptr || renderer->fieldShadowTexture == nullptr || shadowTexture == nullptr ||
		TerrainMesh(*this) == nullptr || !CellArraysFit(*this))
		return;
	renderer->SetRenderMode(MODE_TEXTURED_LIT);
	BeginMultiplyPass(*renderer, *renderer->fieldShadowTexture);
	{
		TerrainQuadBatch batch(*this, LAYER_BATCH_VERTICES);
		for (std::int32_t row = 0; row < height && batch.Ready(); ++row) {
			for (std::int32_t column = 0; column < width; ++column) {
				const std::uint32_t cell = static_cast<std::uint32_t>(row * width + column);
				if (inView[cell] == 0 || !HasLayer(*this, cell))
					continue;
				TerrainVertex* quad = batch.AddCell(cell, WHITE);
				if (quad == nullptr)
					break;
				const float a = static_cast<float>(column) * shadowStepU + shadowOffsetU;
				const float b = static_cast<float>(row) * shadowStepV + shadowOffsetV;
				const float a2 = a + shadowStepU;
				const float b2 = b + shadowStepV;
				// The texels in the mesh's corner order of the cell.
				const float plain[4][2] = {{a, b}, {a, b2}, {a2, b}, {a2, b2}};
				const float other[4][2] = {{a2, b}, {a, b}, {a2, b2}, {a, b2}};
				const auto& uv = cells[cell].diagonal == FieldCell::OTHER_DIAGONAL ? other : plain;
				for (int c = 0; c < 4; ++c) {
					quad[c].u = uv[c][0];
					quad[c].v = uv[c][1];
				}
			}
		}
	}
	renderer->SetAlphaBlend(false);
	renderer->SetZWrite(true);
}
