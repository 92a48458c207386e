#pragma once
// One text draw in progress: reserves vertices in the font's own buffer, adds a quad per
// character (with shadow or outline copies) and draws them as one triangle list. Lives on
// the caller's stack for one draw call. Its steps throw kr::ThrowAbort when the font has
// no atlas or no vertices can be reserved; the draw forms catch it.
#include <cstddef>
#include <cstdint>

// <windows.h> makes GetCharWidth a macro for GetCharWidthW; the batch's own is meant here.
#ifdef GetCharWidth
#undef GetCharWidth
#endif

class G3DFont;
class G3DVertexBuffer;
struct G3DGlyph;
struct SpriteVertex;

class G3DTextBatch {
public:
	static constexpr std::uint32_t STYLE_OUTLINE = 2;
	static constexpr std::uint32_t STYLE_SHADOW = 4;
	static constexpr std::uint32_t VERTICES_PER_QUAD = 6;
	static constexpr std::uint32_t UNRESERVED_CHUNK = 1024;

	explicit G3DTextBatch(G3DFont& font);

	void Begin(std::uint32_t characters);
	void SetPosition(float x, float y, float z);
	void AddText(const wchar_t* begin, const wchar_t* end);
	// Units consumed before the first character that would pass clipX.
	std::int32_t AddTextClipped(const wchar_t* begin, const wchar_t* end);
	void AddTextMultiline(const wchar_t* begin, const wchar_t* end);
	void AddChar(std::uint32_t code);
	// False, adding nothing, when the character would pass clipX.
	bool AddCharClipped(std::uint32_t code);
	float GetCharWidth(std::uint32_t code);
	void End();

	float penX = 0;
	float penY = 0;  // top of the line
	float z = 0;
	float startX = 0;
	float defaultAdvance = 0;
	float ascent = 0;
	float lineHeight = 0;
	float clipX = 0;

private:
	// The glyph of a character, rendered when its slot holds another one; null when it
	// cannot be rendered.
	G3DGlyph* GlyphOf(std::uint32_t code);
	// Whether the slot was stamped since the batch began or last flushed.
	bool StampedInBatch(const G3DGlyph& slot) const;
	// After a miss at place n of the frame's lookups, renders the characters that followed
	// place n in the last frame.
	void RenderAhead(size_t place, G3DGlyph& missed);
	void Reserve();
	void Flush();
	void DrawQueued();
	void AddGlyph(const G3DGlyph& glyph);
	void AddQuad(float x0, float y0, const G3DGlyph& glyph, std::uint32_t colour);

	G3DFont* font;
	G3DVertexBuffer* vertexBuffer;
	SpriteVertex* begin = nullptr;
	SpriteVertex* cursor = nullptr;
	SpriteVertex* limit = nullptr;
	std::uint32_t toReserve = 0;
	std::uint32_t firstVertex = 0;
	std::uint32_t batchStart = 0;
};
