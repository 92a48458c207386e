// Measures a 2D frame of the chat-window kind: 500 sprites and 50 lines of Korean text
// drawn through the renderer with font 0, against a bare Direct3D 9 loop that draws the
// same quads (with a texture that never changes) on the same device in the same process.
// The scene is drawn with 50, 300 and 1000 distinct syllables: font 0's atlas holds about
// 270 wide cells, so the last two miss the glyph cache on nearly every character. Prints
// milliseconds per frame and the ratios; not a test (nothing is asserted).
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "BenchSupport.h"
#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Device/G3DSettings.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DTexture.h"

using namespace bench;

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 768;
constexpr int LINES = 50;
constexpr int SPRITES_PER_LINE = 10;  // 500 sprites, drawn between the lines as widgets are
constexpr int SYLLABLES_PER_LINE = 20;
constexpr int SPRITE_SIDE = 32;
constexpr int SHEET_SIDE = 256;
constexpr int SHEET_FRAMES = (SHEET_SIDE / SPRITE_SIDE) * (SHEET_SIDE / SPRITE_SIDE);
constexpr wchar_t FIRST_SYLLABLE = 0xAC00;
constexpr int WARM_UP_FRAMES = 5;
constexpr int TIMED_FRAMES = 30;
// Rounds alternate the two loops, so that a busy machine slows both alike; the medians
// of the rounds are printed.
constexpr int ROUNDS = 9;
constexpr int DISTINCT[] = {50, 300, 1000};

struct Vertex {
	float x, y, z, rhw;
	std::uint32_t colour;
	float u, v;
};

struct Sprite {
	std::int32_t x, y;
	std::uint32_t frame;
};






// Fixed pseudo-random layout, the same for both loops.
std::vector<Sprite> LayOutSprites()
{
	std::vector<Sprite> sprites;
	std::uint32_t seed = 12345;
	auto next = [&] {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) & 0x7FFF;
	};
	for (int i = 0; i < LINES * SPRITES_PER_LINE; ++i)
		sprites.push_back({static_cast<std::int32_t>(next() % (SCREEN_W - SPRITE_SIDE)),
			static_cast<std::int32_t>(next() % (SCREEN_H - SPRITE_SIDE)), next() % SHEET_FRAMES});
	return sprites;
}

// Line l of a scene with n distinct syllables: consecutive syllables, wrapping at n, so
// that each frame walks through all of them in the same order.
std::vector<std::wstring> MakeLines(int distinct)
{
	std::vector<std::wstring> lines;
	int k = 0;
	for (int l = 0; l < LINES; ++l) {
		std::wstring line;
		for (int i = 0; i < SYLLABLES_PER_LINE; ++i)
			line += static_cast<wchar_t>(FIRST_SYLLABLE + (k++ % distinct));
		lines.push_back(line);
	}
	return lines;
}

float LineX(int l)
{
	return static_cast<float>(8 + (l % 3) * 300);
}

float LineY(int l)
{
	return static_cast<float>(13 + l * 15);
}

class Bench {
public:
	Bench(G3D& g3d, G3DTexture* spriteSheet) : renderer(g3d), sheet(spriteSheet), sprites(LayOutSprites())
	{
		device = renderer.Device();
		// The bare loop's glyph texture, of the atlas's size: a pattern written once and never
		// again, as if every glyph were always in the atlas.
		device->CreateTexture(G3DFont::ATLAS_SIDE, G3DFont::ATLAS_SIDE, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
			&bareAtlas, nullptr);
		D3DLOCKED_RECT locked = {};
		if (bareAtlas != nullptr && SUCCEEDED(bareAtlas->LockRect(0, &locked, nullptr, 0))) {
			for (int y = 0; y < G3DFont::ATLAS_SIDE; ++y) {
				auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
				for (int x = 0; x < G3DFont::ATLAS_SIDE; ++x)
					row[x] = ((x ^ y) & 1) != 0 ? 0xFFFFFFFF : 0x00FFFFFF;
			}
			bareAtlas->UnlockRect(0);
		}
	}
	~Bench()
	{
		if (bareAtlas != nullptr)
			bareAtlas->Release();
	}

