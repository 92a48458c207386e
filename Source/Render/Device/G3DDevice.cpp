// Device creation with its fallbacks, the capability probe, the video-memory budget, the
// device reset, and the device operations of the texture code.
#include <windows.h>
#include <d3d9.h>
#include <ddraw.h>

#include <cstring>

#include "Core/Shell/ErrorDialog.h"
#include "Core/Util/KrExceptions.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Device/G3DMessages.h"
#include "Render/Device/G3DSettings.h"
#include "Render/Images/G3DTexture.h"

namespace {

constexpr UINT DESIGN_WIDTH = 1024;   // the client's interface is laid out for this mode
constexpr UINT DESIGN_HEIGHT = 768;
constexpr DWORD VIDEO_MEMORY_RESERVE = 2 * 1024 * 1024;  // kept free for the frame buffers

// Order is preference: FindAdapterForWindow takes the first format that has a 1024 x 768 mode, a
// usable texture format and a matching depth format.
constexpr D3DFORMAT FULL_SCREEN_CANDIDATES[] = {
	D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5,
	D3DFMT_X1R5G5B5, D3DFMT_X8B8G8R8, D3DFMT_A8B8G8R8,
};
// Also in order of preference, so a 16-bit depth buffer is taken only when the deeper formats
// before it fail for the candidate.
constexpr D3DFORMAT DEPTH_CANDIDATES[] = {
	D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1,
};

// One row of the fallback table. A false chosenAdapter means adapter 0, and a false settingRate
// means rate 0, which leaves the refresh rate to Direct3D.
struct DeviceTry {
	DWORD behaviour;
	bool chosenAdapter;
	bool settingRate;
};
// Walked from top to bottom until a device is made. The refresh rate is given up first, then the
// chosen adapter, and software vertex processing comes last because it is the slowest. With a rate
// of 75, rows one and two ask for 75 Hz and the others for 0.
constexpr DeviceTry DEVICE_TRIES[] = {
	{D3DCREATE_MIXED_VERTEXPROCESSING, true, true},
	{D3DCREATE_HARDWARE_VERTEXPROCESSING, true, true},
	{D3DCREATE_MIXED_VERTEXPROCESSING, true, false},
	{D3DCREATE_HARDWARE_VERTEXPROCESSING, true, false},
	{D3DCREATE_MIXED_VERTEXPROCESSING, false, false},
	{D3DCREATE_HARDWARE_VERTEXPROCESSING, false, false},
	{D3DCREATE_SOFTWARE_VERTEXPROCESSING, true, false},
	{D3DCREATE_SOFTWARE_VERTEXPROCESSING, false, false},
};

// CopySurfaceRect sizes its rows with this. A format without a case counts as 4 bytes, so a format
// of another size needs its own case before it is copied through locked memory.
UINT BytesPerPixel(D3DFORMAT format)
{
	switch (format) {
	case D3DFMT_R5G6B5:
	case D3DFMT_X1R5G5B5:
	case D3DFMT_A1R5G5B5:
	case D3DFMT_A4R4G4B4:
		return 2;
	case D3DFMT_R8G8B8:
		return 3;
	default:
		return 4;
	}
}

}  // namespace

