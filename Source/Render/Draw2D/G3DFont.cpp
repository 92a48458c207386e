// The fonts' GDI side and glyph atlas: glyphs are rendered one at a time with
// GetGlyphOutlineW into a 1-bit image and copied as 16-bit texels into the atlas.
#include "Render/Draw2D/G3DFont.h"

#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Shell/ErrorDialog.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Device/G3DVertexBuffer.h"

namespace {

constexpr std::uint32_t ATLAS_FLAGS_COLOUR = 0x3000;  // linear filtering
constexpr std::uint32_t SLASHED_ZERO = 0x30;
constexpr std::uint16_t TEXEL_SET = 0xFFFF;
constexpr std::uint16_t TEXEL_CLEAR_4444 = 0x0FFF;  // white, alpha 0
constexpr std::uint16_t TEXEL_CLEAR_1555 = 0x7FFF;
constexpr std::uint32_t TEXEL_SET_8888 = 0xFFFFFFFF;
constexpr std::uint32_t TEXEL_CLEAR_8888 = 0x00FFFFFF;
// Weights of the 3 x 3 smoothing; a texel with all eight neighbours divides by their sum, about
// 1.8588.
constexpr float WEIGHT_SELF = 1.0f;
constexpr float WEIGHT_SIDE = 0.20849408f;
constexpr float WEIGHT_DIAGONAL = 0.0062073395f;
// GGO_BITMAP rows are padded to 32 bits.
constexpr std::uint32_t OUTLINE_ROW_BYTES = 4;

std::uint32_t RowPitch(std::uint32_t blackBoxX)
{
	// Rounds up to whole 32-bit words: 32 pixels take 4 bytes, 33 take 8. A width of 0 gives pitch
	// 0, which RasterizeGlyph tests before it divides by the pitch.
	return (blackBoxX + 31) / 32 * 4;
}

}  // namespace

SharedGlyphDC& SharedGlyphDC::Instance()
{
	static SharedGlyphDC shared;
	return shared;
}

void SharedGlyphDC::Forget(void* gdiFont)
{
	// GDI does not delete a font while a DC has it selected, so the object the DC held first goes
	// back in. With selectedFont null again, the next RasterizeGlyph selects its font and records
	// previousFont anew.
	if (dc != nullptr && gdiFont != nullptr && selectedFont == gdiFont) {
		SelectObject(static_cast<HDC>(dc), static_cast<HGDIOBJ>(previousFont));
		selectedFont = nullptr;
		previousFont = nullptr;
	}
}

G3DFont::G3DFont() = default;

G3DFont::~G3DFont()
{
	Destroy();
}

G3DFont::G3DFont(G3DFont&& other) noexcept
{
	*this = std::move(other);
}

G3DFont& G3DFont::operator=(G3DFont&& other) noexcept
{
	if (this == &other)
		return *this;
	// Releases this font's own GDI handle and device textures before they are overwritten; without
	// the self-check above, it would destroy the very data to be moved.
	Destroy();
	glyphs = std::move(other.glyphs);
	glyphCapacity = other.glyphCapacity;
	outlineBuffer = std::move(other.outlineBuffer);
	style = other.style;
	outlineBufferSize = other.outlineBufferSize;
	asciiX = other.asciiX;
	asciiY = other.asciiY;
	firstWideCell = other.firstWideCell;
	cellGap = other.cellGap;
	atlas = other.atlas;
	useCounter = other.useCounter;
	vertexBuffer = std::move(other.vertexBuffer);
	cellWidth = other.cellWidth;
	cellHeight = other.cellHeight;
	font = other.font;
	asciiPerRow = other.asciiPerRow;
	widePerRow = other.widePerRow;
	rows = other.rows;
	atlasCopy = std::move(other.atlasCopy);
	atlasTexelBytes = other.atlasTexelBytes;
	dirtyLeft = other.dirtyLeft;
	dirtyTop = other.dirtyTop;
	dirtyRight = other.dirtyRight;
	dirtyBottom = other.dirtyBottom;
	other.dirtyLeft = other.dirtyTop = other.dirtyRight = other.dirtyBottom = 0;
	glyphImages = std::move(other.glyphImages);
	other.glyphImages.clear();
	deviceAtlases = std::move(other.deviceAtlases);
	other.deviceAtlases.clear();
	currentAtlas = other.currentAtlas;
	other.currentAtlas = 0;
	// The source must let go of the handle, or its destructor would delete the GDI font that now
	// belongs here. The same holds for the owned textures in deviceAtlases, cleared above.
	other.font = nullptr;
	other.atlas = nullptr;
	return *this;
}

