// Fonts and text drawing with the GDI glyphs of the configured face (NanumGothicCoding in
// the test prefix), drawn on the real device and read back.
#include <gtest/gtest.h>

#include <string>

#include "Render2DTestSupport.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Draw2D/G3DTextBatch.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t OUTLINE_RED = 0xFFFF0000;
constexpr wchar_t HANGUL_WORD[] = L"한글";
constexpr wchar_t FIRST_SYLLABLE = 0xAC00;  // 가

struct Box {
	std::int32_t x0, y0, x1, y1;  // inclusive
};

class Fonts : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->textColor = WHITE;
		renderer->textOutlineColor = OUTLINE_RED;
		renderer->textStyle = 0;
	}
	G3DFont& Font(int n) { return renderer->fonts[n]; }
	// Draws with font n in the renderer's current style, blending set up as callers do.
	float Draw(int n, float x, float y, const std::wstring& text)
	{
		Font(n).SetBlendState();
		return Font(n).DrawText(x, y, 0, text.data(), text.data() + text.size());
	}
	float Measure(int n, const std::wstring& text)
	{
		return Font(n).MeasureText(text.data(), text.data() + text.size());
	}
	bool Lit(std::int32_t x, std::int32_t y) const { return At(x, y) != CLEAR_RGB; }
	int CountLit(const Box& box) const
	{
		int n = 0;
		for (std::int32_t y = box.y0; y <= box.y1; ++y) {
			for (std::int32_t x = box.x0; x <= box.x1; ++x)
				n += Lit(x, y) ? 1 : 0;
		}
		return n;
	}
	// The pixels of a w x h block at (x, y), to compare two drawings of the same text.
	std::vector<std::uint32_t> Block(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
	{
		std::vector<std::uint32_t> out;
		for (std::int32_t r = 0; r < h; ++r) {
			for (std::int32_t c = 0; c < w; ++c)
				out.push_back(At(x + c, y + r));
		}
		return out;
	}
};

}  // namespace

TEST_F(Fonts, FourFontsHaveAtlasesAndTheirCellGrids)
{
	struct Expected {
		std::int32_t cellWidth, cellHeight, asciiPerRow, widePerRow, rows;
		std::uint32_t style;
	};
	const Expected expected[G3D::FONT_COUNT] = {
		{6, 12, 36, 18, 19, 0},
		{8, 14, 28, 14, 17, 3},
		{7, 12, 32, 16, 19, 3},
		{9, 16, 25, 12, 15, 3},
	};
	ASSERT_EQ(renderer->fonts.size(), static_cast<size_t>(G3D::FONT_COUNT));
	for (int n = 0; n < G3D::FONT_COUNT; ++n) {
		SCOPED_TRACE(n);
		const G3DFont& font = Font(n);
		EXPECT_TRUE(font.HasAtlas());
		EXPECT_EQ(font.cellWidth, expected[n].cellWidth);
		EXPECT_EQ(font.cellHeight, expected[n].cellHeight);
		EXPECT_EQ(font.asciiPerRow, expected[n].asciiPerRow);
		EXPECT_EQ(font.widePerRow, expected[n].widePerRow);
		EXPECT_EQ(font.rows, expected[n].rows);
		EXPECT_EQ(font.style, expected[n].style);
		ASSERT_EQ(font.glyphs.size(), 95u);
		for (std::uint32_t code = 33; code <= 126; ++code) {
			const G3DGlyph& glyph = font.glyphs[code - 32];
			EXPECT_EQ(glyph.code, code);
			// Images are an even number of texels wide, whatever GDI's black box.
			EXPECT_EQ(static_cast<int>(glyph.width) % 2, 0) << code;
			EXPECT_GT(glyph.advance, 0) << code;
		}
		EXPECT_EQ(font.glyphCapacity, 0u);
	}
	for (const std::wstring& text : DialogCapture::Texts())
		EXPECT_EQ(text.find(L"font"), std::wstring::npos);
}

