// Device start-up with its creation fallbacks against a scripted Direct3D object, the
// frame cycle on the real device, loss and reset, the clock, and the state cache.
#include <gtest/gtest.h>

#include <functional>

#include "Core/Data/ClientConfig.h"
#include "Core/Util/KrExceptions.h"
#include "FakeDirect3D.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Images/G3DTexture.h"
#include "RenderTestSupport.h"

namespace {

// Set anew by each MakeFake call, so it points at the fake behind the latest start-up. Tests reach
// the device through its lastDevice once Start has returned 0.
FakeDirect3D* currentFake = nullptr;
// Runs on a new fake before the renderer receives it, so the script is in force from the
// renderer's first call. The scripts capture the fixture or a loop's case by reference, which is
// why TearDown empties this.
std::function<void(FakeDirect3D&)> scriptFake;

IDirect3D9* MakeFake(unsigned sdkVersion)
{
	IDirect3D9* real = Direct3DCreate9(sdkVersion);
	// Leaves before a fake is built, so a system without Direct3D looks to the renderer just like
	// MakeNothing.
	if (real == nullptr)
		return nullptr;
	currentFake = new FakeDirect3D(real);
	if (scriptFake)
		scriptFake(*currentFake);
	return currentFake;
}

IDirect3D9* MakeNothing(unsigned)
{
	return nullptr;
}

// Runs device start-up on a scripted Direct3D object.
class DeviceCreation : public ::testing::Test {
protected:
	void SetUp() override
	{
		folder = std::make_unique<TempFolder>();
		dialogs = std::make_unique<DialogCapture>();
		ResetConfigDefaults();
		// The factory is a static of G3D, so it has to be replaced before Start and put back in
		// TearDown, or later tests would get the fake as well.
		G3D::direct3DFactory = MakeFake;
	}
	void TearDown() override
	{
		// The renderer goes first, while the dialog capture, the folder and the test's own
		// configuration are still in place.
		renderer.reset();
		G3D::direct3DFactory = [](unsigned sdk) -> IDirect3D9* { return Direct3DCreate9(sdk); };
		scriptFake = nullptr;
		currentFake = nullptr;
		ResetConfigDefaults();
	}
	// Starts a renderer; returns the quit code when start-up gave up, else 0.
	std::int32_t Start()
	{
		// The new G3D is constructed before the assignment destroys the old one. Tests that start
		// more than once therefore call renderer.reset() first, so that two renderers never
		// overlap.
		renderer = std::make_unique<G3D>();
		renderer->SetDeviceWindow(TestWindow());
		try {
			// A scripted mode list has to contain this size, or start-up finds no usable mode.
			renderer->Init(1024, 768);
		} catch (const kr::QuitException& quit) {
			// Only a QuitException becomes a return value; another exception leaves Start and
			// fails the test.
			return quit.code;
		}
		return 0;
	}

	// Members are destroyed in reverse order, so even without TearDown the renderer would go
	// before the dialog capture and the folder.
	std::unique_ptr<TempFolder> folder;
	std::unique_ptr<DialogCapture> dialogs;
	std::unique_ptr<G3D> renderer;
	// Filled by the accept callbacks in the order of the tries. Nothing empties it between starts,
	// so loops clear it at the top of each round.
	std::vector<FakeDirect3D::Attempt> attempts;
};

D3DDISPLAYMODE Mode(UINT w, UINT h, UINT rate)
{
	// The format stays 32-bit even where a test scripts a 16-bit desktop.
	return D3DDISPLAYMODE{w, h, rate, D3DFMT_X8R8G8B8};
}

}  // namespace