// Needs dx->direct3D and dx->window to be set already. It returns only with a device in
// dx->device; both failures show a dialog and leave by QuitException. The parameters are kept in
// dx->presentParams because ResetDevice hands the same ones to Reset.
void G3D::CreateDevice(std::uint32_t width, std::uint32_t height)
{
	AdapterChoice choice;
	if (!FindAdapterForWindow(choice)) {
		ShowErrorDialog(RendererStringText(RendererText::STRING_GROUP_ERRORS, RendererText::STRING_NO_ADAPTER_MODE)
				.c_str());
		throw kr::QuitException{static_cast<std::int32_t>(QUIT_NO_DEVICE)};
	}
	dx->adapter = choice.adapter;
	maxTextureSize = choice.maxTextureWidth;

	const G3DSettings settings = ReadRendererSettings();
	D3DPRESENT_PARAMETERS& params = dx->presentParams;
	params = {};
	params.BackBufferWidth = width;
	params.BackBufferHeight = height;
	params.BackBufferCount = 1;
	params.MultiSampleType = D3DMULTISAMPLE_NONE;
	params.SwapEffect = D3DSWAPEFFECT_DISCARD;
	params.hDeviceWindow = dx->window;
	params.EnableAutoDepthStencil = TRUE;
	params.AutoDepthStencilFormat = choice.depthFormat;
	params.Flags = 0;
	// Stays 0 in windowed mode, where Direct3D 9 accepts no other rate. In full screen, -1 takes
	// the highest rate found for the chosen format, a positive setting is used as it is, and the
	// rest leave the default rate.
	UINT rate = 0;
	dx->fullScreen = settings.fullScreen;
	if (settings.fullScreen) {
		params.BackBufferFormat = choice.fullScreenFormat;
		params.Windowed = FALSE;
		if (settings.refreshRate == -1)
			rate = choice.refreshRate;
		else if (settings.refreshRate > 0)
			rate = static_cast<UINT>(settings.refreshRate);
	} else {
		// A windowed back buffer takes the format of the desktop, not the full-screen candidate.
		params.BackBufferFormat = choice.desktopFormat;
		params.Windowed = TRUE;
	}

	HRESULT result = E_FAIL;
	for (const DeviceTry& attempt : DEVICE_TRIES) {
		params.FullScreen_RefreshRateInHz = attempt.settingRate ? rate : 0;
		const UINT adapter = attempt.chosenAdapter ? choice.adapter : 0;
		IDirect3DDevice9* device = nullptr;
		result = dx->direct3D->CreateDevice(adapter, D3DDEVTYPE_HAL, dx->window, attempt.behaviour, &params,
			&device);
		if (SUCCEEDED(result) && device != nullptr) {
			dx->device = device;
			// The caps now come from the device itself; those read while choosing the adapter were
			// only the adapter's.
			device->GetDeviceCaps(&dx->caps);
			IDirect3DSurface9* backBuffer = nullptr;
			if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
				backBuffer->GetDesc(&dx->backBufferDesc);
				// GetBackBuffer adds a reference. While it is held, a later Reset fails, so it is
				// given back as soon as the description is read.
				backBuffer->Release();
			}
			return;
		}
	}

	ShowErrorDialog(RendererStringText(RendererText::STRING_GROUP_ERRORS, RendererText::STRING_NO_DEVICE).c_str());
	// The settings are saved on exit, so the next start is windowed.
	ClearFullScreenSetting();
	throw kr::QuitException{static_cast<std::int32_t>(result)};
}