TEST_F(Fonts, FindGlyphStampsAsciiSlotsAndIgnoresControlCodes)
{
	G3DFont& font = Font(0);
	const std::uint32_t before = font.useCounter;
	EXPECT_EQ(font.FindGlyph('A'), &font.glyphs[33]);
	EXPECT_EQ(font.FindGlyph('A'), &font.glyphs[33]);
	EXPECT_EQ(font.useCounter, before + 2);
	EXPECT_EQ(font.glyphs[33].lastUse, before + 2);
	EXPECT_EQ(font.FindGlyph(10), nullptr);
	EXPECT_EQ(font.FindGlyph(31), nullptr);

	// A wide slot left empty (its character could not be rendered) is handed out again
	// instead of growing the table on every draw; a rendered one is not.
	const size_t ascii = font.glyphs.size();
	G3DGlyph* empty = font.FindGlyph(FIRST_SYLLABLE);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(font.FindGlyph(FIRST_SYLLABLE + 1), empty);
	EXPECT_EQ(font.glyphs.size(), ascii + 1);
	ASSERT_NE(font.RasterizeGlyph(FIRST_SYLLABLE + 1, empty), nullptr);
	EXPECT_NE(font.FindGlyph(FIRST_SYLLABLE + 2), &font.glyphs[ascii]);
	EXPECT_EQ(font.glyphs.size(), ascii + 2);
}

TEST_F(Fonts, ZeroIsSlashedAndTheLetterOIsNot)
{
	G3DFont& font = Font(0);
	const std::vector<std::uint8_t> texels = ReadTextureLevel(font.atlas->texture, 2);
	ASSERT_FALSE(texels.empty());
	auto texel = [&](float u, float v, int column, int row) {
		const int x = static_cast<int>(u * 256) + column;
		const int y = static_cast<int>(v * 256) + row;
		return static_cast<std::uint16_t>(texels[(y * 256 + x) * 2] | texels[(y * 256 + x) * 2 + 1] << 8);
	};
	for (const wchar_t code : {L'0', L'O'}) {
		SCOPED_TRACE(static_cast<char>(code));
		const G3DGlyph& glyph = font.glyphs[code - 32];
		const int w = static_cast<int>(glyph.width);
		const int h = static_cast<int>(glyph.height);
		ASSERT_GT(h, 4);
		int onStroke = 0;
		for (int i = 1; i <= h - 2; ++i) {
			const int column = (h - i - 1) * (w - 1) / (h - 1);
			onStroke += (texel(glyph.u, glyph.v, column, i) & 0x8000) != 0 ? 1 : 0;
		}
		if (code == L'0')
			EXPECT_EQ(onStroke, h - 2);
		else
			EXPECT_LT(onStroke, h - 2);
	}
}

TEST_F(Fonts, TextInEveryFontAndStyleLightsOnlyTheMeasuredBox)
{
	struct Style {
		std::uint32_t bits;
		int margin;  // the copies reach one pixel beyond the glyph
	};
	const Style styles[] = {{G3DTextBatch::STYLE_SHADOW, 1}, {G3DTextBatch::STYLE_OUTLINE, 1}};
	const std::wstring texts[] = {L"Ab0", HANGUL_WORD};
	struct Case {
		int font;
		std::uint32_t style;
		int text;
		Box box;
		float width;
	};
	std::vector<Case> cases;
	for (int n = 0; n < G3D::FONT_COUNT; ++n) {
		for (int s = 0; s < 2; ++s) {
			for (int t = 0; t < 2; ++t) {
				const std::int32_t x = 40 + (s * 2 + t) * 120;
				const std::int32_t y = 60 + n * 60;  // the baseline
				renderer->textStyle = styles[s].bits;
				const float width = Draw(n, static_cast<float>(x), static_cast<float>(y), texts[t]);
				const int m = styles[s].margin;
				const std::int32_t cell = Font(n).cellHeight;
				cases.push_back({n, styles[s].bits, t,
					Box{x - m, y - cell - m, x + static_cast<std::int32_t>(width) + m, y + cell / 2 + m}, width});
			}
		}
	}
	Finish();
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "font " << c.font << " style " << c.style << " text " << c.text);
		EXPECT_FLOAT_EQ(c.width, Measure(c.font, texts[c.text]));
		EXPECT_GE(c.width, c.text == 0 ? 3 * Font(c.font).cellWidth * 0.5f : 2 * Font(c.font).cellWidth * 1.5f);
		EXPECT_GT(CountLit(c.box), 20);
		// Nothing in a ring of 6 pixels around the box.
		const Box outer{c.box.x0 - 6, c.box.y0 - 6, c.box.x1 + 6, c.box.y1 + 6};
		EXPECT_EQ(CountLit(outer), CountLit(c.box));
		// Both the text colour and the outline or shadow colour show.
		int white = 0;
		int red = 0;
		for (std::int32_t y = c.box.y0; y <= c.box.y1; ++y) {
			for (std::int32_t x = c.box.x0; x <= c.box.x1; ++x) {
				const std::uint32_t p = At(x, y);
				white += (p & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 ? 1 : 0;
				red += ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40 ? 1 : 0;
			}
		}
		EXPECT_GT(white, 5);
		EXPECT_GT(red, 5);
	}
}

