// Text drawing and measuring from a font's glyph atlas: one batch of glyph quads per call.
#include "Render/Draw2D/G3DTextBatch.h"

#include <windows.h>
#undef GetCharWidth

#include <string>

#include "Core/Util/KrExceptions.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Draw2D/G3DSprite.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Device/G3DVertexBuffer.h"

namespace {

// Draws and measures text by turning characters into glyph quads that share one font atlas. A draw
// builds a G3DTextBatch, calls Begin to lock the vertex buffer, SetPosition to place the pen, one
// of the Add methods to queue quads, and End to unlock and draw. A character missing from the
// atlas is rasterized during lookup, and the queue is flushed first if its new cell may still be
// in use by queued quads. Measuring goes through the same lookup but never calls Begin, so it
// queues and draws nothing. A failed lock or missing atlas throws kr::ThrowAbort, which the
// drawing functions catch.
constexpr std::uint32_t OPAQUE_ALPHA = 0xFF;
constexpr std::uint32_t ALPHA_BLEND_MODE = 2;  // SRCALPHA / INVSRCALPHA
constexpr std::uint32_t LINE_FEED = 10;
constexpr std::uint32_t FIRST_PRINTABLE = 32;
// These two counts must match the AddQuad calls AddGlyph makes per character, the text itself
// included, because Begin sizes the vertex reservation by them.
constexpr std::uint32_t SHADOW_COPIES = 2;
constexpr std::uint32_t OUTLINE_COPIES = 5;

std::wstring WideFromCp949(const char* text)
{
	if (text == nullptr || *text == '\0')
		return {};
	const int n = MultiByteToWideChar(949, 0, text, -1, nullptr, 0);
	// The length includes the terminator, since the input length is -1: "abc" gives 4. A result of
	// 0 is a failed conversion and 1 an empty text. The terminator is written into the string and
	// then cut off by the resize.
	if (n <= 1)
		return {};
	std::wstring out(static_cast<size_t>(n), L'\0');
	MultiByteToWideChar(949, 0, text, -1, out.data(), n);
	out.resize(static_cast<size_t>(n - 1));
	return out;
}

std::uint32_t TextStyle()
{
	return RendererInstance != nullptr ? RendererInstance->textStyle : 0;
}

}  // namespace

// ---- the batch ----

G3DTextBatch::G3DTextBatch(G3DFont& f) : font(&f), vertexBuffer(f.vertexBuffer.get())
{
	// This cell width stands in as the advance of a character for which no glyph can be had.
	defaultAdvance = static_cast<float>(f.cellWidth);
	ascent = static_cast<float>(f.cellHeight);
	lineHeight = ascent;
}

void G3DTextBatch::Begin(std::uint32_t characters)
{
	if (font->atlas == nullptr || vertexBuffer == nullptr)
		throw kr::ThrowAbort{};
	// Glyphs stamped from this counter value on belong to the batch, which is what StampedInBatch
	// tests.
	batchStart = font->useCounter;
	std::uint32_t copies = 1;
	const std::uint32_t style = TextStyle();
	if ((style & STYLE_SHADOW) != 0)
		copies = SHADOW_COPIES;
	else if ((style & STYLE_OUTLINE) != 0)
		copies = OUTLINE_COPIES;
	// An upper bound: 10 outlined characters at 6 vertices per quad reserve 6 * 5 * 10 = 300,
	// though control characters will queue none. Shadow takes precedence when both styles are set.
	toReserve = VERTICES_PER_QUAD * copies * characters;
	font->atlas->Activate();
	Reserve();
}

// Locks the next stretch of the buffer and lowers the outstanding estimate. With a capacity of
// 600, an estimate of 1500 is locked as 600, 600 and 300. An early flush can use up the estimate
// before the text ends, and from then on fixed chunks are locked, capped by the capacity.
void G3DTextBatch::Reserve()
{
	const std::uint32_t capacity = vertexBuffer->Capacity();
	std::uint32_t n;
	if (toReserve == 0) {
		n = capacity < UNRESERVED_CHUNK ? capacity : UNRESERVED_CHUNK;
	} else if (toReserve <= capacity) {
		n = toReserve;
		toReserve = 0;
	} else {
		n = capacity;
		toReserve -= capacity;
	}
	void* locked = vertexBuffer->Lock(n);
	if (locked == nullptr || n < VERTICES_PER_QUAD)
		throw kr::ThrowAbort{};
	begin = static_cast<SpriteVertex*>(locked);
	cursor = begin;
	limit = begin + n;
	firstVertex = 0;
}

