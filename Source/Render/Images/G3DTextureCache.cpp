// The renderer's one list of textures: lookup by base file name, reference counts,
// blank textures and the system-memory surface made from a bitmap.
#include <windows.h>
#include <d3d9.h>

#include <cstring>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DDataFile.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DHelpers.h"
#include "Render/Images/G3DPixelConvert.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr size_t MAX_BLANK_NAME = 254;
constexpr char FLAG_TEXTURE_NAME[] = "\xB1\xEA\xB9\xDF.bmp";  // "깃발.bmp" in CP949

// Only the backslash separates folders, so "a\b\c.bmp" gives "c.bmp" and a path without one is
// used whole. The cut at MAX_NAME is applied to the stored ".tex" name and to the key searched
// for, so long names still match.
std::string BaseName(const std::string& path)
{
	const size_t slash = path.rfind('\\');
	std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
	if (base.size() > G3DTexture::MAX_NAME)
		base.resize(G3DTexture::MAX_NAME);
	return base;
}

// Converts the range [begin, end) in two calls, the first with no output buffer to learn the size.
// The length is passed explicitly, so the input needs no terminator and none is counted in the
// result. A null or empty range gives an empty string, which LoadTextureW turns into a null alpha
// path.
std::string ToCp949(const wchar_t* begin, const wchar_t* end)
{
	if (begin == nullptr || end <= begin)
		return {};
	const int length = static_cast<int>(end - begin);
	const int n = WideCharToMultiByte(949, 0, begin, length, nullptr, 0, nullptr, nullptr);
	std::string out(n > 0 ? n : 0, '\0');
	if (n > 0)
		WideCharToMultiByte(949, 0, begin, length, out.data(), n, nullptr, nullptr);
	return out;
}

}  // namespace

// A hit on the base name returns the existing texture whatever its folder, and the caller's flags
// and alpha path then have no effect. The result is never null: a file that fails to load still
// yields a listed texture object, so success has to be judged from its contents. A null path skips
// the search and gives a new empty texture.
G3DTexture* G3D::LoadTexture(const char* path, const char* alphaPath, std::uint32_t, std::uint32_t flags)
{
	if (path != nullptr) {
		const std::string base = BaseName(path);
		for (G3DTexture* texture : textures) {
			if (SameNoCase(texture->name.c_str(), base.c_str())) {
				// A new texture starts at a count of 1, so each further load adds one that
				// ReleaseTexture must take back.
				++texture->refCount;
				return texture;
			}
		}
	}
	auto* texture = new G3DTexture;
	if (path != nullptr) {
		// The trace line "Texture[%s] Created." is discarded.
		if (std::strstr(path, ".tex") != nullptr) {
			if (std::FILE* file = RendererOpenDataFileA(path, "rb")) {
				texture->ReadTex(file);
				std::fclose(file);
				// The key the cache finds it by, as every other loaded texture has.
				texture->name = BaseName(path);
			}
		} else {
			texture->SetData(path, flags, alphaPath);
		}
	}
	textures.push_back(texture);
	return texture;
}

// Shares the list with LoadTexture by comparing names in CP949, so either function can find what
// the other loaded. An empty range makes a new unnamed texture on each call without searching.
G3DTexture* G3D::LoadTextureW(const wchar_t* begin, const wchar_t* end, const wchar_t* alphaBegin,
	const wchar_t* alphaEnd)
{
	if (begin == nullptr || end <= begin) {
		auto* empty = new G3DTexture;
		textures.push_back(empty);
		return empty;
	}
	// The copy supplies the terminator that c_str() needs below, which the caller's range may
	// lack.
	const std::wstring path(begin, end);
	const size_t slash = path.rfind(L'\\');
	const std::wstring wideBase = slash == std::wstring::npos ? path : path.substr(slash + 1);
	const std::string base = ToCp949(wideBase.data(), wideBase.data() + wideBase.size());
	for (G3DTexture* texture : textures) {
		if (SameNoCase(texture->name.c_str(), base.c_str())) {
			++texture->refCount;
			return texture;
		}
	}
	auto* texture = new G3DTexture;
	if (path.find(L".tex") != std::wstring::npos) {
		if (std::FILE* file = RendererOpenDataFileW(path.c_str(), L"rb")) {
			texture->ReadTex(file);
			std::fclose(file);
			texture->name = base;
		}
	} else {
		const std::string narrow = ToCp949(path.data(), path.data() + path.size());
		const std::string alpha = ToCp949(alphaBegin, alphaEnd);
		texture->SetData(narrow.c_str(), 0, alpha.empty() ? nullptr : alpha.c_str());
	}
	textures.push_back(texture);
	return texture;
}

// Without force, a count of 2 drops to 1 and the texture stays; the next call reaches 0 and
// destroys it. With force the count is not consulted, so no other holder may use the pointer
// afterwards.
void G3D::ReleaseTexture(G3DTexture* texture, bool force)
{
	if (texture == nullptr || RendererInstance == nullptr)
		return;
	if (!force && --texture->refCount > 0)
		return;
	// It must leave the list before the delete, because each lookup reads the name of every listed
	// texture.
	textures.remove(texture);
	texture->Release();
	delete texture;
}

