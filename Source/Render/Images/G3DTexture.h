#pragma once
// One Direct3D 9 texture with what the client keeps about it: its size, the file it came
// from, its filtering, a table of frame rectangles for sprite sheets, a reference count
// for the texture cache and the chain of its team-colour variants. Textures are filled
// from BMP (with an optional alpha companion), TGA, ".tex" files or pixel buffers, always
// converted to a form the device was found to accept.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct IDirect3DTexture9;
struct IDirect3DSurface9;
struct SpriteVertex;

// One frame of a sprite sheet, in texels of the texture as stored. Files that include
// <windows.h> name it "struct FrameRect": the GDI function of that name hides it.
struct FrameRect {
	std::uint32_t x = 0;
	std::uint32_t y = 0;
	std::uint32_t width = 0;
	std::uint32_t height = 0;
};

class G3DTexture {
public:
	static constexpr size_t MAX_NAME = 255;
	static constexpr std::uint32_t FLAG_TEAM_SLOTS = 0x0000000F;
	static constexpr std::uint32_t FLAG_ALPHA = 0x00000100;
	static constexpr std::uint32_t FLAG_TRANSPARENT = 0x00000200;
	static constexpr std::uint32_t FLAG_LINEAR_MAG = 0x00001000;
	static constexpr std::uint32_t FLAG_LINEAR_MIN = 0x00002000;
	static constexpr std::uint32_t FLAG_FILTER_BITS = 0x0000F000;
	static constexpr std::uint32_t FLAG_KIND_BITS = 0x00F00000;
	static constexpr int TEAM_SLOTS = 4;

	G3DTexture() = default;
	~G3DTexture();
	G3DTexture(const G3DTexture&) = delete;
	G3DTexture& operator=(const G3DTexture&) = delete;

	// Releases the Direct3D texture and the frame table; the object stays.
	void Release();
	// Releases only the Direct3D texture (a default-pool texture before a device reset).
	void ReleaseDeviceTexture();
	// Loads a BMP or TGA file (CP949 path); messages for bad files go to the error dialog.
	bool SetData(const char* path, std::uint32_t flags, const char* alphaPath);
	// Loads an open ".tex" file; true whenever a file was given. Does not close it.
	bool ReadTex(std::FILE* file);
	// Converts a pixel buffer of width x height pixels (no row padding, top row first)
	// and uploads it. bits 8 needs a palette of 256 blue, green, red, x entries.
	bool CreateFromPixels(std::uint32_t kind, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
		const std::uint8_t* pixels, const std::uint8_t* alphaBytes, std::uint32_t flags,
		const std::uint8_t* palette, const char* name, std::int32_t format, std::uint32_t level, bool useOwnAlpha);
	// Makes the Direct3D texture (levels as given, 0 a full chain) and copies the
	// converted texels into level 0.
	bool UploadPixels(std::uint32_t kind, std::vector<std::uint8_t> converted, std::uint32_t level);
	// Binds the texture to stage 0 for drawing, with its filters.
	void Activate();
	// count rectangles in source-image pixels; divided by the downscale factors.
	void SetFrames(std::uint32_t count, const struct FrameRect* rects);
	// Fills a rectangle of level 0 with one ARGB colour; width or height 0 reaches the edge.
	void Fill(const std::uint32_t& colour, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);

	// The variant of this texture for a request of up to four team colours, made or found.
	G3DTexture* CreateTeamColourVariant(std::uint32_t mask, const std::uint32_t* colours);
	bool MatchesTeamColours(std::uint32_t mask, const std::uint32_t* colours) const;
	// A new system-memory surface holding a copy of level 0; its D3DFORMAT goes to formatOut.
	IDirect3DSurface9* CopyToSystemSurface(std::uint32_t* formatOut);

	// ---- sprite drawing (screen pixels; colour is ARGB) ----

	// Frame n at (x, y), its size times the downscale factor times the scale; a negative
	// scale mirrors within the same rectangle. A frame beyond the table draws nothing.
	void DrawFrame(std::uint32_t n, std::int32_t x, std::int32_t y, std::uint32_t colour, float scaleX = 1,
		float scaleY = 1, std::uint32_t unused = 0);
	void DrawFrameF(std::uint32_t n, std::uint32_t colour, float scaleX, float scaleY, const void* unused, float x,
		float y);
	// DrawFrame in white with the given alpha (0-255).
	void DrawFrameAlpha(std::uint32_t n, std::int32_t x, std::int32_t y, std::uint32_t alpha, float scaleX = 1,
		float scaleY = 1, std::uint32_t unused = 0);
	// Scale 1, white with the low 8 bits of alpha.
	void DrawFrameAtF(std::uint32_t n, float x, float y, std::uint32_t alpha, std::uint32_t unused1 = 0,
		std::uint32_t unused2 = 0, std::uint32_t unused3 = 0);
	// Frame 24 stretched over rect (x, y, width, height) times the downscale factors.
	void DrawFrame24Scaled(std::uint32_t unused, const float* rect, std::uint32_t colour, std::uint32_t unused2 = 0);
	// Frame n centred on (x, y), rotated by angle radians; the 2D origin is not added.
	void DrawFrameRotated(std::uint32_t n, float x, float y, float angle, std::uint32_t colour, float scaleX = 1,
		float scaleY = 1);
	// A source rectangle (texels) into a destination rectangle at (x, y) plus the 2D origin;
	// negative destination sizes mirror.
	void DrawRect(float x, float y, float srcX, float srcY, float srcWidth, float srcHeight, float dstWidth,
		float dstHeight, std::uint32_t colour);
	void DrawRectRotated(float x, float y, float angle, float srcX, float srcY, float srcWidth, float srcHeight,
		float dstWidth, float dstHeight, std::uint32_t colour);
	// The top-left srcWidth x srcHeight texels over the screen rectangle (x, y) to
	// (x + width - 1, y + height - 1), without the 2D origin.
	void DrawRegion(float x, float y, float width, float height, std::uint32_t unused1, std::uint32_t unused2,
		float srcWidth, float srcHeight, std::uint32_t colour, std::uint32_t unused3 = 0);
	// Draws one quad (top-left, bottom-left, top-right, bottom-right) with this texture.
	void SubmitQuad(const SpriteVertex& topLeft, const SpriteVertex& bottomLeft, const SpriteVertex& topRight,
		const SpriteVertex& bottomRight);

	// The D3DFORMAT of an internal format.
	static std::uint32_t DeviceFormat(std::int32_t internalFormat);

	std::uint32_t width = 0;
	std::uint32_t height = 0;
	std::string name;       // base name of the source file: the cache key
	std::string alphaName;  // path of the BMP alpha companion used
	std::uint32_t teamColours[TEAM_SLOTS] = {};
	std::int32_t internalFormat = -1;
	std::uint32_t pixelFormat = 0;
	std::uint32_t pixelType = 0;
	std::uint32_t frameCount = 0;
	std::unique_ptr<struct FrameRect[]> frames;
	std::int32_t refCount = 1;
	std::uint32_t byteSize = 0;
	G3DTexture* nextVariant = nullptr;
	G3DTexture* prevVariant = nullptr;
	IDirect3DTexture9* texture = nullptr;
	std::uint32_t flags = 0;
	std::uint8_t downscaleX = 1;
	std::uint8_t downscaleY = 1;

private:
	bool LoadBmp(const std::string& path, std::uint32_t flags, const char* alphaPath);
	bool LoadTga(const std::string& path, std::uint32_t flags, const char* alphaPath);
};