void G3DFont::DeleteGdiFont()
{
	if (font == nullptr)
		return;
	// Has to come before DeleteObject, since the shared DC may still have this font selected.
	SharedGlyphDC::Instance().Forget(font);
	DeleteObject(static_cast<HGDIOBJ>(font));
	font = nullptr;
}

bool G3DFont::Create(std::int32_t width, std::int32_t height, const wchar_t* faceName, std::int32_t, bool bold,
	bool colourAtlas)
{
	style = (colourAtlas ? STYLE_COLOUR_ATLAS : 0) | (bold ? STYLE_BOLD : 0);
	// Bold cells are one texel wider, so a width of 8 gives 9; the GDI font below is still asked
	// for the plain width.
	cellWidth = bold ? width + 1 : width;
	cellHeight = height;
	// Keeps the divisors below positive and makes sure that at least one cell height lies inside
	// the atlas.
	if (cellWidth <= 0 || cellHeight <= 0 || cellHeight >= ATLAS_SIDE)
		return false;
	// With cells of 8 x 16 and a gap of 1, a row holds 256 / 9 = 28 narrow or 256 / 18 = 14 wide
	// cells, and there are 256 / 17 = 15 rows.
	asciiPerRow = ATLAS_SIDE / (cellGap + cellWidth);
	widePerRow = ATLAS_SIDE / ((cellGap + cellWidth) * 2);
	rows = ATLAS_SIDE / (cellHeight + cellGap);
	glyphs.assign(ASCII_SLOTS, G3DGlyph{});
	glyphImages.clear();
	// Zero means that the wide grid is not fixed yet; PlaceWide lays it out after the ASCII glyphs
	// have taken their space.
	glyphCapacity = 0;
	asciiX = 0;
	asciiY = 0;
	firstWideCell = 0;
	// One 32-bit row for each line of the font height. A glyph image that needs more makes
	// GetGlyphOutlineW fail, which RasterizeGlyph handles.
	outlineBufferSize = static_cast<std::uint32_t>(height) * OUTLINE_ROW_BYTES;
	outlineBuffer = std::make_unique<std::uint8_t[]>(outlineBufferSize);

	DeleteGdiFont();
	LOGFONTW description = {};
	description.lfWidth = width;
	description.lfHeight = height;
	description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
	description.lfCharSet = DEFAULT_CHARSET;
	description.lfQuality = PROOF_QUALITY;
	const std::wstring face = faceName != nullptr ? faceName : L"";
	// Copies at most 31 units and adds no terminator; the zeroed structure supplies it.
	face.copy(description.lfFaceName, MAX_FACE_NAME);
	font = CreateFontIndirectW(&description);
	if (font == nullptr) {
		const std::wstring text = FillPlaceholder(
			RendererStringText(RendererText::STRING_GROUP_ERRORS, RendererText::STRING_FONT_NOT_MADE), face);
		ShowErrorDialog(text.c_str());
		return false;
	}

	if (RendererInstance != nullptr) {
		RendererInstance->CreateBlankTexture(&atlas, "Font", ATLAS_SIDE, ATLAS_SIDE,
			colourAtlas ? TexFormat::A4R4G4B4 : TexFormat::REQUEST_ALPHA, colourAtlas ? ATLAS_FLAGS_COLOUR : 0, 0,
			G3D::KIND_MANAGED);
	}
	// Must precede the glyph loop, because RasterizeGlyph draws into atlasCopy and returns null
	// while that is empty.
	CopyAtlasLevel();
	CreateVertexBuffer();
	// ASCII slots are fixed by code, so 'A' (65) is slot 33. The loop also moves asciiX and
	// asciiY, from which PlaceWide later works out where the wide cells may begin.
	for (std::uint32_t code = ASCII_FIRST; code <= ASCII_LAST; ++code)
		RasterizeGlyph(code, &glyphs[code - ASCII_FIRST]);
	// The images drawn by the loop reach the texture with a single lock.
	UploadGlyphs();
	return true;
}

void G3DFont::CopyAtlasLevel()
{
	// The device textures listed so far show the previous atlas.
	ReleaseDeviceAtlases();
	dirtyLeft = dirtyTop = dirtyRight = dirtyBottom = 0;
	atlasCopy.clear();
	if (atlas == nullptr || atlas->texture == nullptr)
		return;
	atlasTexelBytes = atlas->internalFormat == TexFormat::A8R8G8B8 ? 4 : 2;
	const size_t rowBytes = static_cast<size_t>(ATLAS_SIDE) * atlasTexelBytes;
	// Zeroed first, so that a failed lock below still leaves a full-size copy that glyphs can be
	// drawn into.
	atlasCopy.assign(rowBytes * ATLAS_SIDE, 0);
	// Whatever the blank texture was made with (transparent or opaque white texels) is
	// what the cells not yet drawn must keep.
	D3DLOCKED_RECT locked = {};
	if (FAILED(atlas->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK)))
		return;
	const auto* in = static_cast<const std::uint8_t*>(locked.pBits);
	// Row by row, because the locked pitch may be larger than the bytes of a row.
	for (std::int32_t y = 0; y < ATLAS_SIDE; ++y)
		std::memcpy(atlasCopy.data() + y * rowBytes, in + static_cast<size_t>(y) * locked.Pitch, rowBytes);
	atlas->texture->UnlockRect(0);
}

