// The shadow map: its fitting of the casters (the 50-unit hysteresis, the crop with
// coinciding bounds), the casters drawn into the shadow target on the real device and read
// back, a device that cannot bind render targets, and the target after a device reset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "FakeDirect3D.h"
#include "G3DShadowPickTestSupport.h"
#include "Render/Images/G3DTexture.h"
#include "Render/Scene/G3DShadowPickMath.h"
#include "RenderTestSupport.h"
#include "World/Terrain/G3DField.h"
#include "World/View/TransformState.h"

using namespace shadowpick;

namespace {

constexpr std::uint32_t SHADOW_RGB = 0xD0D0D0;
constexpr std::uint32_t WHITE_RGB = 0xFFFFFF;

bool AllFinite(const float* m, int n)
{
	for (int i = 0; i < n; ++i) {
		if (!std::isfinite(m[i]))
			return false;
	}
	return true;
}

// Level 0 of a render-target texture as 0x00RRGGBB values, row by row, through a
// system-memory copy; 16-bit formats are widened to 8 bits per channel.
std::vector<std::uint32_t> ReadTarget(G3D& renderer, G3DTexture* texture, std::uint32_t& width)
{
	std::vector<std::uint32_t> pixels;
	IDirect3DDevice9* device = renderer.Device();
	IDirect3DSurface9* level = nullptr;
	if (device == nullptr || texture == nullptr || texture->texture == nullptr
		|| FAILED(texture->texture->GetSurfaceLevel(0, &level)))
		return pixels;
	D3DSURFACE_DESC desc = {};
	level->GetDesc(&desc);
	IDirect3DSurface9* copy = nullptr;
	device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
	if (copy == nullptr || FAILED(device->GetRenderTargetData(level, copy))) {
		if (copy != nullptr)
			copy->Release();
		level->Release();
		return pixels;
	}
	D3DLOCKED_RECT locked = {};
	copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
	width = desc.Width;
	pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
	const auto widen = [](std::uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
	for (UINT y = 0; y < desc.Height; ++y) {
		const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
		for (UINT x = 0; x < desc.Width; ++x) {
			std::uint32_t rgb = 0;
			if (desc.Format == D3DFMT_R5G6B5) {
				std::uint16_t t;
				std::memcpy(&t, row + x * 2, 2);
				rgb = widen(t >> 11, 5) << 16 | widen((t >> 5) & 63, 6) << 8 | widen(t & 31, 5);
			} else if (desc.Format == D3DFMT_X1R5G5B5 || desc.Format == D3DFMT_A1R5G5B5) {
				std::uint16_t t;
				std::memcpy(&t, row + x * 2, 2);
				rgb = widen((t >> 10) & 31, 5) << 16 | widen((t >> 5) & 31, 5) << 8 | widen(t & 31, 5);
			} else {
				std::uint32_t t;
				std::memcpy(&t, row + x * 4, 4);
				rgb = t & 0xFFFFFF;
			}
			pixels[y * desc.Width + x] = rgb;
		}
	}
	copy->UnlockRect();
	copy->Release();
	level->Release();
	return pixels;
}

// Each channel within a 16-bit format's rounding of the expected one.
bool Near(std::uint32_t rgb, std::uint32_t expected)
{
	for (int shift : {0, 8, 16}) {
		const int a = static_cast<int>((rgb >> shift) & 0xFF);
		const int b = static_cast<int>((expected >> shift) & 0xFF);
		if (std::abs(a - b) > 8)
			return false;
	}
	return true;
}

}  // namespace

// ---- fitting the casters ----

TEST(ShadowFit, TheFirstFrameTakesTheCasterExtentAsItIs)
{
	float bounds[4] = {};
	bool started = false;
	const float max[4] = {150, 160, 0, 1};
	const float min[4] = {100, 90, 0, 1};
	SmoothShadowBounds(bounds, started, max, min);
	EXPECT_TRUE(started);
	EXPECT_EQ(std::vector<float>(bounds, bounds + 4), (std::vector<float>{100, 90, 150, 160}));
}

TEST(ShadowFit, CastersMovingByLessThanTheHysteresisLeaveTheBoundsAlone)
{
	// The bounds as a growing caster left them: 50 pixels of room on each side of [99, 151].
	const float start[4] = {49, 49, 201, 201};
	struct Case {
		const char* what;
		float casterMin;
		float casterMax;
		float min;
		float max;
	};
	const Case cases[] = {
		{"inside the room", 75, 175, 49, 201},
		{"at the inner edges of the room", 99, 151, 49, 201},
		{"at the outer edges of the room", 49, 201, 49, 201},
		{"a minimum beyond the bounds grows them by 50", 48, 175, -2, 201},
		{"a minimum more than 50 inside takes it", 100, 175, 100, 201},
		{"a maximum beyond the bounds grows them by 50", 75, 202, 49, 252},
		{"a maximum more than 50 inside takes it", 75, 150, 49, 150},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		float bounds[4];
		std::memcpy(bounds, start, sizeof(bounds));
		bool started = true;
		const float max[4] = {c.casterMax, c.casterMax, 0, 1};
		const float min[4] = {c.casterMin, c.casterMin, 0, 1};
		SmoothShadowBounds(bounds, started, max, min);
		EXPECT_EQ(std::vector<float>(bounds, bounds + 4), (std::vector<float>{c.min, c.min, c.max, c.max}));
	}
}

TEST(ShadowFit, TheCropFitsTheBoundsAndStaysDefinedWhenTheyCoincide)
{
	struct Case {
		const char* what;
		float bounds[4];
		float sx, sy, tx, ty;
	};
	const float nan = std::nanf("");
	const Case cases[] = {
		{"centred, half the target", {64, 64, 192, 192}, 1.8f, 1.8f, 0, 0},
		{"the upper-left quarter", {0, 0, 128, 128}, 1.8f, 1.8f, 0.9f, -0.9f},
		{"one point-like caster", {100, 100, 100, 100}, 1, 1, 0, 0},
		{"thinner than a pixel in x only", {100, 64, 100.5f, 192}, 1, 1.8f, 0, 0},
		{"no caster (the start values)", {10000, 10000, -10000, -10000}, 1, 1, 0, 0},
		{"not a number", {nan, nan, nan, nan}, 1, 1, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		float crop[16];
		ShadowCrop(crop, c.bounds, 256, 256);
		ASSERT_TRUE(AllFinite(crop, 16));
		EXPECT_NEAR(crop[0], c.sx, 1e-5f);
		EXPECT_NEAR(crop[5], c.sy, 1e-5f);
		EXPECT_NEAR(crop[3], c.tx, 1e-5f);
		EXPECT_NEAR(crop[7], c.ty, 1e-5f);
		EXPECT_EQ(crop[10], 1.0f);
		EXPECT_EQ(crop[15], 1.0f);
	}
}

TEST(ShadowFit, TheLightsProjectionAndViewFaceTheLightPositively)
{
	float p[16];
	ShadowLightProjection(p);
	EXPECT_EQ(std::vector<float>(p, p + 16),
		(std::vector<float>{0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.005f, 0.5f, 0, 0, 0, 1}));

	const float focus[3] = {10, 0, 10};
	const float eye[3] = {8, 10, 8};
	const float up[3] = {0, 1, 0};
	float v[16];
	ShadowLightView(v, eye, focus, up);
	float pv[16];
	MatrixMultiply(p, pv, v);
	// The focus in the middle of the light's view, at the depth of its distance.
	const float f[4] = {10, 0, 10, 1};
	float q[4];
	Vector4Transform(pv, q, f);
	EXPECT_NEAR(q[0], 0, 1e-5f);
	EXPECT_NEAR(q[1], 0, 1e-5f);
	EXPECT_NEAR(q[2], 0.5f - 0.005f * std::sqrt(108.0f), 1e-5f);
	// A face turned up toward the light has a positive normal part along the depth row.
	EXPECT_GT(pv[9], 0.0f);
}

// ---- the shadow map on the real device ----

namespace {

class ShadowMapTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		if (HasFatalFailure())
			return;
		TerrainField.visibleRect[0] = 0;
		TerrainField.visibleRect[1] = 0;
		TerrainField.visibleRect[2] = 7;
		TerrainField.visibleRect[3] = 7;
	}
	void TearDown() override
	{
		for (int i = 0; i < 4; ++i)
			TerrainField.visibleRect[i] = -1;
		RendererTest::TearDown();
	}
	// The focus of visible cells 0..7 is (10, 0, 10).
	static constexpr float FOCUS = 10.0f;
};

// A closed box caster from lo to hi under "ObjHeader", its model bounds the same box.
G3DFrame* AddBoxCaster(G3D& renderer, const float lo[3], const float hi[3])
{
	G3DFrame* frame = renderer.CreateFrame("caster", -1);
	ObjectHeaderFrame->AddChild(frame);
	const BoxShadow box = MakeBoxShadow(lo, hi);
	AddVisual(frame, MakeMesh(renderer, box.vertices, box.indices, box.vertices, box.indices, box.normals),
		MakeSet(renderer, 0));
	SetBox(frame, lo, hi);
	return frame;
}

// One frame of the scene's shadow step, as the scene render runs it after its pop.
void RenderShadowFrame(G3D& renderer)
{
	ResetTransforms();
	renderer.ClearFrame();
	ASSERT_TRUE(renderer.BeginFrame());
	renderer.RenderShadowMap();
	renderer.EndFrame();
}

}  // namespace

