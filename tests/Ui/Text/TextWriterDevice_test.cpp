// The text writer on the real device: it draws each line exactly where the font's own
// draw puts the same text, one line height apart, and a colour code recolours only the
// glyphs after it.
#include <gtest/gtest.h>

#include <string>

#include "Render/Render2DTestSupport.h"
#include "Render/Draw2D/G3DFont.h"
#include "Ui/Text/TextWriter.h"

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t RED = 0xFFFF5050;  // the colour of the red code

class TextWriterDevice : public Render2DTest {
protected:
	std::int32_t CountLit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
	{
		std::int32_t n = 0;
		for (std::int32_t y = y0; y < y1; ++y) {
			for (std::int32_t x = x0; x < x1; ++x)
				n += At(x, y) != CLEAR_RGB ? 1 : 0;
		}
		return n;
	}
};

TEST_F(TextWriterDevice, LinesAndColourCodesLandAsTheFontDrawsThem)
{
	renderer->textStyle = 0;
	G3DFont& font = renderer->fonts[0];
	const std::wstring text = L"HH\x11\x0D" L"HH\nHH";
	const std::wstring two = L"HH";
	const std::int32_t line = font.cellHeight;
	const std::int32_t x = 100;
	const std::int32_t y = 100;
	const std::int32_t referenceX = 400;
	renderer->textColor = WHITE;
	{
		TextWriter writer(font, x, y);
		writer.Write(text.data(), text.data() + text.size());
		// The second line stays pending until the writer ends.
	}
	// The same text through the font alone: white, then red after the code, and the line
	// after the break in red too (the code's colour lasts).
	renderer->textColor = WHITE;
	font.SetBlendState();
	const float w = font.DrawText(static_cast<float>(referenceX), static_cast<float>(y), 0, two.data(), two.data() + 2);
	renderer->textColor = RED;
	font.SetBlendState();
	font.DrawText(static_cast<float>(referenceX) + w, static_cast<float>(y), 0, two.data(), two.data() + 2);
	font.DrawText(static_cast<float>(referenceX), static_cast<float>(y + line), 0, two.data(), two.data() + 2);
	Finish();
	ASSERT_GT(w, 4);
	const std::int32_t top = y - 2 * line;
	const std::int32_t bottom = y + 2 * line;
	const std::int32_t span = 3 * static_cast<std::int32_t>(w) + 8;
	std::int32_t differing = 0;
	for (std::int32_t r = top; r < bottom; ++r) {
		for (std::int32_t c = -4; c < span; ++c)
			differing += At(x + c, r) != At(referenceX + c, r) ? 1 : 0;
	}
	EXPECT_EQ(differing, 0);
	// Both lines were drawn at all: the second starts one line height lower.
	EXPECT_GT(CountLit(x, top, x + span, y + line / 2), 10);
	EXPECT_GT(CountLit(x, y + line / 2, x + span, bottom), 10);
	EXPECT_EQ(CountLit(x - 20, top, x - 1, bottom), 0);
}

}  // namespace
