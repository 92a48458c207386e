// The shadow casters, the view test and the picking of frame trees.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Model/G3DMaterial.h"
#include "Render/Model/G3DMesh.h"
#include "Render/Scene/G3DFrame.h"
#include "World/View/TransformState.h"

namespace {

// The picking's projected positions and the shadow caster's remap have room for this many
// vertices of one mesh frame; models never hold more.
constexpr std::uint32_t MAX_PICK_VERTICES = 1000;
constexpr std::uint32_t MAX_SHADOW_REMAP = 1000;
constexpr std::uint16_t UNMAPPED = 0xFFFF;
constexpr std::uint32_t SHADOW_COLOUR = 0xFFD0D0D0;

// One vertex of the shadow batch (FVF XYZRHW | DIFFUSE, 20 bytes).
struct ShadowVertex {
	float x, y, z, rhw;
	std::uint32_t colour;
};
static_assert(sizeof(ShadowVertex) == 20);

// Only opaque visuals throw a shadow and can be picked: blended ones (glass, glows) are
// looked through.
bool IsOpaque(const G3DVisualObject& node)
{
	return node.mesh != nullptr && node.materials != nullptr && node.materials->GetBlendMode(0) == 0;
}

// Pick outcodes of a point in the pick square's clip space.
constexpr std::uint32_t OUT_LEFT = 1;
constexpr std::uint32_t OUT_RIGHT = 2;
constexpr std::uint32_t OUT_BELOW = 4;
constexpr std::uint32_t OUT_ABOVE = 8;

std::uint32_t Outcode(const float* p)
{
	std::uint32_t code = 0;
	if (p[0] > 1.0f)
		code |= OUT_RIGHT;
	else if (p[0] < -1.0f)
		code |= OUT_LEFT;
	if (p[1] > 1.0f)
		code |= OUT_ABOVE;
	else if (p[1] < -1.0f)
		code |= OUT_BELOW;
	return code;
}

float Edge(const float* a, const float* b, float px, float py)
{
	return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
}

// Inside or on the edge of the triangle, whichever way it winds. A triangle without area
// holds nothing.
bool CornerInTriangle(const float* a, const float* b, const float* c, float px, float py)
{
	const float area = Edge(a, b, c[0], c[1]);
	if (!(area != 0.0f))
		return false;
	const float e0 = Edge(a, b, px, py);
	const float e1 = Edge(b, c, px, py);
	const float e2 = Edge(c, a, px, py);
	if (area > 0.0f)
		return e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f;
	return e0 <= 0.0f && e1 <= 0.0f && e2 <= 0.0f;
}

bool TriangleMeetsPickSquare(const float* a, const float* b, const float* c)
{
	const std::uint32_t ca = Outcode(a);
	const std::uint32_t cb = Outcode(b);
	const std::uint32_t cc = Outcode(c);
	if (ca == 0 || cb == 0 || cc == 0)
		return true;
	// All three beyond one side of the square: it cannot reach it.
	if ((ca & cb & cc) != 0)
		return false;
	// Every point outside on different sides: the triangle may still cover the square, and
	// then it holds one of its corners.
	static constexpr float CORNERS[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
	for (const auto& corner : CORNERS) {
		if (CornerInTriangle(a, b, c, corner[0], corner[1]))
			return true;
	}
	return false;
}

// The shadow triangles of one visual's mesh into the batch; the caller has checked that
// the mesh is opaque. A mesh larger than the batch or the remap is left out whole rather
// than written past either.
void AddShadowMesh(G3DBatch& batch, const G3DMesh& mesh, const G3D& renderer)
{
	const std::uint32_t vertexCount = mesh.GetShadowVertexCount();
	const std::uint32_t indexCount = mesh.GetShadowIndexCount();
	const float* vertices = mesh.GetShadowVertices();
	const std::uint16_t* indices = mesh.GetShadowIndices();
	const float* faceNormals = mesh.GetShadowFaceNormals();
	if (vertexCount == 0 || indexCount < 3 || vertices == nullptr || indices == nullptr || faceNormals == nullptr)
		return;
	if (vertexCount > MAX_SHADOW_REMAP || vertexCount > batch.vertexCapacity || indexCount > batch.indexCapacity)
		return;
	if (batch.vertexBuffer == nullptr || batch.indices == nullptr)
		return;

	batch.Reserve(vertexCount, indexCount);
	auto* out = reinterpret_cast<ShadowVertex*>(batch.vertexBuffer->Data());
	std::uint16_t* outIndices = batch.indices.get();

	const float* m = TransformState.combined;
	// The depth row of the light's projection points back toward the light: a face whose
	// normal has a positive part along it faces the light and is left out.
	const float r[3] = {m[8], m[9], m[10]};
	const float originX = static_cast<float>(renderer.viewportRect.x);
	const float originY = static_cast<float>(renderer.viewportRect.y);
	const float halfWidth = renderer.halfViewport[0];
	const float halfHeight = renderer.halfViewport[1];

	// Each shadow vertex is projected once; later triangles reuse its batch index.
	std::uint16_t remap[MAX_SHADOW_REMAP];
	std::memset(remap, 0xFF, sizeof(std::uint16_t) * vertexCount);
	const std::uint32_t triangles = indexCount / 3;
	for (std::uint32_t t = 0; t < triangles; ++t) {
		const float* n = faceNormals + t * 3;
		if (n[0] * r[0] + n[1] * r[1] + n[2] * r[2] > 0.0f)
			continue;
		const std::uint16_t* corner = indices + t * 3;
		if (corner[0] >= vertexCount || corner[1] >= vertexCount || corner[2] >= vertexCount)
			continue;
		for (int k = 0; k < 3; ++k) {
			const std::uint16_t source = corner[k];
			if (remap[source] == UNMAPPED) {
				const float* p = vertices + source * 3;
				const float point[4] = {p[0], p[1], p[2], 1.0f};
				float q[4];
				Vector4Transform(m, q, point);
				const float w = q[3] != 0.0f ? q[3] : 1.0f;
				ShadowVertex& v = out[batch.verticesUsed];
				v.x = originX + halfWidth * (1.0f + q[0] / w);
				v.y = originY + halfHeight * (1.0f - q[1] / w);
				v.z = q[2] / w;
				v.rhw = 1.0f;
				v.colour = SHADOW_COLOUR;
				remap[source] = static_cast<std::uint16_t>(batch.verticesUsed++);
			}
			outIndices[batch.indicesUsed++] = remap[source];
		}
	}
}

}  // namespace

void G3DFrame::ComputeViewBounds(float max[4], float min[4])
{
	PushModelView();
	ApplyTransform();
	const G3DModelBounds* bounds = modelInfo != nullptr ? modelInfo->bounds : nullptr;
	if (bounds != nullptr && (flags & FLAG_CAST_SHADOW) != 0 && (flags & FLAG_DRAW_VISUALS) != 0) {
		float projected[8][4];
		ProjectToViewport(TransformState.combined, &projected[0][0], &bounds->corners[0][0], 8);
		for (const auto& p : projected) {
			// Screen x and y; the third value is 0 and grows the depth the same way.
			for (int i = 0; i < 3; ++i) {
				if (p[i] > max[i])
					max[i] = p[i];
				if (p[i] < min[i])
					min[i] = p[i];
			}
		}
	}
	if ((flags & FLAG_DRAW_CHILDREN) != 0) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next)
			child->ComputeViewBounds(max, min);
	}
	PopModelView();
}

