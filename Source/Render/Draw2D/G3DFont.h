#pragma once
// One of the renderer's four fonts: a GDI font whose glyphs are rendered on demand into a
// 256 x 256 atlas texture, and the drawing and measuring of UTF-16 text from it. The 95
// printable ASCII characters are rendered when the font is made; every other character
// gets a double-width cell on first use, the least recently used one when all are taken.
// Colour and style of drawn text are renderer state (G3D::textColor, textOutlineColor,
// textStyle); the y of every draw is the text's baseline.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// <windows.h> makes DrawText a macro for DrawTextW, which would rename the renderer's own
// DrawText in the files that include it; Win32 text drawing is DrawTextW by name here.
#ifdef DrawText
#undef DrawText
#endif

class G3DTexture;
class G3DVertexBuffer;
struct IDirect3DTexture9;

// One slot of the glyph table. code 0 marks an empty slot.
struct G3DGlyph {
	std::uint16_t code = 0;
	float offsetX = 0;   // the glyph origin's x in the image
	float offsetY = 0;   // the glyph origin's y - 1
	float width = 0;     // image size in texels
	float height = 0;
	float advance = 0;
	float u = 0;         // top-left texture coordinate, texel centres
	float v = 0;
	std::uint32_t lastUse = 0;
};

// The one memory DC that renders the glyphs of all fonts, and what is selected in it.
struct SharedGlyphDC {
	void* dc = nullptr;              // HDC, made on first need
	void* selectedFont = nullptr;    // HFONT last selected
	void* previousFont = nullptr;    // what the DC held before
	static SharedGlyphDC& Instance();
	// Deselects font when it is the selected one (before it is deleted).
	void Forget(void* font);
};

// Width and number of UTF-16 units of a fitted or clipped text.
struct G3DTextFit {
	float width = 0;
	std::int32_t count = 0;
};
struct G3DTextFitI {
	std::int32_t width = 0;
	std::int32_t count = 0;
};

// Where a narrow-string text is drawn.
struct G3DTextPosition {
	float x = 0;
	float y = 0;
	float z = 0;
};

class G3DFont {
public:
	static constexpr std::int32_t ATLAS_SIDE = 256;
	static constexpr std::uint32_t ASCII_FIRST = 32;
	static constexpr std::uint32_t ASCII_LAST = 126;
	static constexpr std::uint32_t ASCII_SLOTS = 95;
	static constexpr std::uint32_t STYLE_COLOUR_ATLAS = 1;
	static constexpr std::uint32_t STYLE_BOLD = 2;
	static constexpr std::uint32_t VERTEX_CAPACITY = 4000;
	static constexpr std::uint32_t MAX_FACE_NAME = 31;  // LOGFONTW holds 32 units with the NUL
	// Device textures of one font's atlas at most: enough for a frame whose every text
	// line of a full chat window brings glyphs that are not in the atlas.
	static constexpr size_t MAX_DEVICE_ATLASES = 64;
	// Lookups of characters outside ASCII noted per frame at most (see NoteLookup).
	static constexpr size_t MAX_NOTED_LOOKUPS = 8192;

	G3DFont();
	~G3DFont();
	G3DFont(G3DFont&& other) noexcept;
	G3DFont& operator=(G3DFont&& other) noexcept;
	G3DFont(const G3DFont&) = delete;
	G3DFont& operator=(const G3DFont&) = delete;

	// Makes the GDI font, the atlas and the ASCII glyphs; false (after the error dialog)
	// when the GDI font cannot be made.
	bool Create(std::int32_t width, std::int32_t height, const wchar_t* faceName, std::int32_t unused, bool bold,
		bool colourAtlas);
	// Frees the glyph image, the glyph table, the GDI font and the vertex buffer; the atlas
	// stays in the texture cache.
	void Destroy();
	bool HasAtlas() const { return atlas != nullptr; }