TEST_F(DeviceCreation, EightRefusedTriesFollowTheFallbackOrderAndGiveUpWithTheLastResult)
{
	Config.fullScreen = true;
	// With -1 the renderer picks the highest rate listed for the requested size. Of the modes
	// below, 60 and 75 belong to 1024x768, so 75 wins; 85 and 100 belong to other sizes and must
	// not be taken.
	Config.refreshRate = -1;
	scriptFake = [this](FakeDirect3D& fake) {
		fake.twoAdapters = true;
		fake.scriptedModes = true;
		fake.modes = {Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(800, 600, 85), Mode(1280, 1024, 100)};
		// Recording before refusing makes the renderer walk through its whole list of fallbacks.
		fake.accept = [this](const FakeDirect3D::Attempt& attempt) {
			attempts.push_back(attempt);
			return false;
		};
	};
	const std::int32_t code = Start();

	// The quit code is the result of the eighth refusal, not of the first. The cast lets the
	// signed code be compared with the unsigned failure value.
	EXPECT_EQ(static_cast<std::uint32_t>(code), FakeDirect3D::FAILURE_BASE + 8);
	struct Expected {
		UINT adapter;
		DWORD behaviour;
		UINT rate;
	};
	// The chosen rate is given up first, then the second adapter, and hardware help last. Within
	// each of the first three pairs mixed processing comes before hardware; the software tries go
	// back to adapter 1 before adapter 0.
	const Expected expected[8] = {
		{1, D3DCREATE_MIXED_VERTEXPROCESSING, 75},
		{1, D3DCREATE_HARDWARE_VERTEXPROCESSING, 75},
		{1, D3DCREATE_MIXED_VERTEXPROCESSING, 0},
		{1, D3DCREATE_HARDWARE_VERTEXPROCESSING, 0},
		{0, D3DCREATE_MIXED_VERTEXPROCESSING, 0},
		{0, D3DCREATE_HARDWARE_VERTEXPROCESSING, 0},
		{1, D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0},
		{0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0},
	};
	// An ASSERT, because the loop below indexes eight entries.
	ASSERT_EQ(attempts.size(), 8u);
	for (size_t i = 0; i < 8; ++i) {
		SCOPED_TRACE(i + 1);
		EXPECT_EQ(attempts[i].adapter, expected[i].adapter);
		EXPECT_EQ(attempts[i].behaviour, expected[i].behaviour);
		EXPECT_EQ(attempts[i].refreshRate, expected[i].rate);
		EXPECT_FALSE(attempts[i].windowed);
		EXPECT_EQ(attempts[i].backBufferFormat, D3DFMT_X8R8G8B8);
	}
	// The player is told, and the next start is windowed.
	EXPECT_EQ(DialogCapture::Texts().size(), 1u);
	// Reads the stored settings, which is what the next start will see.
	EXPECT_FALSE(ReadRendererSettings().fullScreen);
}

TEST_F(DeviceCreation, RefreshRateSettingDecidesTheFirstTwoTries)
{
	struct Case {
		std::int32_t setting;
		UINT expected;
	};
	// -1 searches the mode list and finds 75, 0 asks for the default rate, and 70 is passed on as
	// it is although no scripted mode has it.
	for (const Case c : {Case{-1, 75}, Case{0, 0}, Case{70, 70}}) {
		SCOPED_TRACE(c.setting);
		attempts.clear();
		// Set in every round, because a refused full-screen start stores windowed for the next
		// one.
		Config.fullScreen = true;
		Config.refreshRate = c.setting;
		scriptFake = [this](FakeDirect3D& fake) {
			fake.scriptedModes = true;
			fake.modes = {Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(800, 600, 85)};
			fake.accept = [this](const FakeDirect3D::Attempt& attempt) {
				attempts.push_back(attempt);
				return false;
			};
		};
		Start();
		// No second adapter is scripted here, and the number of tries is still eight.
		ASSERT_EQ(attempts.size(), 8u);
		EXPECT_EQ(attempts[0].refreshRate, c.expected);
		EXPECT_EQ(attempts[1].refreshRate, c.expected);
		for (size_t i = 2; i < 8; ++i)
			EXPECT_EQ(attempts[i].refreshRate, 0u);
		renderer.reset();
	}
}

TEST_F(DeviceCreation, SoftwareProcessingOnAdapterZeroIsTheEighthTry)
{
	scriptFake = [this](FakeDirect3D& fake) {
		fake.twoAdapters = true;
		fake.accept = [this](const FakeDirect3D::Attempt& attempt) {
			attempts.push_back(attempt);
			// Adapter 0 is also asked on tries five and six, with mixed and hardware processing,
			// so both conditions are needed to let only the last try through.
			return attempt.adapter == 0 && attempt.behaviour == D3DCREATE_SOFTWARE_VERTEXPROCESSING;
		};
	};
	ASSERT_EQ(Start(), 0);
	EXPECT_EQ(attempts.size(), 8u);
	EXPECT_TRUE(renderer->HasDevice());
	// The default configuration is windowed, and the fallbacks keep it so.
	EXPECT_TRUE(attempts.back().windowed);
	EXPECT_EQ(renderer->BackBufferWidth(), 1024u);
	EXPECT_EQ(renderer->BackBufferHeight(), 768u);
}

