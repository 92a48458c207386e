// The shadow map: the casters drawn into the shadow target from the light.
#include <windows.h>
#include <d3d9.h>

#include <cstring>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DShadowPickMath.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

float LightOffset[4] = {-2.0f, 10.0f, -2.0f, 0.0f};

namespace {

constexpr DWORD SHADOW_CLEAR_COLOUR = 0xFFFFFFFF;  // white: no shadow
constexpr float CASTER_BOUNDS_START = 10000.0f;

// The surfaces put aside between BeginShadowTarget and EndShadowTarget: the frame's render
// target and depth surface, and the level of the texture drawn into. Main thread only.
struct SavedTargets {
	IDirect3DSurface9* renderTarget = nullptr;
	IDirect3DSurface9* depth = nullptr;
	IDirect3DSurface9* level = nullptr;

	void Release()
	{
		SafeRelease(level);
		SafeRelease(depth);
		SafeRelease(renderTarget);
	}
};
SavedTargets ShadowProjectionTargets;

}  // namespace

bool G3D::BeginShadowTarget(G3DTexture* texture, G3DRect& saved)
{
	IDirect3DDevice9* device = Device();
	if (device == nullptr || texture == nullptr || texture->texture == nullptr)
		return false;
	SavedTargets& targets = ShadowProjectionTargets;
	targets.Release();
	device->GetRenderTarget(0, &targets.renderTarget);
	device->GetDepthStencilSurface(&targets.depth);
	if (FAILED(texture->texture->GetSurfaceLevel(0, &targets.level)) || targets.level == nullptr
		|| FAILED(device->SetRenderTarget(0, targets.level))) {
		targets.Release();
		return false;
	}
	saved = viewportRect;
	D3DSURFACE_DESC desc = {};
	targets.level->GetDesc(&desc);
	SetViewport(G3DRect{0, 0, static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height)});
	return true;
}

void G3D::EndShadowTarget(const G3DRect& saved)
{
	IDirect3DDevice9* device = Device();
	SavedTargets& targets = ShadowProjectionTargets;
	if (device != nullptr) {
		if (targets.renderTarget != nullptr)
			device->SetRenderTarget(0, targets.renderTarget);
		device->SetDepthStencilSurface(targets.depth);
	}
	targets.Release();
	SetViewport(saved);
}

void G3D::RenderShadowMap()
{
	IDirect3DDevice9* device = Device();
	if (device == nullptr || shadowQuality != 4 || shadowTarget == nullptr || shadowBatch == nullptr)
		return;

	// Into the target, with the frame's projection and model-view put aside.
	G3DRect saved;
	if (!BeginShadowTarget(shadowTarget, saved))
		return;
	std::memcpy(TransformState.savedProjection, TransformState.projection, sizeof(TransformState.projection));
	PushModelView();

	// The light looks down at the middle of the visible cells from LightOffset.
	float projection[16];
	ShadowLightProjection(projection);
	const std::int32_t* cells = TerrainField.visibleRect;
	const float focus[3] = {(cells[0] + cells[2] + 1) * G3DField::CELL_SIZE * 0.5f, 0.0f,
		(cells[1] + cells[3] + 1) * G3DField::CELL_SIZE * 0.5f};
	const float eye[3] = {focus[0] + LightOffset[0], focus[1] + LightOffset[1], focus[2] + LightOffset[2]};
	const float up[3] = {0.0f, 1.0f, 0.0f};
	float view[16];
	ShadowLightView(view, eye, focus, up);
	MatrixMultiply(projection, lightViewProjection, view);
	SetProjection(lightViewProjection);

	device->Clear(0, nullptr, D3DCLEAR_TARGET, SHADOW_CLEAR_COLOUR, 1.0f, 0);
	SetZWrite(false);
	SetDepthTest(false);
	SetAlphaTest(false);
	SetAlphaBlend(false);
	ClearTexture();

	// Where the casters fall in the light's view, smoothed so the shadow texels hold still
	// while units move a little.
	float* casterMax = shadowCasterBounds[0];
	float* casterMin = shadowCasterBounds[1];
	for (int i = 0; i < 3; ++i) {
		casterMax[i] = -CASTER_BOUNDS_START;
		casterMin[i] = CASTER_BOUNDS_START;
	}
	casterMax[3] = 1.0f;
	casterMin[3] = 1.0f;
	if (SceneRootFrame != nullptr)
		SceneRootFrame->ComputeViewBounds(casterMax, casterMin);
	SmoothShadowBounds(shadowBounds, shadowBoundsStarted, casterMax, casterMin);

	float crop[16];
	ShadowCrop(crop, shadowBounds, static_cast<float>(viewportRect.width), static_cast<float>(viewportRect.height));
	MatrixMultiply(crop, lightViewProjection, lightViewProjection);
	SetProjection(lightViewProjection);

	// The casters' triangles in the vertex colour, the preset shadow grey.
	SetColorOp(D3DTOP_SELECTARG2);
	shadowBatch->Begin(shadowBatch->vertexCapacity);
	if (SceneRootFrame != nullptr)
		SceneRootFrame->RenderShadowCaster();
	shadowBatch->FlushAndReset();
	SetColorOp(D3DTOP_MODULATE);

	EndShadowTarget(saved);
	PopModelView();
	RestoreProjection();

	SetZWrite(true);
	SetDepthTest(true);
	SetAlphaTest(true);
}
