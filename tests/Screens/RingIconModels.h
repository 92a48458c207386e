#pragma once
// Writes the nine ring models into the current folder for the ring's tests: each icon a
// square of light grey texture standing at its ring place (the centre a larger one at the
// origin), with 90 keys of a baked animation that keep it there.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Render/GxWriter.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ChannelRing.h"

namespace ring_icon_models {

constexpr std::uint32_t ICON_GREY = 0xC0C0C0;
constexpr float ICON_HALF = 2.5f;
constexpr float CENTRE_HALF = 6.0f;
constexpr int KEYS = 90;

inline const wchar_t* const FILES[RING_FRAMES] = {
	L"에어리스.gx", L"제미니.gx", L"고수방.gx", L"초보방.gx", L"빈방.gx", L"중수방2.gx", L"중수방.gx", L"타우르스.gx", L"중심.gx",
};

inline void WriteAll()
{
	using namespace gx_writer;
	std::vector<std::uint8_t> pixels;
	for (int i = 0; i < 16; ++i)
		pixels.insert(pixels.end(), {0xC0, 0xC0, 0xC0});
	WriteFileBytes("ring_grey.bmp", MakeBmp(4, 4, 24, pixels));
	for (int slot = 0; slot < RING_FRAMES; ++slot) {
		float x = 0, y = 0;
		if (slot < RING_SLOTS) {
			const float angle = 45.0f * static_cast<float>(slot) * 3.14159265f / 180.0f;
			x = RING_PLACE_RADIUS * std::sin(angle);
			y = RING_PLACE_RADIUS * std::cos(angle);
		}
		Material grey;
		grey.textureKind = TEXTURE_RAW;
		grey.texture = "ring_grey.bmp";
		Writer w;
		w.FrameHead(FRAME, "icon", Translation(x, y, 0));
		w.VisualHead(VISUAL).Materials(MATERIALS_NEW, {grey}).Mesh(MESH_BOXED, {Quad(slot < RING_SLOTS ? ICON_HALF : CENTRE_HALF)});
		w.Animation(ANIMATION, std::vector<Matrix>(KEYS, Translation(x, y, 0)));
		w.End();
		const std::string bytes = w.Bytes();
		std::FILE* out = _wfopen(FILES[slot], L"wb");
		if (out != nullptr) {
			std::fwrite(bytes.data(), 1, bytes.size(), out);
			std::fclose(out);
		}
	}
}

}  // namespace ring_icon_models
