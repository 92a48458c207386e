// Screenshots (the back buffer saved as the next numbered JPEG under "shots/") and the
// texture-to-texture block copies.
#include <windows.h>
#include <d3d9.h>

#include <cwchar>
#include <string>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Images/G3DPixelImage.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr wchar_t SHOTS_FOLDER[] = L"shots/";
constexpr wchar_t SHOTS_PATTERN[] = L"shots/Zelt*.jpg";
constexpr wchar_t SHOT_PREFIX[] = L"shots/Zelt";
constexpr size_t NAME_PREFIX = 4;  // "Zelt"
constexpr size_t NAME_SUFFIX = 4;  // ".jpg"
constexpr int MIN_DIGITS = 4;
// Larger numbers in file names are taken as this, so the next number never wraps.
constexpr unsigned long long MAX_SHOT_NUMBER = 999999999999ull;

// The number between "Zelt" and ".jpg", or false when anything but digits is there.
bool ShotNumber(const wchar_t* name, unsigned long long& number)
{
	const size_t n = std::wcslen(name);
	if (n < NAME_PREFIX + NAME_SUFFIX)
		return false;
	number = 0;
	for (size_t i = NAME_PREFIX; i < n - NAME_SUFFIX; ++i) {
		if (name[i] < L'0' || name[i] > L'9')
			return false;
		number = number * 10 + static_cast<unsigned long long>(name[i] - L'0');
		if (number > MAX_SHOT_NUMBER)
			number = MAX_SHOT_NUMBER;
	}
	return true;
}

// Releases the surfaces of a screenshot on every way out.
struct ShotSurfaces {
	IDirect3DSurface9* target = nullptr;
	IDirect3DSurface9* copy = nullptr;
	bool locked = false;
	~ShotSurfaces()
	{
		if (locked)
			copy->UnlockRect();
		SafeRelease(copy);
		SafeRelease(target);
	}
};

}  // namespace

std::wstring G3D::NextScreenshotName()
{
	CreateDirectoryW(SHOTS_FOLDER, nullptr);  // an existing folder is fine
	unsigned long long largest = 0;
	WIN32_FIND_DATAW found = {};
	HANDLE search = FindFirstFileW(SHOTS_PATTERN, &found);
	if (search != INVALID_HANDLE_VALUE) {
		do {
			unsigned long long number = 0;
			if (ShotNumber(found.cFileName, number) && number > largest)
				largest = number;
		} while (FindNextFileW(search, &found));
		FindClose(search);
	}
	wchar_t digits[32] = {};
	std::swprintf(digits, 32, L"%0*llu", MIN_DIGITS, largest + 1);
	return std::wstring(SHOT_PREFIX) + digits + L".jpg";
}

bool G3D::SaveScreenshot()
{
	IDirect3DDevice9* device = dx->device;
	if (device == nullptr)
		return false;

	// Copy the back buffer into system memory.
	ShotSurfaces surfaces;
	D3DSURFACE_DESC desc = {};
	if (FAILED(device->GetRenderTarget(0, &surfaces.target)) || surfaces.target == nullptr)
		return false;
	if (FAILED(surfaces.target->GetDesc(&desc)))
		return false;
	// The copy reads 32-bit pixels (blue, green, red, x); a 16-bit desktop's back buffer is
	// read by its own layout instead. Direct3D's 16-bit formats keep blue in the lowest
	// bits, the mirror of codes 0 and 1, so those are converted into the blue-first code 5
	// over the red-first rows: the channels land where code 2 has them.
	std::uint32_t sourceCode = PixelCode::BGRA;
	std::uint32_t rowsCode = PixelCode::RGB;
	if (desc.Format == D3DFMT_R5G6B5) {
		sourceCode = PixelCode::RGB565;
		rowsCode = PixelCode::BGR;
	} else if (desc.Format == D3DFMT_X1R5G5B5 || desc.Format == D3DFMT_A1R5G5B5) {
		sourceCode = PixelCode::RGB555;
		rowsCode = PixelCode::BGR;
	} else if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) {
		return false;
	}
	if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
			&surfaces.copy, nullptr))
		|| surfaces.copy == nullptr)
		return false;
	if (FAILED(device->GetRenderTargetData(surfaces.target, surfaces.copy)))
		return false;
	D3DLOCKED_RECT locked = {};
	if (FAILED(surfaces.copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
		return false;
	surfaces.locked = true;

	// Convert into red, green, blue rows.
	PixelImage image = PixelImage::Create(desc.Width, desc.Height);
	PixelImage source;
	source.pixels = static_cast<std::uint8_t*>(locked.pBits);
	source.format = sourceCode;
	source.pitch = static_cast<std::uint32_t>(locked.Pitch);
	source.width = desc.Width;
	source.height = desc.Height;
	image.format = rowsCode;
	ConvertPixels(image, source);
	image.format = PixelCode::RGB;
	surfaces.copy->UnlockRect();
	surfaces.locked = false;

	// A file that could not be written is reported, so that no success is announced.
	return WriteJpeg(image, NextScreenshotName().c_str());
}

void G3D::CopyTextureBlock(IDirect3DTexture9* destination, IDirect3DTexture9* source, std::uint32_t x,
	std::uint32_t y, std::uint32_t sourceX, std::uint32_t sourceY)
{
	if (destination == nullptr || source == nullptr)
		return;
	IDirect3DSurface9* from = nullptr;
	IDirect3DSurface9* to = nullptr;
	if (SUCCEEDED(source->GetSurfaceLevel(0, &from)) && SUCCEEDED(destination->GetSurfaceLevel(0, &to)))
		CopySurfaceRect(to, from, x, y, TEXTURE_BLOCK_SIDE, TEXTURE_BLOCK_SIDE, sourceX, sourceY, TEXTURE_BLOCK_SIDE,
			TEXTURE_BLOCK_SIDE);
	SafeRelease(from);
	SafeRelease(to);
}

void G3D::CopySurfaceToG3DTexture(G3DTexture* destination, IDirect3DSurface9* source, std::uint32_t x,
	std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX, std::uint32_t sourceY,
	std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
	if (destination != nullptr)
		CopySurfaceToTexture(destination->texture, source, x, y, width, height, sourceX, sourceY, sourceWidth,
			sourceHeight);
}

void G3D::CopyG3DTextureToSurface(IDirect3DSurface9* destination, G3DTexture* source, std::uint32_t width,
	std::uint32_t height, std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
	if (source != nullptr)
		CopyTextureToSurface(destination, source->texture, width, height, sourceWidth, sourceHeight);
}

void G3D::CopyG3DTextureBlock(G3DTexture* destination, G3DTexture* source, std::uint32_t x, std::uint32_t y,
	std::uint32_t sourceX, std::uint32_t sourceY)
{
	if (destination != nullptr && source != nullptr)
		CopyTextureBlock(destination->texture, source->texture, x, y, sourceX, sourceY);
}
