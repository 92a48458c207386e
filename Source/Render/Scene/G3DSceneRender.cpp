// The per-frame render of the 3D world: the order of the scene's steps, the three passes
// over the effect batcher's buckets with the small meshes batched on the processor, the
// visibility of the game objects with their fog-of-war sight, and the overlays drawn over
// the world (the objects' own, the weather's flash and overlay, the minimap).
#include <windows.h>
#include <d3d9.h>

#include <cmath>
#include <cstring>

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Util/ScratchPool.h"
#include "Fs/BattleServices.h"
#include "Fs/MapCatalogue.h"
#include "Net/SessionMessages.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DWeather.h"
#include "Screens/OverlayUtils.h"
#include "Ui/Layout/HudLayout.h"
#include "World/View/Camera.h"
#include "World/View/CameraView.h"
#include "World/Effect/G3DEffect.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"
#include "World/Visual/Visual.h"

G3DMaterialSet* DefaultGlowSets[3] = {};

namespace {

constexpr std::uint32_t MODE_ADD_COLOUR = 2;
constexpr std::uint32_t MODE_TEXTURED = 5;
constexpr std::uint32_t BLEND_BY_ALPHA = 2;
constexpr std::uint32_t BLEND_ADD = 4;
constexpr std::uint32_t COLOUR_OP_MODULATE = 4;  // D3DTOP_MODULATE
constexpr std::uint32_t ADDRESS_WRAP = 1;        // D3DTADDRESS_WRAP
constexpr std::uint32_t ADDRESS_CLAMP = 3;       // D3DTADDRESS_CLAMP
constexpr std::uint32_t MESH_VERTEX_STRIDE = 24;
constexpr std::uint16_t NOT_MAPPED = 0xFFFF;
constexpr std::uint32_t OVERLAY_COLOUR = 0x50FFFFFF;
constexpr std::uint32_t FOG_COLOUR = 0xC8FF0000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr float CELLS_PER_UNIT = 0.4f;
constexpr float SIGHT_OFFSET = 1.25f;  // half a cell: the marker stands at the cell's centre
constexpr std::int32_t VISIBLE_MARGIN = 3;  // cells around the visible rectangle still shown
constexpr std::int32_t BEACON_ID = 509999;
constexpr std::int32_t BEACON_KIND = 13;
constexpr float BEACON_SIGHT = 100.0f;
constexpr std::uint32_t MAPPING_AROUND_Y = 1;
constexpr std::uint32_t MAPPING_AROUND_Z = 2;

// The vertex of MeshBatch: position, ARGB colour, texture coordinates.
struct MeshVertex {
	float x, y, z;
	std::uint32_t colour;
	float u, v;
};
static_assert(sizeof(MeshVertex) == MESH_VERTEX_STRIDE, "the batch's stride");

// The remap of one mesh frame from the thread's scratch pool, every entry NOT_MAPPED.
class RemapTable {
public:
	explicit RemapTable(std::uint32_t n)
	{
		std::uint32_t* count = kr::ScratchPool::Current().AllocateAligned(std::size_t{n} * sizeof(std::uint16_t), 4);
		if (count != nullptr) {
			entries = reinterpret_cast<std::uint16_t*>(count + 1);
			for (std::uint32_t i = 0; i < n; ++i)
				entries[i] = NOT_MAPPED;
		}
	}
	~RemapTable()
	{
		if (entries != nullptr)
			kr::ScratchPool::Current().Release(kr::ScratchPool::RecordOfData(entries));
	}
	RemapTable(const RemapTable&) = delete;
	RemapTable& operator=(const RemapTable&) = delete;
	std::uint16_t* entries = nullptr;
};

// The cell of a world coordinate, trunc(x 0.4); a value no grid reaches gives -1, so that
// the conversion never overflows.
std::int32_t CellOf(float coordinate)
{
	const float scaled = coordinate * CELLS_PER_UNIT;
	if (!(scaled > -1.0f && scaled < 1048576.0f))
		return -1;
	return static_cast<std::int32_t>(scaled);
}

bool IsBase(const cObject& object) { return ObjectClassOf(object.id) == '#'; }

void AddSightSource(G3DField& field, float x, float z, std::int32_t sight, float eyeHeight)
{
	// Further sources of a frame are dropped: the list has room for 167.
	if (field.sightSourceCount >= G3DField::SIGHT_SOURCE_CAPACITY)
		return;
	SightSource& source = field.sightSources[field.sightSourceCount++];
	source.x = x + SIGHT_OFFSET;
	source.z = z + SIGHT_OFFSET;
	source.sight = sight;
	source.eyeHeight = eyeHeight;
}

void Transform(const float m[16], const float p[3], float w, float out[3])
{
	for (int r = 0; r < 3; ++r)
		out[r] = m[r * 4 + 0] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3] * w;
}

