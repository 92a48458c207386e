// The per-frame cycle (begin, end, present, clear), the renderer's clock, the screen
// shake and the viewport with its 2D origin.
#include <windows.h>
#include <d3d9.h>

#include "Render/Device/G3D.h"
#include "Render/Device/G3DDevice.h"

namespace {
constexpr std::uint32_t FPS_INTERVAL_MS = 1000;
constexpr std::uint32_t SHAKE_MS = 400;
constexpr float SHAKE_MIN_AMPLITUDE = 0.2f;
}  // namespace

void G3D::ForgetBufferCaches()
{
	currentStream = nullptr;
	currentIndices = nullptr;
	currentFvf = 0;
}

void G3D::DiscardDynamicBuffers()
{
	// Every vertex array lives in system memory: nothing is lost, only the caches go.
	ForgetBufferCaches();
}

bool G3D::BeginFrame()
{
	IDirect3DDevice9* device = dx->device;
	if (device == nullptr)
		return false;
	if (sceneOpen)
		return true;
	const HRESULT level = device->TestCooperativeLevel();
	if (FAILED(level)) {
		// A lost device only skips frames until it can be reset.
		if (level == D3DERR_DEVICENOTRESET)
			ResetDevice();
		return false;
	}
	ForgetBufferCaches();
	device->BeginScene();
	sceneOpen = true;
	return true;
}

void G3D::EndFrame()
{
	if (!sceneOpen)
		return;
	sceneOpen = false;
	if (dx->device != nullptr)
		dx->device->EndScene();
}

void G3D::AdvanceClock(std::uint32_t tick)
{
	const std::uint32_t previous = frameTick;
	// The shake fades over its duration, measured in the frames that pass.
	if (shakeDuration != 0 && shakeEndTick > previous) {
		shakeAmplitude *= 1.0f - static_cast<float>(frameDelta) / static_cast<float>(shakeDuration);
		if (shakeAmplitude < 0)
			shakeAmplitude = 0;
	}
	prevFrameTick = previous;
	frameTick = tick;
	frameDelta = frameTick - prevFrameTick;  // unsigned: right across the wrap of the tick count
}

void G3D::CountFrame(std::uint32_t now)
{
	if (!fpsStarted) {
		fpsStarted = true;
		fpsTick = now;
	}
	++presentedFrames;
	++fpsFrames;
	const std::uint32_t elapsed = now - fpsTick;
	if (elapsed > FPS_INTERVAL_MS) {
		fps = static_cast<float>(fpsFrames) / static_cast<float>(elapsed) * 1000.0f;
		fpsTick = now;
		fpsFrames = 0;
	}
}

void G3D::Present()
{
	AdvanceClock(GetTickCount());
	CountFrame(GetTickCount());
	if (dx->device != nullptr)
		dx->device->Present(nullptr, nullptr, nullptr, nullptr);
}

void G3D::ClearFrame()
{
	InvalidateStateCache();
	if (dx->device != nullptr)
		dx->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColor, 1.0f, 0);
}

void G3D::Shake()
{
	if (shakeEndTick < frameTick + SHAKE_MS) {
		shakeEndTick = frameTick + SHAKE_MS;
		shakeDuration = SHAKE_MS;
	}
	if (shakeAmplitude < SHAKE_MIN_AMPLITUDE)
		shakeAmplitude = SHAKE_MIN_AMPLITUDE;
}

G3DRect G3D::GetViewport() const
{
	G3DRect rect;
	D3DVIEWPORT9 viewport = {};
	if (dx->device != nullptr && SUCCEEDED(dx->device->GetViewport(&viewport))) {
		rect.x = static_cast<std::int32_t>(viewport.X);
		rect.y = static_cast<std::int32_t>(viewport.Y);
		rect.width = static_cast<std::int32_t>(viewport.Width);
		rect.height = static_cast<std::int32_t>(viewport.Height);
	} else {
		rect = viewportRect;
	}
	return rect;
}

void G3D::SetViewport(const G3DRect& rect)
{
	if (rect.width == 0 || rect.height == 0)
		return;
	viewportRect = rect;
	origin2D[0] = static_cast<float>(rect.x);
	origin2D[1] = static_cast<float>(rect.y);
	halfViewport[0] = rect.width * 0.5f;
	halfViewport[1] = rect.height * 0.5f;
	if (dx->device != nullptr) {
		D3DVIEWPORT9 viewport = {static_cast<DWORD>(rect.x), static_cast<DWORD>(rect.y),
			static_cast<DWORD>(rect.width), static_cast<DWORD>(rect.height), 0.0f, 1.0f};
		dx->device->SetViewport(&viewport);
	}
}