void G3DFont::MarkDirty(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
	// Clips at the right and bottom edges alone, so x and y must not be negative.
	const std::int32_t right = std::min(x + w, ATLAS_SIDE);
	const std::int32_t bottom = std::min(y + h, ATLAS_SIDE);
	if (right <= x || bottom <= y)
		return;
	// An empty rectangle is stored as zeros; taking the minimum with those would stretch the first
	// area to the atlas's top-left corner.
	if (!HasPendingGlyphs()) {
		dirtyLeft = x;
		dirtyTop = y;
		dirtyRight = right;
		dirtyBottom = bottom;
		return;
	}
	// Grows to the box around both areas: [10, 20) x [0, 16) and [40, 50) x [17, 33) become [10,
	// 50) x [0, 33). The texels in between are uploaded too, which is harmless since atlasCopy
	// holds their current state.
	dirtyLeft = std::min(dirtyLeft, x);
	dirtyTop = std::min(dirtyTop, y);
	dirtyRight = std::max(dirtyRight, right);
	dirtyBottom = std::max(dirtyBottom, bottom);
}

namespace {

// The frame mark of device textures: presentedFrames + 1, so that 0 means never drawn.
std::uint32_t FrameMark()
{
	return RendererInstance != nullptr ? RendererInstance->presentedFrames + 1 : 1;
}

}  // namespace

void G3DFont::ReleaseDeviceAtlases()
{
	for (DeviceAtlas& copy : deviceAtlases) {
		// The atlas's own texture is in the list as a borrowed entry and must not be released
		// here.
		if (copy.owned && copy.texture != nullptr)
			copy.texture->Release();
	}
	deviceAtlases.clear();
	currentAtlas = 0;
}

bool G3DFont::SyncDeviceAtlases()
{
	if (atlas == nullptr || atlas->texture == nullptr || atlasCopy.empty())
		return false;
	if (!deviceAtlases.empty() && deviceAtlases.front().texture == atlas->texture)
		return true;
	ReleaseDeviceAtlases();
	deviceAtlases.push_back(DeviceAtlas{atlas->texture, false, 0});
	// What a newly adopted texture contains is unknown, so the whole atlas is pending.
	// UploadGlyphs therefore calls this function before it asks whether anything is pending.
	MarkDirty(0, 0, ATLAS_SIDE, ATLAS_SIDE);
	return true;
}

size_t G3DFont::NoteLookup(std::uint32_t code)
{
	const std::uint32_t frame = FrameMark();
	// The first lookup under a new frame mark turns the current list into the last one. Swapping
	// keeps both vectors' storage. Frames without lookups do not rotate the lists, so the last
	// list is that of the latest frame that had some.
	if (frame != lookupFrame) {
		lookupFrame = frame;
		lastFrameLookups.swap(frameLookups);
		frameLookups.clear();
	}
	const size_t place = frameLookups.size();
	// Past the limit the sequence stops growing and the returned place stays 8192, for which
	// LookupOfLastFrame gives 0.
	if (place < MAX_NOTED_LOOKUPS)
		frameLookups.push_back(static_cast<std::uint16_t>(code));
	return place;
}

IDirect3DTexture9* G3DFont::CurrentDeviceAtlas() const
{
	// The list is empty before the first upload and after a release; the atlas's own texture then
	// stands in.
	if (currentAtlas < deviceAtlases.size())
		return deviceAtlases[currentAtlas].texture;
	return atlas != nullptr ? atlas->texture : nullptr;
}