void NormaliseOrZero(float v[3])
{
	const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
	if (length > 0.0f) {
		v[0] /= length;
		v[1] /= length;
		v[2] /= length;
	}
}

// The share of a against a + b for the cylinder mapping; a point on the axis itself (both
// zero) takes 0 instead of dividing zero by zero.
float AxisShare(float a2, float b2)
{
	const float sum = a2 + b2;
	return sum > 0.0f ? a2 / sum : 0.0f;
}

}  // namespace

void G3D::RenderScene()
{
	TraceShellStep("G3D::RenderScene");
	if (SceneRootFrame == nullptr)
		return;

	// Camera matrices, and whether the view moved since the last frame.
	CameraBuildViewProjection();
	const bool viewChanged = std::memcmp(viewProjection, previousViewProjection, sizeof(viewProjection)) != 0;
	std::memcpy(previousViewProjection, viewProjection, sizeof(viewProjection));

	ResetTransforms();
	SetProjection(viewProjection);
	PushModelView();
	Begin3D();

	// Effects, terrain visibility, objects, terrain, then the scene graph.
	UpdateEffects();
	TerrainField.UpdateVisibleCells(viewChanged);
	UpdateObjectVisibility();
	TerrainField.Render();
	RenderFrameTree(SceneRootFrame, 0, false);
	TerrainField.ResetDecalQueues();

	if (WeatherObject != nullptr) {
		SetRenderMode(MODE_TEXTURED);
		TraceShellStep("G3DWeather::UpdateAndDraw");
		WeatherObject->UpdateAndDraw();
	}
	PopModelView();

	// The shadow texture the terrain uses in the next frame; the overlay weather has none.
	const bool overlayWeather = WeatherObject != nullptr && WeatherObject->type == G3DWeather::TYPE_OVERLAY;
	if (!(specialEffects && overlayWeather)) {
		TraceShellStep("G3D::RenderShadowMap");
		RenderShadowMap();
	}

	RenderObjectOverlays();
	SetColorOp(COLOUR_OP_MODULATE);
}

