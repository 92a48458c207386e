#pragma once
// The pre-transformed vertex of every sprite and text quad, and the icon-cell copy into
// the shared icon texture that the interface's sprite sheets set up.
#include <cstdint>

class G3DTexture;

// 28 bytes, vertex format XYZRHW | DIFFUSE | TEX1 (0x144).
struct SpriteVertex {
	float x = 0;
	float y = 0;
	float z = 0;
	float rhw = 1;
	std::uint32_t colour = 0;
	float u = 0;
	float v = 0;
};
static_assert(sizeof(SpriteVertex) == 28);

// The shared 256 x 128 icon texture ("SkillIcon"); set by the interface when it loads its
// sprite sheets, null until then.
extern G3DTexture* SkillIconTexture;

// Copies the 42 x 42 texel cell at (srcX, srcY) of source to (dstX, dstY) of the icon
// texture; false (and nothing copied) when either texture is missing or too small.
bool CopyIconCell(std::uint32_t dstX, std::uint32_t dstY, G3DTexture* source, std::uint32_t srcX,
	std::uint32_t srcY);