	// The scene through the renderer.
	void RendererFrame(const std::vector<std::wstring>& lines)
	{
		G3DFont& font = renderer.fonts[0];
		renderer.ClearFrame();
		if (!renderer.BeginFrame())
			return;
		renderer.Begin2D();
		renderer.textColor = 0xFFFFFFFF;
		renderer.textStyle = 0;
		for (int l = 0; l < LINES; ++l) {
			for (int s = 0; s < SPRITES_PER_LINE; ++s) {
				const Sprite& sprite = sprites[static_cast<size_t>(l * SPRITES_PER_LINE + s)];
				sheet->DrawFrame(sprite.frame, sprite.x, sprite.y, 0xFFFFFFFF);
			}
			font.SetBlendState();
			const std::wstring& line = lines[static_cast<size_t>(l)];
			font.DrawText(LineX(l), LineY(l), 0, line.data(), line.data() + line.size());
		}
		renderer.EndFrame();
		renderer.Present();
	}

	// The quads of the scene for the bare loop: sprite quads from the frame table, and
	// glyph quads of one syllable's glyph size and advance along each line.
	void RecordBareQuads(const std::vector<std::wstring>& lines)
	{
		G3DFont& font = renderer.fonts[0];
		spriteQuads.clear();
		textQuads.assign(LINES, {});
		for (const Sprite& sprite : sprites) {
			const struct FrameRect& frame = sheet->frames[sprite.frame];
			const float x0 = static_cast<float>(sprite.x);
			const float y0 = static_cast<float>(sprite.y);
			const float x1 = x0 + static_cast<float>(frame.width);
			const float y1 = y0 + static_cast<float>(frame.height);
			const float u0 = (0.49f + static_cast<float>(frame.x)) / SHEET_SIDE;
			const float v0 = (0.49f + static_cast<float>(frame.y)) / SHEET_SIDE;
			const float u1 = (0.49f + static_cast<float>(frame.x + frame.width)) / SHEET_SIDE;
			const float v1 = (0.49f + static_cast<float>(frame.y + frame.height)) / SHEET_SIDE;
			spriteQuads.push_back({x0, y0, 0, 1, 0xFFFFFFFF, u0, v0});
			spriteQuads.push_back({x0, y1, 0, 1, 0xFFFFFFFF, u0, v1});
			spriteQuads.push_back({x1, y0, 0, 1, 0xFFFFFFFF, u1, v0});
			spriteQuads.push_back({x1, y1, 0, 1, 0xFFFFFFFF, u1, v1});
		}
		// One syllable's glyph gives the size and advance of every glyph quad.
		G3DGlyph* sample = font.FindGlyph(FIRST_SYLLABLE);
		if (sample != nullptr && sample->code != FIRST_SYLLABLE)
			sample = font.RasterizeGlyph(FIRST_SYLLABLE, sample);
		const float w = sample != nullptr ? sample->width : static_cast<float>(font.cellWidth * 2);
		const float h = sample != nullptr ? sample->height : static_cast<float>(font.cellHeight);
		const float advance = sample != nullptr ? sample->advance : w;
		for (int l = 0; l < LINES; ++l) {
			const std::wstring& line = lines[static_cast<size_t>(l)];
			float penX = LineX(l);
			const float top = LineY(l) - h;
			for (size_t i = 0; i < line.size(); ++i) {
				const float u0 = static_cast<float>((i * 12) % 240) / G3DFont::ATLAS_SIDE;
				const float v0 = static_cast<float>((l * 13) % 240) / G3DFont::ATLAS_SIDE;
				const float u1 = u0 + w / G3DFont::ATLAS_SIDE;
				const float v1 = v0 + h / G3DFont::ATLAS_SIDE;
				const Vertex tl{penX, top, 0, 1, 0xFFFFFFFF, u0, v0};
				const Vertex bl{penX, top + h, 0, 1, 0xFFFFFFFF, u0, v1};
				const Vertex tr{penX + w, top, 0, 1, 0xFFFFFFFF, u1, v0};
				const Vertex br{penX + w, top + h, 0, 1, 0xFFFFFFFF, u1, v1};
				std::vector<Vertex>& out = textQuads[static_cast<size_t>(l)];
				out.insert(out.end(), {tl, bl, tr, tr, bl, br});
				penX += advance;
			}
		}
	}

	// The same quads with bare device calls, in the renderer's 2D states.
	void BareFrame()
	{
		device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
		device->BeginScene();
		device->SetFVF(G3D::FVF_TEXTURED_2D);
		for (int l = 0; l < LINES; ++l) {
			device->SetTexture(0, sheet->texture);
			for (int s = 0; s < SPRITES_PER_LINE; ++s)
				device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2,
					&spriteQuads[static_cast<size_t>((l * SPRITES_PER_LINE + s) * 4)], sizeof(Vertex));
			device->SetTexture(0, bareAtlas);
			const std::vector<Vertex>& quads = textQuads[static_cast<size_t>(l)];
			device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads.size() / 3), quads.data(),
				sizeof(Vertex));
		}
		device->EndScene();
		device->Present(nullptr, nullptr, nullptr, nullptr);
		renderer.InvalidateStateCache();
		renderer.currentFvf = 0;
	}

	G3D& renderer;
	G3DTexture* sheet;
	IDirect3DDevice9* device = nullptr;
	IDirect3DTexture9* bareAtlas = nullptr;
	std::vector<Sprite> sprites;
	std::vector<Vertex> spriteQuads;
	std::vector<std::vector<Vertex>> textQuads;
};