void G3D::RenderFrameTree(G3DFrame* root, std::uint32_t collectMask, bool immediate)
{
	if (root == nullptr)
		return;
	root->Render(collectMask, nullptr);
	if (dx->device != nullptr) {
		D3DMATRIX projection;
		MatrixTranspose(TransformState.projection, &projection.m[0][0]);
		dx->device->SetTransform(D3DTS_PROJECTION, &projection);
	}

	const std::uint32_t litMode = modulateAlphaAddColor ? MODE_ADD_COLOUR : MODE_TEXTURED;
	for (std::uint32_t pass = 0; pass < static_cast<std::uint32_t>(G3DEffectBatcher::BUCKETS); ++pass) {
		if (pass == 0) {
			SetRenderMode(litMode);
		} else if (pass == 1) {
			Begin3D();
			SetZWrite(true);
			SetRenderMode(litMode);
		} else {
			if (!immediate)
				TerrainField.UpdateLiquids();
			SetZWrite(false);
			SetRenderMode(MODE_TEXTURED);
		}

		for (std::uint32_t g = 0; g < effectBatcher.groupCount[pass]; ++g) {
			const G3DMaterial* material = effectBatcher.keys[pass][g];
			if (material == nullptr) {
				ClearTexture();
			} else {
				const std::uint32_t mode = pass == 2 && material->BlendMode() != 0 ? 1 : 2;
				const_cast<G3DMaterial*>(material)->Activate(mode);
			}
			MeshBatch.Begin(MeshBatch.vertexCapacity);
			MeshBatch.indicesUsed = 0;

			EffectGroup& group = effectBatcher.groups[pass][g];
			for (std::uint32_t i = 0; i < group.count; ++i) {
				EffectRecord& item = group.items[i];
				if ((item.flags & EffectRecord::EFFECT) != 0) {
					if (item.record != nullptr)
						static_cast<G3DEffect*>(item.record)->Render(item.colour);
					continue;
				}
				item.flags |= EffectRecord::DRAWN;
				const auto* info = static_cast<const G3DModelInfo*>(item.record);
				std::uint32_t colour = item.colour;
				if (modulateAlphaAddColor && pass != 2) {
					if ((item.flags & EffectRecord::TINTED) != 0 && info != nullptr) {
						colour = info->tint;
					} else if (immediate) {
						colour = item.colour << 24;
					} else {
						const bool hasNormals = info != nullptr && item.mesh != nullptr && item.mesh->GetNormals(info->key) != nullptr;
						colour = info != nullptr && info->light != nullptr && hasNormals ? item.colour : item.colour << 24;
					}
				}
				BatchMesh(item, colour);
			}

			MeshBatch.vertexPointer = nullptr;
			if (MeshBatch.verticesUsed != 0 && MeshBatch.indicesUsed != 0 && MeshBatch.vertexBuffer != nullptr) {
				DrawIndexedUP(PrimitiveType::TriangleList, MeshBatch.fvf, MeshBatch.vertexBuffer->Data(),
					MeshBatch.verticesUsed, MeshBatch.indicesUsed / 3, MeshBatch.indices.get(), MESH_VERTEX_STRIDE);
			}
		}
	}

	SetZWrite(true);
	SetRenderMode(MODE_TEXTURED);
	effectBatcher.Reset();
}