void G3DTextBatch::SetPosition(float x, float y, float zValue)
{
	const float originX = RendererInstance != nullptr ? RendererInstance->origin2D[0] : 0;
	const float originY = RendererInstance != nullptr ? RendererInstance->origin2D[1] : 0;
	penX = startX = x + originX;
	// AddGlyph adds the ascent back, so y is the line from which glyph offsets count upwards, less
	// one pixel. With y 100, origin 0, ascent 16 and offsetY 12, penY is 83 and the glyph's top
	// lies at 83 + 16 - 12 = 87.
	penY = y + originY - ascent - 1;
	z = zValue;
}

void G3DTextBatch::DrawQueued()
{
	const auto count = static_cast<std::uint32_t>(cursor - begin);
	// The buffer is unlocked even when nothing is queued, so End always releases the lock. After
	// this the cursor points into unlocked memory, and no quad may be added before Reserve has run
	// again.
	vertexBuffer->Unlock();
	if (count != 0) {
		// The glyphs this batch rendered reach the atlas in one lock, just before the
		// quads that show them.
		font->BindAtlasForDraw();
		vertexBuffer->Draw(PrimitiveType::TriangleList, firstVertex, count);
	}
	cursor = begin;
}

void G3DTextBatch::Flush()
{
	if (cursor == begin)
		return;
	DrawQueued();
	Reserve();
	// The quads so far have been drawn, so their glyph cells may now be overwritten; moving the
	// start forward releases them.
	batchStart = font->useCounter;
}

void G3DTextBatch::End()
{
	DrawQueued();
}

bool G3DTextBatch::StampedInBatch(const G3DGlyph& slot) const
{
	// Measuring both values from batchStart keeps the test right when the counter wraps. With
	// batchStart 100 and counter 105, a stamp of 103 gives 3 < 5 and is in the batch, while 99
	// wraps to a huge number and is not.
	return slot.lastUse - batchStart < font->useCounter - batchStart;
}

G3DGlyph* G3DTextBatch::GlyphOf(std::uint32_t code)
{
	const size_t place = code > G3DFont::ASCII_LAST ? font->NoteLookup(code) : 0;
	// The result is either the character's own slot or one to be taken over, told apart by its
	// code.
	G3DGlyph* slot = font->FindGlyph(code);
	if (slot == nullptr)
		return nullptr;
	if (slot->code != code) {
		// Quads already queued in this batch may show the cell about to be overwritten.
		if (StampedInBatch(*slot))
			Flush();
		slot = font->RasterizeGlyph(code, slot);
		// If the previous frame looked up the same character at this place, the text is likely
		// repeating, so the ones that followed it are worth rendering too.
		if (slot != nullptr && font->LookupOfLastFrame(place) == code)
			RenderAhead(place, *slot);
	}
	return slot;
}

void G3DTextBatch::RenderAhead(size_t place, G3DGlyph& missed)
{
	// While this frame repeats the last one, the characters that came after this one then
	// are rendered now, until a cell that this batch has stamped would be taken (its quads
	// are still queued, or it was rendered ahead just now). The missed glyph's slot stays
	// where it is: the table never grows past its reserved capacity here.
	const size_t missedIndex = static_cast<size_t>(&missed - font->glyphs.data());
	for (size_t n = place + 1; n < place + G3DFont::MAX_NOTED_LOOKUPS; ++n) {
		const std::uint32_t next = font->LookupOfLastFrame(n);
		if (next == 0)
			break;
		// Rendering ahead runs only with a full glyph table, when a new glyph has to take over an
		// existing slot.
		if (font->glyphCapacity == 0 || font->glyphs.size() < font->glyphCapacity)
			break;
		G3DGlyph* slot = font->FindGlyph(next);
		if (slot == nullptr)
			break;
		if (slot->code == next)
			continue;
		// The missed glyph has no quad queued yet, but GlyphOf is about to return its slot, so it
		// is protected by index as well.
		if (StampedInBatch(*slot) || static_cast<size_t>(slot - font->glyphs.data()) == missedIndex)
			break;
		font->RasterizeGlyph(next, slot);
	}
}

