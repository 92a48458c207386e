/*
 * Gives the render tests their surroundings and their data. The fixture at the end enters an empty
 * working folder, starts capturing error dialogs, writes the settings into the global Config and
 * only then starts a renderer on one window shared by the whole process; teardown undoes this in
 * reverse. The encoders build BMP and TGA images in memory for tests to write to disk, and the
 * readers copy rendered pixels or texels back without row padding so that they can be compared.
 */
#include "RenderTestSupport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/ErrorDialog.h"

namespace {

int CaptureDialog(CapturedDialog, const wchar_t* text)
{
	DialogCapture::Texts().emplace_back(text);
	return ERROR_DIALOG_CLOSE;
}

// Low byte first, as BMP and TGA headers need; bits above 16 are dropped, so 0x12345 gives 45 23.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
	out.push_back(static_cast<std::uint8_t>(v));
	out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
	Put16(out, v & 0xFFFF);
	Put16(out, v >> 16);
}

// Converts char by char without decoding, so only ASCII text comes out right.
std::wstring Widen(const std::string& text)
{
	return std::wstring(text.begin(), text.end());
}

}  // namespace

HWND TestWindow()
{
	// The static initialiser runs once, so the class is registered a single time and later calls
	// return the same handle.
	static HWND window = [] {
		WNDCLASSW windowClass = {};
		windowClass.lpfnWndProc = DefWindowProcW;
		windowClass.hInstance = GetModuleHandleW(nullptr);
		windowClass.lpszClassName = L"ZeltRenderTest";
		RegisterClassW(&windowClass);
		HWND made = CreateWindowW(L"ZeltRenderTest", L"render test", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
			nullptr, GetModuleHandleW(nullptr), nullptr);
		return made;
	}();
	return window;
}

// A function-local static exists from its first use, and the texts stay readable after a capture
// ends, until the next one clears them.
std::vector<std::wstring>& DialogCapture::Texts()
{
	static std::vector<std::wstring> texts;
	return texts;
}

DialogCapture::DialogCapture()
{
	Texts().clear();
	SetDialogCaptureHook(CaptureDialog);
}

DialogCapture::~DialogCapture()
{
	SetDialogCaptureHook(nullptr);
}

TempFolder::TempFolder()
{
	wchar_t buffer[MAX_PATH] = {};
	GetCurrentDirectoryW(MAX_PATH, buffer);
	// Saved before the buffer is reused and the directory changes, so the destructor can go back.
	previous = buffer;
	GetTempPathW(MAX_PATH, buffer);
	const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
	std::string name = "zelt_";
	if (info != nullptr)
		name += std::string(info->test_suite_name()) + "_" + info->name();
	// Parameterised tests have names such as "Suite/0", whose slash would otherwise nest folders.
	for (char& c : name) {
		if (c == '/' || c == '\\')
			c = '_';
	}
	// GetTempPathW ends its result with a backslash, so the name can be appended directly.
	path = std::wstring(buffer) + Widen(name);
	std::error_code error;
	// Clears what an interrupted run may have left; the error_code overloads report failure
	// without throwing.
	std::filesystem::remove_all(path, error);
	std::filesystem::create_directories(path, error);
	SetCurrentDirectoryW(path.c_str());
}

TempFolder::~TempFolder()
{
	// Leave the folder first: Windows does not delete a process's current directory.
	SetCurrentDirectoryW(previous.c_str());
	std::error_code error;
	std::filesystem::remove_all(path, error);
}

void MakeFolders(const std::string& path)
{
	std::error_code error;
	std::filesystem::create_directories(std::filesystem::path(path), error);
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
	const std::filesystem::path file(path);
	if (file.has_parent_path())
		MakeFolders(file.parent_path().string());
	std::FILE* out = std::fopen(path.c_str(), "wb");
	// A fatal assertion returns from this function only; the caller carries on unless it checks
	// for the failure.
	ASSERT_NE(out, nullptr) << path;
	if (!bytes.empty())
		std::fwrite(bytes.data(), 1, bytes.size(), out);
	std::fclose(out);
}