// Fills choice only on success, but the supports flags are members and are overwritten for each
// candidate that has a fitting mode. After success they describe the chosen format; after a
// failure they hold the last candidate tested.
bool G3D::FindAdapterForWindow(AdapterChoice& choice)
{
	IDirect3D9* d3d = dx->direct3D;
	const HMONITOR monitor = MonitorFromWindow(dx->window, MONITOR_DEFAULTTONEAREST);
	// Adapter 0 stands when no adapter reports the window's monitor.
	UINT adapter = 0;
	const UINT adapterCount = d3d->GetAdapterCount();
	for (UINT i = 0; i < adapterCount; ++i) {
		if (d3d->GetAdapterMonitor(i) == monitor) {
			adapter = i;
			break;
		}
	}

	D3DDISPLAYMODE desktop = {};
	d3d->GetAdapterDisplayMode(adapter, &desktop);

	for (const D3DFORMAT candidate : FULL_SCREEN_CANDIDATES) {
		const UINT modeCount = d3d->GetAdapterModeCount(adapter, candidate);
		if (modeCount == 0)
			continue;
		D3DCAPS9 caps = {};
		d3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &caps);

		bool found = false;
		UINT bestRate = 0;
		for (UINT m = 0; m < modeCount; ++m) {
			D3DDISPLAYMODE mode = {};
			if (FAILED(d3d->EnumAdapterModes(adapter, candidate, m, &mode)))
				continue;
			if (mode.Width == DESIGN_WIDTH && mode.Height == DESIGN_HEIGHT) {
				// The first fitting mode is taken whatever its rate, later ones only when faster.
				// Modes of 1024 x 768 at 60, 85 and 75 Hz give 85; an 800 x 600 mode at 120 Hz
				// does not count.
				if (!found || mode.RefreshRate > bestRate)
					bestRate = mode.RefreshRate;
				found = true;
			}
		}
		if (!found)
			continue;

		auto textureFormat = [&](D3DFORMAT format) {
			return SUCCEEDED(d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, candidate, 0, D3DRTYPE_TEXTURE, format));
		};
		supports8888 = textureFormat(D3DFMT_A8R8G8B8);
		supports4444 = textureFormat(D3DFMT_A4R4G4B4);
		supports1555 = textureFormat(D3DFMT_A1R5G5B5);
		// One of the three texture formats is enough; a candidate with none of them is passed
		// over.
		if (!supports8888 && !supports4444 && !supports1555)
			continue;

		// A depth format must exist on the adapter and also work together with the candidate as
		// render target; the first check alone does not promise the second.
		for (const D3DFORMAT depth : DEPTH_CANDIDATES) {
			if (SUCCEEDED(d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, candidate, D3DUSAGE_DEPTHSTENCIL,
					D3DRTYPE_SURFACE, depth))
				&& SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, candidate, candidate, depth))) {
				choice.refreshRate = bestRate;
				choice.fullScreenFormat = candidate;
				choice.desktopFormat = desktop.Format;
				choice.depthFormat = depth;
				choice.maxTextureWidth = caps.MaxTextureWidth;
				choice.adapter = adapter;
				return true;
			}
		}
	}
	return false;
}

// Needs a device. The findings go into members (squareOnly, multiTexture, modulateAlphaAddColor)
// and the result is always true. The probe changes live texture stages, which EndCapsProbe sets
// back.
bool G3D::ProbeCaps()
{
	// The clean-up runs however the probe is left.
	struct ProbeEnd {
		G3D& renderer;
		// Runs on return and when an exception passes through, so the probe texture and its stage
		// states do not outlast the probe.
		~ProbeEnd() { renderer.EndCapsProbe(); }
	} probeEnd{*this};

	CreateBlankTexture(&probeTexture, "test", 32, 32, 0x1908, 0, 0, KIND_MANAGED);
	IDirect3DDevice9* device = dx->device;
	device->GetDeviceCaps(&dx->caps);
	// Set on the device and in the cache together; a cache that disagreed could make later code
	// skip a needed SetFVF.
	device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
	currentFvf = D3DFVF_XYZ | D3DFVF_TEX1;

	squareOnly = (dx->caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
	if (squareOnly) {
		// Some drivers report square-only textures without enforcing it: try a narrow one.
		IDirect3DTexture9* narrow = nullptr;
		bool works = false;
		if (SUCCEEDED(device->CreateTexture(4, 128, 0, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &narrow, nullptr))
			&& narrow != nullptr) {
			// Both binding and unbinding must succeed for the 4 x 128 texture to count as usable.
			works = SUCCEEDED(device->SetTexture(0, narrow)) && SUCCEEDED(device->SetTexture(0, nullptr));
		}
		if (works)
			device->SetTexture(0, nullptr);
		SafeRelease(narrow);
		// The calls above went straight to the device, so the cached binding is cleared to match
		// the empty stage.
		stages[0].boundTexture = nullptr;
		if (works)
			squareOnly = false;
		else
			ShowErrorDialog(RendererTextSlot(RendererText::SQUARE_ONLY_DEVICE).c_str());
	}

	multiTexture = dx->caps.MaxSimultaneousTextures > 1;

	modulateAlphaAddColor = false;
	// The caps bit only says that the operation exists. Whether this whole combination of stages
	// can be drawn is settled by ValidateDevice below.
	if ((dx->caps.TextureOpCaps & D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR) != 0 && probeTexture != nullptr) {
		probeTexture->Activate();
		device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATEALPHA_ADDCOLOR);
		stages[0].colorOp = D3DTOP_MODULATEALPHA_ADDCOLOR;
		device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
		// Disabling stage 1 ends the chain, so only the set-up of stage 0 is judged.
		device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
		DWORD passes = 0;
		// ValidateDevice judges the states and textures set at this moment, so it must follow the
		// set-up. Needing more than one pass counts as unsupported.
		modulateAlphaAddColor = SUCCEEDED(device->ValidateDevice(&passes)) && passes == 1;
	}
	return true;
}