void G3DTextBatch::AddChar(std::uint32_t code)
{
	// Control characters, line feed included, draw nothing and do not move the pen. GetCharWidth
	// gives them width 0, so measured and drawn widths agree.
	if (code < FIRST_PRINTABLE)
		return;
	const G3DGlyph* glyph = GlyphOf(code);
	if (glyph == nullptr) {
		penX += defaultAdvance;
		return;
	}
	AddGlyph(*glyph);
	penX += glyph->advance;
}

float G3DTextBatch::GetCharWidth(std::uint32_t code)
{
	if (code < FIRST_PRINTABLE)
		return 0;
	const G3DGlyph* glyph = GlyphOf(code);
	return glyph != nullptr ? glyph->advance : defaultAdvance;
}

bool G3DTextBatch::AddCharClipped(std::uint32_t code)
{
	if (code < FIRST_PRINTABLE)
		return true;
	const G3DGlyph* glyph = GlyphOf(code);
	const float advance = glyph != nullptr ? glyph->advance : defaultAdvance;
	// clipX is a screen position with the origin included. A character that ends exactly on it
	// still fits: pen 90 and advance 10 pass for clipX 100, advance 11 does not. On refusal the
	// pen stays put.
	if (penX + advance > clipX)
		return false;
	if (glyph != nullptr)
		AddGlyph(*glyph);
	penX += advance;
	return true;
}

void G3DTextBatch::AddText(const wchar_t* textBegin, const wchar_t* textEnd)
{
	for (const wchar_t* c = textBegin; c < textEnd; ++c)
		AddChar(static_cast<std::uint16_t>(*c));
}

// Returns how many characters were taken, counting control characters, so the caller can go on
// from textBegin plus that number.
std::int32_t G3DTextBatch::AddTextClipped(const wchar_t* textBegin, const wchar_t* textEnd)
{
	const wchar_t* c = textBegin;
	for (; c < textEnd; ++c) {
		if (!AddCharClipped(static_cast<std::uint16_t>(*c)))
			break;
	}
	return static_cast<std::int32_t>(c - textBegin);
}

void G3DTextBatch::AddTextMultiline(const wchar_t* textBegin, const wchar_t* textEnd)
{
	for (const wchar_t* c = textBegin; c < textEnd; ++c) {
		if (*c == LINE_FEED) {
			// startX already includes the origin, so each new line begins under the first one.
			penX = startX;
			penY += lineHeight;
			continue;
		}
		AddChar(static_cast<std::uint16_t>(*c));
	}
}

void G3DTextBatch::AddQuad(float x0, float y0, const G3DGlyph& glyph, std::uint32_t colour)
{
	// A quad is never split across two draws: with fewer vertices left than it needs, the queue is
	// drawn and a new stretch locked first.
	if (limit - cursor < static_cast<std::ptrdiff_t>(VERTICES_PER_QUAD))
		Flush();
	const float x1 = x0 + glyph.width;
	const float y1 = y0 + glyph.height;
	const float u0 = glyph.u;
	const float v0 = glyph.v;
	// glyph.u and glyph.v are already fractions of the atlas, while the size is in texels and has
	// to be divided: on a side of 512, a width of 16 spans 0.03125.
	const float u1 = u0 + glyph.width / G3DFont::ATLAS_SIDE;
	const float v1 = v0 + glyph.height / G3DFont::ATLAS_SIDE;
	auto vertex = [&](float x, float y, float u, float v) {
		SpriteVertex out;
		out.x = x;
		out.y = y;
		out.z = z;
		out.colour = colour;
		out.u = u;
		out.v = v;
		return out;
	};
	const SpriteVertex topLeft = vertex(x0, y0, u0, v0);
	const SpriteVertex bottomLeft = vertex(x0, y1, u0, v1);
	const SpriteVertex topRight = vertex(x1, y0, u1, v0);
	const SpriteVertex bottomRight = vertex(x1, y1, u1, v1);
	cursor[0] = topLeft;
	cursor[1] = bottomLeft;
	cursor[2] = topRight;
	// A triangle list repeats the two shared corners but needs no link between quads, which lets
	// one draw show the whole queue.
	cursor[3] = topRight;
	cursor[4] = bottomLeft;
	cursor[5] = bottomRight;
	cursor += VERTICES_PER_QUAD;
}