TEST_F(DeviceCreation, SixteenBitDesktopKeepsThirtyTwoBitFullScreenAndWindowedUsesTheDesktopFormat)
{
	for (const bool fullScreen : {true, false}) {
		SCOPED_TRACE(fullScreen);
		attempts.clear();
		Config.fullScreen = fullScreen;
		scriptFake = [this](FakeDirect3D& fake) {
			fake.desktopFormat = D3DFMT_R5G6B5;
			fake.scriptedModes = true;
			fake.modes = {Mode(1024, 768, 60)};
			fake.accept = [this](const FakeDirect3D::Attempt& attempt) {
				attempts.push_back(attempt);
				return false;
			};
		};
		Start();
		ASSERT_FALSE(attempts.empty());
		// The first try is enough: full screen sets its own 32-bit mode, while a window has to
		// share the format of the desktop.
		EXPECT_EQ(attempts[0].backBufferFormat, fullScreen ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5);
		renderer.reset();
	}
}

TEST_F(DeviceCreation, MissingAdapterModeOrDirect3DEndsStartUp)
{
	scriptFake = [](FakeDirect3D& fake) {
		fake.scriptedModes = true;
		// Start asks for 1024x768, so a list with only 800x600 leaves no mode to use.
		fake.modes = {Mode(800, 600, 60)};
	};
	EXPECT_EQ(static_cast<std::uint32_t>(Start()), G3D::QUIT_NO_DEVICE);
	EXPECT_EQ(DialogCapture::Texts().size(), 1u);
	renderer.reset();

	// Emptied so that the count below covers the second start alone.
	DialogCapture::Texts().clear();
	G3D::direct3DFactory = MakeNothing;
	EXPECT_EQ(static_cast<std::uint32_t>(Start()), G3D::QUIT_NO_DEVICE);
	ASSERT_EQ(DialogCapture::Texts().size(), 1u);
	EXPECT_EQ(DialogCapture::Texts()[0], L"DirectX 9.0 Create Failed");
}

TEST_F(DeviceCreation, LostDeviceSkipsFramesAndRecoversAfterReset)
{
	ASSERT_EQ(Start(), 0);
	FakeDevice& device = *currentFake->lastDevice;
	ASSERT_NE(renderer->shadowTarget, nullptr);
	// Each BeginFrame takes one level: two lost, then one ready for reset. The fourth call finds
	// the list used up and draws normally.
	device.cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};

	EXPECT_FALSE(renderer->BeginFrame());
	EXPECT_FALSE(renderer->BeginFrame());
	// While the device is lost, no reset may be tried; it has to wait for D3DERR_DEVICENOTRESET.
	EXPECT_EQ(device.resets, 0);
	EXPECT_FALSE(renderer->BeginFrame());  // can be reset: resets and still skips this frame
	EXPECT_EQ(device.resets, 1);

	// The next frame draws; the shadow target and the render modes are back.
	ASSERT_NE(renderer->shadowTarget, nullptr);
	// Render targets live in the default pool, so the texture had to be released before the reset
	// and created again after it.
	EXPECT_NE(renderer->shadowTarget->texture, nullptr);
	EXPECT_EQ(renderer->shadowQuality, 4);
	renderer->ClearFrame();
	ASSERT_TRUE(renderer->BeginFrame());
	renderer->DrawRect(0xFF00FF00, true, false, 0, 100, 100, 200, 200);
	renderer->EndFrame();
	std::uint32_t width = 0;
	// Read before Present, which may leave the back buffer's content undefined.
	const auto pixels = ReadBackBuffer(*renderer, &width);
	// Pixels are indexed as y * width + x and carry no alpha. (150, 150) lies in the rectangle,
	// while (50, 50) lies outside it and keeps the cleared black.
	EXPECT_EQ(pixels[150 * width + 150], 0x00FF00u);
	EXPECT_EQ(pixels[50 * width + 50], 0u);
	renderer->Present();
}