TEST_F(Fonts, FullAtlasReusesTheLeastRecentlyUsedWideCell)
{
	G3DFont& font = Font(0);
	// The first wide glyph fixes the grid after the ASCII glyphs: with them ending at
	// (100, 26), 3 rows and 15 cells are taken.
	ASSERT_LE(font.asciiY, 26);
	font.asciiX = 100;
	font.asciiY = 26;
	G3DGlyph* first = font.FindGlyph(FIRST_SYLLABLE);
	ASSERT_NE(first, nullptr);
	first = font.RasterizeGlyph(FIRST_SYLLABLE, first);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(font.firstWideCell, 3 * 18 + 15);
	EXPECT_EQ(font.glyphCapacity, 368u);
	EXPECT_EQ(first->u, (210 + 0.5f) / 256);
	EXPECT_EQ(first->v, (39 + 0.5f) / 256);

	// Fill every wide cell.
	const std::uint32_t wide = font.glyphCapacity - 95;
	for (std::uint32_t i = 1; i < wide; ++i) {
		G3DGlyph* slot = font.FindGlyph(FIRST_SYLLABLE + i);
		ASSERT_NE(slot, nullptr);
		ASSERT_EQ(slot->code, 0);
		ASSERT_NE(font.RasterizeGlyph(FIRST_SYLLABLE + i, slot), nullptr) << i;
	}
	ASSERT_EQ(font.glyphs.size(), font.glyphCapacity);

	// A present glyph is found and restamped; so the oldest is now the second syllable.
	G3DGlyph* again = font.FindGlyph(FIRST_SYLLABLE);
	EXPECT_EQ(again, &font.glyphs[95]);
	EXPECT_EQ(again->lastUse, font.useCounter);
	G3DGlyph* reused = font.FindGlyph(FIRST_SYLLABLE + wide);
	EXPECT_EQ(reused, &font.glyphs[96]);
	EXPECT_EQ(reused->code, FIRST_SYLLABLE + 1);
	ASSERT_EQ(font.RasterizeGlyph(FIRST_SYLLABLE + wide, reused), reused);
	EXPECT_EQ(reused->code, FIRST_SYLLABLE + wide);
	EXPECT_EQ(font.glyphs.size(), font.glyphCapacity);
	EXPECT_EQ(font.FindGlyph(FIRST_SYLLABLE + wide), reused);
}

