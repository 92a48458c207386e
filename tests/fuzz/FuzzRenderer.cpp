/*
 * Keeps one renderer for the whole run, built on the first call to FuzzRenderer. The modes read
 * after Init are saved in reported; FuzzVaryDevice overwrites the renderer's own fields and
 * FuzzRestoreDevice copies the saved values back, so a driver calls the two around its loads.
 */
#include "FuzzRenderer.h"

#include <windows.h>

#include <memory>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"
#include "FuzzHarness.h"

namespace {

struct DeviceModes {
	std::uint32_t maxTextureSize;
	bool squareOnly;
	bool supports1555;
	bool supports4444;
	bool supports8888;
};
DeviceModes reported = {};
int dialogs = 0;

int CaptureDialog(CapturedDialog, const wchar_t*)
{
	++dialogs;
	return ERROR_DIALOG_CLOSE;
}

HWND MakeWindow()
{
	WNDCLASSW windowClass = {};
	windowClass.lpfnWndProc = DefWindowProcW;
	windowClass.hInstance = GetModuleHandleW(nullptr);
	windowClass.lpszClassName = L"ZeltFuzzRenderer";
	RegisterClassW(&windowClass);
	return CreateWindowW(L"ZeltFuzzRenderer", L"fuzz", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
		GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

G3D& FuzzRenderer()
{
	static std::unique_ptr<G3D> renderer;
	if (!renderer) {
		// Set before Init, so that a dialog raised while the device is made is counted too.
		SetDialogCaptureHook(CaptureDialog);
		ResetConfigDefaults();
		const HWND window = MakeWindow();
		FuzzCheck(window != nullptr, "no window for the renderer");
		renderer = std::make_unique<G3D>();
		renderer->SetDeviceWindow(window);
		renderer->Init(1024, 768);
		FuzzCheck(renderer->HasDevice(), "no Direct3D device (is there a display?)");
		reported = {renderer->maxTextureSize, renderer->squareOnly, renderer->supports1555, renderer->supports4444,
			renderer->supports8888};
	}
	return *renderer;
}

// Bits 8 and 16 only take a 16-bit mode away, so a mode the device lacks stays off. For example,
// 0x0E gives a limit of 16, square-only on, 1555 off and 4444 as reported.
void FuzzVaryDevice(std::uint32_t bits)
{
	G3D& renderer = FuzzRenderer();
	static constexpr std::uint32_t SIZES[] = {0, 256, 16, 4};  // 0: the device's own
	const std::uint32_t size = SIZES[bits & 3];
	renderer.maxTextureSize = size == 0 ? reported.maxTextureSize : size;
	renderer.squareOnly = (bits & 4) != 0;
	renderer.supports1555 = reported.supports1555 && (bits & 8) == 0;
	renderer.supports4444 = reported.supports4444 && (bits & 16) == 0;
	renderer.supports8888 = reported.supports8888;
	renderer.modelTextureMark = (bits & 32) != 0;
}

void FuzzRestoreDevice()
{
	G3D& renderer = FuzzRenderer();
	renderer.maxTextureSize = reported.maxTextureSize;
	renderer.squareOnly = reported.squareOnly;
	renderer.supports1555 = reported.supports1555;
	renderer.supports4444 = reported.supports4444;
	renderer.supports8888 = reported.supports8888;
	// The mark is not kept in reported, so it goes back to false whatever it was before.
	renderer.modelTextureMark = false;
}

int FuzzDialogCount()
{
	return dialogs;
}

void FuzzImageSetUp()
{
	FuzzMakeFolder(L"kvaro\\common");
	FuzzRenderer();
}

std::uint32_t FuzzInputHash(const std::uint8_t* data, std::size_t size)
{
	std::uint32_t hash = 2166136261u;
	// The product wraps modulo 2^32; an empty input returns the starting value.
	for (std::size_t i = 0; i < size; ++i)
		hash = (hash ^ data[i]) * 16777619u;
	return hash;
}