	// The slot for a character, stamped as used; null below 32 (and when no wide cell
	// exists at all). The caller renders into a returned slot that holds another code.
	G3DGlyph* FindGlyph(std::uint32_t code);
	// Renders a character into the font's copy of the atlas and fills the slot; null when
	// it cannot be rendered or placed. The device texture gets it at the next upload.
	G3DGlyph* RasterizeGlyph(std::uint32_t code, G3DGlyph* slot);
	// Writes the glyph images rendered since the last upload into the device texture that
	// the next text draw reads (see DeviceAtlas): one rectangle lock of level 0 around
	// them, or a copy of the whole atlas into another device texture when the current one
	// has already been drawn from in this frame. A miss itself never locks a texture.
	// False when the lock fails: the images stay pending for the next upload.
	bool UploadGlyphs();
	bool HasPendingGlyphs() const { return dirtyRight > dirtyLeft; }
	// Uploads the pending glyphs and binds the device texture that holds the atlas as it
	// stands now to stage 0, for a text draw about to be sent.
	void BindAtlasForDraw();
	// The Direct3D texture that holds the atlas as it stands after the last upload: the
	// atlas's own, or one of the font's copies of it.
	IDirect3DTexture9* CurrentDeviceAtlas() const;
	// Notes a lookup of a character outside ASCII by a text operation and returns its
	// place in this frame's sequence of such lookups.
	size_t NoteLookup(std::uint32_t code);
	// The character that the last frame looked up at place n of its sequence, 0 when the
	// last frame had none there; frames that redraw the same text repeat it.
	std::uint32_t LookupOfLastFrame(size_t n) const { return n < lastFrameLookups.size() ? lastFrameLookups[n] : 0; }
	size_t DeviceAtlasCount() const { return deviceAtlases.size(); }
	void CreateVertexBuffer();
	void FreeVertexBuffer();
	void ReserveGlyphs(std::uint32_t n);
	void ResizeGlyphs(std::uint32_t n);

	// ---- text drawing (ranges are UTF-16 [begin, end); narrow strings are CP949) ----

	// Sets alpha blending for the next text from the text colour and this font's atlas.
	void SetBlendState();
	float DrawText(float x, float y, float z, const wchar_t* begin, const wchar_t* end);
	std::int32_t DrawTextI(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end);
	float DrawTextA(const G3DTextPosition& position, const char* text);
	std::int32_t DrawTextAI(std::int32_t x, std::int32_t y, const char* text);
	// Ends at x: drawn at x - width.
	std::int32_t DrawTextRight(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end);
	// Centred on x.
	std::int32_t DrawTextCentered(std::int32_t x, std::int32_t y, const wchar_t* begin, const wchar_t* end);
	// Stops before the first character that would end beyond x + maxWidth.
	G3DTextFit DrawTextClippedF(float x, float y, float z, float maxWidth, const wchar_t* begin, const wchar_t* end);
	void DrawTextClipped(G3DTextFitI& out, std::int32_t maxWidth, std::int32_t x, std::int32_t y,
		const wchar_t* begin, const wchar_t* end);
	// LF (10) starts a new line one cell height (or lineHeight) lower at x.
	void DrawTextMultiline(float x, float y, float z, const wchar_t* begin, const wchar_t* end);
	void DrawTextLines(float x, float y, float z, float lineHeight, const wchar_t* begin, const wchar_t* end);
	float MeasureText(const wchar_t* begin, const wchar_t* end);
	std::int32_t MeasureTextI(const wchar_t* begin, const wchar_t* end);
	float MeasureTextA(const char* text);
	void FitText(G3DTextFit& out, float maxWidth, const wchar_t* begin, const wchar_t* end);
	void FitTextI(G3DTextFitI& out, std::int32_t maxWidth, const wchar_t* begin, const wchar_t* end);

