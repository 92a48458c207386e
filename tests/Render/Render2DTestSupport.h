#pragma once
// A renderer fixture for the 2D drawing tests: a cleared frame begun in 2D, read back
// when the test finishes it, and sheet textures filled with coloured rectangles.
#include "RenderTestSupport.h"

#include "Render/Images/G3DTexture.h"

class Render2DTest : public RendererTest {
protected:
	static constexpr std::uint32_t CLEAR = 0xFF102030;
	static constexpr std::uint32_t CLEAR_RGB = 0x102030;

	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->clearColor = CLEAR;
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	// Ends the frame and reads what it drew.
	void Finish()
	{
		renderer->EndFrame();
		pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
	}
	std::uint32_t At(std::int32_t x, std::int32_t y) const
	{
		return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
	}
	// The first and last column of row y that differ from the cleared frame; -1 when none.
	std::int32_t FirstDrawn(std::int32_t y) const
	{
		for (std::int32_t x = 0; x < static_cast<std::int32_t>(width); ++x) {
			if (At(x, y) != CLEAR_RGB)
				return x;
		}
		return -1;
	}
	std::int32_t LastDrawn(std::int32_t y) const
	{
		for (std::int32_t x = static_cast<std::int32_t>(width) - 1; x >= 0; --x) {
			if (At(x, y) != CLEAR_RGB)
				return x;
		}
		return -1;
	}
	// The first and last row of column x that differ from the cleared frame; -1 when none.
	std::int32_t FirstDrawnRow(std::int32_t x) const
	{
		for (std::int32_t y = 0; y < static_cast<std::int32_t>(pixels.size() / width); ++y) {
			if (At(x, y) != CLEAR_RGB)
				return y;
		}
		return -1;
	}
	std::int32_t LastDrawnRow(std::int32_t x) const
	{
		for (std::int32_t y = static_cast<std::int32_t>(pixels.size() / width) - 1; y >= 0; --y) {
			if (At(x, y) != CLEAR_RGB)
				return y;
		}
		return -1;
	}
	// A w x h 8888 texture (point sampled) filled with one ARGB colour.
	G3DTexture* MakeSheet(const char* name, std::uint32_t w, std::uint32_t h, std::uint32_t colour)
	{
		G3DTexture* sheet = nullptr;
		EXPECT_TRUE(renderer->CreateBlankTexture(&sheet, name, w, h, 0x8058, 0, 0, G3D::KIND_MANAGED));
		sheet->flags &= ~G3DTexture::FLAG_FILTER_BITS;
		sheet->Fill(colour, 0, 0, 0, 0);
		return sheet;
	}

	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
};