bool G3DFont::UploadGlyphs()
{
	if (!SyncDeviceAtlases())
		return false;
	if (!HasPendingGlyphs())
		return true;

	// Where: the current texture while no draw of this frame has read it, else the first
	// that none has (made when all are taken and there is room), else the current one
	// after all (the device then finishes the draws that read it first; still right).
	const std::uint32_t frame = FrameMark();
	size_t target = currentAtlas;
	if (deviceAtlases[currentAtlas].drawnInFrame == frame) {
		// Goes round from the entry after the current one: with three textures and current 2, it
		// tries 0, then 1.
		for (size_t step = 1; step < deviceAtlases.size(); ++step) {
			const size_t i = (currentAtlas + step) % deviceAtlases.size();
			if (deviceAtlases[i].drawnInFrame != frame) {
				target = i;
				break;
			}
		}
		if (target == currentAtlas && deviceAtlases.size() < MAX_DEVICE_ATLASES && RendererInstance != nullptr
			&& RendererInstance->Device() != nullptr) {
			D3DSURFACE_DESC desc = {};
			IDirect3DTexture9* made = nullptr;
			// Takes the format from the atlas's own texture, so that the rows of atlasCopy fit
			// without conversion. If either call fails, target stays at the current texture.
			if (SUCCEEDED(atlas->texture->GetLevelDesc(0, &desc))
				&& SUCCEEDED(RendererInstance->Device()->CreateTexture(ATLAS_SIDE, ATLAS_SIDE, 1, 0, desc.Format,
					D3DPOOL_MANAGED, &made, nullptr))
				&& made != nullptr) {
				deviceAtlases.push_back(DeviceAtlas{made, true, 0});
				target = deviceAtlases.size() - 1;
			}
		}
	}

	// Another texture holds an older state of the atlas: it gets the whole of it.
	RECT area = {dirtyLeft, dirtyTop, dirtyRight, dirtyBottom};
	if (target != currentAtlas)
		area = RECT{0, 0, ATLAS_SIDE, ATLAS_SIDE};
	IDirect3DTexture9* texture = deviceAtlases[target].texture;
	D3DLOCKED_RECT locked = {};
	// On failure neither the dirty rectangle nor currentAtlas has changed, so a later call repeats
	// the same work.
	if (FAILED(texture->LockRect(0, &locked, &area, D3DLOCK_NOSYSLOCK)))
		return false;
	const size_t rowBytes = static_cast<size_t>(ATLAS_SIDE) * atlasTexelBytes;
	const size_t copied = static_cast<size_t>(area.right - area.left) * atlasTexelBytes;
	auto* out = static_cast<std::uint8_t*>(locked.pBits);
	for (LONG y = area.top; y < area.bottom; ++y) {
		// Locking with a rectangle makes pBits point at its top-left texel, so only the source
		// needs the offset. With 2-byte texels, row 5 and left 10 start at 5 * 512 + 20 = 2580.
		std::memcpy(out, atlasCopy.data() + y * rowBytes + static_cast<size_t>(area.left) * atlasTexelBytes, copied);
		out += locked.Pitch;
	}
	texture->UnlockRect(0);
	// Switched after the copy has succeeded, so CurrentDeviceAtlas does not name a texture that
	// lacks the glyphs.
	currentAtlas = target;
	dirtyLeft = dirtyTop = dirtyRight = dirtyBottom = 0;
	return true;
}

void G3DFont::BindAtlasForDraw()
{
	// Comes before the frame mark below: the upload may change currentAtlas, and its choice
	// depends on the marks left by earlier draws.
	UploadGlyphs();
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || atlas == nullptr || currentAtlas >= deviceAtlases.size())
		return;
	DeviceAtlas& current = deviceAtlases[currentAtlas];
	// From here on, glyphs rendered in this frame go to another texture if one is free or can be
	// made.
	current.drawnInFrame = FrameMark();
	if (current.texture == atlas->texture) {
		atlas->Activate();
		return;
	}
	// A copy is bound behind the state cache's back (with the atlas's filters, which the
	// batch set when it began): the cache forgets what stage 0 holds, so that the next
	// Activate of any texture, the atlas included, binds it again.
	if (IDirect3DDevice9* device = renderer->Device())
		device->SetTexture(0, current.texture);
	renderer->stages[0].boundTexture = nullptr;
}

// Can be repeated, and works on a font that was never created or was moved from, as each step
// accepts empty members.
void G3DFont::Destroy()
{
	outlineBuffer.reset();
	outlineBufferSize = 0;
	glyphs.clear();
	glyphCapacity = 0;
	atlasCopy.clear();
	glyphImages.clear();
	dirtyLeft = dirtyTop = dirtyRight = dirtyBottom = 0;
	ReleaseDeviceAtlases();
	DeleteGdiFont();
	FreeVertexBuffer();
	atlas = nullptr;
}

void G3DFont::CreateVertexBuffer()
{
	vertexBuffer = std::make_unique<G3DVertexBuffer>();
	vertexBuffer->CreateTextured(VERTEX_CAPACITY);
}

void G3DFont::FreeVertexBuffer()
{
	vertexBuffer.reset();
}

void G3DFont::ReserveGlyphs(std::uint32_t n)
{
	glyphs.reserve(n);
}

