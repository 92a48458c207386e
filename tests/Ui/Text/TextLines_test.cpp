#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Util/KrExceptions.h"
#include "Ui/Text/TextLines.h"

namespace {

constexpr std::uint32_t SAVED = 0xFF112233;
constexpr std::int32_t LINE = 12;

// Glyphs of fixed advances: 'i' 3.5 (so whole-pixel widths truncate), 'W' 30, every other
// printable unit 10; control units 0.
class RecordingSink : public TextGlyphSink {
public:
	struct Glyph {
		wchar_t unit;
		float x;
		float y;
		std::uint32_t colour;
	};
	float CharWidth(std::uint32_t unit) override
	{
		if (unit < 32)
			return 0;
		return unit == L'i' ? 3.5f : unit == L'W' ? 30.0f : 10.0f;
	}
	float PutChar(std::uint32_t unit, float x, float y) override
	{
		glyphs.push_back({static_cast<wchar_t>(unit), x, y, colour});
		return CharWidth(unit);
	}
	void SetColour(std::uint32_t argb) override { colour = argb; }

	std::wstring Units() const
	{
		std::wstring s;
		for (const Glyph& g : glyphs)
			s += g.unit;
		return s;
	}
	std::vector<Glyph> glyphs;
	std::uint32_t colour = SAVED;
};

struct Writer {
	RecordingSink sink;
	TextLines lines{&sink, LINE, SAVED};
	Writer() { lines.MoveToPen(100, 50); }
	void Write(const std::wstring& s) { lines.Write(s.data(), s.data() + s.size()); }
	void WriteLine(const std::wstring& s) { lines.WriteLine(s.data(), s.data() + s.size()); }
};

TEST(TextLinesTest, BreaksDrawCompletedLinesAndKeepTheLastPieceStillPending)
{
	struct Case {
		const wchar_t* text;
		const wchar_t* drawn;  // by Write alone
		const wchar_t* pending;
	};
	const Case cases[] = {
		{L"a\nb", L"a", L"b"},
		{L"a\n", L"", L"a"},       // a break that ends the range leaves its line pending
		{L"a", L"", L"a"},
		{L"a\nb\nc", L"ab", L"c"},
		{L"a\x11\x04" L"b", L"a", L"b"},
		{L"a\x11\x0B" L"b", L"", L"a\x11\x0B" L"b"},  // a colour code stays in the line
		{L"a\x11", L"", L"a\x11"},  // a lone code lead stays pending
		{L"\nb", L"", L"b"},        // an empty first line is drawn (and moves down)
	};
	for (const Case& c : cases) {
		Writer w;
		w.Write(c.text);
		EXPECT_EQ(w.sink.Units(), c.drawn) << testing::PrintToString(std::wstring(c.text));
		EXPECT_EQ(w.lines.pending, c.pending) << testing::PrintToString(std::wstring(c.text));
	}
}

TEST(TextLinesTest, PendingTextIsDrawnByWriteLineAndMove)
{
	Writer w;
	w.Write(L"a\nb");
	w.Write(L"c");
	EXPECT_EQ(w.sink.Units(), L"a");
	w.WriteLine(L"d");
	EXPECT_EQ(w.sink.Units(), L"abcd");
	ASSERT_EQ(w.sink.glyphs.size(), 4u);
	EXPECT_EQ(w.sink.glyphs[1].x, 100);  // b c d on the second line from its start
	EXPECT_EQ(w.sink.glyphs[1].y, 50 + LINE);
	EXPECT_EQ(w.sink.glyphs[3].x, 120);
	EXPECT_EQ(w.lines.penY, 50 + 2 * LINE);
	EXPECT_EQ(w.lines.penX, 100);
	w.Write(L"e");
	w.lines.MoveToPen(0, 0);
	EXPECT_EQ(w.sink.Units(), L"abcde");
	EXPECT_TRUE(w.lines.pending.empty());
}

TEST(TextLinesTest, WideBreakMovesTheNextLineFivePixelsFurther)
{
	Writer plain;
	plain.Write(L"a\nb\nc");
	Writer wide;
	wide.Write(L"a\x11\x04" L"b\nc");
	ASSERT_EQ(wide.sink.glyphs.size(), 2u);
	EXPECT_EQ(plain.sink.glyphs[1].y, 50 + LINE);
	EXPECT_EQ(wide.sink.glyphs[1].y, 50 + LINE + 5);
	// Only the one line after the code is taller.
	wide.lines.FlushPending();
	EXPECT_EQ(wide.sink.glyphs[2].y, 50 + 2 * LINE + 5);
	// A wide break that ends a range widens the step after the pending line.
	Writer trailing;
	trailing.Write(L"a\x11\x04");
	trailing.WriteLine(L"b");
	trailing.Write(L"c\n");
	trailing.lines.FlushPending();
	EXPECT_EQ(trailing.sink.glyphs[2].y, 50 + LINE + 5);
}

TEST(TextLinesTest, AlignmentPlacesTheLineAgainstThePen)
{
	struct Case {
		std::int32_t alignment;
		const wchar_t* text;
		float firstX;
	};
	const Case cases[] = {
		{TextLines::ALIGN_LEFT, L"abcd", 100},
		{TextLines::ALIGN_CENTRE, L"abcd", 80},  // 40 pixels centred on 100
		{TextLines::ALIGN_RIGHT, L"abcd", 60},   // ends at 100
		{TextLines::ALIGN_RIGHT, L"ii", 94},     // 3 + 3 whole pixels, not 7
		{TextLines::ALIGN_CENTRE, L"abc", 85},
		{TextLines::ALIGN_CENTRE, L"i", 98},     // half of -3 rounded down
		{TextLines::ALIGN_RIGHT, L"a\x11\x0C" L"b", 80},  // codes take no width
	};
	for (const Case& c : cases) {
		Writer w;
		w.lines.alignment = c.alignment;
		w.WriteLine(c.text);
		ASSERT_FALSE(w.sink.glyphs.empty());
		EXPECT_EQ(w.sink.glyphs[0].x, c.firstX) << c.alignment << " " << testing::PrintToString(std::wstring(c.text));
		EXPECT_EQ(w.lines.penX, 100);  // the next line starts at the line start again
	}
}

TEST(TextLinesTest, ColourCodesChangeTheColourOfTheGlyphsAfterThem)
{
	Writer w;
	w.WriteLine(L"a\x11\x0B" L"b\x11\x0C" L"c\x11\x0D" L"d\x11\x0A" L"e\x11\x07" L"f");
	ASSERT_EQ(w.sink.Units(), L"abcdef");
	const std::uint32_t expected[] = {SAVED, TextLines::YELLOW, TextLines::GREEN, TextLines::RED, SAVED, SAVED};
	for (size_t i = 0; i < 6; ++i)
		EXPECT_EQ(w.sink.glyphs[i].colour, expected[i]) << i;
	// The codes take no room: f follows e directly.
	EXPECT_EQ(w.sink.glyphs[5].x, 150);
}

TEST(TextLinesTest, LeftWrapMovesTheGlyphThatWouldCrossTheLimitToANewLine)
{
	Writer w;
	w.lines.wrap = true;
	w.lines.rightLimit = 135;
	w.WriteLine(L"abcdefg");
	// a b c end at 130; d would end at 140.
	const float xs[] = {100, 110, 120, 100, 110, 120, 100};
	const float ys[] = {50, 50, 50, 62, 62, 62, 74};
	ASSERT_EQ(w.sink.glyphs.size(), 7u);
	for (size_t i = 0; i < 7; ++i) {
		EXPECT_EQ(w.sink.glyphs[i].x, xs[i]) << i;
		EXPECT_EQ(w.sink.glyphs[i].y, ys[i]) << i;
	}
	EXPECT_EQ(w.lines.penY, 86);
	// A glyph wider than the whole room still goes out, once, at a line start.
	Writer wide;
	wide.lines.wrap = true;
	wide.lines.rightLimit = 120;
	wide.WriteLine(L"Wa");
	ASSERT_EQ(wide.sink.glyphs.size(), 2u);
	EXPECT_EQ(wide.sink.glyphs[0].y, 50);
	EXPECT_EQ(wide.sink.glyphs[1].x, 100);
	EXPECT_EQ(wide.sink.glyphs[1].y, 62);
}

TEST(TextLinesTest, AlignedWrapAlignsEveryPieceOnItsOwn)
{
	Writer w;
	w.lines.wrap = true;
	w.lines.alignment = TextLines::ALIGN_CENTRE;
	w.lines.rightLimit = 130;
	w.WriteLine(L"abcde");
	// Pieces "abc" (100 + 30 = 130, at the limit) and "de", each centred on 100.
	ASSERT_EQ(w.sink.glyphs.size(), 5u);
	EXPECT_EQ(w.sink.glyphs[0].x, 85);
	EXPECT_EQ(w.sink.glyphs[0].y, 50);
	EXPECT_EQ(w.sink.glyphs[3].x, 90);
	EXPECT_EQ(w.sink.glyphs[3].y, 62);
	EXPECT_EQ(w.lines.penY, 74);  // no empty line after the last piece

	Writer right;
	right.lines.wrap = true;
	right.lines.alignment = TextLines::ALIGN_RIGHT;
	right.lines.rightLimit = 110;
	right.WriteLine(L"Wa");  // W alone is wider than the room but still a piece
	ASSERT_EQ(right.sink.glyphs.size(), 2u);
	EXPECT_EQ(right.sink.glyphs[0].x, 70);
	EXPECT_EQ(right.sink.glyphs[1].x, 90);
	EXPECT_EQ(right.sink.glyphs[1].y, 62);
}

// A sink whose drawing is abandoned after the first glyph, as the batch does when no
// vertices can be reserved.
class AbortingSink : public TextGlyphSink {
public:
	float CharWidth(std::uint32_t) override { return 10; }
	float PutChar(std::uint32_t, float, float) override
	{
		if (++puts > 1)
			throw kr::ThrowAbort{};
		return 10;
	}
	void SetColour(std::uint32_t) override {}
	int puts = 0;
};

TEST(TextLinesTest, AnAbortedDrawStopsAllLaterText)
{
	AbortingSink sink;
	TextLines lines(&sink, LINE, SAVED);
	const std::wstring text = L"ab\ncd";
	lines.Write(text.data(), text.data() + text.size());
	EXPECT_TRUE(lines.failed);
	lines.WriteLine(text.data(), text.data() + text.size());
	EXPECT_EQ(sink.puts, 2);
}

}  // namespace
