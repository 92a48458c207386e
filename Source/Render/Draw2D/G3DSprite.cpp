// Sprite drawing from textures: frames of sprite sheets, stretched, mirrored and rotated
// rectangles, each sent at once as one textured quad through the shared quad buffer.
#include "Render/Draw2D/G3DSprite.h"

#include <windows.h>
#include <d3d9.h>

#include <cmath>
#include <utility>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Images/G3DTexture.h"

// Turns frames or texel rectangles of a texture into screen quads. The frame calls look up the
// source rectangle and work out the target size, DrawRect and DrawRectRotated convert these to
// texture coordinates and corners, and SubmitQuad sets alpha blending, activates the texture and
// draws through the renderer's quad buffer. Each quad is a draw of its own, so sprites layer in
// call order. CopyIconCell stands apart: it copies a block between textures and draws nothing.
G3DTexture* SkillIconTexture = nullptr;

namespace {

constexpr std::uint32_t OPAQUE_ALPHA = 0xFF;
constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;
constexpr std::uint32_t SCALED_FRAME = 24;  // the frame DrawFrame24Scaled stretches
constexpr std::uint32_t ALPHA_BLEND_MODE = 2;  // SRCALPHA / INVSRCALPHA

// Direct3D 9 has pixel centres on whole coordinates but texel centres half a texel in, so source
// positions are shifted by about half a texel to line the two up.
float TexelOffsetX()
{
	return RendererInstance != nullptr ? RendererInstance->texelOffset[0] : 0.49f;
}

float TexelOffsetY()
{
	return RendererInstance != nullptr ? RendererInstance->texelOffset[1] : 0.49f;
}

// z and rhw keep the defaults of SpriteVertex, 0 and 1, which suit a flat pre-transformed quad.
SpriteVertex Corner(float x, float y, std::uint32_t colour, float u, float v)
{
	SpriteVertex vertex;
	vertex.x = x;
	vertex.y = y;
	vertex.colour = colour;
	vertex.u = u;
	vertex.v = v;
	return vertex;
}

}  // namespace

void G3DTexture::DrawFrame(std::uint32_t n, std::int32_t x, std::int32_t y, std::uint32_t colour, float scaleX,
	float scaleY, std::uint32_t)
{
	DrawFrameF(n, colour, scaleX, scaleY, nullptr, static_cast<float>(x), static_cast<float>(y));
}

void G3DTexture::DrawFrameF(std::uint32_t n, std::uint32_t colour, float scaleX, float scaleY, const void*, float x,
	float y)
{
	if (frames == nullptr || n >= frameCount)
		return;
	const struct FrameRect& frame = frames[n];
	const auto fw = static_cast<float>(frame.width);
	const auto fh = static_cast<float>(frame.height);
	// The target size is frame size times scale times the texture's downscale factor: a frame 64
	// wide at scale 0.5 with factor 2 is drawn 64 pixels wide. A negative scale reaches DrawRect
	// as a negative size and mirrors the sprite.
	DrawRect(x, y, static_cast<float>(frame.x), static_cast<float>(frame.y), fw, fh, scaleX * fw * downscaleX,
		scaleY * fh * downscaleY, colour);
}

void G3DTexture::DrawFrameAlpha(std::uint32_t n, std::int32_t x, std::int32_t y, std::uint32_t alpha, float scaleX,
	float scaleY, std::uint32_t unused)
{
	// The low 24 bits of the shifted alpha are zero, so adding cannot carry into it: alpha 0x80
	// gives 0x80FFFFFF. Bits above the lowest eight are shifted out.
	DrawFrame(n, x, y, WHITE_RGB + (alpha << 24), scaleX, scaleY, unused);
}

void G3DTexture::DrawFrameAtF(std::uint32_t n, float x, float y, std::uint32_t alpha, std::uint32_t, std::uint32_t,
	std::uint32_t)
{
	DrawFrameF(n, WHITE_RGB + ((alpha & 0xFF) << 24), 1, 1, nullptr, x, y);
}