// Called by the destructor in ProbeCaps. It copes with a missing device and a missing probe
// texture, since the probe may end before either is there.
void G3D::EndCapsProbe()
{
	IDirect3DDevice9* device = dx->device;
	// The texture is unbound in cache and device before it is released, so neither keeps pointing
	// at it.
	stages[0].boundTexture = nullptr;
	if (device != nullptr)
		device->SetTexture(0, nullptr);
	if (probeTexture != nullptr) {
		ReleaseTexture(probeTexture);
		probeTexture = nullptr;
	}
	if (device != nullptr) {
		// Back to plain modulation of texture and incoming colour, with stage 1 off. In stage 0,
		// D3DTA_CURRENT means the diffuse colour.
		device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
		device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
		// The cached operation has to follow the device, as the probe had set it to
		// D3DTOP_MODULATEALPHA_ADDCOLOR.
		stages[0].colorOp = D3DTOP_MODULATE;
	}
}

// Asks DirectDraw for the free local video memory. On failure textureBudget keeps the value it
// had.
void G3D::QueryVideoMemory()
{
	IDirectDraw7* directDraw = nullptr;
	if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr))
		|| directDraw == nullptr)
		return;
	DDSCAPS2 caps = {};
	caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
	DWORD total = 0;
	DWORD free = 0;
	// The comparison keeps the unsigned subtraction from wrapping: 64 MB free gives a budget of 62
	// MB, while 2 MB or less gives 0.
	if (SUCCEEDED(directDraw->GetAvailableVidMem(&caps, &total, &free)))
		textureBudget = free > VIDEO_MEMORY_RESERVE ? free - VIDEO_MEMORY_RESERVE : 0;
	directDraw->Release();
}