TEST_F(ShadowMapTest, TheTargetHoldsTheShadowGreyUnderACasterAndWhiteBesideIt)
{
	ASSERT_EQ(renderer->shadowQuality, 4);
	ASSERT_NE(renderer->shadowTarget, nullptr);
	const float lo[3] = {FOCUS - 0.5f, 0.0f, FOCUS - 0.5f};
	const float hi[3] = {FOCUS + 0.5f, 1.0f, FOCUS + 0.5f};
	AddBoxCaster(*renderer, lo, hi);
	const G3DRect before = renderer->GetViewport();

	RenderShadowFrame(*renderer);
	std::uint32_t width = 0;
	const auto pixels = ReadTarget(*renderer, renderer->shadowTarget, width);
	renderer->Present();
	ASSERT_EQ(width, 256u);
	ASSERT_EQ(pixels.size(), 256u * 256u);
	const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
	// The casters fill the middle 90 %; the corners of the target stay white.
	EXPECT_TRUE(Near(at(128, 128), SHADOW_RGB)) << std::hex << at(128, 128);
	for (const auto& p : {std::pair{2, 2}, std::pair{253, 2}, std::pair{2, 253}, std::pair{253, 253}})
		EXPECT_EQ(at(p.first, p.second), WHITE_RGB) << p.first << "," << p.second;
	std::size_t grey = 0;
	for (std::uint32_t v : pixels)
		grey += Near(v, SHADOW_RGB) ? 1 : 0;
	EXPECT_GT(grey, pixels.size() / 4);
	EXPECT_LT(grey, pixels.size());

	// The frame's target, viewport, transforms and states are back.
	const G3DRect after = renderer->GetViewport();
	EXPECT_EQ(after.width, before.width);
	EXPECT_EQ(after.height, before.height);
	EXPECT_EQ(TransformState.stackDepth, 0);
	EXPECT_TRUE(renderer->zWrite);
	EXPECT_TRUE(renderer->depthTest);
	EXPECT_TRUE(renderer->alphaTest);
	EXPECT_TRUE(AllFinite(renderer->lightViewProjection, 16));
}

