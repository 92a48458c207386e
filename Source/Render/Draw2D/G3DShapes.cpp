// The user-pointer draw calls and the 2D shapes every screen draws with, and the text
// entry points that lead into the fonts.
#include <windows.h>
#include <d3d9.h>

#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"

namespace {

// Draws rectangles, lines, polylines and polygons in screen space and sends caller-owned vertices
// to the device. Each shape enters 2D mode, clears the texture, writes coloured vertices with the
// 2D origin added into the shared line buffer, unlocks it and then draws from it, so each call
// overwrites the vertices of the one before. The user-pointer calls bypass that buffer and have to
// keep the cached device bindings in step. The text calls pick a font, set its blending and leave
// the glyph work to G3DFont.
constexpr std::uint32_t MAX_OUTLINE_POINTS = 99;  // the line buffer holds 100 vertices, one closes the loop

// A pre-transformed coloured vertex of the line buffer.
struct ColouredVertex {
	float x;
	float y;
	float z;
	float rhw;
	std::uint32_t colour;
};
static_assert(sizeof(ColouredVertex) == 20);

// With z 0 and rhw 1 the position goes to the rasteriser as plain pixel coordinates, with no
// perspective.
ColouredVertex Vertex(float x, float y, std::uint32_t colour)
{
	return ColouredVertex{x, y, 0.0f, 1.0f, colour};
}

// Alpha 0xFE already counts as translucent here and takes the blended path.
bool Opaque(std::uint32_t colour)
{
	return (colour >> 24) == 0xFF;
}

}  // namespace

void G3D::SetFvf(std::uint32_t fvf)
{
	// Repeated formats never reach the device, so a format set on the device directly would leave
	// this cached value stale.
	if (fvf == currentFvf)
		return;
	currentFvf = fvf;
	if (dx->device != nullptr)
		dx->device->SetFVF(fvf);
}

void G3D::DrawPrimitiveUP(PrimitiveType type, std::uint32_t fvf, const void* vertices,
	std::uint32_t primitiveCount, std::uint32_t stride)
{
	if (dx->device == nullptr || vertices == nullptr || primitiveCount == 0)
		return;
	SetFvf(fvf);
	dx->device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), primitiveCount, vertices, stride);
	// The user-pointer draws unbind the stream source and the index buffer.
	currentStream = nullptr;
	currentIndices = nullptr;
}

// The indices are 16-bit and must stay below vertexCount, since the draw declares the range from 0
// to vertexCount.
void G3D::DrawIndexedUP(PrimitiveType type, std::uint32_t fvf, const void* vertices, std::uint32_t vertexCount,
	std::uint32_t primitiveCount, const std::uint16_t* indices, std::uint32_t stride)
{
	if (dx->device == nullptr || vertices == nullptr || vertexCount == 0)
		return;
	SetFvf(fvf);
	dx->device->DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(type), 0, vertexCount, primitiveCount, indices,
		D3DFMT_INDEX16, vertices, stride);
	// Direct3D 9 sets stream 0 and the index buffer to null in this draw, so the cached bindings
	// are dropped with them.
	currentStream = nullptr;
	currentIndices = nullptr;
}

void G3D::DrawRect(std::uint32_t colour, bool fill, bool outline, std::uint32_t mode, float x1, float y1,
	float x2, float y2)
{
	Begin2D();
	SetBlendMode(mode);
	ClearTexture();
	// Sorting the corners lets callers pass them in either order and keeps v[0] the top left one.
	if (x2 < x1)
		std::swap(x1, x2);
	if (y2 < y1)
		std::swap(y1, y2);
	x1 += origin2D[0];
	x2 += origin2D[0];
	y1 += origin2D[1];
	y2 += origin2D[1];

	if (lineBuffer == nullptr)
		return;
	auto* v = static_cast<ColouredVertex*>(lineBuffer->Lock(4));
	if (v == nullptr)
		return;
	v[0] = Vertex(x1, y1, colour);
	v[1] = Vertex(x1, y2, colour);
	v[2] = Vertex(x2, y1, colour);
	v[3] = Vertex(x2, y2, colour);
	lineBuffer->Unlock();

	// Fill blending follows the blend mode, not the colour's alpha.
	if (fill) {
		// Colour 0x80FF0000 fills solid red in mode 0 but half transparent in mode 2. The outline
		// below reuses the same vertices with blending off, so its alpha has no effect.
		SetAlphaBlend(mode != 0);
		lineBuffer->Draw(PrimitiveType::TriangleStrip, 0, 4);
	}
	if (outline) {
		SetAlphaBlend(false);
		// Left, bottom, right and top edge; then the corners, which line rasterisation leaves out.
		static constexpr std::uint16_t EDGES[8] = {0, 1, 1, 3, 2, 3, 0, 2};
		lineBuffer->DrawIndices(PrimitiveType::LineList, 0, 4, EDGES, 8);
		lineBuffer->Draw(PrimitiveType::PointList, 0, 4);
	}
}

