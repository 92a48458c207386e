#pragma once
// What the world view's device tests share: one scene frame drawn and read back, the pixel
// a world point lands on, and the small bitmaps the fields and effects are drawn with.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"

// One frame of the scene, cleared, drawn and read back; width receives the row length.
inline std::vector<std::uint32_t> RenderSceneFrame(G3D& renderer, std::uint32_t& width)
{
	renderer.ClearFrame();
	EXPECT_TRUE(renderer.BeginFrame());
	renderer.RenderScene();
	renderer.EndFrame();
	std::vector<std::uint32_t> pixels = ReadBackBuffer(renderer, &width);
	renderer.Present();
	return pixels;
}

// The pixel a world point lands on with the renderer's current view-projection.
inline std::uint32_t PixelAtWorldPoint(const G3D& renderer, const std::vector<std::uint32_t>& pixels,
	std::uint32_t width, float x, float y, float z)
{
	const float* m = renderer.viewProjection;
	const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
	const float sx = ((m[0] * x + m[1] * y + m[2] * z + m[3]) / w + 1.0f) * renderer.halfViewport[0];
	const float sy = -((m[4] * x + m[5] * y + m[6] * z + m[7]) / w - 1.0f) * renderer.halfViewport[1];
	return pixels.at(static_cast<std::size_t>(sy) * width + static_cast<std::size_t>(sx));
}

// A 4 x 4 24-bit bitmap of one colour.
inline std::vector<std::uint8_t> SolidBmp(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {b, g, r});
	return MakeBmp(4, 4, 24, pixels);
}

// 32 x 32, white within 15 pixels of the middle and black elsewhere (the border too, so that
// clamped addressing beyond the disc stays black).
inline std::vector<std::uint8_t> DiscBmp()
{
	std::vector<std::uint8_t> pixels;
	for (int y = 0; y < 32; ++y) {
		for (int x = 0; x < 32; ++x) {
			const float dx = static_cast<float>(x) + 0.5f - 16.0f;
			const float dy = static_cast<float>(y) + 0.5f - 16.0f;
			const std::uint8_t v = dx * dx + dy * dy < 15.0f * 15.0f ? 255 : 0;
			pixels.insert(pixels.end(), {v, v, v});
		}
	}
	return MakeBmp(32, 32, 24, pixels);
}