// BeginFrame calls this when the device reports D3DERR_DEVICENOTRESET. Without a device it returns
// 0, the same value as success.
long G3D::ResetDevice()
{
	if (dx->device == nullptr)
		return 0;
	// Reset fails while resources of the default pool or state blocks are alive. The shadow
	// target, the render mode blocks and the dynamic textures must therefore go first; managed
	// textures are restored by Direct3D.
	ReleaseShadowTarget();
	ReleaseDynamicTextures();
	const HRESULT result = dx->device->Reset(&dx->presentParams);
	// After a failure the released objects stay released and the caches untouched. The next
	// BeginFrame that finds the device ready for a reset tries again.
	if (FAILED(result))
		return result;
	IDirect3DSurface9* backBuffer = nullptr;
	if (SUCCEEDED(dx->device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
		backBuffer->GetDesc(&dx->backBufferDesc);
		backBuffer->Release();
	}
	// Reset puts every state back to Direct3D's defaults: nothing cached is true any more.
	for (StageCache& stage : stages)
		stage = StageCache{};
	InvalidateStateCache();
	currentFvf = 0;
	// Both calls need the device already reset. CreateShadowTarget comes last and also sets the
	// default states and rebuilds the mode blocks, so it is needed even when no shadow target is
	// used.
	RecreateDynamicTextures();
	CreateShadowTarget();
	return result;
}

// Only the Direct3D texture is dropped; the G3DTexture stays in the list with its size and format,
// from which RecreateDynamicTextures makes it again.
void G3D::ReleaseDynamicTextures()
{
	for (G3DTexture* texture : textures) {
		// The mask picks the kind out of flags, leaving the other bits out of the comparison.
		if ((texture->flags & 0xF00000) == KIND_DYNAMIC)
			texture->ReleaseDeviceTexture();
	}
}

void G3D::RecreateDynamicTextures()
{
	for (G3DTexture* texture : textures) {
		// The null test skips textures that still have a device texture, whose pointer would
		// otherwise be overwritten and its reference lost.
		if ((texture->flags & 0xF00000) == KIND_DYNAMIC && texture->texture == nullptr) {
			// Level count 0 asks Direct3D for the full mipmap chain. Only the storage comes back
			// here, not the texels.
			CreateDeviceTexture(texture->width, texture->height, 0, G3DTexture::DeviceFormat(texture->internalFormat),
				&texture->texture, KIND_DYNAMIC);
		}
	}
}

// Also releases the render mode blocks, since both must be gone before a reset. CreateShadowTarget
// is the counterpart that rebuilds them.
bool G3D::ReleaseShadowTarget()
{
	if (shadowTarget != nullptr) {
		ReleaseTexture(shadowTarget);
		shadowTarget = nullptr;
	}
	ReleaseRenderModeBlocks();
	return true;
}

// Makes the shadow texture only at quality 4, but sets the default states and builds the mode
// blocks in every case. It returns true even when the shadow target could not be made.
bool G3D::CreateShadowTarget()
{
	IDirect3DDevice9* device = dx->device;
	if (shadowQuality == 4 && device != nullptr) {
		const bool made = CreateBlankTexture(&shadowTarget, "Shadow", shadowTargetSize[0], shadowTargetSize[1],
			0x1907, 0x3000, 0, KIND_RENDER_TARGET);
		bool bound = false;
		if (made) {
			IDirect3DSurface9* target = nullptr;
			IDirect3DSurface9* depth = nullptr;
			IDirect3DSurface9* level = nullptr;
			// The current target and depth surface are fetched so that the trial below can be
			// undone. Both calls add references, released at the end of the block.
			device->GetRenderTarget(0, &target);
			device->GetDepthStencilSurface(&depth);
			// A texture that was created may still be refused as a render target, so it is bound
			// once as a test.
			if (SUCCEEDED(shadowTarget->texture->GetSurfaceLevel(0, &level)) && level != nullptr
				&& SUCCEEDED(device->SetRenderTarget(0, level))) {
				bound = true;
				device->SetRenderTarget(0, target);
				device->SetDepthStencilSurface(depth);
			}
			SafeRelease(level);
			SafeRelease(depth);
			SafeRelease(target);
		}
		if (!bound) {
			// The lower quality also stops later resets from trying the target again, as long as
			// nothing sets it back to 4.
			shadowQuality = 1;
			ReleaseTexture(shadowTarget);
			shadowTarget = nullptr;
			shadowBatch.reset();
		}
	}
	SetDefaultStates();
	BuildRenderModeBlocks();
	in2D = false;
	return true;
}

// Returns true even when nothing was made; whether there is a texture shows only in *out, which is
// null after a failure.
bool G3D::CreateDeviceTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
	std::uint32_t format, IDirect3DTexture9** out, std::uint32_t kind)
{
	if (out == nullptr)
		return true;
	*out = nullptr;
	if (dx->device == nullptr)
		return true;
	// The defaults serve render targets and any kind not named below.
	DWORD usage = D3DUSAGE_RENDERTARGET;
	D3DPOOL pool = D3DPOOL_DEFAULT;
	if (kind == KIND_MANAGED) {
		usage = 0;
		pool = D3DPOOL_MANAGED;
	} else if (kind == KIND_DYNAMIC) {
		// Direct3D 9 refuses dynamic textures in the managed pool; they live in the default
		// pool and are made again after a device reset.
		usage = D3DUSAGE_DYNAMIC;
		pool = D3DPOOL_DEFAULT;
	}
	IDirect3DTexture9* texture = nullptr;
	if (SUCCEEDED(dx->device->CreateTexture(width, height, levels, usage, static_cast<D3DFORMAT>(format), pool,
			&texture, nullptr)))
		*out = texture;
	return true;
}