void G3D::BatchMesh(EffectRecord& item, std::uint32_t colour)
{
	const G3DMesh* mesh = item.mesh;
	const auto* info = static_cast<const G3DModelInfo*>(item.record);
	if (mesh == nullptr || info == nullptr || item.matrix == nullptr || MeshBatch.vertexBuffer == nullptr ||
		MeshBatch.indices == nullptr)
		return;
	const std::int32_t key = info->key;
	const std::uint32_t indexCount = mesh->GetIndexCount(key);
	const std::uint32_t vertexCount = mesh->GetVertexCount(key);
	const float* uvs = mesh->GetUVs(key);
	const float* positions = mesh->GetPositions(key);
	const std::uint16_t* indices = mesh->GetIndices(key);
	const float* normals = mesh->GetNormals(key);
	if (indexCount == 0 || vertexCount == 0 || positions == nullptr || indices == nullptr)
		return;
	// A mesh frame larger than the whole batch is skipped: it could never fit.
	if (vertexCount > MeshBatch.vertexCapacity || indexCount > MeshBatch.indexCapacity)
		return;
	for (std::uint32_t k = 0; k < indexCount; ++k) {
		if (indices[k] >= vertexCount)
			return;
	}

	// The world matrix; a glow shell is scaled by its record.
	float m[16];
	std::memcpy(m, item.matrix, sizeof(m));
	const bool cylinder = (item.flags & EffectRecord::GLOW) != 0;
	const bool sphere = !cylinder && (item.flags & EffectRecord::SPHERE_MAP) != 0;
	if (cylinder) {
		for (int r = 0; r < 4; ++r)
			for (int c = 0; c < 3; ++c)
				m[r * 4 + c] *= info->colourAnim.scale;
	}

	// Room for the whole mesh frame. When only vertices of earlier groups are pending (no
	// index of this group yet) there is nothing to draw: the batch simply starts again.
	if (MeshBatch.indicesUsed == 0 && MeshBatch.verticesUsed + vertexCount > MeshBatch.vertexCapacity)
		MeshBatch.verticesUsed = 0;
	MeshBatch.Reserve(vertexCount, indexCount);
	if (MeshBatch.vertexPointer == nullptr)
		MeshBatch.Begin(MeshBatch.vertexCapacity);
	auto* vertices = static_cast<MeshVertex*>(MeshBatch.vertexPointer);
	if (vertices == nullptr)
		return;
	float e[4];
	CameraGetDirection(e);
	RemapTable remap(vertexCount);
	if (remap.entries == nullptr)
		return;
	const std::uint32_t mapping = (info->colourAnim.mode & G3DColorAnim::MAPPING_BITS) >> 28;

	for (std::uint32_t k = 0; k < indexCount; ++k) {
		const std::uint16_t i = indices[k];
		if (remap.entries[i] == NOT_MAPPED) {
			remap.entries[i] = static_cast<std::uint16_t>(MeshBatch.verticesUsed);
			MeshVertex& out = vertices[MeshBatch.verticesUsed++];
			const float* p = positions + std::size_t{i} * 3;
			float position[3];
			float u = 0;
			float v = 0;
			if (cylinder) {
				float d[3];
				Transform(m, p, 0.0f, d);
				if (mapping == MAPPING_AROUND_Y) {
					u = AxisShare(d[0] * d[0], d[2] * d[2]);
					v = 0.4f * d[1] + 2.5f * info->colourAnim.vOffset;
				} else if (mapping == MAPPING_AROUND_Z) {
					u = AxisShare(d[0] * d[0], d[1] * d[1]);
					v = 0.4f * d[2] + 2.5f * info->colourAnim.vOffset;
				}
				position[0] = d[0] + m[3];
				position[1] = d[1] + m[7];
				position[2] = d[2] + m[11];
			} else if (sphere) {
				Transform(m, p, 1.0f, position);
				float n[3] = {0, 0, 0};
				if (normals != nullptr)
					Transform(m, normals + std::size_t{i} * 3, 0.0f, n);
				NormaliseOrZero(n);
				const float ne = n[0] * e[0] + n[1] * e[1] + n[2] * e[2];
				const float r[3] = {2 * ne * n[0] - e[0], 2 * ne * n[1] - e[1], 2 * ne * n[2] - e[2]};
				// A reflection straight along +z is the map's singular point: it takes the centre.
				const float below = 0.5f - 0.5f * r[2];
				const float scale = below > 0.0f ? 0.25f / std::sqrt(below) : 0.0f;
				u = r[0] * scale + 0.5f;
				v = r[1] * scale + 0.5f;
			} else {
				Transform(m, p, 1.0f, position);
				if (uvs != nullptr) {
					u = uvs[std::size_t{i} * 2];
					v = uvs[std::size_t{i} * 2 + 1];
				}
			}
			out.x = position[0];
			out.y = position[1];
			out.z = position[2];
			out.colour = colour;
			out.u = u;
			out.v = v;
		}
		MeshBatch.indices[MeshBatch.indicesUsed++] = remap.entries[i];
	}
}