// Takes no reference: the pointer is borrowed and should not be matched with a ReleaseTexture
// call.
G3DTexture* G3D::FindFlagTexture()
{
	for (G3DTexture* texture : textures) {
		if (SameNoCase(texture->name.c_str(), FLAG_TEXTURE_NAME))
			return texture;
	}
	return nullptr;
}

// The new texture is listed and stored in *out before its texels are made, so a false result can
// still leave the caller with an object to release. Only a null out creates nothing.
bool G3D::CreateBlankTexture(G3DTexture** out, const char* textureName, std::uint32_t w, std::uint32_t h,
	std::uint32_t format, std::uint32_t flags, std::uint32_t, std::uint32_t kind)
{
	if (out == nullptr)
		return false;
	auto* texture = new G3DTexture;
	*out = texture;
	textures.push_back(texture);

	// Each branch allocates four bytes per pixel, enough for 32-bit input and more than 24 or 16
	// bits need; 256 x 256 takes 262144 bytes.
	const size_t count = static_cast<size_t>(w) * h;
	bool made = false;
	const auto requested = static_cast<std::int32_t>(format);
	if (requested == TexFormat::REQUEST_RGBA || requested == TexFormat::A4R4G4B4
		|| requested == TexFormat::REQUEST_RGBA8) {
		// The RGBA forms always filter linearly, whatever the caller asked.
		const std::vector<std::uint8_t> zeros(count * 4, 0);
		const bool withAlpha = requested != TexFormat::REQUEST_RGBA;
		const std::uint32_t bits = requested == TexFormat::REQUEST_RGBA8 ? 32 : 24;
		// The same zero buffer serves as colour and as alpha, so the forms with alpha start fully
		// transparent. 0x3000 is FLAG_LINEAR_MAG with FLAG_LINEAR_MIN and replaces the caller's
		// flags entirely.
		made = texture->CreateFromPixels(kind, w, h, bits, zeros.data(), withAlpha ? zeros.data() : nullptr, 0x3000,
			nullptr, nullptr, requested, 0, false);
	} else if (requested == TexFormat::REQUEST_RGB) {
		const std::vector<std::uint8_t> zeros(count * 4, 0);
		made = texture->CreateFromPixels(kind, w, h, 32, zeros.data(), nullptr, flags, nullptr, nullptr,
			TexFormat::REQUEST_RGB, 0, false);
	} else {
		// Alpha atlases: transparent 16-bit texels, or opaque white 8888 ones.
		const bool sixteen = supports1555 || supports4444;
		const std::vector<std::uint8_t> initial(count * 4, sixteen ? 0 : 0xFF);
		made = texture->CreateFromPixels(kind, w, h, sixteen ? 16 : 32, initial.data(), nullptr, flags, nullptr,
			nullptr, TexFormat::REQUEST_ALPHA, 0, false);
	}
	// A name makes the blank texture findable by LoadTexture; without one it stays unnamed.
	if (textureName != nullptr)
		texture->name = std::string(textureName).substr(0, MAX_BLANK_NAME);
	return made && texture->texture != nullptr;
}

bool G3D::CreateTextureFromBitmap(std::uint32_t w, std::uint32_t h, IDirect3DSurface9** surfaceOut,
	const G3DBitmap* bitmap)
{
	if (w == 0 || h == 0 || surfaceOut == nullptr || bitmap == nullptr)
		return false;
	// The order of preference is 1555, 4444, then 8888. The texel packing in the loop below must
	// cover exactly these three.
	const D3DFORMAT format = supports1555 ? D3DFMT_A1R5G5B5 : supports4444 ? D3DFMT_A4R4G4B4 : D3DFMT_A8R8G8B8;
	if (!CreateSystemSurface(w, h, format, surfaceOut))
		return false;
	void* bits = nullptr;
	std::int32_t pitch = 0;
	// The result reports that the surface exists, so a failed lock still returns true, with no
	// pixels copied.
	if (!LockSurface(*surfaceOut, nullptr, &bits, &pitch))
		return true;
	// Never read outside the bitmap, whatever size was asked for.
	const std::uint32_t rows = h < bitmap->height ? h : bitmap->height;
	const std::uint32_t columns = w < bitmap->width ? w : bitmap->width;
	for (std::uint32_t y = 0; y < rows; ++y) {
		// Rows are stepped by the pitch, which can be larger than the width times the texel size.
		auto* row = static_cast<std::uint8_t*>(bits) + static_cast<size_t>(y) * pitch;
		for (std::uint32_t x = 0; x < columns; ++x) {
			const std::uint32_t r = bitmap->GetRed(x, y);
			const std::uint32_t g = bitmap->GetGreen(x, y);
			const std::uint32_t b = bitmap->GetBlue(x, y);
			if (format == D3DFMT_A8R8G8B8) {
				const std::uint32_t texel = 0xFF000000u | r << 16 | g << 8 | b;
				std::memcpy(row + x * 4, &texel, 4);
			} else {
				// Alpha is set to opaque and the low colour bits are dropped. Red 255, green 128,
				// blue 0 becomes 0xFE00 in 1555 and 0xFF80 in 4444.
				const std::uint16_t texel = format == D3DFMT_A1R5G5B5
					? static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
					: static_cast<std::uint16_t>(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
				std::memcpy(row + x * 2, &texel, 2);
			}
		}
	}
	(*surfaceOut)->UnlockRect();
	return true;
}
