// TextWriter over the renderer's text batch.
#include "Ui/Text/TextWriter.h"

#include "Core/Util/KrExceptions.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"

namespace {

std::uint32_t CurrentTextColour()
{
	return RendererInstance != nullptr ? RendererInstance->textColor : 0xFFFFFFFF;
}

}  // namespace

float BatchGlyphSink::CharWidth(std::uint32_t unit)
{
	return batch.GetCharWidth(unit);
}

float BatchGlyphSink::PutChar(std::uint32_t unit, float x, float y)
{
	batch.penX = x;
	batch.penY = y;
	batch.AddChar(unit);
	return batch.penX - x;
}

void BatchGlyphSink::SetColour(std::uint32_t argb)
{
	// Every queued glyph carries its own colour, so the glyphs before keep theirs.
	if (RendererInstance != nullptr)
		RendererInstance->textColor = argb;
}

TextWriter::TextWriter(G3DFont& f)
	: TextLines(nullptr, f.cellHeight, CurrentTextColour()), sink(f)
{
	SetSink(&sink);
	f.SetBlendState();
	try {
		sink.batch.Begin(0);
	} catch (const kr::ThrowAbort&) {
		failed = true;  // no atlas or no vertices: nothing is drawn
	}
	sink.batch.SetPosition(0, 0, 0);
	penX = lineStartX = sink.batch.penX;
	penY = sink.batch.penY;
}

TextWriter::TextWriter(G3DFont& f, std::int32_t x, std::int32_t y) : TextWriter(f)
{
	MoveTo(x, y);
}

TextWriter::~TextWriter()
{
	FlushPending();
	if (!failed) {
		try {
			sink.batch.End();
		} catch (const kr::ThrowAbort&) {
			// the device went away: the glyphs are dropped
		}
	}
}

void TextWriter::MoveTo(std::int32_t x, std::int32_t y)
{
	FlushPending();
	// The batch turns the top of a line into its pen position.
	sink.batch.SetPosition(static_cast<float>(x), static_cast<float>(y), 0);
	MoveToPen(sink.batch.penX, sink.batch.penY);
}