void G3D::UpdateObjectVisibility()
{
	G3DField& field = TerrainField;
	ObjectListGuard lock;
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		const std::uint8_t classByte = object->ClassByte();
		const bool own = object->owner == LocalPlayerId;
		if (cVisual* visual = object->visual) {
			// Whether the object's own cell (or, for a base, the cells its radius covers) is seen.
			const float radius = classByte > 63 ? 0.0f : visual->radius;
			const bool seen = field.IsCellVisible(CellOf(object->x), CellOf(object->z), radius);
			if (seen && classByte > 31) {
				if (IsBase(*object))
					visual->flags |= cVisual::SEEN_ONCE;
				visual->flags |= cVisual::IN_SIGHT;
			} else {
				visual->flags &= ~cVisual::IN_SIGHT;
			}

			if (seen || (visual->flags & cVisual::THROUGH_FOG) != 0) {
				const std::int32_t cx = CellOf(visual->position[0]);
				const std::int32_t cz = CellOf(visual->position[2]);
				const bool inGrid = cx >= 0 && cz >= 0 && cx < field.width && cz < field.height;
				const bool nearView = cx >= field.visibleRect[0] - VISIBLE_MARGIN && cx <= field.visibleRect[2] + VISIBLE_MARGIN &&
					cz >= field.visibleRect[1] - VISIBLE_MARGIN && cz <= field.visibleRect[3] + VISIBLE_MARGIN;
				const bool shown = inGrid && nearView &&
					(own || field.IsCellVisible(cx, cz, 0.0f) || (visual->rootFrame != nullptr && visual->rootFrame->IsInView()));
				if (shown) {
					if ((visual->flags & cVisual::KEPT_HIDDEN) == 0) {
						if (visual->rootFrame != nullptr)
							visual->rootFrame->SetDrawFlags(G3DFrame::FLAG_DRAW_CHILDREN | G3DFrame::FLAG_DRAW_VISUALS);
						visual->flags |= cVisual::SHOWN;
					}
					visual->ApplyFieldLighting();
				} else {
					if (visual->rootFrame != nullptr)
						visual->rootFrame->SetDrawFlags(0);
					visual->flags &= ~cVisual::SHOWN;
				}
			}
			visual->Animate();
		}

		// The fog of war's sight: own and friendly units and bases, hostile ones that reveal.
		if ((classByte & OBJECT_HAS_HIT_POINTS) != 0 &&
			(own || IsFriendly(object->owner) ||
				((classByte & (OBJECT_MONSTER | OBJECT_BASE)) != 0 && object->neutral != 0))) {
			const auto* energized = dynamic_cast<const cObjectEnergized*>(object);
			const std::int32_t kind = energized != nullptr ? energized->sight + 1 : 1;
			AddSightSource(field, object->x, object->z, kind, object->y);
		} else if (object->id == BEACON_ID && own) {
			AddSightSource(field, object->x, object->z, BEACON_KIND, BEACON_SIGHT);
		}
	}
}