// Takes pixels top row first and without padding, in the file's byte order (blue, green, red for
// 24 bits).
std::vector<std::uint8_t> MakeBmp(std::int32_t w, std::int32_t h, std::uint16_t bits,
	const std::vector<std::uint8_t>& pixels, const std::vector<std::uint32_t>& palette)
{
	// Bits are rounded up to whole bytes, then rows to a multiple of 4: width 3 at 24 bits gives 9
	// bytes and a stride of 12.
	const std::uint32_t rowBytes = (static_cast<std::uint32_t>(w) * bits + 7) / 8;
	const std::uint32_t stride = (rowBytes + 3) & ~3u;
	const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size()) * 4;
	// The file header, the info header and the palette precede the pixels: 256 colours give 14 +
	// 40 + 1024 = 1078.
	const std::uint32_t offset = 14 + 40 + paletteBytes;
	const std::uint32_t size = offset + stride * static_cast<std::uint32_t>(h);
	std::vector<std::uint8_t> out;
	out.push_back('B');
	out.push_back('M');
	Put32(out, size);
	Put32(out, 0);
	Put32(out, offset);
	Put32(out, 40);
	Put32(out, static_cast<std::uint32_t>(w));
	Put32(out, static_cast<std::uint32_t>(h));
	Put16(out, 1);
	Put16(out, bits);
	Put32(out, 0);
	Put32(out, stride * static_cast<std::uint32_t>(h));
	Put32(out, 2835);
	Put32(out, 2835);
	Put32(out, static_cast<std::uint32_t>(palette.size()));
	Put32(out, 0);
	for (const std::uint32_t entry : palette)
		Put32(out, entry & 0xFFFFFF);
	// Rows are stored bottom-up.
	for (std::int32_t y = h - 1; y >= 0; --y) {
		const size_t start = static_cast<size_t>(y) * rowBytes;
		// Padding and pixels the caller left out become zero, so a short vector still yields a
		// full-sized image.
		for (std::uint32_t i = 0; i < stride; ++i)
			out.push_back(i < rowBytes && start + i < pixels.size() ? pixels[start + i] : 0);
	}
	return out;
}

std::vector<std::uint8_t> MakeTga(std::uint16_t w, std::uint16_t h, std::uint8_t bits, std::uint8_t type,
	std::uint8_t descriptor, const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& palette)
{
	std::vector<std::uint8_t> out = {0, static_cast<std::uint8_t>(palette.empty() ? 0 : 1), type, 0, 0, 0, 0, 0, 0,
		0, 0, 0};
	// A palette of any size is declared as 256 entries of 3 bytes, so pass 768 bytes or a reader
	// will look for the pixels in the wrong place.
	if (!palette.empty()) {
		out[5] = 0;  // colour-map length 256, entry bits 24
		out[6] = 1;
		out[7] = 24;
	}
	Put16(out, w);
	Put16(out, h);
	out.push_back(bits);
	out.push_back(descriptor);
	out.insert(out.end(), palette.begin(), palette.end());
	out.insert(out.end(), pixels.begin(), pixels.end());
	return out;
}

// Packs pixels of the given byte size (not zero) into TGA packets: A A A B C becomes 82 A, 01 B C.
// Trailing bytes short of a whole pixel are ignored.
std::vector<std::uint8_t> EncodeRle(const std::vector<std::uint8_t>& pixels, std::uint32_t bytes)
{
	std::vector<std::uint8_t> out;
	const size_t count = pixels.size() / bytes;
	auto same = [&](size_t a, size_t b) {
		return std::memcmp(&pixels[a * bytes], &pixels[b * bytes], bytes) == 0;
	};
	size_t i = 0;
	while (i < count) {
		size_t run = 1;
		// A packet stores its length minus one in 7 bits, hence the limit of 128.
		while (i + run < count && run < 128 && same(i, i + run))
			++run;
		if (run >= 2) {
			out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
			out.insert(out.end(), pixels.begin() + i * bytes, pixels.begin() + (i + 1) * bytes);
			i += run;
			continue;
		}
		size_t raw = 1;
		// Stops before a pixel equal to its successor, leaving it to start the next run packet: A
		// B B gives 00 A, 81 B.
		while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
			++raw;
		out.push_back(static_cast<std::uint8_t>(raw - 1));
		out.insert(out.end(), pixels.begin() + i * bytes, pixels.begin() + (i + raw) * bytes);
		i += raw;
	}
	return out;
}