// Unlike CreateDeviceTexture, the result tells whether a surface was made. It lies in system
// memory, so it survives a device reset, and the caller has to release it.
bool G3D::CreateSystemSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
	IDirect3DSurface9** out)
{
	if (out == nullptr)
		return false;
	*out = nullptr;
	if (dx->device == nullptr)
		return false;
	return SUCCEEDED(dx->device->CreateOffscreenPlainSurface(width, height, static_cast<D3DFORMAT>(format),
			   D3DPOOL_SYSTEMMEM, out, nullptr))
		&& *out != nullptr;
}

// After true the caller must call UnlockRect on the same level. Rows are pitch bytes apart, which
// can be more than width times pixel size.
bool G3D::LockTextureLevel(IDirect3DTexture9* texture, std::uint32_t level, void** bits, std::int32_t* pitch)
{
	if (texture == nullptr)
		return false;
	D3DLOCKED_RECT locked = {};
	if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_NOSYSLOCK)))
		return false;
	*bits = locked.pBits;
	*pitch = locked.Pitch;
	return true;
}

// rect holds left, top, right and bottom, with right and bottom exclusive; null locks the whole
// surface. With a rect, bits points at its top left pixel, not at the start of the surface.
bool G3D::LockSurface(IDirect3DSurface9* surface, const std::int32_t* rect, void** bits, std::int32_t* pitch)
{
	if (surface == nullptr)
		return false;
	D3DLOCKED_RECT locked = {};
	RECT area = {};
	if (rect != nullptr)
		area = RECT{rect[0], rect[1], rect[2], rect[3]};
	if (FAILED(surface->LockRect(&locked, rect != nullptr ? &area : nullptr, D3DLOCK_NOSYSLOCK)))
		return false;
	*bits = locked.pBits;
	*pitch = locked.Pitch;
	return true;
}

// Fills part of level 0 with value, which must already be in the texture's own pixel format. The
// rectangle has to lie inside the level, as nothing is clipped here.
long G3D::FillTextureRect(IDirect3DTexture9* texture, std::uint32_t value, std::uint32_t bytesPerPixel,
	std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
{
	if (texture == nullptr)
		return E_POINTER;
	RECT area = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
		static_cast<LONG>(y + height)};
	D3DLOCKED_RECT locked = {};
	const HRESULT result = texture->LockRect(0, &locked, &area, D3DLOCK_NOSYSLOCK);
	if (FAILED(result))
		return result;
	auto* row = static_cast<std::uint8_t*>(locked.pBits);
	const std::uint32_t rowBytes = width * bytesPerPixel;
	// One memset is right only when the rows touch. At 2 bytes per texel, a 256-wide fill has rows
	// of 512 bytes and fits a pitch of 512; a 64-wide fill has 128, and clearing in one run would
	// hit texels beside the rectangle.
	if (value == 0 && static_cast<std::uint32_t>(locked.Pitch) == rowBytes) {
		std::memset(row, 0, static_cast<size_t>(rowBytes) * height);
	} else {
		for (std::uint32_t r = 0; r < height; ++r, row += locked.Pitch) {
			if (value == 0) {
				std::memset(row, 0, rowBytes);
			} else if (bytesPerPixel == 2) {
				// Only the low 16 bits of value are used for 2-byte texels.
				const auto texel = static_cast<std::uint16_t>(value);
				for (std::uint32_t i = 0; i < width; ++i)
					std::memcpy(row + i * 2, &texel, 2);
			} else {
				for (std::uint32_t i = 0; i < width; ++i)
					std::memcpy(row + i * 4, &value, 4);
			}
		}
	}
	texture->UnlockRect(0);
	return S_OK;
}

