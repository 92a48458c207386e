#pragma once
// The fixture of the screens' device tests: the 2D renderer fixture with white sprite sheets
// of given frames put into the interface's sheet slots, and pixel counts of a rectangle of
// the read-back frame.
#include <cstdint>
#include <vector>

#include "Render/Images/G3DTexture.h"
#include "Render/Render2DTestSupport.h"
#include "Ui/Sprites/UiSprites.h"

class ScreenDeviceTest : public Render2DTest {
protected:
	// A white 32 x 32 sheet with the frames, as the interface's sheet of the slot.
	void Install(UiSheet slot, const char* name, const std::vector<struct FrameRect>& frames)
	{
		G3DTexture* sheet = MakeSheet(name, 32, 32, 0xFFFFFFFF);
		sheet->SetFrames(static_cast<std::uint32_t>(frames.size()), frames.data());
		UiSpriteSet.sheets[static_cast<std::uint32_t>(slot)] = sheet;
	}
	// Pixels of [x0, x1) x [y0, y1) of the colour rgb.
	std::int32_t Count(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t rgb) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y)
			for (std::int32_t x = x0; x < x1; ++x)
				n += (At(x, y) & 0xFFFFFF) == rgb ? 1 : 0;
		return n;
	}
	// Pixels of [x0, x1) x [y0, y1) that differ from the cleared frame.
	std::int32_t Drawn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y)
			for (std::int32_t x = x0; x < x1; ++x)
				n += (At(x, y) & 0xFFFFFF) != CLEAR_RGB ? 1 : 0;
		return n;
	}
};