TEST_F(DeviceCreation, BeginFrameTwiceOpensOneScene)
{
	ASSERT_EQ(Start(), 0);
	FakeDevice& device = *currentFake->lastDevice;
	// Compared as a difference, so scenes opened during start-up do not matter.
	const int before = device.beginScenes;
	EXPECT_TRUE(renderer->BeginFrame());
	EXPECT_TRUE(renderer->BeginFrame());
	EXPECT_EQ(device.beginScenes, before + 1);
	renderer->EndFrame();
	EXPECT_FALSE(renderer->sceneOpen);
}

TEST_F(DeviceCreation, BlendModeZeroLeavesTheDeviceBlendingAndTheNextModeSetsItAgain)
{
	ASSERT_EQ(Start(), 0);
	FakeDevice& device = *currentFake->lastDevice;
	renderer->SetBlendMode(4);
	renderer->SetBlendMode(0);
	DWORD source = 0;
	DWORD destination = 0;
	device.GetRenderState(D3DRS_SRCBLEND, &source);
	device.GetRenderState(D3DRS_DESTBLEND, &destination);
	// Mode 4 adds source and destination unscaled. Mode 0 sends nothing, so both factors are still
	// there.
	EXPECT_EQ(source, static_cast<DWORD>(D3DBLEND_ONE));
	EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_ONE));
	EXPECT_EQ(renderer->blendMode, 0u);

	device.renderStates.clear();
	// The cache holds 0 although the device still blends as in mode 4. The first call must
	// therefore send both factors again, and the second must send none: two states, not four.
	renderer->SetBlendMode(4);
	renderer->SetBlendMode(4);
	ASSERT_EQ(device.renderStates.size(), 2u);
	EXPECT_EQ(device.renderStates[0].state, D3DRS_SRCBLEND);
	EXPECT_EQ(device.renderStates[1].state, D3DRS_DESTBLEND);
}

TEST_F(DeviceCreation, StateCacheSkipsRepeatsAndWindowedBrightnessDoesNothing)
{
	ASSERT_EQ(Start(), 0);
	FakeDevice& device = *currentFake->lastDevice;
	device.renderStates.clear();
	// The defaults left alpha test on and blending off: the cache knows it.
	renderer->SetAlphaTest(true);
	renderer->SetAlphaBlend(false);
	EXPECT_TRUE(device.renderStates.empty());
	// The cached value is true, so the first call reaches the device and the second is dropped.
	renderer->SetAlphaTest(false);
	renderer->SetAlphaTest(false);
	EXPECT_EQ(device.renderStates.size(), 1u);

	renderer->SetBrightness(50);
	EXPECT_EQ(device.gammaRamps, 0);

	// Activate twice in a row binds once.
	G3DTexture* texture = nullptr;
	renderer->CreateBlankTexture(&texture, "blank", 8, 8, 0x1908, 0, 0, G3D::KIND_MANAGED);
	// Counted after the texture is made, so a binding during creation would not be included.
	const int before = device.setTextures;
	texture->Activate();
	texture->Activate();
	EXPECT_EQ(device.setTextures, before + 1);
}

TEST_F(DeviceCreation, SixtyFrameCyclesPresentSixtyFrames)
{
	ASSERT_EQ(Start(), 0);
	for (int i = 0; i < 60; ++i) {
		ASSERT_TRUE(renderer->BeginFrame());
		renderer->EndFrame();
		renderer->Present();
		renderer->ClearFrame();
	}
	// Exactly 60 also shows that start-up counted no frame of its own.
	EXPECT_EQ(renderer->presentedFrames, 60u);
}

