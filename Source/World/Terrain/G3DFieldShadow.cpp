// The terrain's shadow map: the ".smp" bitmap beside the terrain file, resampled into the
// renderer's "FieldShadow" texture. The one part of the field that holds a Direct3D object.
#include <windows.h>
#include <d3d9.h>

#include <string>

#include "Render/Device/G3D.h"
#include "Render/Images/G3DBitmap.h"
#include "Render/Images/G3DTexture.h"
#include "World/Terrain/G3DField.h"

void ShadowSurfaceRelease::operator()(IDirect3DSurface9* surface) const
{
	if (surface != nullptr && RendererInstance != nullptr && RendererInstance->serial == serial)
		surface->Release();
}

void G3DField::ReleaseShadowMap()
{
	shadowTexture.reset();
	shadowWidth = 0;
	shadowHeight = 0;
}

void G3DField::LoadShadowMap(const wchar_t* path)
{
	ReleaseShadowMap();
	G3D* renderer = RendererInstance;
	if (renderer == nullptr || renderer->fieldShadowTexture == nullptr || path == nullptr)
		return;
	const std::uint32_t white = 0xFFFFFFFF;
	renderer->fieldShadowTexture->Fill(white, 0, 0, 0, 0);

	// The path up to its last "." with ".smp"; a path without one has no shadow map.
	const std::wstring fieldPath(path);
	const std::size_t dot = fieldPath.rfind(L'.');
	if (dot == std::wstring::npos)
		return;
	const std::wstring shadowPath = fieldPath.substr(0, dot) + L".smp";
	G3DBitmap file;
	if (!file.LoadW(shadowPath.c_str()))
		return;  // "G3DField::Load-Cannot find shadow map file(...)." goes to the discarded trace
	const std::uint32_t w = renderer->fieldShadowSize[0];
	const std::uint32_t h = renderer->fieldShadowSize[1];
	G3DBitmap resampled;
	if (!resampled.ResampleFrom(file, w, h))
		return;
	IDirect3DSurface9* surface = nullptr;
	if (!renderer->CreateTextureFromBitmap(w, h, &surface, &resampled) || surface == nullptr)
		return;
	shadowTexture = std::unique_ptr<IDirect3DSurface9, ShadowSurfaceRelease>(surface, ShadowSurfaceRelease{renderer->serial});
	shadowWidth = static_cast<std::int32_t>(file.width);
	shadowHeight = static_cast<std::int32_t>(file.height);
	shadowStepU = 1.0f / static_cast<float>(width);
	shadowStepV = 1.0f / static_cast<float>(height);
	shadowOffsetU = 0.0f;
	shadowOffsetV = 0.0f;
	renderer->CopySurfaceToG3DTexture(renderer->fieldShadowTexture, surface, 0, 0, w, h, 0, 0, w, h);
}
