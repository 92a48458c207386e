/*
 * Wraps the real Direct3D 9 objects so that tests can steer what the renderer sees while real
 * drawing still works. FakeDirect3D::CreateDevice logs the attempt, asks the test's accept
 * function, creates the real device and wraps it in a FakeDevice, which scriptDevice may adjust
 * before the caller receives it. With no switch set and no script queued, calls pass through to
 * the inner object, and some are counted or recorded on the way.
 */
#pragma once
// Scripted fakes over the real Direct3D 9 objects: the root object records every device
// creation attempt and refuses those a test rejects, can pose as two adapters and as a
// desktop of another format; the device scripts TestCooperativeLevel, can claim square-only
// textures or refuse render targets and system-memory surfaces, and counts calls.
#include <deque>
#include <functional>
#include <vector>

#include "D3D9Forwarding.h"

// Counters and records belong to one device object, so a device created anew starts again from
// zero.
class FakeDevice : public ForwardingDevice9 {
public:
	using ForwardingDevice9::ForwardingDevice9;

	HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override
	{
		// A queued answer is used once, in order. With D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET
		// queued, two calls return those and the third asks the real device.
		if (cooperativeLevels.empty())
			return inner->TestCooperativeLevel();
		const HRESULT next = cooperativeLevels.front();
		cooperativeLevels.pop_front();
		return next;
	}
	HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* params) override
	{
		++resets;
		// The counter also rises for a failed reset; the kept result tells the two apart.
		lastReset = inner->Reset(params);
		return lastReset;
	}
	HRESULT STDMETHODCALLTYPE BeginScene() override
	{
		++beginScenes;
		return inner->BeginScene();
	}
	HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
	{
		renderStates.push_back({state, value});
		return inner->SetRenderState(state, value);
	}
	void STDMETHODCALLTYPE SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override
	{
		++gammaRamps;
		// A null ramp still counts as a call but leaves the last recorded ramp in place.
		if (ramp != nullptr)
			lastGammaRamp = *ramp;
		inner->SetGammaRamp(swapChain, flags, ramp);
	}
	HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
	{
		++setTextures;
		return inner->SetTexture(stage, texture);
	}
	HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* caps) override
	{
		const HRESULT result = inner->GetDeviceCaps(caps);
		// Bits can only be added, not removed. This changes the claim alone: to have creation
		// refuse such textures as well, set refuseNonSquare too.
		caps->TextureCaps |= extraTextureCaps;
		return result;
	}
	HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
		D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override
	{
		// Refused before the real device is asked, so the caller's texture pointer is left
		// untouched. With refuseNonSquare, 256 x 128 fails and 256 x 256 goes through.
		if ((refuseRenderTargets && (usage & D3DUSAGE_RENDERTARGET) != 0) || (refuseNonSquare && width != height))
			return D3DERR_INVALIDCALL;
		return inner->CreateTexture(width, height, levels, usage, format, pool, texture, shared);
	}

	HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
		IDirect3DSurface9** surface, HANDLE* shared) override
	{
		if (refuseSystemSurfaces && pool == D3DPOOL_SYSTEMMEM)
			return D3DERR_OUTOFVIDEOMEMORY;
		return inner->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
	}

	struct StateSet {
		D3DRENDERSTATETYPE state;
		DWORD value;
	};
	std::deque<HRESULT> cooperativeLevels;
	std::vector<StateSet> renderStates;
	int resets = 0;
	HRESULT lastReset = S_OK;
	int beginScenes = 0;
	int gammaRamps = 0;
	D3DGAMMARAMP lastGammaRamp = {};  // the ramp of the last SetGammaRamp (Wine keeps none when windowed)
	int setTextures = 0;
	DWORD extraTextureCaps = 0;       // added to the real device's texture caps
	bool refuseRenderTargets = false;
	bool refuseNonSquare = false;     // a device that enforces square textures
	bool refuseSystemSurfaces = false;  // system-memory surfaces (texture copies) fail
};

class FakeDirect3D : public ForwardingDirect3D9 {
public:
	// Holds the values as the caller asked for them; adapter is the caller's number, not the one
	// Real() maps it to.
	struct Attempt {
		UINT adapter;
		DWORD behaviour;
		UINT refreshRate;
		BOOL windowed;
		D3DFORMAT backBufferFormat;
	};

	using ForwardingDirect3D9::ForwardingDirect3D9;