TEST_F(DeviceCreation, ShadowDetailOffMakesNoShadowObjects)
{
	Config.shadowDetail = false;
	ASSERT_EQ(Start(), 0);
	EXPECT_EQ(renderer->shadowQuality, 1);
	EXPECT_EQ(renderer->shadowBatch, nullptr);
	EXPECT_EQ(renderer->shadowTarget, nullptr);
	// Start-up made its root frames and shared buffers.
	ASSERT_NE(SceneRootFrame, nullptr);
	EXPECT_EQ(SceneRootFrame->firstChild, ObjectHeaderFrame);
	EXPECT_EQ(ObjectHeaderFrame->next, EffectHeaderFrame);
	EXPECT_EQ(renderer->quadBuffer->Capacity(), 5000u);
	// Called directly so that its effects can be seen while the object still exists; TearDown then
	// destroys a renderer that is already shut down.
	renderer->Shutdown();
	EXPECT_EQ(RendererInstance, nullptr);
	EXPECT_FALSE(renderer->HasDevice());
}

TEST(FrameClock, DeltaAcrossTheTickWrapFpsAfterMoreThanASecondAndShakes)
{
	G3D renderer;
	// Unsigned subtraction carries the delta over the wrap: 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32.
	renderer.AdvanceClock(0xFFFFFFF0u);
	renderer.AdvanceClock(0x10u);
	EXPECT_EQ(renderer.frameDelta, 0x20u);
	EXPECT_EQ(renderer.prevFrameTick, 0xFFFFFFF0u);

	// The first call opens the interval and is counted itself. With nine at 5500, one at 6000 and
	// one at 6001, that makes 12 frames in 1001 ms, about 11.99 per second.
	renderer.CountFrame(5000);
	for (int i = 0; i < 9; ++i)
		renderer.CountFrame(5500);
	renderer.CountFrame(6000);  // exactly 1000 ms: not yet
	EXPECT_EQ(renderer.fps, 0.0f);
	renderer.CountFrame(6001);
	EXPECT_FLOAT_EQ(renderer.fps, 12.0f / 1001.0f * 1000.0f);
	EXPECT_EQ(renderer.presentedFrames, 12u);

	renderer.frameTick = 1000;
	// A shake lasts 400 ms from frameTick and raises the amplitude to at least 0.2.
	renderer.Shake();
	EXPECT_EQ(renderer.shakeEndTick, 1400u);
	EXPECT_FLOAT_EQ(renderer.shakeAmplitude, 0.2f);
	renderer.frameTick = 1100;
	// A stronger shake keeps its amplitude, and only its end moves, to 1100 + 400.
	renderer.shakeAmplitude = 0.5f;
	renderer.Shake();
	EXPECT_EQ(renderer.shakeEndTick, 1500u);
	EXPECT_FLOAT_EQ(renderer.shakeAmplitude, 0.5f);

	// The shake fades by the frame time over the duration.
	renderer.frameDelta = 100;
	// The tick also moves by 100, from 1100 to 1200, so the amplitude loses 100 / 400 of itself:
	// 0.5 becomes 0.375.
	renderer.AdvanceClock(1200);
	EXPECT_FLOAT_EQ(renderer.shakeAmplitude, 0.5f * 0.75f);
}

TEST(FrameClock, ZeroSizedViewportChangesNothingAndGammaRampsSaturate)
{
	G3D renderer;
	renderer.SetViewport(G3DRect{10, 20, 300, 200});
	// One zero side is enough to have the whole rectangle ignored, its position included; the half
	// width stays 300 / 2.
	renderer.SetViewport(G3DRect{50, 60, 0, 100});
	EXPECT_EQ(renderer.viewportRect.x, 10);
	EXPECT_EQ(renderer.origin2D[0], 10.0f);
	EXPECT_EQ(renderer.origin2D[1], 20.0f);
	EXPECT_EQ(renderer.halfViewport[0], 150.0f);

	std::uint16_t ramp[256];
	// An entry is (index + brightness) * 256, held within 0 to 65535. At -100, index 0 stops at 0
	// and index 255 gives 155 * 256; at 100, index 156 would give 65536 and is cut to 65535.
	G3D::BuildGammaRamp(-100, ramp);
	EXPECT_EQ(ramp[0], 0);
	EXPECT_EQ(ramp[255], 155 * 256);
	G3D::BuildGammaRamp(100, ramp);
	EXPECT_EQ(ramp[155], 255 * 256);
	EXPECT_EQ(ramp[156], 65535);
	EXPECT_EQ(ramp[255], 65535);
}