void G3D::DrawRectI(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t colour,
	bool fill, bool outline, std::uint32_t mode)
{
	DrawRect(colour, fill, outline, mode, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
		static_cast<float>(y2));
}

void G3D::DrawLine(float x1, float y1, float x2, float y2, std::uint32_t colour, std::uint32_t)
{
	Begin2D();
	ClearTexture();
	if (lineBuffer == nullptr)
		return;
	auto* v = static_cast<ColouredVertex*>(lineBuffer->Lock(2));
	if (v == nullptr)
		return;
	v[0] = Vertex(x1 + origin2D[0], y1 + origin2D[1], colour);
	v[1] = Vertex(x2 + origin2D[0], y2 + origin2D[1], colour);
	lineBuffer->Unlock();
	if (Opaque(colour)) {
		SetAlphaBlend(false);
	} else {
		SetBlendMode(2);
		SetAlphaBlend(true);
	}
	lineBuffer->Draw(PrimitiveType::LineList, 0, 2);
	// Direct3D leaves out the last pixel of a line, so points are drawn on both ends.
	lineBuffer->Draw(PrimitiveType::PointList, 0, 2);
}

void DrawLineI(std::uint32_t colour, std::uint32_t unused, std::int32_t x1, std::int32_t y1, std::int32_t x2,
	std::int32_t y2)
{
	if (RendererInstance != nullptr) {
		RendererInstance->DrawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
			static_cast<float>(y2), colour, unused);
	}
}

void G3D::DrawPolyline(std::uint32_t count, const G3DPointI* points, const std::uint32_t& colour)
{
	Begin2D();
	ClearTexture();
	SetBlendMode(2);
	// A list longer than 99 points is dropped whole, not shortened.
	if (lineBuffer == nullptr || points == nullptr || count == 0 || count > MAX_OUTLINE_POINTS)
		return;
	auto* v = static_cast<ColouredVertex*>(lineBuffer->Lock(count + 1));
	if (v == nullptr)
		return;
	for (std::uint32_t i = 0; i < count; ++i)
		v[i] = Vertex(points[i].x + origin2D[0], points[i].y + origin2D[1], colour);
	// The copy of the first vertex closes the loop: 3 points give 4 vertices and 3 edges. The
	// point pass below uses count without the copy, so the first corner is not drawn twice.
	v[count] = v[0];
	lineBuffer->Unlock();
	SetAlphaBlend(false);
	lineBuffer->Draw(PrimitiveType::LineStrip, 0, count + 1);
	lineBuffer->Draw(PrimitiveType::PointList, 0, count);
}

void G3D::DrawPolygon(std::uint32_t count, const G3DVector4* points, const std::uint32_t& colour)
{
	Begin2D();
	ClearTexture();
	SetBlendMode(2);
	if (lineBuffer == nullptr || points == nullptr || count == 0 || count > MAX_OUTLINE_POINTS)
		return;
	auto* v = static_cast<ColouredVertex*>(lineBuffer->Lock(count + 1));
	if (v == nullptr)
		return;
	for (std::uint32_t i = 0; i < count; ++i)
		v[i] = Vertex(points[i].x + origin2D[0], points[i].y + origin2D[1], colour);
	v[count] = v[0];
	lineBuffer->Unlock();
	SetAlphaBlend(!Opaque(colour));
	// The fan spreads from the first point, so the outline has to be convex, or at least fully
	// visible from that point. Only this fill is blended for a translucent colour; the edges and
	// corners on top are drawn solid.
	lineBuffer->Draw(PrimitiveType::TriangleFan, 0, count);
	SetAlphaBlend(false);
	lineBuffer->Draw(PrimitiveType::LineStrip, 0, count + 1);
	lineBuffer->Draw(PrimitiveType::PointList, 0, count);
}

G3DFont& G3D::GetFont(std::uint32_t n)
{
	// The table is filled on first use. An index out of range or a font without an atlas falls
	// back to font 0, and if that has no atlas either, drawing and measuring return 0.
	if (fonts.size() < FONT_COUNT)
		fonts.resize(FONT_COUNT);
	if (n < FONT_COUNT && fonts[n].HasAtlas())
		return fonts[n];
	return fonts[0];
}

float G3D::MeasureText(std::uint32_t n, const wchar_t* begin, const wchar_t* end)
{
	return GetFont(n).MeasureText(begin, end);
}

std::int32_t G3D::DrawText(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end,
	std::uint32_t n)
{
	Begin2D();
	G3DFont& font = GetFont(n);
	// G3DFont's draw calls do not set blending themselves, so it must be chosen from the text
	// colour and style before the draw.
	font.SetBlendState();
	return font.DrawTextI(x, y, begin, end);
}

std::int32_t G3D::DrawTextA(std::int32_t x, std::int32_t y, const char* text, std::uint32_t n)
{
	Begin2D();
	G3DFont& font = GetFont(n);
	font.SetBlendState();
	return font.DrawTextAI(x, y, text);
}