void G3DTexture::DrawFrame24Scaled(std::uint32_t, const float* rect, std::uint32_t colour, std::uint32_t)
{
	// The texture needs at least 25 frames. rect holds four floats: x, y, width and height, where
	// the size replaces the frame's own instead of scaling it.
	if (frames == nullptr || frameCount <= SCALED_FRAME || rect == nullptr)
		return;
	const struct FrameRect& frame = frames[SCALED_FRAME];
	DrawRect(rect[0], rect[1], static_cast<float>(frame.x), static_cast<float>(frame.y),
		static_cast<float>(frame.width), static_cast<float>(frame.height), rect[2] * downscaleX, rect[3] * downscaleY,
		colour);
}

// x and y give the centre of the sprite, not its top left corner, and the angle is in radians.
void G3DTexture::DrawFrameRotated(std::uint32_t n, float x, float y, float angle, std::uint32_t colour, float scaleX,
	float scaleY)
{
	if (frames == nullptr || n >= frameCount)
		return;
	G3D* renderer = RendererInstance;
	// Modes 1 and 2 are both source alpha over inverse source alpha.
	if (renderer != nullptr && (colour >> 24) < OPAQUE_ALPHA && renderer->blendMode != 1
		&& renderer->blendMode != ALPHA_BLEND_MODE)
		renderer->SetBlendMode(ALPHA_BLEND_MODE);
	const struct FrameRect& frame = frames[n];
	const auto fw = static_cast<float>(frame.width);
	const auto fh = static_cast<float>(frame.height);
	DrawRectRotated(x, y, angle, static_cast<float>(frame.x), static_cast<float>(frame.y), fw, fh,
		scaleX * fw * downscaleX, scaleY * fh * downscaleY, colour);
}

void G3DTexture::DrawRect(float x, float y, float srcX, float srcY, float srcWidth, float srcHeight, float dstWidth,
	float dstHeight, std::uint32_t colour)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || width == 0 || height == 0)
		return;
	renderer->Begin2D();
	const float w = static_cast<float>(width);
	const float h = static_cast<float>(height);
	float left = (TexelOffsetX() + srcX) / w;
	float right = (TexelOffsetX() + srcX + srcWidth) / w;
	// A negative size mirrors the image in place. With srcX 32, srcWidth 64, a texture 256 wide
	// and offset 0.49, left is 0.127 and right 0.377; a dstWidth of -64 swaps them, and the quad
	// still runs from x to x + 64.
	if (dstWidth <= 0) {
		std::swap(left, right);
		dstWidth = -dstWidth;
	}
	float top = (TexelOffsetY() + srcY) / h;
	float bottom = (TexelOffsetY() + srcY + srcHeight) / h;
	if (dstHeight <= 0) {
		std::swap(top, bottom);
		dstHeight = -dstHeight;
	}
	// Only the outer edges are clamped, so a source partly outside the texture stretches
	// its edge texels instead of wrapping.
	if (left < 0)
		left = 0;
	if (top < 0)
		top = 0;
	// The texel offset alone can push an edge past 1: an unmirrored source as wide as a 256 texel
	// texture ends at 256.49 / 256, about 1.002.
	if (right > 1)
		right = 1;
	if (bottom > 1)
		bottom = 1;

	const float x0 = renderer->origin2D[0] + x;
	const float y0 = renderer->origin2D[1] + y;
	const float x1 = x0 + dstWidth;
	const float y1 = y0 + dstHeight;
	SubmitQuad(Corner(x0, y0, colour, left, top), Corner(x0, y1, colour, left, bottom),
		Corner(x1, y0, colour, right, top), Corner(x1, y1, colour, right, bottom));
}