void G3DTextBatch::AddGlyph(const G3DGlyph& glyph)
{
	const float x0 = penX + glyph.offsetX;
	const float y0 = penY + ascent - glyph.offsetY;
	const std::uint32_t style = TextStyle();
	const std::uint32_t colour = RendererInstance != nullptr ? RendererInstance->textColor : 0xFFFFFFFF;
	const std::uint32_t outline = RendererInstance != nullptr ? RendererInstance->textOutlineColor : 0xFF000000;
	// The shadow or the four outline copies are queued before the text, so the text itself lands
	// on top.
	if ((style & STYLE_SHADOW) != 0) {
		AddQuad(x0 + 1, y0 + 1, glyph, outline);
	} else if ((style & STYLE_OUTLINE) != 0) {
		AddQuad(x0 + 1, y0, glyph, outline);
		AddQuad(x0 - 1, y0, glyph, outline);
		AddQuad(x0, y0 + 1, glyph, outline);
		AddQuad(x0, y0 - 1, glyph, outline);
	}
	AddQuad(x0, y0, glyph, colour);
}

// ---- the font's text operations ----

void G3DFont::SetBlendState()
{
	G3D* renderer = RendererInstance;
	if (renderer == nullptr)
		return;
	const bool translucent = (renderer->textColor >> 24) != OPAQUE_ALPHA;
	// An opaque colour still needs blending when the atlas has the colour style, unless the text
	// is outlined. style belongs to the font, textStyle to the renderer.
	const bool smoothed = (style & STYLE_COLOUR_ATLAS) != 0 && (renderer->textStyle & G3DTextBatch::STYLE_OUTLINE) == 0;
	if (translucent || smoothed) {
		renderer->SetAlphaBlend(true);
		if (renderer->blendMode != 1 && renderer->blendMode != ALPHA_BLEND_MODE)
			renderer->SetBlendMode(ALPHA_BLEND_MODE);
	} else {
		renderer->SetAlphaBlend(false);
	}
}

float G3DFont::DrawText(float x, float y, float z, const wchar_t* begin, const wchar_t* end)
{
	if (begin == nullptr || end <= begin)
		return 0;
	try {
		G3DTextBatch batch(*this);
		batch.Begin(static_cast<std::uint32_t>(end - begin));
		batch.SetPosition(x, y, z);
		batch.AddText(begin, end);
		batch.End();
		// The width is the distance the pen travelled, so outline and shadow pixels are not
		// counted.
		return batch.penX - batch.startX;
	} catch (const kr::ThrowAbort&) {
		return 0;
	}
}

std::int32_t G3DFont::DrawTextI(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end)
{
	return static_cast<std::int32_t>(DrawText(static_cast<float>(x), static_cast<float>(y), 0, begin, end));
}

float G3DFont::DrawTextA(const G3DTextPosition& position, const char* text)
{
	// The string must outlive the draw, which reads through pointers into it. Null or empty text
	// gives an empty range and a width of 0.
	const std::wstring wide = WideFromCp949(text);
	return DrawText(position.x, position.y, position.z, wide.data(), wide.data() + wide.size());
}

std::int32_t G3DFont::DrawTextAI(std::int32_t x, std::int32_t y, const char* text)
{
	const std::wstring wide = WideFromCp949(text);
	return DrawTextI(x, y, wide.data(), wide.data() + wide.size());
}

std::int32_t G3DFont::DrawTextRight(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end)
{
	const std::int32_t width = MeasureTextI(begin, end);
	// The width is cut to whole pixels first: text 37.8 wide ending at x 200 starts at 163.
	// DrawTextCentered would start it at 200 - 18 = 182.
	DrawTextI(x - width, y, begin, end);
	return width;
}