int Run(int only)
{
	std::setvbuf(stdout, nullptr, _IONBF, 0);
	SetDialogCaptureHook(AnswerDialog);
	ResetConfigDefaults();
	HWND window = MakeWindow(L"ZeltTextBench", SCREEN_W, SCREEN_H);
	G3D renderer;
	renderer.SetDeviceWindow(window);
	renderer.Init(SCREEN_W, SCREEN_H);
	if (!renderer.HasDevice() || renderer.fonts.empty() || !renderer.fonts[0].HasAtlas()) {
		std::printf("TextBench: no device or no font atlas\n");
		return 1;
	}
	G3DTexture* sheet = nullptr;
	renderer.CreateBlankTexture(&sheet, "BenchSheet", SHEET_SIDE, SHEET_SIDE, 0x8058, 0, 0, G3D::KIND_MANAGED);
	if (sheet == nullptr || sheet->texture == nullptr) {
		std::printf("TextBench: no sprite sheet\n");
		return 1;
	}
	sheet->flags &= ~G3DTexture::FLAG_FILTER_BITS;
	sheet->Fill(0xFF4080C0, 0, 0, 0, 0);
	std::vector<struct FrameRect> frames;
	for (int i = 0; i < SHEET_FRAMES; ++i) {
		struct FrameRect rect;
		rect.x = static_cast<std::uint32_t>((i % (SHEET_SIDE / SPRITE_SIDE)) * SPRITE_SIDE);
		rect.y = static_cast<std::uint32_t>((i / (SHEET_SIDE / SPRITE_SIDE)) * SPRITE_SIDE);
		rect.width = SPRITE_SIDE;
		rect.height = SPRITE_SIDE;
		frames.push_back(rect);
	}
	sheet->SetFrames(static_cast<std::uint32_t>(frames.size()), frames.data());

	LARGE_INTEGER frequency;
	QueryPerformanceFrequency(&frequency);
	Bench bench(renderer, sheet);
	std::printf("TextBench: %d sprites and %d lines of %d syllables (font 0), %d rounds of %d frames per loop\n",
		LINES * SPRITES_PER_LINE, LINES, SYLLABLES_PER_LINE, ROUNDS, TIMED_FRAMES);
	std::printf("%10s %12s %12s %8s\n", "syllables", "bare ms", "renderer ms", "ratio");
	for (const int distinct : DISTINCT) {
		if (only != 0 && distinct != only)
			continue;
		const std::vector<std::wstring> lines = MakeLines(distinct);
		bench.RecordBareQuads(lines);
		std::vector<std::int64_t> bare;
		std::vector<std::int64_t> drawn;
		std::vector<std::int64_t> ratios;  // hundredths
		for (int round = 0; round < ROUNDS; ++round) {
			bare.push_back(Time([&] { bench.BareFrame(); }, WARM_UP_FRAMES, TIMED_FRAMES));
			drawn.push_back(Time([&] { bench.RendererFrame(lines); }, WARM_UP_FRAMES, TIMED_FRAMES));
			ratios.push_back(bare.back() > 0 ? drawn.back() * 100 / bare.back() : 0);
		}
		const std::int64_t ratio = Median(ratios);
		std::printf("%10d %12s %12s %5lld.%02lldx\n", distinct, Milliseconds(Median(bare), frequency.QuadPart).c_str(),
			Milliseconds(Median(drawn), frequency.QuadPart).c_str(), static_cast<long long>(ratio / 100),
			static_cast<long long>(ratio % 100));
	}
	std::printf("(%d device atlas textures for font 0; %d dialogs about missing game data answered)\n",
		static_cast<int>(renderer.fonts[0].DeviceAtlasCount()), dialogsAnswered);
	renderer.ReleaseTexture(sheet, true);
	renderer.Shutdown();
	DestroyWindow(window);
	return 0;
}

}  // namespace

// An argument of 50, 300 or 1000 measures only that scene.
int main(int argc, char** argv)
{
	try {
		return Run(argc > 1 ? std::atoi(argv[1]) : 0);
	} catch (...) {
		std::printf("TextBench: the renderer could not be started\n");
		return 1;
	}
}