TEST_F(ShadowMapTest, SmallMovesOfTheCastersKeepTheLightsProjection)
{
	const float lo[3] = {FOCUS - 0.5f, 0.0f, FOCUS - 0.5f};
	const float hi[3] = {FOCUS + 0.5f, 1.0f, FOCUS + 0.5f};
	G3DFrame* caster = AddBoxCaster(*renderer, lo, hi);
	RenderShadowFrame(*renderer);
	renderer->Present();
	// A first step (a tenth of a unit, about a pixel of the light's view) lets the bounds
	// take their room ahead of the caster.
	caster->matrix[3] = 0.1f;
	RenderShadowFrame(*renderer);
	renderer->Present();
	float fitted[16];
	std::memcpy(fitted, renderer->lightViewProjection, sizeof(fitted));

	// Further small steps the same way stay inside that room.
	for (float x : {0.2f, 0.5f, 1.0f}) {
		SCOPED_TRACE(x);
		caster->matrix[3] = x;
		RenderShadowFrame(*renderer);
		renderer->Present();
		EXPECT_EQ(std::memcmp(fitted, renderer->lightViewProjection, sizeof(fitted)), 0);
	}

	// Six units (far more than 50 pixels) leave it: the fit follows.
	caster->matrix[3] = 6.0f;
	RenderShadowFrame(*renderer);
	renderer->Present();
	EXPECT_NE(std::memcmp(fitted, renderer->lightViewProjection, sizeof(fitted)), 0);
}

