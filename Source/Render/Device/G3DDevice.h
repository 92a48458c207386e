#pragma once
// The Direct3D objects of the renderer, for the renderer's own edge files only.
#include <windows.h>
#include <d3d9.h>

#include "Render/Device/G3D.h"

struct AdapterChoice {
	UINT refreshRate = 0;  // the highest rate of a 1024 x 768 mode in the chosen format
	D3DFORMAT fullScreenFormat = D3DFMT_UNKNOWN;
	D3DFORMAT desktopFormat = D3DFMT_UNKNOWN;
	D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
	UINT maxTextureWidth = 0;
	UINT adapter = 0;
};

struct G3DDeviceState {
	IDirect3D9* direct3D = nullptr;
	IDirect3DDevice9* device = nullptr;
	D3DCAPS9 caps = {};
	D3DPRESENT_PARAMETERS presentParams = {};
	D3DSURFACE_DESC backBufferDesc = {};
	DEVMODEW savedDisplayMode = {};
	IDirect3DStateBlock9* modeBlocks[G3D::RENDER_MODE_COUNT] = {};
	HWND window = nullptr;
	UINT adapter = 0;
	bool fullScreen = false;  // the setting as the device was made
};

// Releases a COM object once and forgets it.
template <class T>
void SafeRelease(T*& object)
{
	if (object != nullptr) {
		object->Release();
		object = nullptr;
	}
}

// Gives the renderer's edge files the device state.
struct G3DDeviceAccess {
	static G3DDeviceState& Of(G3D& renderer) { return *renderer.dx; }
};
