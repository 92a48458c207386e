#pragma once
// The line layout behind TextWriter: cuts written text at its line breaks, keeps the
// unfinished line pending, aligns or wraps each line and applies the inline colour codes.
// It draws through a glyph sink, so the layout needs no device. Portable.
#include <cstdint>
#include <string>

// Where laid-out glyphs go: the text batch of a font, or a recording double.
class TextGlyphSink {
public:
	virtual ~TextGlyphSink() = default;
	// The advance of a unit in pixels (0 for control units).
	virtual float CharWidth(std::uint32_t unit) = 0;
	// Adds the glyph of a unit with its pen at (x, y); returns its advance.
	virtual float PutChar(std::uint32_t unit, float x, float y) = 0;
	// Text from here on is drawn in this colour; earlier glyphs keep theirs.
	virtual void SetColour(std::uint32_t argb) = 0;
};

class TextLines {
public:
	static constexpr std::int32_t ALIGN_LEFT = 0;
	static constexpr std::int32_t ALIGN_RIGHT = 1;
	static constexpr std::int32_t ALIGN_CENTRE = 2;
	static constexpr wchar_t LINE_FEED = 0x0A;
	static constexpr wchar_t CODE_LEAD = 0x11;
	static constexpr wchar_t CODE_WIDE_BREAK = 0x04;   // after CODE_LEAD: a break 5 pixels taller
	static constexpr wchar_t CODE_SAVED_COLOUR = 0x0A;
	static constexpr wchar_t CODE_YELLOW = 0x0B;
	static constexpr wchar_t CODE_GREEN = 0x0C;
	static constexpr wchar_t CODE_RED = 0x0D;
	static constexpr std::uint32_t YELLOW = 0xFFE4F85A;
	static constexpr std::uint32_t GREEN = 0xFF1ACA30;
	static constexpr std::uint32_t RED = 0xFFFF5050;
	static constexpr std::int32_t WIDE_BREAK_EXTRA = 5;

	TextLines(TextGlyphSink* sink, std::int32_t lineHeight, std::uint32_t savedColour);

	// Draws and clears the pending text, then starts lines at the pen (x, y), already in
	// the sink's coordinates.
	void MoveToPen(float x, float y);
	void Write(const wchar_t* begin, const wchar_t* end);
	void WriteLine(const wchar_t* begin, const wchar_t* end);
	// Draws the pending text as a line (nothing once failed) and clears it.
	void FlushPending();

	std::int32_t alignment = ALIGN_LEFT;
	bool wrap = false;
	bool failed = false;
	float penX = 0;
	float penY = 0;
	float lineStartX = 0;
	float rightLimit = 0;  // pen x that wrapped lines must not pass
	std::int32_t lineStep;
	float nextLineStep;
	std::uint32_t savedColour;
	std::wstring pending;

protected:
	void SetSink(TextGlyphSink* s) { sink = s; }

private:
	void DrawLine(const wchar_t* begin, const wchar_t* end);
	// Aligns the pen for a line of whole-pixel width and adds its glyphs.
	void DrawAligned(const wchar_t* begin, const wchar_t* end);
	// Adds the glyphs of a run, applying the colour codes in it.
	void AddRun(const wchar_t* begin, const wchar_t* end);
	std::int32_t WholePixelWidth(const wchar_t* begin, const wchar_t* end);
	void NewLine(float step);

	TextGlyphSink* sink;
};