void G3DFont::ResizeGlyphs(std::uint32_t n)
{
	ReserveGlyphs(n);
	// Added slots are default ones with code 0, thus empty.
	glyphs.resize(n);
}

// The returned pointer refers into the glyphs vector, so a later call that adds a slot, or the
// PlaceWide call that fixes the grid, can invalidate it.
G3DGlyph* G3DFont::FindGlyph(std::uint32_t code)
{
	if (code < ASCII_FIRST)
		return nullptr;
	if (code <= ASCII_LAST) {
		// The table is empty before Create and after Destroy.
		if (glyphs.size() < ASCII_SLOTS)
			return nullptr;
		++useCounter;
		G3DGlyph& slot = glyphs[code - ASCII_FIRST];
		slot.lastUse = useCounter;
		return &slot;
	}
	// With every wide cell taken, reuse: the slot of this code, else an empty one, else the
	// least recently used. An atlas without any wide cell has nothing to reuse.
	if (glyphCapacity != 0 && glyphs.size() >= glyphCapacity) {
		G3DGlyph* oldest = nullptr;
		std::uint32_t oldestAge = 0;
		for (size_t i = ASCII_SLOTS; i < glyphs.size(); ++i) {
			G3DGlyph& slot = glyphs[i];
			if (slot.code == code) {
				slot.lastUse = ++useCounter;
				return &slot;
			}
			if (slot.code == 0) {
				slot.lastUse = useCounter;
				return &slot;
			}
			// Unsigned subtraction stays right when the counter wraps: counter 2 and last use
			// 0xFFFFFFFE give age 4. Of equal ages the first slot wins.
			const std::uint32_t age = useCounter - slot.lastUse;
			if (oldest == nullptr || age > oldestAge) {
				oldest = &slot;
				oldestAge = age;
			}
		}
		// Still holds its old code and stamp; RasterizeGlyph replaces both. Null when the capacity
		// is just the 95 ASCII slots, because the loop then has nothing to visit.
		return oldest;
	}
	// A slot stays empty only when its character could not be rendered; the last one is
	// handed out again rather than growing the table by a slot on every draw of such a
	// character.
	if (glyphs.size() > ASCII_SLOTS && glyphs.back().code == 0) {
		glyphs.back().lastUse = useCounter;
		return &glyphs.back();
	}
	G3DGlyph added;
	added.lastUse = useCounter;
	// May move the table until PlaceWide has reserved the full capacity.
	glyphs.push_back(added);
	return &glyphs.back();
}

bool G3DFont::PlaceWide(size_t n, std::int32_t& x, std::int32_t& y)
{
	// Runs once per Create, on the first wide glyph, and depends on asciiX and asciiY standing at
	// the end of the ASCII glyphs.
	if (glyphCapacity == 0) {
		const std::int32_t usedRows = (asciiY + cellHeight + cellGap) / (cellHeight + cellGap);
		const std::int32_t usedCells = (asciiX + cellWidth + cellGap - 1) / (cellWidth + cellGap);
		// Skips the rows that ASCII glyphs touch and then usedCells more. For 8 x 16 cells with
		// gap 1 and ASCII ending at x 100, y 34: 51 / 17 = 3 rows and 108 / 9 = 12 cells, so the
		// first wide cell is 3 * 14 + 12 = 54.
		firstWideCell = usedRows * widePerRow + usedCells;
		const std::int32_t capacity = static_cast<std::int32_t>(ASCII_SLOTS) + widePerRow * rows - firstWideCell;
		// Never below 95, so the value also marks the grid as fixed. In the example it is 95 + 14
		// * 15 - 54 = 251, which leaves 156 wide cells.
		glyphCapacity = capacity > static_cast<std::int32_t>(ASCII_SLOTS) ? static_cast<std::uint32_t>(capacity)
		                                                                  : ASCII_SLOTS;
		// May move the table, which is why RasterizeGlyph fetches its slot again by index after
		// each PlaceWide call.
		ReserveGlyphs(glyphCapacity);
	}
	const std::int32_t cell = static_cast<std::int32_t>(n) - static_cast<std::int32_t>(ASCII_SLOTS) + firstWideCell;
	if (widePerRow <= 0 || cell < 0)
		return false;
	// Slot 95 in the example is cell 54: column 12 gives x = 12 * 9 * 2 = 216, and row 3 gives y =
	// 3 * 17 = 51.
	x = (cell % widePerRow) * (cellWidth + cellGap) * 2;
	y = (cell / widePerRow) * (cellHeight + cellGap);
	return y + cellHeight <= ATLAS_SIDE;
}