void G3DFrame::RenderShadowCaster()
{
	G3D* renderer = RendererInstance;
	if ((flags & FLAG_CAST_SHADOW) == 0 || renderer == nullptr || renderer->shadowBatch == nullptr)
		return;
	PushModelView();
	ApplyTransform();
	if ((flags & FLAG_DRAW_VISUALS) != 0) {
		for (const G3DVisualObject* node = visuals; node != nullptr; node = node->next) {
			if (IsOpaque(*node))
				AddShadowMesh(*renderer->shadowBatch, *node->mesh, *renderer);
		}
	}
	if ((flags & FLAG_DRAW_CHILDREN) != 0) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next)
			child->RenderShadowCaster();
	}
	PopModelView();
}

bool G3DFrame::IsInView() const
{
	if (modelInfo == nullptr || modelInfo->bounds == nullptr)
		return false;
	for (const auto& corner : modelInfo->bounds->corners) {
		float p[4];
		Vector4Transform(TransformState.combined, p, corner);
		const float w = std::fabs(p[3]);
		if (-w < p[0] && p[0] < w && -w < p[1] && p[1] < w && 0.0f < p[2] && p[2] < w)
			return true;
	}
	return false;
}

void G3DFrame::ClearPicked()
{
	flags &= ~FLAG_PICKED;
	if ((flags & FLAG_DRAW_CHILDREN) != 0) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next)
			child->ClearPicked();
	}
}

bool G3DFrame::PickTraverse(PickCallback callback)
{
	PushModelView();
	// Billboards are picked as their plain matrix places them.
	MatrixMultiply(TransformState.modelView, TransformState.modelView, matrix);
	UpdateCombined();
	bool hit = (flags & FLAG_DRAW_VISUALS) != 0 && visuals != nullptr && visuals->HitTest();
	if ((flags & FLAG_DRAW_CHILDREN) != 0) {
		for (G3DFrame* child = firstChild; child != nullptr; child = child->next) {
			if (child->PickTraverse(callback))
				hit = true;
		}
	}
	if (hit && callback != nullptr)
		callback(this);
	PopModelView();
	return hit;
}

bool G3DVisualObject::HitTest() const
{
	for (const G3DVisualObject* node = this; node != nullptr; node = node->next) {
		if (!IsOpaque(*node))
			continue;
		const G3DMesh& mesh = *node->mesh;
		const std::uint32_t vertexCount = mesh.GetVertexCount(0);
		const std::uint32_t indexCount = mesh.GetIndexCount(0);
		const float* positions = mesh.GetPositions(0);
		const std::uint16_t* indices = mesh.GetIndices(0);
		// A mesh frame beyond the pick buffer is not picked rather than overrunning it.
		if (vertexCount == 0 || vertexCount > MAX_PICK_VERTICES || positions == nullptr || indices == nullptr)
			continue;
		float projected[MAX_PICK_VERTICES][4];
		TransformPoints(vertexCount, positions, &projected[0][0]);
		for (std::uint32_t i = 0; i + 2 < indexCount; i += 3) {
			const std::uint16_t a = indices[i];
			const std::uint16_t b = indices[i + 1];
			const std::uint16_t c = indices[i + 2];
			if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
				continue;
			if (TriangleMeetsPickSquare(projected[a], projected[b], projected[c]))
				return true;
		}
	}
	return false;
}