// Copies without scaling, through the device for a destination in the default pool and through
// locked memory otherwise. Failures are not reported: the destination is then simply left as it
// was.
void G3D::CopySurfaceRect(IDirect3DSurface9* destination, IDirect3DSurface9* source, std::uint32_t x,
	std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX, std::uint32_t sourceY,
	std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
	if (destination == nullptr || source == nullptr)
		return;
	D3DSURFACE_DESC desc = {};
	destination->GetDesc(&desc);
	RECT sourceRect = {static_cast<LONG>(sourceX), static_cast<LONG>(sourceY),
		static_cast<LONG>(sourceX + sourceWidth), static_cast<LONG>(sourceY + sourceHeight)};
	if (desc.Pool == D3DPOOL_DEFAULT) {
		if (dx->device != nullptr) {
			POINT point = {static_cast<LONG>(x), static_cast<LONG>(y)};
			// UpdateSurface needs a source in system memory and equal formats. The size comes from
			// the source rectangle alone, so width and height play no part on this path.
			dx->device->UpdateSurface(source, &sourceRect, destination, &point);
		}
		return;
	}
	const UINT bytes = BytesPerPixel(desc.Format);
	// Rows are copied as bytes: a source of another pixel size would be read past its rows.
	D3DSURFACE_DESC sourceDesc = {};
	if (FAILED(source->GetDesc(&sourceDesc)) || BytesPerPixel(sourceDesc.Format) != bytes)
		return;
	RECT destinationRect = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + width),
		static_cast<LONG>(y + height)};
	D3DLOCKED_RECT from = {};
	D3DLOCKED_RECT to = {};
	if (FAILED(source->LockRect(&from, &sourceRect, D3DLOCK_NOSYSLOCK)))
		return;
	if (FAILED(destination->LockRect(&to, &destinationRect, D3DLOCK_NOSYSLOCK))) {
		// The source is already locked here and must not stay so.
		source->UnlockRect();
		return;
	}
	// Never more than either rectangle holds.
	const UINT rows = height < sourceHeight ? height : sourceHeight;
	const UINT columns = width < sourceWidth ? width : sourceWidth;
	const auto* in = static_cast<const std::uint8_t*>(from.pBits);
	auto* out = static_cast<std::uint8_t*>(to.pBits);
	// A single copy needs both rectangles packed and equal in width, with enough source rows. For
	// 64 x 64 at 4 bytes and pitches of 256, that is 16384 bytes at once. With only 32 source
	// rows, the loop copies 32 rows instead.
	if (static_cast<UINT>(from.Pitch) == sourceWidth * bytes && static_cast<UINT>(to.Pitch) == width * bytes
		&& width == sourceWidth && rows == height) {
		std::memcpy(out, in, static_cast<size_t>(to.Pitch) * rows);
	} else {
		for (UINT r = 0; r < rows; ++r)
			std::memcpy(out + r * to.Pitch, in + r * from.Pitch, static_cast<size_t>(columns) * bytes);
	}
	destination->UnlockRect();
	source->UnlockRect();
}

// Works on level 0 only; further mipmap levels are not updated here.
void G3D::CopySurfaceToTexture(IDirect3DTexture9* destination, IDirect3DSurface9* source, std::uint32_t x,
	std::uint32_t y, std::uint32_t width, std::uint32_t height, std::uint32_t sourceX, std::uint32_t sourceY,
	std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
	if (destination == nullptr)
		return;
	IDirect3DSurface9* level = nullptr;
	if (FAILED(destination->GetSurfaceLevel(0, &level)) || level == nullptr)
		return;
	CopySurfaceRect(level, source, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
	// GetSurfaceLevel added a reference, which would keep the texture alive if it were not
	// released.
	level->Release();
}

// The reverse direction, from the top left corner of level 0 to the top left corner of the
// surface.
void G3D::CopyTextureToSurface(IDirect3DSurface9* destination, IDirect3DTexture9* source, std::uint32_t width,
	std::uint32_t height, std::uint32_t sourceWidth, std::uint32_t sourceHeight)
{
	if (source == nullptr)
		return;
	IDirect3DSurface9* level = nullptr;
	if (FAILED(source->GetSurfaceLevel(0, &level)) || level == nullptr)
		return;
	CopySurfaceRect(destination, level, 0, 0, width, height, 0, 0, sourceWidth, sourceHeight);
	level->Release();
}

// 0 equals D3DFMT_UNKNOWN and stands for a null texture or a failed query.
std::uint32_t G3D::TextureLevelFormat(IDirect3DTexture9* texture)
{
	D3DSURFACE_DESC desc = {};
	if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc)))
		return 0;
	return desc.Format;
}
