#pragma once
// Shared helpers of the renderer tests: the window the device presents into, capture of
// error dialogs, a fixture with a live renderer, read-backs of the back buffer and of
// texture levels, a temporary working folder, and BMP / TGA file writers.
#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DSettings.h"

// A 1024 x 768 top-level window, made once per process.
HWND TestWindow();

// Collects every error and notice dialog shown while it lives, instead of showing them.
class DialogCapture {
public:
	DialogCapture();
	~DialogCapture();
	static std::vector<std::wstring>& Texts();
};

// Makes a folder named after the current test, changes into it and removes it at the end.
class TempFolder {
public:
	TempFolder();
	~TempFolder();
	std::wstring path;

private:
	std::wstring previous;
};

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void MakeFolders(const std::string& path);

// A BMP file of w x h pixels; pixels are top row first, packed (bits / 8 bytes each;
// for 1 and 4 bits, whole bytes per row). palette: 0x00RRGGBB entries.
std::vector<std::uint8_t> MakeBmp(std::int32_t w, std::int32_t h, std::uint16_t bits,
	const std::vector<std::uint8_t>& pixels, const std::vector<std::uint32_t>& palette = {});

// A TGA file: pixels in file order (as they are stored after the header and palette).
std::vector<std::uint8_t> MakeTga(std::uint16_t w, std::uint16_t h, std::uint8_t bits, std::uint8_t type,
	std::uint8_t descriptor, const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& palette = {});
// Run-length encodes pixels of bytesPerPixel bytes: runs of equal pixels as run packets.
std::vector<std::uint8_t> EncodeRle(const std::vector<std::uint8_t>& pixels, std::uint32_t bytesPerPixel);

// Back buffer 0 as 0x00RRGGBB values, row by row.
std::vector<std::uint32_t> ReadBackBuffer(G3D& renderer, std::uint32_t* width = nullptr);
// Level 0 of a texture, rows packed.
std::vector<std::uint8_t> ReadTextureLevel(IDirect3DTexture9* texture, std::uint32_t bytesPerTexel);

// Puts the renderer's settings into the client's settings record.
void WriteRendererSettings(const G3DSettings& settings);

// A renderer made with the real device, windowed, in its own temporary folder, with
// dialogs captured.
class RendererTest : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;
	// Adjusts the settings before SetUp starts the renderer.
	virtual void Configure(G3DSettings& settings) { (void)settings; }

	std::unique_ptr<TempFolder> folder;
	std::unique_ptr<DialogCapture> dialogs;
	std::unique_ptr<G3D> renderer;
};