// Works in order: reuse a kept image, else ask GDI for the bitmap, choose a place, turn bits into
// texels, write them to atlasCopy, and fill the slot last. A null return therefore leaves the slot
// with its former code. The slot must be an element of glyphs.
G3DGlyph* G3DFont::RasterizeGlyph(std::uint32_t code, G3DGlyph* slot)
{
	if (atlas == nullptr || atlas->texture == nullptr || font == nullptr || slot == nullptr || outlineBuffer == nullptr
		|| RendererInstance == nullptr)
		return nullptr;
	G3D& renderer = *RendererInstance;
	// The index survives a move of the table, the pointer does not. Cast to size_t, a negative
	// difference becomes huge and fails the range test.
	const size_t slotIndex = static_cast<size_t>(slot - glyphs.data());
	if (slotIndex >= glyphs.size())
		return nullptr;
	// Kept images are whole double-width cells: 32 bytes a row for a cell width of 8 and 2-byte
	// texels.
	const std::int32_t cellRowBytes = 2 * cellWidth * atlasTexelBytes;
	const std::int32_t atlasPitch = ATLAS_SIDE * atlasTexelBytes;

	// A wide glyph rendered before: its image goes back into the new cell.
	if ((code < ASCII_FIRST || code > ASCII_LAST) && !atlasCopy.empty()) {
		const auto kept = glyphImages.find(static_cast<std::uint16_t>(code));
		if (kept != glyphImages.end()) {
			std::int32_t x = 0;
			std::int32_t y = 0;
			if (!PlaceWide(slotIndex, x, y))
				return nullptr;
			slot = &glyphs[slotIndex];
			const GlyphImage& image = kept->second;
			for (std::int32_t r = 0; r < cellHeight; ++r)
				std::memcpy(atlasCopy.data() + static_cast<size_t>(y + r) * atlasPitch + x * atlasTexelBytes,
					image.texels.data() + static_cast<size_t>(r) * cellRowBytes, static_cast<size_t>(cellRowBytes));
			// The kept image covers the full cell, so it also overwrites whatever the previous
			// character left there.
			MarkDirty(x, y, 2 * cellWidth, cellHeight);
			slot->code = static_cast<std::uint16_t>(code);
			slot->offsetX = image.offsetX;
			slot->offsetY = image.offsetY;
			slot->width = image.width;
			slot->height = image.height;
			slot->advance = image.advance;
			slot->u = (static_cast<float>(x) + 0.5f) / ATLAS_SIDE;
			slot->v = (static_cast<float>(y) + 0.5f) / ATLAS_SIDE;
			slot->lastUse = ++useCounter;
			return slot;
		}
	}

	// The shared DC, with this font selected.
	SharedGlyphDC& shared = SharedGlyphDC::Instance();
	if (shared.dc == nullptr) {
		HWND window = G3DDeviceAccess::Of(renderer).window;
		HDC windowDc = GetDC(window);
		// The memory DC stays for all fonts; the window's DC serves just as its model and is
		// released at once.
		shared.dc = CreateCompatibleDC(windowDc);
		ReleaseDC(window, windowDc);
		if (shared.dc == nullptr)
			return nullptr;
	}
	if (shared.selectedFont != font) {
		HGDIOBJ before = SelectObject(static_cast<HDC>(shared.dc), static_cast<HGDIOBJ>(font));
		// Remembers just the object that was there before any of these fonts. When one font
		// replaces another, previousFont must not become a font that may be deleted.
		if (shared.selectedFont == nullptr)
			shared.previousFont = before;
		shared.selectedFont = font;
	}

	// The 1-bit image.
	GLYPHMETRICS metrics = {};
	// A FIXED lists its fraction first, so {0, 1} is 1.0 and the matrix leaves the glyph unscaled.
	static constexpr MAT2 IDENTITY = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
	const auto unit = static_cast<UINT>(code);
	DWORD result = GetGlyphOutlineW(static_cast<HDC>(shared.dc), unit, GGO_BITMAP, &metrics, outlineBufferSize,
		outlineBuffer.get(), &IDENTITY);
	bool blank = false;
	float advance = metrics.gmCellIncX;
	if (result == GDI_ERROR) {
		// Asks for the size alone to tell two failures apart. A nonzero answer, GDI_ERROR
		// included, gives up; zero means that there is nothing to draw, so the character becomes a
		// blank with an advance of two thirds of the cell width doubled, halved by no rounding up:
		// width 8 gives 16 / 3 = 5.
		const DWORD size = GetGlyphOutlineW(static_cast<HDC>(shared.dc), unit, GGO_BITMAP, &metrics, 0, nullptr,
			&IDENTITY);
		if (size != 0)
			return nullptr;
		blank = true;
		advance = static_cast<float>(2 * cellWidth / 3);
	} else if (result == 0) {
		blank = true;  // a character without ink: its metrics still give the advance
	}
	if (blank)
		std::memset(outlineBuffer.get(), 0, outlineBufferSize);
	const std::uint32_t pitch = RowPitch(metrics.gmBlackBoxX);
	// Rounded up to an even width, 7 to 8; the added column has no bits in the image and is kept
	// clear below.
	std::int32_t width = static_cast<std::int32_t>((metrics.gmBlackBoxX + 1) & ~1u);
	std::int32_t height = static_cast<std::int32_t>(metrics.gmBlackBoxY);
	// Never read past the glyph image that GDI wrote.
	if (pitch != 0 && static_cast<std::uint32_t>(height) * pitch > outlineBufferSize)
		height = static_cast<std::int32_t>(outlineBufferSize / pitch);

	// Placement.
	const bool ascii = code >= ASCII_FIRST && code <= ASCII_LAST;
	std::int32_t x = 0;
	std::int32_t y = 0;
	if (ascii) {
		if (asciiX + width > ATLAS_SIDE) {
			// Steps by the same height as the wide rows, so that PlaceWide can count the used rows
			// by division.
			asciiY += cellHeight + cellGap;
			asciiX = 0;
		}
		x = asciiX;
		y = asciiY;
		if (y + height > ATLAS_SIDE)
			return nullptr;
		// ASCII glyphs are packed by their own width, not on the narrow grid.
		asciiX += width + cellGap;
	} else {
		if (!PlaceWide(slotIndex, x, y))
			return nullptr;
		slot = &glyphs[slotIndex];  // the table may have moved
	}

	// Texels: set bits white and opaque, clear ones white and transparent.
	const std::int32_t internal = atlas->internalFormat;
	const bool fourBytes = atlasTexelBytes == 4;
	const std::uint16_t clear16 = internal == TexFormat::A4R4G4B4 ? TEXEL_CLEAR_4444 : TEXEL_CLEAR_1555;
	const std::uint8_t* bits = outlineBuffer.get();
	auto bitAt = [&](std::int32_t row, std::int32_t column) {
		// The leftmost pixel is the highest bit: column 10 is byte 1, mask 0x20.
		return (bits[row * pitch + column / 8] & (0x80 >> (column % 8))) != 0;
	};
	setMask.assign(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0), 0);
	for (std::int32_t r = 0; r < height; ++r) {
		for (std::int32_t c = 0; c < width; ++c)
			setMask[static_cast<size_t>(r) * width + c] = !blank && c < static_cast<std::int32_t>(metrics.gmBlackBoxX)
				&& bitAt(r, c);
	}
	if (code == SLASHED_ZERO && height > 2 && width > 0) {
		// Draws a diagonal from upper right to lower left, leaving out the first and last rows.
		// For 8 x 10, row 1 sets column 8 * 7 / 9 = 6 and row 8 sets column 0. The height test
		// above keeps the divisor positive.
		for (std::int32_t i = 1; i <= height - 2; ++i)
			setMask[static_cast<size_t>(i) * width + (height - i - 1) * (width - 1) / (height - 1)] = 1;
	}
	glyphTexels.resize(setMask.size());
	for (size_t i = 0; i < setMask.size(); ++i)
		glyphTexels[i] = setMask[i] ? TEXEL_SET : clear16;
	// GlyphSmooth works on 4-bit channels, so other formats skip it. It needs a second buffer
	// because each texel reads neighbours that must still be unsmoothed.
	if ((style & STYLE_COLOUR_ATLAS) != 0 && internal == TexFormat::A4R4G4B4 && !glyphTexels.empty()) {
		smoothTexels.resize(glyphTexels.size());
		GlyphSmooth(smoothTexels.data(), glyphTexels.data(), width, height);
		glyphTexels.swap(smoothTexels);
	}

	// Into the copy of the atlas, clipped to its edges; the texture gets it at the next
	// upload, so that the draws already sent keep reading what they were queued with.
	if (atlasCopy.empty())
		return nullptr;
	const std::int32_t texelBytes = atlasTexelBytes;
	const std::int32_t levelPitch = ATLAS_SIDE * texelBytes;
	std::uint8_t* out = atlasCopy.data();
	if (!ascii) {
		// A reused cell may show a wider or taller character, so the whole cell is cleared and
		// marked, not just the new glyph's box.
		const std::int32_t cellColumns = std::min(2 * cellWidth, ATLAS_SIDE - x);
		for (std::int32_t r = 0; r < cellHeight && y + r < ATLAS_SIDE; ++r)
			std::memset(out + static_cast<size_t>(y + r) * levelPitch + x * texelBytes, 0,
				static_cast<size_t>(cellColumns) * texelBytes);
		MarkDirty(x, y, cellColumns, cellHeight);
	}
	const std::int32_t columns = std::min(width, ATLAS_SIDE - x);
	for (std::int32_t r = 0; r < height && y + r < ATLAS_SIDE; ++r) {
		std::uint8_t* row = out + static_cast<size_t>(y + r) * levelPitch + x * texelBytes;
		for (std::int32_t c = 0; c < columns; ++c) {
			// Indexed by the full width even when fewer columns are written, since the mask and
			// texels keep unclipped rows.
			const size_t i = static_cast<size_t>(r) * width + c;
			if (fourBytes) {
				// Taken straight from the mask; glyphTexels holds 16-bit values that do not fit
				// this format.
				const std::uint32_t texel = setMask[i] ? TEXEL_SET_8888 : TEXEL_CLEAR_8888;
				std::memcpy(row + c * 4, &texel, 4);
			} else {
				std::memcpy(row + c * 2, &glyphTexels[i], 2);
			}
		}
	}
	MarkDirty(x, y, columns, height);

	slot->code = static_cast<std::uint16_t>(code);
	slot->offsetX = static_cast<float>(metrics.gmptGlyphOrigin.x);
	slot->offsetY = static_cast<float>(metrics.gmptGlyphOrigin.y - 1);
	slot->width = static_cast<float>(width);
	slot->height = static_cast<float>(height);
	slot->advance = advance;
	// Half a texel is added to reach the texel's centre: x 216 gives 216.5 / 256, about 0.8457.
	slot->u = (static_cast<float>(x) + 0.5f) / ATLAS_SIDE;
	slot->v = (static_cast<float>(y) + 0.5f) / ATLAS_SIDE;
	slot->lastUse = ++useCounter;

	// Kept for the next time this character needs a cell, when the image fits its cell.
	if (!ascii && width <= 2 * cellWidth && height <= cellHeight && x + 2 * cellWidth <= ATLAS_SIDE) {
		// Drops everything at 2048 images instead of tracking their age; a dropped character is
		// rendered by GDI again when next needed.
		if (glyphImages.size() >= MAX_GLYPH_IMAGES)
			glyphImages.clear();
		GlyphImage& image = glyphImages[static_cast<std::uint16_t>(code)];
		image.offsetX = slot->offsetX;
		image.offsetY = slot->offsetY;
		image.width = slot->width;
		image.height = slot->height;
		image.advance = slot->advance;
		image.texels.resize(static_cast<size_t>(cellRowBytes) * cellHeight);
		// Read back from atlasCopy, so the kept cell includes the smoothing and the cleared
		// margin.
		for (std::int32_t r = 0; r < cellHeight; ++r)
			std::memcpy(image.texels.data() + static_cast<size_t>(r) * cellRowBytes,
				atlasCopy.data() + static_cast<size_t>(y + r) * atlasPitch + x * atlasTexelBytes,
				static_cast<size_t>(cellRowBytes));
	}
	return slot;
}