TEST_F(Fonts, LongTextsFlushBeforeReusingCellsAndStillDrawCompletely)
{
	// Plain style: 400 different syllables in 10 lines of 40 fit one reservation but need
	// more cells than font 0 has, so cells drawn earlier in the text are re-rendered; the
	// first line must still look as it does when drawn alone. Outline style: 400 letters
	// need more quads than the font's buffer holds; the last line must still be drawn.
	struct Case {
		std::uint32_t style;
		wchar_t first;
		int step;
	};
	const Case cases[] = {{0, static_cast<wchar_t>(FIRST_SYLLABLE + 1000), 1}, {G3DTextBatch::STYLE_OUTLINE, L'A', 0}};
	G3DFont& font = Font(0);
	std::vector<std::pair<std::wstring, std::wstring>> lines;
	for (size_t k = 0; k < std::size(cases); ++k) {
		std::wstring text;
		for (int i = 0; i < 400; ++i) {
			if (i != 0 && i % 40 == 0)
				text += L'\n';
			text += static_cast<wchar_t>(cases[k].step != 0 ? cases[k].first + i : cases[k].first + i % 26);
		}
		renderer->textStyle = cases[k].style;
		font.SetBlendState();
		const float x = 20 + 500.0f * k;
		font.DrawTextMultiline(x, 30, 0, text.data(), text.data() + text.size());
		lines.emplace_back(text.substr(0, 40), text.substr(text.size() - 40));
		font.DrawText(x, 400, 0, lines[k].first.data(), lines[k].first.data() + 40);
		font.DrawText(x, 450, 0, lines[k].second.data(), lines[k].second.data() + 40);
	}
	EXPECT_EQ(font.glyphs.size(), font.glyphCapacity);
	Finish();
	for (size_t k = 0; k < std::size(cases); ++k) {
		SCOPED_TRACE(k);
		const std::int32_t x = 19 + 500 * static_cast<std::int32_t>(k);
		const std::int32_t w = font.MeasureTextI(lines[k].first.data(), lines[k].first.data() + 40) + 2;
		EXPECT_GT(CountLit(Box{x, 30 - 8, x + w, 30}), 100);
		// Lines 12 pixels apart overlap by their outlines; the 8 rows above each baseline
		// are the line's own.
		EXPECT_EQ(Block(x, 30 - 8, w, 8), Block(x, 400 - 8, w, 8));
		EXPECT_EQ(Block(x, 30 + 9 * 12 - 8, w, 8), Block(x, 450 - 8, w, 8));
	}
}

