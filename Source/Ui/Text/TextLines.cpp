// Line layout of written text: breaks, pending text, alignment, wrapping and colour codes.
#include "Ui/Text/TextLines.h"

#include <cmath>
#include <vector>

#include "Core/Util/KrExceptions.h"

namespace {

// The pieces of a written range between its breaks; breakAfter tells how each piece ended.
enum class Break { None, Plain, Wide };
struct Piece {
	const wchar_t* begin;
	const wchar_t* end;
	Break breakAfter;
};

std::vector<Piece> SplitAtBreaks(const wchar_t* begin, const wchar_t* end)
{
	std::vector<Piece> pieces;
	const wchar_t* start = begin;
	const wchar_t* c = begin;
	while (c < end) {
		if (*c == TextLines::LINE_FEED) {
			pieces.push_back({start, c, Break::Plain});
			start = ++c;
		} else if (*c == TextLines::CODE_LEAD && c + 1 < end && c[1] == TextLines::CODE_WIDE_BREAK) {
			pieces.push_back({start, c, Break::Wide});
			c += 2;
			start = c;
		} else if (*c == TextLines::CODE_LEAD && c + 1 < end) {
			c += 2;  // a colour code stays in the line
		} else {
			++c;
		}
	}
	// A break that ends the range gives no further piece.
	if (start < end || pieces.empty())
		pieces.push_back({start, end, Break::None});
	return pieces;
}

}  // namespace

TextLines::TextLines(TextGlyphSink* s, std::int32_t lineHeight, std::uint32_t colour)
	: lineStep(lineHeight), nextLineStep(static_cast<float>(lineHeight)), savedColour(colour), sink(s)
{
}

void TextLines::MoveToPen(float x, float y)
{
	FlushPending();
	penX = lineStartX = x;
	penY = y;
}

void TextLines::Write(const wchar_t* begin, const wchar_t* end)
{
	if (begin == nullptr || end <= begin)
		return;
	const std::vector<Piece> pieces = SplitAtBreaks(begin, end);
	const auto widen = [this](const Piece& p) {
		if (p.breakAfter == Break::Wide)
			nextLineStep = static_cast<float>(lineStep + WIDE_BREAK_EXTRA);
	};
	if (pieces.size() == 1) {
		pending.append(pieces[0].begin, pieces[0].end);
		widen(pieces[0]);
		return;
	}
	pending.append(pieces[0].begin, pieces[0].end);
	widen(pieces[0]);
	FlushPending();
	for (size_t i = 1; i + 1 < pieces.size(); ++i) {
		widen(pieces[i]);
		DrawLine(pieces[i].begin, pieces[i].end);
	}
	pending.assign(pieces.back().begin, pieces.back().end);
	widen(pieces.back());
}

void TextLines::WriteLine(const wchar_t* begin, const wchar_t* end)
{
	Write(begin, end);
	FlushPending();
}

void TextLines::FlushPending()
{
	const std::wstring line = std::move(pending);
	pending.clear();
	DrawLine(line.data(), line.data() + line.size());
}

void TextLines::NewLine(float step)
{
	penX = lineStartX;
	penY += step;
}

std::int32_t TextLines::WholePixelWidth(const wchar_t* begin, const wchar_t* end)
{
	std::int32_t width = 0;
	for (const wchar_t* c = begin; c < end; ++c) {
		if (*c == CODE_LEAD) {
			++c;
			continue;
		}
		width += static_cast<std::int32_t>(sink->CharWidth(static_cast<std::uint16_t>(*c)));
	}
	return width;
}

void TextLines::DrawAligned(const wchar_t* begin, const wchar_t* end)
{
	if (alignment == ALIGN_RIGHT || alignment == ALIGN_CENTRE) {
		const float room = (penX - lineStartX) - static_cast<float>(WholePixelWidth(begin, end));
		penX += std::floor(alignment == ALIGN_RIGHT ? room : room / 2);
	}
	AddRun(begin, end);
}

void TextLines::AddRun(const wchar_t* begin, const wchar_t* end)
{
	for (const wchar_t* c = begin; c < end; ++c) {
		if (*c != CODE_LEAD) {
			const auto unit = static_cast<std::uint16_t>(*c);
			const float advance = sink->CharWidth(unit);
			if (wrap && alignment == ALIGN_LEFT && penX + advance > rightLimit && penX > lineStartX)
				NewLine(static_cast<float>(lineStep));
			penX += sink->PutChar(unit, penX, penY);
			continue;
		}
		if (++c >= end)
			break;  // a lone code lead at the end takes no width
		switch (*c) {
		case CODE_SAVED_COLOUR: sink->SetColour(savedColour); break;
		case CODE_YELLOW: sink->SetColour(YELLOW); break;
		case CODE_GREEN: sink->SetColour(GREEN); break;
		case CODE_RED: sink->SetColour(RED); break;
		default: break;  // other codes are skipped
		}
	}
}

void TextLines::DrawLine(const wchar_t* begin, const wchar_t* end)
{
	if (failed)
		return;
	try {
		if (!wrap || alignment == ALIGN_LEFT) {
			DrawAligned(begin, end);
		} else {
			// Pieces that fit between the pen and the right limit, each aligned on its own;
			// a piece holds at least one glyph so that one wider than the room still moves on.
			const wchar_t* c = begin;
			bool first = true;
			while (c < end || first) {
				if (!first)
					NewLine(static_cast<float>(lineStep));
				const wchar_t* pieceEnd = c;
				std::int32_t x = static_cast<std::int32_t>(penX);
				bool any = false;
				while (pieceEnd < end) {
					if (*pieceEnd == CODE_LEAD) {
						pieceEnd += pieceEnd + 1 < end ? 2 : 1;
						continue;
					}
					const auto w = static_cast<std::int32_t>(sink->CharWidth(static_cast<std::uint16_t>(*pieceEnd)));
					if (any && static_cast<float>(x + w) > rightLimit)
						break;
					x += w;
					any = true;
					++pieceEnd;
				}
				DrawAligned(c, pieceEnd);
				c = pieceEnd;
				first = false;
			}
		}
		NewLine(nextLineStep);
		nextLineStep = static_cast<float>(lineStep);
	} catch (const kr::ThrowAbort&) {
		failed = true;
	}
}