std::int32_t G3DFont::DrawTextCentered(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end)
{
	const std::int32_t width = MeasureTextI(begin, end);
	DrawTextI(x - width / 2, y, begin, end);
	return width;
}

G3DTextFit G3DFont::DrawTextClippedF(float x, float y, float z, float maxWidth, const wchar_t* begin,
	const wchar_t* end)
{
	G3DTextFit fit;
	if (begin == nullptr || end <= begin)
		return fit;
	try {
		G3DTextBatch batch(*this);
		batch.Begin(static_cast<std::uint32_t>(end - begin));
		batch.SetPosition(x, y, z);
		// This must follow SetPosition, which sets startX.
		batch.clipX = batch.startX + maxWidth;
		fit.count = batch.AddTextClipped(begin, end);
		batch.End();
		fit.width = batch.penX - batch.startX;
	} catch (const kr::ThrowAbort&) {
		// A fresh result keeps a count taken before the failure from being reported as drawn.
		return G3DTextFit{};
	}
	return fit;
}

void G3DFont::DrawTextClipped(G3DTextFitI& out, std::int32_t maxWidth, std::int32_t x, std::int32_t y,
	const wchar_t* begin, const wchar_t* end)
{
	const G3DTextFit fit = DrawTextClippedF(static_cast<float>(x), static_cast<float>(y), 0,
		static_cast<float>(maxWidth), begin, end);
	out.width = static_cast<std::int32_t>(fit.width);
	out.count = fit.count;
}

void G3DFont::DrawTextMultiline(float x, float y, float z, const wchar_t* begin, const wchar_t* end)
{
	DrawTextLines(x, y, z, static_cast<float>(cellHeight), begin, end);
}

void G3DFont::DrawTextLines(float x, float y, float z, float lineHeight, const wchar_t* begin, const wchar_t* end)
{
	if (begin == nullptr || end <= begin)
		return;
	try {
		G3DTextBatch batch(*this);
		// This replaces the cell height set by the constructor, and has to happen before the text
		// is added.
		batch.lineHeight = lineHeight;
		batch.Begin(static_cast<std::uint32_t>(end - begin));
		batch.SetPosition(x, y, z);
		batch.AddTextMultiline(begin, end);
		batch.End();
	} catch (const kr::ThrowAbort&) {
	}
}

float G3DFont::MeasureText(const wchar_t* begin, const wchar_t* end)
{
	// Begin, which otherwise rejects a missing atlas, is not called here, so it is checked first.
	// Line feeds add no width, so a text of several lines is measured as if it were one.
	if (atlas == nullptr || begin == nullptr || end <= begin)
		return 0;
	G3DTextBatch batch(*this);
	float width = 0;
	for (const wchar_t* c = begin; c < end; ++c)
		width += batch.GetCharWidth(static_cast<std::uint16_t>(*c));
	return width;
}

std::int32_t G3DFont::MeasureTextI(const wchar_t* begin, const wchar_t* end)
{
	return static_cast<std::int32_t>(MeasureText(begin, end));
}

float G3DFont::MeasureTextA(const char* text)
{
	const std::wstring wide = WideFromCp949(text);
	return MeasureText(wide.data(), wide.data() + wide.size());
}

void G3DFont::FitText(G3DTextFit& out, float maxWidth, const wchar_t* begin, const wchar_t* end)
{
	out = G3DTextFit{};
	if (atlas == nullptr || begin == nullptr || end <= begin)
		return;
	G3DTextBatch batch(*this);
	const wchar_t* c = begin;
	for (; c < end; ++c) {
		const float advance = batch.GetCharWidth(static_cast<std::uint16_t>(*c));
		// A width equal to the limit fits, as in AddCharClipped. With advances of 10 and a
		// maxWidth of 25, the result is count 2 and width 20.
		if (out.width + advance > maxWidth)
			break;
		out.width += advance;
	}
	out.count = static_cast<std::int32_t>(c - begin);
}

void G3DFont::FitTextI(G3DTextFitI& out, std::int32_t maxWidth, const wchar_t* begin, const wchar_t* end)
{
	G3DTextFit fit;
	FitText(fit, static_cast<float>(maxWidth), begin, end);
	out.width = static_cast<std::int32_t>(fit.width);
	out.count = fit.count;
}