TEST_F(Fonts, AlignedClippedAndWrappedText)
{
	G3DFont& font = Font(0);
	const std::wstring text = L"Zelt 31";
	const wchar_t* b = text.data();
	const wchar_t* e = b + text.size();
	const std::int32_t width = font.MeasureTextI(b, e);
	ASSERT_GT(width, 0);

	// Alignment: each form draws exactly what a plain draw at the expected start does.
	struct Aligned {
		const char* name;
		std::int32_t x;
		std::int32_t start;
		std::int32_t (G3DFont::*draw)(std::int32_t, std::int32_t, const wchar_t*, const wchar_t*);
	};
	const Aligned aligned[] = {
		{"left", 100, 100, &G3DFont::DrawTextI},
		{"right", 300, 300 - width, &G3DFont::DrawTextRight},
		{"centred", 500, 500 - width / 2, &G3DFont::DrawTextCentered},
	};
	font.SetBlendState();
	for (size_t i = 0; i < std::size(aligned); ++i) {
		EXPECT_EQ((font.*aligned[i].draw)(aligned[i].x, 40, b, e), width) << aligned[i].name;
		font.DrawTextI(aligned[i].start, 80, b, e);
	}

	// Clipping: a table of widths and the units they let through.
	const float advance = font.glyphs['Z' - 32].advance;
	struct Clipped {
		std::wstring text;
		std::int32_t maxWidth;
		std::int32_t count;
	};
	const Clipped clipped[] = {
		{L"Zelt", 0, 0},
		{L"\x01Zelt", 0, 1},  // a leading control unit is counted
		{L"ZZZZ", static_cast<std::int32_t>(advance * 2), 2},
		{L"ZZZZ", static_cast<std::int32_t>(advance * 2) - 1, 1},
		{L"ZZZZ", 1000, 4},
	};
	for (size_t i = 0; i < std::size(clipped); ++i) {
		SCOPED_TRACE(i);
		const Clipped& c = clipped[i];
		G3DTextFitI out;
		font.DrawTextClipped(out, c.maxWidth, 600, 140 + static_cast<std::int32_t>(i) * 20, c.text.data(),
			c.text.data() + c.text.size());
		EXPECT_EQ(out.count, c.count);
		G3DTextFitI fit;
		font.FitTextI(fit, c.maxWidth, c.text.data(), c.text.data() + c.text.size());
		EXPECT_EQ(fit.count, c.count);
		EXPECT_EQ(fit.width, out.width);
	}

	// Wrapping: LF adds no width, and the next line starts one cell lower at the same x.
	const std::wstring wrapped = L"A\nB";
	EXPECT_FLOAT_EQ(font.MeasureText(wrapped.data(), wrapped.data() + 3),
		font.glyphs['A' - 32].advance + font.glyphs['B' - 32].advance);
	font.DrawTextMultiline(100, 300, 0, wrapped.data(), wrapped.data() + 3);
	font.DrawTextI(200, 300, L"A", L"A" + 1);
	font.DrawTextI(200, 312, L"B", L"B" + 1);
	font.DrawTextLines(300, 300, 0, 20, wrapped.data(), wrapped.data() + 3);
	font.DrawTextI(400, 320, L"B", L"B" + 1);
	EXPECT_EQ(font.DrawText(0, 500, 0, b, b), 0);
	Finish();

	const Box band{0, 40 - 13, 0, 40 + 4};
	for (const Aligned& a : aligned) {
		SCOPED_TRACE(a.name);
		EXPECT_EQ(Block(a.start - 2, band.y0, width + 4, 18), Block(a.start - 2, band.y0 + 40, width + 4, 18));
		EXPECT_GT(CountLit(Box{a.start, band.y0, a.start + width, band.y1}), 10);
	}
	for (size_t i = 0; i < std::size(clipped); ++i) {
		const std::int32_t y = 140 + static_cast<std::int32_t>(i) * 20;
		const std::int32_t drawn = static_cast<std::int32_t>(advance) * clipped[i].count;
		EXPECT_EQ(CountLit(Box{600 + drawn + 1, y - 13, 700, y + 4}), 0) << i;
	}
	EXPECT_EQ(Block(99, 285, 12, 30), Block(199, 285, 12, 30));
	EXPECT_EQ(Block(299, 305, 12, 18), Block(399, 305, 12, 18));
	EXPECT_EQ(CountLit(Box{0, 480, 50, 510}), 0);
}