// Reads whatever render target 0 is, assuming 32-bit pixels. Without a device the result is empty
// and widthOut stays untouched.
std::vector<std::uint32_t> ReadBackBuffer(G3D& renderer, std::uint32_t* widthOut)
{
	std::vector<std::uint32_t> pixels;
	IDirect3DDevice9* device = renderer.Device();
	if (device == nullptr)
		return pixels;
	IDirect3DSurface9* target = nullptr;
	device->GetRenderTarget(0, &target);
	D3DSURFACE_DESC desc = {};
	target->GetDesc(&desc);
	IDirect3DSurface9* copy = nullptr;
	// GetRenderTargetData needs a system-memory surface of the same size and format as its source.
	device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
	device->GetRenderTargetData(target, copy);
	D3DLOCKED_RECT locked = {};
	copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
	pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
	for (UINT y = 0; y < desc.Height; ++y) {
		// Step by Pitch, since a locked row may be longer than its pixels; the mask below drops
		// the top byte, leaving 0xRRGGBB.
		const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
		for (UINT x = 0; x < desc.Width; ++x)
			pixels[y * desc.Width + x] = row[x] & 0xFFFFFF;
	}
	copy->UnlockRect();
	copy->Release();
	target->Release();
	if (widthOut != nullptr)
		*widthOut = desc.Width;
	return pixels;
}

// Returns level 0 packed tightly, or nothing for a null texture or a failed lock. The caller must
// give the texel size matching the format.
std::vector<std::uint8_t> ReadTextureLevel(IDirect3DTexture9* texture, std::uint32_t bytesPerTexel)
{
	std::vector<std::uint8_t> texels;
	if (texture == nullptr)
		return texels;
	D3DSURFACE_DESC desc = {};
	texture->GetLevelDesc(0, &desc);
	D3DLOCKED_RECT locked = {};
	if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
		return texels;
	const std::uint32_t rowBytes = desc.Width * bytesPerTexel;
	texels.resize(static_cast<size_t>(rowBytes) * desc.Height);
	for (UINT y = 0; y < desc.Height; ++y)
		std::memcpy(texels.data() + y * rowBytes, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
			rowBytes);
	texture->UnlockRect(0);
	return texels;
}

void WriteRendererSettings(const G3DSettings& settings)
{
	Config.filtering = settings.filtering;
	Config.specialEffect = settings.specialEffect;
	Config.shadowDetail = settings.shadowDetail;
	Config.highTexture = settings.highTexture;
	Config.fullScreen = settings.fullScreen;
	Config.refreshRate = settings.refreshRate;
	Config.font = kr::WString::FromRange(kr::RangeW(settings.font.data(), settings.font.data() + settings.font.size()));
}

void RendererTest::SetUp()
{
	folder = std::make_unique<TempFolder>();
	dialogs = std::make_unique<DialogCapture>();
	ResetConfigDefaults();
	G3DSettings settings = ReadRendererSettings();
	// Sits between the read and the write back, so settings changed here reach Config before the
	// renderer exists.
	Configure(settings);
	WriteRendererSettings(settings);
	renderer = std::make_unique<G3D>();
	renderer->SetDeviceWindow(TestWindow());
	renderer->Init(1024, 768);
	// A derived SetUp continues after this fails, so it must check HasFatalFailure before using
	// the renderer.
	ASSERT_TRUE(renderer->HasDevice());
}

void RendererTest::TearDown()
{
	// The renderer goes first, while dialogs are still captured and its working folder still
	// exists.
	renderer.reset();
	dialogs.reset();
	folder.reset();
	// Config is global, so the next test would otherwise inherit these settings.
	ResetConfigDefaults();
}
