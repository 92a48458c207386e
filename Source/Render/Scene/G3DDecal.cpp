// Decal and sprite frames: a textured quad built from a sprite sheet.
#include "Render/Scene/G3DFrame.h"

int G3DFrame::MakeDecalFrame(float, float, float, std::uint32_t, float, std::uint32_t, G3DTexture*, std::uint32_t,
	std::uint32_t, std::uint32_t, float, float, float, std::uint32_t, const std::uint32_t*)
{
	return 0;
}