void G3D::RenderObjectOverlays()
{
	ObjectListGuard lock;

	// The objects' own overlays.
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		cVisual* visual = object->visual;
		if (visual == nullptr || (visual->flags & (cVisual::THROUGH_FOG | cVisual::SHOWN)) == 0 ||
			(visual->flags & cVisual::KEPT_HIDDEN) != 0)
			continue;
		visual->DrawOverlay(object->owner, IsBase(*object));
	}

	Begin2D();
	const float viewWidth = static_cast<float>(viewportRect.width);
	const float viewHeight = static_cast<float>(viewportRect.height);

	// The weather's lightning flash and its scrolling overlay.
	if (G3DWeather* weather = WeatherObject) {
		if (weather->lightningTimer > 0) {
			const std::uint32_t level = weather->lightningTimer > 255 ? 255u : static_cast<std::uint32_t>(weather->lightningTimer);
			DrawRect(0xFF000000u | (level << 16) | (level << 8) | level, true, false, BLEND_ADD, 0, 0, viewWidth, viewHeight);
		}
		if (weather->type == G3DWeather::TYPE_OVERLAY && weather->overlayTexture != nullptr && shapeBuffer != nullptr) {
			weather->overlayTexture->Activate();
			SetBlendMode(BLEND_BY_ALPHA);
			SetAlphaBlend(true);
			SetAddressU(ADDRESS_WRAP);
			SetAddressV(ADDRESS_WRAP);
			auto* quad = static_cast<SpriteVertex*>(shapeBuffer->Lock(4));
			if (quad != nullptr) {
				const float s = static_cast<float>(frameTick % 1000) * 0.001f;
				const float left = static_cast<float>(viewportRect.x);
				const float top = static_cast<float>(viewportRect.y);
				const SpriteVertex corners[4] = {
					{left, top, 0, 1, OVERLAY_COLOUR, 0, s},
					{left + viewWidth, top, 0, 1, OVERLAY_COLOUR, 1, s},
					{left, top + viewHeight, 0, 1, OVERLAY_COLOUR, 0, s + 10},
					{left + viewWidth, top + viewHeight, 0, 1, OVERLAY_COLOUR, 1, s + 10},
				};
				std::memcpy(quad, corners, sizeof(corners));
				shapeBuffer->Unlock();
				shapeBuffer->Draw(PrimitiveType::TriangleStrip, 0, 4);
			}
			SetAddressU(ADDRESS_CLAMP);
			SetAddressV(ADDRESS_CLAMP);
		}
	}

	DrawDragSelectRect();

	// The minimap: the map's picture (or a white box), the fog of war fitted into it with the
	// field's aspect, and the visible cell rectangle.
	const float boxX = static_cast<float>(HudLayout::MinimapX());
	const float boxY = static_cast<float>(ClientSize.height + HudLayout::Item(HudItem::MinimapY) - HudLayout::DESIGN_HEIGHT);
	const float boxW = static_cast<float>(HudLayout::Item(HudItem::MinimapW));
	const float boxH = static_cast<float>(HudLayout::Item(HudItem::MinimapH));
	if (SelectedMapMinimap != nullptr) {
		DrawSelectedMinimap(static_cast<std::int32_t>(boxX), static_cast<std::int32_t>(boxY),
			static_cast<std::int32_t>(boxW), static_cast<std::int32_t>(boxH), WHITE);
	} else {
		DrawRect(WHITE, true, true, BLEND_BY_ALPHA, boxX, boxY, boxX + boxW, boxY + boxH);
	}
	const G3DField& field = TerrainField;
	if (field.width > 0 && field.height > 0) {
		const float w = static_cast<float>(field.width);
		const float h = static_cast<float>(field.height);
		float fitX = boxX + 1;
		float fitY = boxY;
		float fitW = boxW;
		float fitH = boxH;
		if (field.width > field.height) {
			fitH = std::floor(h / w * boxH);
			fitY += std::floor((boxH - fitH) * 0.5f);
		} else if (field.height > field.width) {
			fitW = std::floor(w / h * boxW);
			fitX += std::floor((boxW - fitW) * 0.5f);
		}
		if (field.fogTexture != nullptr) {
			SetBlendMode(BLEND_BY_ALPHA);
			field.fogTexture->DrawRegion(fitX, fitY, fitW, fitH, 0, 0, w, h, FOG_COLOUR);
		}
		// Nothing in view (all -1) has no rectangle to outline.
		if (field.visibleRect[0] >= 0) {
			const float scaleX = fitW / (w - 0.5f);
			const float scaleY = fitH / (h - 0.5f);
			const auto corner = [](float origin, std::int32_t cell, float scale) {
				return origin + std::trunc(static_cast<float>(cell) * scale);
			};
			DrawRect(WHITE, false, true, BLEND_BY_ALPHA, corner(fitX, field.visibleRect[0], scaleX),
				corner(fitY, field.visibleRect[1], scaleY), corner(fitX, field.visibleRect[2], scaleX),
				corner(fitY, field.visibleRect[3], scaleY));
		}
	}

	// The objects' marks on the minimap.
	for (cObject* object = FirstObject(); object != nullptr; object = object->next) {
		cVisual* visual = object->visual;
		if (visual == nullptr || (object->ClassByte() & 0xE0) == 0 ||
			(visual->flags & (cVisual::IN_SIGHT | cVisual::SEEN_ONCE)) == 0)
			continue;
		visual->DrawMinimapMark(object->owner, IsBase(*object));
	}
}