TEST_F(ShadowMapTest, CoincidingCasterBoundsGiveAFiniteProjection)
{
	// No caster at all, then one whose bounds are a single point.
	RenderShadowFrame(*renderer);
	renderer->Present();
	EXPECT_TRUE(AllFinite(renderer->lightViewProjection, 16));

	const float point[3] = {FOCUS, 0.5f, FOCUS};
	G3DFrame* caster = renderer->CreateFrame("point", -1);
	ObjectHeaderFrame->AddChild(caster);
	SetBox(caster, point, point);
	renderer->shadowBoundsStarted = false;
	RenderShadowFrame(*renderer);
	renderer->Present();
	EXPECT_TRUE(AllFinite(renderer->lightViewProjection, 16));
	EXPECT_EQ(renderer->shadowBounds[0], renderer->shadowBounds[2]);
}

// ---- devices that refuse, and a reset ----

namespace {

// A device whose render targets cannot be bound: SetRenderTarget refuses every surface
// of a texture (the back buffer is still accepted). Counts what the shadow map would do.
class UnbindableDevice : public ForwardingDevice9 {
public:
	using ForwardingDevice9::ForwardingDevice9;
	HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override
	{
		++setRenderTargets;
		IDirect3DTexture9* container = nullptr;
		if (surface != nullptr
			&& SUCCEEDED(surface->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container)))
			&& container != nullptr) {
			container->Release();
			return D3DERR_INVALIDCALL;
		}
		return inner->SetRenderTarget(index, surface);
	}
	HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount,
		UINT primitiveCount, const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride) override
	{
		++indexedDraws;
		return inner->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat,
			vertices, stride);
	}
	int setRenderTargets = 0;
	int indexedDraws = 0;
};

UnbindableDevice* LastUnbindable = nullptr;

class UnbindableDirect3D : public ForwardingDirect3D9 {
public:
	using ForwardingDirect3D9::ForwardingDirect3D9;
	HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
		D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
	{
		IDirect3DDevice9* real = nullptr;
		const HRESULT result = inner->CreateDevice(adapter, type, window, behaviour, params, &real);
		if (FAILED(result))
			return result;
		LastUnbindable = new UnbindableDevice(real);
		*device = LastUnbindable;
		return result;
	}
};

FakeDirect3D* LastFake = nullptr;

class ScriptedDeviceTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		folder = std::make_unique<TempFolder>();
		dialogs = std::make_unique<DialogCapture>();
		ResetConfigDefaults();
		for (int i = 0; i < 4; ++i)
			TerrainField.visibleRect[i] = i < 2 ? 0 : 7;
	}
	void TearDown() override
	{
		renderer.reset();
		G3D::direct3DFactory = [](unsigned sdk) -> IDirect3D9* { return Direct3DCreate9(sdk); };
		LastUnbindable = nullptr;
		LastFake = nullptr;
		for (int i = 0; i < 4; ++i)
			TerrainField.visibleRect[i] = -1;
		ResetConfigDefaults();
	}
	void Start(G3D::Direct3DFactory factory)
	{
		G3D::direct3DFactory = factory;
		renderer = std::make_unique<G3D>();
		renderer->SetDeviceWindow(TestWindow());
		renderer->Init(1024, 768);
		ASSERT_TRUE(renderer->HasDevice());
	}
	std::size_t ShadowTextures() const
	{
		std::size_t n = 0;
		for (const G3DTexture* t : renderer->textures)
			n += t->name == "Shadow" ? 1 : 0;
		return n;
	}

	std::unique_ptr<TempFolder> folder;
	std::unique_ptr<DialogCapture> dialogs;
	std::unique_ptr<G3D> renderer;
};

}  // namespace

