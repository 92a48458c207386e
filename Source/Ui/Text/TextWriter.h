#pragma once
// A stack object that writes multi-line text with one font: alignment, wrapping at a right
// limit, line breaks and inline colour codes (see TextLines), drawn through one glyph batch
// of the font that ends when the writer goes away.
#include <cstdint>

#include "Render/Draw2D/G3DTextBatch.h"
#include "Ui/Text/TextLines.h"

class G3DFont;

// The glyph sink over a font's text batch; the colour is the renderer's text colour.
class BatchGlyphSink : public TextGlyphSink {
public:
	explicit BatchGlyphSink(G3DFont& font) : batch(font) {}
	float CharWidth(std::uint32_t unit) override;
	float PutChar(std::uint32_t unit, float x, float y) override;
	void SetColour(std::uint32_t argb) override;

	G3DTextBatch batch;
};

class TextWriter : public TextLines {
public:
	explicit TextWriter(G3DFont& font);
	TextWriter(G3DFont& font, std::int32_t x, std::int32_t y);
	~TextWriter();
	TextWriter(const TextWriter&) = delete;
	TextWriter& operator=(const TextWriter&) = delete;

	// Draws the pending text, then lines start with their top at (x, y) of the 2D origin.
	void MoveTo(std::int32_t x, std::int32_t y);

private:
	BatchGlyphSink sink;
};