TEST_F(DeviceCreation, SquareOnlyProbeAndShadowTargetFailures)
{
	struct Case {
		const char* what;
		bool enforcesSquare;
		bool refuseRenderTargets;
		// From here on the fields are the expected results; the two before them script the device.
		bool squareOnly;
		size_t dialogs;
		std::int32_t shadowQuality;
	};
	const Case cases[] = {
		{"square-only claimed but not enforced", false, false, false, 0, 4},
		{"square-only enforced", true, false, true, 1, 4},
		{"render targets refused", false, true, false, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		DialogCapture::Texts().clear();
		scriptFake = [&c](FakeDirect3D& fake) {
			fake.scriptDevice = [&c](FakeDevice& device) {
				// Claimed in every case, so only a device that really refuses a non-square texture
				// may set squareOnly.
				device.extraTextureCaps = D3DPTEXTURECAPS_SQUAREONLY;
				device.refuseNonSquare = c.enforcesSquare;
				device.refuseRenderTargets = c.refuseRenderTargets;
			};
		};
		ASSERT_EQ(Start(), 0);
		EXPECT_EQ(renderer->squareOnly, c.squareOnly);
		// Start-up's own pictures are missing here; count only the device's messages.
		size_t deviceDialogs = 0;
		for (const std::wstring& text : DialogCapture::Texts())
			deviceDialogs += text.find(L"square") != std::wstring::npos ? 1 : 0;
		EXPECT_EQ(deviceDialogs, c.dialogs);
		EXPECT_EQ(renderer->shadowQuality, c.shadowQuality);
		EXPECT_EQ(renderer->shadowTarget != nullptr, c.shadowQuality == 4);
		EXPECT_EQ(renderer->shadowBatch != nullptr, c.shadowQuality == 4);
		// The blocks were built all the same: the 2D mode applies.
		renderer->Begin2D();
		EXPECT_EQ(renderer->currentRenderMode, 0u);
		// Destroyed inside the round, while the case that the script refers to is still current.
		renderer.reset();
	}
}

TEST_F(DeviceCreation, DynamicTexturesLiveInTheDefaultPoolAndAreMadeAgainAfterAReset)
{
	ASSERT_EQ(Start(), 0);
	FakeDevice& device = *currentFake->lastDevice;
	G3DTexture* dynamic = nullptr;
	ASSERT_TRUE(renderer->CreateBlankTexture(&dynamic, "Dynamic", 16, 16, 0x1908, 0, 0, G3D::KIND_DYNAMIC));
	D3DSURFACE_DESC desc = {};
	ASSERT_EQ(dynamic->texture->GetLevelDesc(0, &desc), D3D_OK);
	// Direct3D 9 does not allow dynamic textures in the managed pool, so they cannot survive a
	// reset by themselves.
	EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
	EXPECT_NE(desc.Usage & D3DUSAGE_DYNAMIC, 0u);

	// A default-pool texture still alive would make Reset fail for ever.
	device.cooperativeLevels = {D3DERR_DEVICENOTRESET};
	EXPECT_FALSE(renderer->BeginFrame());
	EXPECT_EQ(device.resets, 1);
	EXPECT_EQ(device.lastReset, D3D_OK);
	// The G3DTexture object stays the same and receives a new Direct3D texture, so pointers held
	// by callers remain valid.
	ASSERT_NE(dynamic->texture, nullptr);
	ASSERT_EQ(dynamic->texture->GetLevelDesc(0, &desc), D3D_OK);
	EXPECT_EQ(desc.Width, 16u);
	EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);

	// The cache agrees with the device again: the defaults left alpha test on.
	device.renderStates.clear();
	renderer->SetAlphaTest(true);
	// A reset returns the device to Direct3D's own defaults, where alpha test is off. The renderer
	// has to send its defaults again, or this skipped call would leave the test off.
	EXPECT_TRUE(device.renderStates.empty());
	renderer->SetAlphaTest(false);
	// Starts as TRUE so that a failed read cannot pass for the expected FALSE.
	DWORD alphaTest = TRUE;
	device.GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
	EXPECT_EQ(alphaTest, static_cast<DWORD>(FALSE));
	EXPECT_TRUE(renderer->BeginFrame());
	renderer->EndFrame();
}