	// With twoAdapters, adapter 1 is the window's monitor and both are the one real adapter.
	UINT STDMETHODCALLTYPE GetAdapterCount() override { return twoAdapters ? 2 : inner->GetAdapterCount(); }
	HMONITOR STDMETHODCALLTYPE GetAdapterMonitor(UINT adapter) override
	{
		if (!twoAdapters)
			return inner->GetAdapterMonitor(adapter);
		// The made-up handle only has to differ from the real monitor, so a search for the
		// window's monitor must get past adapter 0.
		return adapter == 1 ? inner->GetAdapterMonitor(0) : reinterpret_cast<HMONITOR>(0x1234);
	}
	HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
	{
		const HRESULT result = inner->GetAdapterDisplayMode(Real(adapter), mode);
		if (desktopFormat != D3DFMT_UNKNOWN)
			mode->Format = desktopFormat;
		return result;
	}
	UINT STDMETHODCALLTYPE GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
	{
		// Formats other than modeFormat report no modes, which matches the refusal in
		// EnumAdapterModes.
		if (scriptedModes)
			return format == modeFormat ? static_cast<UINT>(modes.size()) : 0;
		return inner->GetAdapterModeCount(Real(adapter), format);
	}
	HRESULT STDMETHODCALLTYPE EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override
	{
		if (scriptedModes) {
			if (format != modeFormat || index >= modes.size())
				return D3DERR_INVALIDCALL;
			*mode = modes[index];
			return D3D_OK;
		}
		return inner->EnumAdapterModes(Real(adapter), format, index, mode);
	}
	HRESULT STDMETHODCALLTYPE GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
	{
		return inner->GetDeviceCaps(Real(adapter), type, caps);
	}
	HRESULT STDMETHODCALLTYPE CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
		D3DRESOURCETYPE resource, D3DFORMAT format) override
	{
		// The scripted display formats are checked as the real desktop format.
		return inner->CheckDeviceFormat(Real(adapter), type, scriptedModes ? D3DFMT_X8R8G8B8 : adapterFormat, usage,
			resource, format);
	}
	HRESULT STDMETHODCALLTYPE CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
		D3DFORMAT targetFormat, D3DFORMAT depthFormat) override
	{
		// Display and target format are both replaced, so a scripted 16-bit mode does not fail on
		// a real adapter that lacks it. The depth format is still checked as given.
		const D3DFORMAT format = scriptedModes ? D3DFMT_X8R8G8B8 : adapterFormat;
		return inner->CheckDepthStencilMatch(Real(adapter), type, format, scriptedModes ? D3DFMT_X8R8G8B8 : targetFormat,
			depthFormat);
	}
	HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
		D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
	{
		// Copied before the real call, because Direct3D may write the values it chose back into
		// params.
		const Attempt attempt{adapter, behaviour, params->FullScreen_RefreshRateInHz, params->Windowed,
			params->BackBufferFormat};
		// Logged before accept is asked, so refused attempts are in the list and numbering starts
		// at 1: a refused third attempt returns 0x88760103. Bit 31 is set, so FAILED() holds for
		// it.
		attempts.push_back(attempt);
		if (accept && !accept(attempt))
			return static_cast<HRESULT>(FAILURE_BASE + attempts.size());
		IDirect3DDevice9* real = nullptr;
		const HRESULT result = inner->CreateDevice(Real(adapter), type, window, behaviour, params, &real);
		// A real failure keeps its own code, and lastDevice still names the previous device.
		if (FAILED(result))
			return result;
		lastDevice = new FakeDevice(real);
		// Runs before the caller has the device, so even its first call can meet scripted answers.
		if (scriptDevice)
			scriptDevice(*lastDevice);
		*device = lastDevice;
		return result;
	}

	// Failed tries answer FAILURE_BASE + their number.
	static constexpr unsigned long FAILURE_BASE = 0x88760100;
	std::vector<Attempt> attempts;
	std::function<bool(const Attempt&)> accept;
	std::function<void(FakeDevice&)> scriptDevice;  // runs on every device made
	bool twoAdapters = false;
	D3DFORMAT desktopFormat = D3DFMT_UNKNOWN;
	bool scriptedModes = false;
	D3DFORMAT modeFormat = D3DFMT_X8R8G8B8;
	std::vector<D3DDISPLAYMODE> modes;
	// A plain pointer that holds no reference of its own; use it only while the renderer keeps the
	// device.
	FakeDevice* lastDevice = nullptr;

private:
	// Both posed adapters map to real adapter 0. Calls that go on to the inner object need this
	// mapping, since adapter 1 may not exist there.
	UINT Real(UINT adapter) const { return twoAdapters ? 0 : adapter; }
};