TEST_F(ScriptedDeviceTest, ADeviceThatCannotBindRenderTargetsRunsWithoutAShadowMap)
{
	ASSERT_NO_FATAL_FAILURE(Start([](unsigned sdk) -> IDirect3D9* {
		IDirect3D9* real = Direct3DCreate9(sdk);
		return real != nullptr ? new UnbindableDirect3D(real) : nullptr;
	}));
	ASSERT_NE(LastUnbindable, nullptr);
	EXPECT_GT(LastUnbindable->setRenderTargets, 0);  // the target was tried
	EXPECT_EQ(renderer->shadowQuality, 1);
	EXPECT_EQ(renderer->shadowTarget, nullptr);
	EXPECT_EQ(renderer->shadowBatch, nullptr);
	EXPECT_EQ(ShadowTextures(), 0u);

	const float lo[3] = {9.5f, 0, 9.5f};
	const float hi[3] = {10.5f, 1, 10.5f};
	AddBoxCaster(*renderer, lo, hi);
	LastUnbindable->setRenderTargets = 0;
	LastUnbindable->indexedDraws = 0;
	RenderShadowFrame(*renderer);
	renderer->Present();
	EXPECT_EQ(LastUnbindable->setRenderTargets, 0);
	EXPECT_EQ(LastUnbindable->indexedDraws, 0);
	// The render modes were built all the same.
	renderer->Begin2D();
	EXPECT_EQ(renderer->currentRenderMode, 0u);
}

TEST_F(ScriptedDeviceTest, AfterADeviceResetTheShadowTextureExistsAgainAndIsDrawn)
{
	ASSERT_NO_FATAL_FAILURE(Start([](unsigned sdk) -> IDirect3D9* {
		IDirect3D9* real = Direct3DCreate9(sdk);
		LastFake = real != nullptr ? new FakeDirect3D(real) : nullptr;
		return LastFake;
	}));
	ASSERT_NE(LastFake, nullptr);
	ASSERT_EQ(ShadowTextures(), 1u);
	const float lo[3] = {9.5f, 0, 9.5f};
	const float hi[3] = {10.5f, 1, 10.5f};
	AddBoxCaster(*renderer, lo, hi);

	FakeDevice& device = *LastFake->lastDevice;
	device.cooperativeLevels = {D3DERR_DEVICENOTRESET};
	EXPECT_FALSE(renderer->BeginFrame());
	EXPECT_EQ(device.resets, 1);
	EXPECT_EQ(device.lastReset, D3D_OK);

	EXPECT_EQ(renderer->shadowQuality, 4);
	ASSERT_NE(renderer->shadowTarget, nullptr);
	EXPECT_NE(renderer->shadowTarget->texture, nullptr);
	EXPECT_EQ(renderer->shadowTarget->name, "Shadow");
	EXPECT_EQ(ShadowTextures(), 1u);  // the old one left the list
	renderer->Begin2D();
	EXPECT_EQ(renderer->currentRenderMode, 0u);

	RenderShadowFrame(*renderer);
	std::uint32_t width = 0;
	const auto pixels = ReadTarget(*renderer, renderer->shadowTarget, width);
	renderer->Present();
	ASSERT_EQ(pixels.size(), 256u * 256u);
	EXPECT_TRUE(Near(pixels[128 * 256 + 128], SHADOW_RGB)) << std::hex << pixels[128 * 256 + 128];
	EXPECT_EQ(pixels[2 * 256 + 2], WHITE_RGB);
}