TEST_F(Fonts, FramesWithMoreSyllablesThanCellsDrawEveryGlyphAsWhenDrawnAlone)
{
	// One frame of many lines between sprites, with far more distinct syllables than the
	// font has wide cells, so that nearly every character misses and the cells of earlier
	// lines (and of the same text, for the multi-line draw) are rendered again while the
	// draws that showed them are still on their way. The frame is drawn twice (the second
	// time misses also render what followed them the first time). Then a frame with the
	// same sprites and every character drawn alone at the same place: all three must
	// match pixel for pixel.
	struct Case {
		const char* name;
		int font;
		std::uint32_t style;
		int lines;
		int perLine;
		bool oneDraw;  // the whole text in one multi-line draw
	};
	const Case cases[] = {
		{"font 0, a draw per line", 0, 0, 30, 20, false},
		{"font 0, one multi-line draw", 0, 0, 30, 20, true},
		{"font 0, more lines than device atlases", 0, 0, 100, 6, false},
		{"font 3 outlined, a draw per line", 3, G3DTextBatch::STYLE_OUTLINE, 20, 12, false},
	};
	G3DTexture* sheet = MakeSheet("Widgets", 32, 32, 0xFF2080F0);
	wchar_t next = static_cast<wchar_t>(FIRST_SYLLABLE + 2000);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		G3DFont& font = Font(c.font);
		const float lineStep = static_cast<float>(font.cellHeight + 2);
		const int columnStep = (c.perLine + 5) * 2 * font.cellWidth + 20;
		const int columns = 1000 / columnStep;
		// Each line also shows letters and three syllables that every line has, which stay
		// in the atlas: the draws read cells rendered long before as well as their own.
		const std::wstring common = {next, static_cast<wchar_t>(next + 1), static_cast<wchar_t>(next + 2)};
		next = static_cast<wchar_t>(next + 3);
		std::vector<std::wstring> lines;
		for (int l = 0; l < c.lines; ++l) {
			std::wstring line = L"#" + std::to_wstring(l % 10) + common;
			for (int i = 0; i < c.perLine; ++i)
				line += next++;
			lines.push_back(line);
		}
		ASSERT_GT(c.lines * c.perLine, font.widePerRow * font.rows);  // more than the whole grid
		auto lineX = [&](int l) {
			return c.oneDraw ? 10.0f : 10.0f + static_cast<float>((l / (c.lines / columns + 1)) * columnStep);
		};
		auto lineY = [&](int l) {
			return 20.0f + lineStep * static_cast<float>(c.oneDraw ? l : l % (c.lines / columns + 1));
		};
		auto widget = [&](int l) {
			sheet->DrawRect(lineX(l) + 30, lineY(l) - 6, 0, 0, 32, 32, 40, 5, 0xFF2080F0);
		};
		renderer->textStyle = c.style;

		// The frame as a chat window draws it, twice: the second time the misses also
		// render the characters that followed them in the first frame.
		auto drawTogether = [&] {
			for (int l = 0; l < c.lines; ++l) {
				widget(l);
				if (!c.oneDraw) {
					font.SetBlendState();
					font.DrawText(lineX(l), lineY(l), 0, lines[l].data(), lines[l].data() + lines[l].size());
				}
			}
			if (c.oneDraw) {
				std::wstring all;
				for (const std::wstring& line : lines)
					all += line + L'\n';
				font.SetBlendState();
				font.DrawTextLines(lineX(0), lineY(0), 0, lineStep, all.data(), all.data() + all.size());
			}
		};
		drawTogether();
		Finish();
		const std::vector<std::uint32_t> together = pixels;
		EXPECT_EQ(font.glyphs.size(), font.glyphCapacity);
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		drawTogether();
		Finish();
		const std::vector<std::uint32_t> again = pixels;

		// The same, one character at a time.
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		for (int l = 0; l < c.lines; ++l) {
			widget(l);
			float x = lineX(l);
			for (const wchar_t ch : lines[l]) {
				font.SetBlendState();
				x += font.DrawText(x, lineY(l), 0, &ch, &ch + 1);
			}
		}
		Finish();
		int lit = 0;
		for (const std::uint32_t p : together)
			lit += p != CLEAR_RGB ? 1 : 0;
		EXPECT_GT(lit, c.lines * c.perLine * 10);
		EXPECT_TRUE(again == pixels) << "the repeated frame differs";
		EXPECT_TRUE(together == pixels) << "the frames differ";
		if (together != pixels) {
			for (int l = 0; l < c.lines; ++l) {
				const std::int32_t x = static_cast<std::int32_t>(lineX(l)) - 2;
				const std::int32_t y = static_cast<std::int32_t>(lineY(l)) - font.cellHeight - 2;
				const std::int32_t w = 2 * font.cellWidth * static_cast<std::int32_t>(lines[l].size()) + 4;
				for (std::int32_t r = y; r < y + font.cellHeight + 6; ++r) {
					for (std::int32_t k = x; k < x + w; ++k) {
						if (together[static_cast<size_t>(r) * width + k] != pixels[static_cast<size_t>(r) * width + k]) {
							ADD_FAILURE() << "line " << l << " differs first at " << k << ", " << r;
							r = y + font.cellHeight + 6;
							break;
						}
					}
				}
			}
		}
		// The next case starts a frame of its own.
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
	}
	EXPECT_GT(Font(0).DeviceAtlasCount(), 1u);
	Finish();
}