	std::vector<G3DGlyph> glyphs;
	std::uint32_t glyphCapacity = 0;
	std::unique_ptr<std::uint8_t[]> outlineBuffer;
	std::uint32_t style = 0;
	std::uint32_t outlineBufferSize = 0;
	std::int32_t asciiX = 0;
	std::int32_t asciiY = 0;
	std::int32_t firstWideCell = 0;
	std::int32_t cellGap = 1;
	G3DTexture* atlas = nullptr;  // lives in the texture cache
	std::uint32_t useCounter = 0;
	std::unique_ptr<G3DVertexBuffer> vertexBuffer;
	std::int32_t cellWidth = 0;
	std::int32_t cellHeight = 0;
	void* font = nullptr;  // HFONT, owned
	std::int32_t asciiPerRow = 0;
	std::int32_t widePerRow = 0;
	std::int32_t rows = 0;

private:
	void DeleteGdiFont();
	// Fills atlasCopy from the new atlas's level 0.
	void CopyAtlasLevel();
	void MarkDirty(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

	// Level 0 of the atlas as the glyphs have been rendered, rows of ATLAS_SIDE texels of
	// atlasTexelBytes; glyphs are drawn here and reach the texture in UploadGlyphs.
	std::vector<std::uint8_t> atlasCopy;
	std::int32_t atlasTexelBytes = 2;
	// The texels of atlasCopy not yet in the texture: [left, right) x [top, bottom).
	std::int32_t dirtyLeft = 0;
	std::int32_t dirtyTop = 0;
	std::int32_t dirtyRight = 0;
	std::int32_t dirtyBottom = 0;
	// The device textures that show the atlas. Changing a texture that draws already sent
	// in this frame read makes the device finish all of the frame's work first (under Wine
	// about half a millisecond each time), so glyphs that change after the current texture
	// was drawn from go into one that this frame has not drawn from, with the whole atlas.
	// The atlas's own texture is the first; the others are owned, made on first need.
	struct DeviceAtlas {
		IDirect3DTexture9* texture = nullptr;
		bool owned = false;
		std::uint32_t drawnInFrame = 0;  // the renderer's presentedFrames + 1 at the last draw; 0 never
	};
	// Starts over with the atlas's own texture when it is not the first device texture
	// (the first upload, or a texture made again); false without a device texture.
	bool SyncDeviceAtlases();
	void ReleaseDeviceAtlases();
	std::vector<DeviceAtlas> deviceAtlases;
	size_t currentAtlas = 0;
	// The lookups of characters outside ASCII, in order, of this frame and the last (at most
	// MAX_NOTED_LOOKUPS each): when the text of a frame has more distinct characters than
	// the atlas has cells, a miss also renders the characters that followed it in the
	// last frame, so that the next draws find them and one upload serves many draws.
	std::vector<std::uint16_t> frameLookups;
	std::vector<std::uint16_t> lastFrameLookups;
	std::uint32_t lookupFrame = 0;
	// The cell of a character outside ASCII for slot index n; false when it lies outside
	// the atlas. Fixes the wide grid on the first call.
	bool PlaceWide(size_t n, std::int32_t& x, std::int32_t& y);
	// The images of the wide glyphs rendered so far, as their cells' texels, so that a
	// character that lost its cell to others gets one again without GDI (whose glyph
	// rendering costs about 16 microseconds a character under Wine, for every character
	// of a frame whose text has more distinct characters than the atlas has cells).
	// Glyphs larger than their cell are not kept; all are dropped when there are
	// MAX_GLYPH_IMAGES.
	struct GlyphImage {
		float offsetX = 0;
		float offsetY = 0;
		float width = 0;
		float height = 0;
		float advance = 0;
		std::vector<std::uint8_t> texels;  // the cell, rows of 2 x cellWidth texels
	};
	static constexpr size_t MAX_GLYPH_IMAGES = 2048;
	std::unordered_map<std::uint16_t, GlyphImage> glyphImages;
	// Scratch of RasterizeGlyph, kept so that a miss allocates nothing.
	std::vector<std::uint8_t> setMask;
	std::vector<std::uint16_t> glyphTexels;
	std::vector<std::uint16_t> smoothTexels;
};

// A 3 x 3 weighted smoothing of a 4-4-4-4 glyph image of w x h texels, per channel.
void GlyphSmooth(std::uint16_t* destination, const std::uint16_t* source, std::int32_t w, std::int32_t h);