void G3DTexture::DrawRectRotated(float x, float y, float angle, float srcX, float srcY, float srcWidth,
	float srcHeight, float dstWidth, float dstHeight, std::uint32_t colour)
{
	if (RendererInstance == nullptr || width == 0 || height == 0)
		return;
	// The position is used as given, without the 2D origin that DrawRect adds. The texture
	// coordinates are not clamped either.
	RendererInstance->Begin2D();
	const float w = static_cast<float>(width);
	const float h = static_cast<float>(height);
	const float left = (TexelOffsetX() + srcX) / w;
	const float right = (TexelOffsetX() + srcX + srcWidth) / w;
	const float top = (TexelOffsetY() + srcY) / h;
	const float bottom = (TexelOffsetY() + srcY + srcHeight) / h;
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	auto corner = [&](float dx, float dy, float u, float v) {
		// Screen y points down, so a positive angle turns clockwise. At a quarter turn the corner
		// offset (-20, -10) becomes (10, -20), which puts the image's top left corner at the top
		// right.
		return Corner(x + dx * c - dy * s, y + dx * s + dy * c, colour, u, v);
	};
	const float hw = dstWidth / 2;
	const float hh = dstHeight / 2;
	SubmitQuad(corner(-hw, -hh, left, top), corner(-hw, hh, left, bottom), corner(hw, -hh, right, top),
		corner(hw, hh, right, bottom));
}

// The source always starts at the texture's top left corner; srcWidth and srcHeight only set how
// far it reaches. The unnamed parameters have no effect.
void G3DTexture::DrawRegion(float x, float y, float w, float h, std::uint32_t, std::uint32_t, float srcWidth,
	float srcHeight, std::uint32_t colour, std::uint32_t)
{
	if (RendererInstance == nullptr || width == 0 || height == 0)
		return;
	RendererInstance->Begin2D();
	const float left = TexelOffsetX() / static_cast<float>(width);
	const float right = (TexelOffsetX() + srcWidth) / static_cast<float>(width);
	const float top = TexelOffsetY() / static_cast<float>(height);
	const float bottom = (TexelOffsetY() + srcHeight) / static_cast<float>(height);
	// The far edge is one less than x + w: x 10 and w 100 put it at 109. As in DrawRectRotated,
	// the 2D origin is not added.
	const float x1 = x + w - 1;
	const float y1 = y + h - 1;
	SubmitQuad(Corner(x, y, colour, left, top), Corner(x, y1, colour, left, bottom), Corner(x1, y, colour, right, top),
		Corner(x1, y1, colour, right, bottom));
}

void G3DTexture::SubmitQuad(const SpriteVertex& topLeft, const SpriteVertex& bottomLeft,
	const SpriteVertex& topRight, const SpriteVertex& bottomRight)
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	renderer->Begin2D();
	// The top left corner decides for the whole quad, so all four corners should carry the same
	// alpha. This only switches blending on or off; the blend mode stays as the caller left it.
	renderer->SetAlphaBlend((topLeft.colour >> 24) != OPAQUE_ALPHA);
	Activate();
	G3DVertexBuffer* buffer = renderer->quadBuffer.get();
	if (buffer == nullptr)
		return;
	auto* vertices = static_cast<SpriteVertex*>(buffer->Lock(4));
	if (vertices == nullptr)
		return;
	// Strip order: the first three corners form one triangle, and the last three the other,
	// sharing the diagonal from bottom left to top right.
	vertices[0] = topLeft;
	vertices[1] = bottomLeft;
	vertices[2] = topRight;
	vertices[3] = bottomRight;
	buffer->Unlock();
	buffer->Draw(PrimitiveType::TriangleStrip, 0, 4);
}

bool CopyIconCell(std::uint32_t dstX, std::uint32_t dstY, G3DTexture* source, std::uint32_t srcX, std::uint32_t srcY)
{
	constexpr std::uint32_t CELL = G3D::TEXTURE_BLOCK_SIDE;
	G3DTexture* icons = SkillIconTexture;
	if (source == nullptr || icons == nullptr || RendererInstance == nullptr)
		return false;
	if (source->width < srcX + CELL || source->height < srcY + CELL)
		return false;
	// The whole cell must fit: with cells of 42 texels in a 256 x 128 texture, dstX may be at most
	// 214 and dstY at most 86.
	if (icons->width < dstX + CELL || icons->height < dstY + CELL)
		return false;
	// The sizes can be known while the device texture is absent, so the textures themselves are
	// checked as well.
	if (source->texture == nullptr || icons->texture == nullptr)
		return false;
	RendererInstance->CopyG3DTextureBlock(icons, source, dstX, dstY, srcX, srcY);
	return true;
}