void GlyphSmooth(std::uint16_t* destination, const std::uint16_t* source, std::int32_t w, std::int32_t h)
{
	for (std::int32_t y = 0; y < h; ++y) {
		for (std::int32_t x = 0; x < w; ++x) {
			float sums[4] = {};
			float weights = 0;
			for (std::int32_t dy = -1; dy <= 1; ++dy) {
				for (std::int32_t dx = -1; dx <= 1; ++dx) {
					const std::int32_t nx = x + dx;
					const std::int32_t ny = y + dy;
					// Neighbours outside the image add neither colour nor weight, so dividing by
					// the collected weights does not darken the edges.
					if (nx < 0 || ny < 0 || nx >= w || ny >= h)
						continue;
					const float weight = dx == 0 && dy == 0 ? WEIGHT_SELF
						: (dx == 0 || dy == 0)             ? WEIGHT_SIDE
						                                   : WEIGHT_DIAGONAL;
					const std::uint16_t texel = source[ny * w + nx];
					for (int channel = 0; channel < 4; ++channel)
						sums[channel] += weight * static_cast<float>((texel >> (channel * 4)) & 0xF);
					weights += weight;
				}
			}
			std::uint16_t result = 0;
			// The cast drops the fraction. The alpha of a lone set texel away from the edges
			// becomes 15 / 1.8588 = 8; its side neighbours get 1 (from 1.68) and its diagonal ones
			// 0.
			for (int channel = 0; channel < 4; ++channel)
				result |= static_cast<std::uint16_t>(static_cast<std::uint32_t>(sums[channel] / weights) << (channel * 4));
			destination[y * w + x] = result;
		}
	}
}
