// The options pages of the system menu's dialog: which press and release points change
// which setting, the sliders' values and what follows them at once (music level and
// stream, the sound system's volumes, the device's gamma ramp, the cursor clip), the page
// walk, the exit-time save of what was chosen, and a page drawn on the real device.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Sound/SoundFixtures.h"
#include "Core/Sound/SoundSettingsSource.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/TestObjects.h"
#include "Render/Device/G3DDevice.h"
#include "Render/FakeDirect3D.h"
#include "Render/Render2DTestSupport.h"
#include "Render/Scene/G3DFrame.h"
#include "Render/Scene/G3DModelInfo.h"
#include "Ui/Dialogs/CDlgBox.h"
#include "Ui/Dialogs/OptionsPages.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Visual/Visual.h"

namespace {

// Where the system menu opens on a 1024 x 768 client: its size centred.
constexpr std::int32_t X = (1024 - 182) / 2;
constexpr std::int32_t Y = (768 - 142) / 2;
constexpr std::int32_t MENU_ID = 20054;
constexpr std::int32_t SYSTEM_MENU_CODE = 39;

using Page = DialogKind;

const char* PageName(Page page)
{
	switch (page) {
	case Page::GraphicsOptions: return "graphics";
	case Page::SoundOptions: return "sound";
	case Page::GameOptions: return "game";
	case Page::SystemMenu: return "system menu";
	default: return "other";
	}
}

int Send(CDlgBox& dialog, UINT message, std::int32_t px, std::int32_t py, WPARAM wParam = 0)
{
	const LPARAM at = static_cast<LPARAM>((static_cast<std::uint32_t>(py & 0xFFFF) << 16) | (px & 0xFFFF));
	return dialog.OnMessage(nullptr, message, wParam, at);
}

// A dialog of the system menu switched to a page, as the menu's handler does.
class OptionsPages : public ::testing::Test {
protected:
	void SetUp() override
	{
		folder = std::make_unique<TempFolder>();
		dialogs = std::make_unique<DialogCapture>();
		ResetConfigDefaults();
		SetMusicVolume(0.5f);
		dialog = dynamic_cast<CDlgBox*>(CConsole::CreateAppended(MENU_ID, SYSTEM_MENU_CODE, X, Y, 182, 142));
		ASSERT_NE(dialog, nullptr);
	}
	void TearDown() override
	{
		CConsole::Clear();
		ResetConfigDefaults();
		dialogs.reset();
		folder.reset();
	}
	CDlgBox& On(Page page)
	{
		dialog->kind = page;
		dialog->selection = -1;
		return *dialog;
	}
	// Press at one point and release at another (dialog-relative offsets).
	void PressRelease(std::int32_t pressX, std::int32_t pressY, std::int32_t releaseX, std::int32_t releaseY)
	{
		EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X + pressX, Y + pressY), 1);
		EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X + releaseX, Y + releaseY), 1);
		EXPECT_EQ(dialog->selection, -1);
	}
	void Click(std::int32_t dx, std::int32_t dy) { PressRelease(dx, dy, dx, dy); }
	// Press on a thumb and move the pointer to dialog-relative column toX.
	void Drag(std::int32_t pressX, std::int32_t pressY, std::int32_t toX)
	{
		EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X + pressX, Y + pressY), 1);
		EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X + toX, Y + pressY), 1);
	}
	void Release() { EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, 0, 0), 1); }

	std::unique_ptr<TempFolder> folder;
	std::unique_ptr<DialogCapture> dialogs;
	CDlgBox* dialog = nullptr;
};

struct SwitchCase {
	Page page;
	std::int32_t dx, dy;  // inside the item's box, from the dialog's position
	bool ClientConfig::*setting;
};

// Every check box of the three pages, pressed and released on a point of its box (the
// box's corners included).
const SwitchCase CHECK_BOXES[] = {
	{Page::GraphicsOptions, -32, 0, &ClientConfig::filtering},
	{Page::GraphicsOptions, -37, -5, &ClientConfig::filtering},
	{Page::GraphicsOptions, -27, 5, &ClientConfig::filtering},
	{Page::GraphicsOptions, -32, 20, &ClientConfig::mapDynamic},
	{Page::GraphicsOptions, -32, 40, &ClientConfig::specialEffect},
	{Page::GraphicsOptions, -32, 60, &ClientConfig::highTexture},
	{Page::GraphicsOptions, 78, 0, &ClientConfig::shadowDetail},
	{Page::GraphicsOptions, 78, 20, &ClientConfig::unitPortrait},
	{Page::GraphicsOptions, 78, 40, &ClientConfig::useUnitColor},
	{Page::GraphicsOptions, 83, 65, &ClientConfig::mouseFix},
	{Page::SoundOptions, -32, 0, &ClientConfig::useSoundEffect},
	{Page::SoundOptions, -32, 70, &ClientConfig::useVoice},
	{Page::SoundOptions, -32, 140, &ClientConfig::useBgm},
	{Page::GameOptions, 78, 0, &ClientConfig::boldFriend},
	{Page::GameOptions, -32, 20, &ClientConfig::cameraFix},
};

}  // namespace

TEST_F(OptionsPages, ACheckBoxTogglesOnlyWhenPressedAndReleasedOnIt)
{
	for (const SwitchCase& c : CHECK_BOXES) {
		SCOPED_TRACE(testing::Message() << PageName(c.page) << " at " << c.dx << ", " << c.dy);
		On(c.page);
		const bool before = Config.*c.setting;
		Click(c.dx, c.dy);
		EXPECT_NE(Config.*c.setting, before);
		Click(c.dx, c.dy);
		EXPECT_EQ(Config.*c.setting, before);
		// Released outside the box, or released on it without a press first: nothing.
		PressRelease(c.dx, c.dy, c.dx + 12, c.dy);
		EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X + c.dx, Y + c.dy), 1);
		EXPECT_EQ(Config.*c.setting, before);
		EXPECT_EQ(dialog->kind, c.page);
	}
}

TEST_F(OptionsPages, APageTakesNoClickMeantForAnotherPagesBox)
{
	// The sound page has nothing in the right column; the game page nothing at row 2.
	const SwitchCase misses[] = {
		{Page::SoundOptions, 78, 0, &ClientConfig::shadowDetail},
		{Page::GameOptions, -32, 40, &ClientConfig::specialEffect},
		{Page::GraphicsOptions, -32, 140, &ClientConfig::useBgm},
	};
	for (const SwitchCase& c : misses) {
		SCOPED_TRACE(PageName(c.page));
		On(c.page);
		const bool value = Config.*c.setting;
		Click(c.dx, c.dy);
		EXPECT_EQ(Config.*c.setting, value);
	}
}

TEST_F(OptionsPages, RadioPairsSetTheirSettingToTheChosenSide)
{
	struct RadioCase {
		Page page;
		std::int32_t dx, dy;
		bool ClientConfig::*setting;
		bool value;
	};
	const RadioCase cases[] = {
		{Page::GraphicsOptions, -32, 130, &ClientConfig::fullScreen, true},
		{Page::GraphicsOptions, -32, 130, &ClientConfig::fullScreen, true},  // stays chosen
		{Page::GraphicsOptions, 78, 130, &ClientConfig::fullScreen, false},
		{Page::GraphicsOptions, 83, 135, &ClientConfig::fullScreen, false},
		{Page::GameOptions, 75, 185, &ClientConfig::fullLoading, true},
		{Page::GameOptions, 80, 190, &ClientConfig::fullLoading, true},
		{Page::GameOptions, -32, 185, &ClientConfig::fullLoading, false},
		{Page::GameOptions, -37, 180, &ClientConfig::fullLoading, false},
	};
	for (const RadioCase& c : cases) {
		SCOPED_TRACE(testing::Message() << PageName(c.page) << " at " << c.dx << ", " << c.dy);
		On(c.page);
		Click(c.dx, c.dy);
		EXPECT_EQ(Config.*c.setting, c.value);
	}
}

TEST_F(OptionsPages, SlidersFollowThePointerWithinTheirRanges)
{
	struct DragCase {
		Page page;
		std::int32_t pressX, pressY;  // on the thumb at its default value
		std::int32_t toX;
		std::function<double()> read;
		double expected;
	};
	const auto effect = [] { return double(Config.effectVolume); };
	const auto voice = [] { return double(Config.voiceVolume); };
	const auto music = [] { return double(Config.volume); };
	const auto scroll = [] { return double(Config.scrollSpeed); };
	const auto zoom = [] { return double(Config.zoom); };
	const auto gamma = [] { return double(Config.gamma); };
	const DragCase cases[] = {
		// Volumes: 4 pixels a step of 100; the far left is -5000, x + 178 and beyond 0.
		{Page::SoundOptions, 183, 20, -22, effect, -5000},
		{Page::SoundOptions, 183, 20, -100, effect, -5000},
		{Page::SoundOptions, 178, 15, 178, effect, 0},
		{Page::SoundOptions, 188, 25, 400, effect, 0},
		{Page::SoundOptions, 183, 20, 78, effect, -2500},
		{Page::SoundOptions, 183, 20, 81, effect, -2500},
		{Page::SoundOptions, 183, 20, 82, effect, -2400},
		{Page::SoundOptions, 183, 90, 2, voice, -4400},
		{Page::SoundOptions, 103, 160, 128, music, -1300},  // the music's default is -2000
		// Scroll speed: 5 pixels a step, 0 .. 40.
		{Page::GameOptions, 33, 64, 3, scroll, 5},
		{Page::GameOptions, 33, 64, -50, scroll, 0},
		{Page::GameOptions, 33, 64, 500, scroll, 40},
		// Zoom in single precision, 45 .. 120.
		{Page::GameOptions, 60, 104, 40, zoom, double(40.0f * 13.0f * 0.05f + 14.3f + 20.0f)},
		{Page::GameOptions, 60, 104, 0, zoom, 45},
		{Page::GameOptions, 60, 104, 300, zoom, 120},
		// Gamma: one pixel a step, 70 .. 200, the values a restart keeps.
		{Page::GameOptions, 83, 145, 100, gamma, 122},
		{Page::GameOptions, 83, 145, 178, gamma, 200},
		{Page::GameOptions, 83, 145, 300, gamma, 200},
		{Page::GameOptions, 83, 145, 49, gamma, 71},
		{Page::GameOptions, 83, 145, 48, gamma, 70},
		{Page::GameOptions, 83, 145, 22, gamma, 70},
		{Page::GameOptions, 83, 145, -22, gamma, 70},
		{Page::GameOptions, 83, 145, -200, gamma, 70},
	};
	for (const DragCase& c : cases) {
		SCOPED_TRACE(testing::Message() << PageName(c.page) << " from " << c.pressX << ", " << c.pressY << " to "
										<< c.toX);
		ResetConfigDefaults();
		On(c.page);
		Drag(c.pressX, c.pressY, c.toX);
		// The zoom is single precision, whatever precision the compiler folds constants in.
		EXPECT_NEAR(c.read(), c.expected, 1e-4);
		Release();
		// Once released the slider no longer follows.
		const double held = c.read();
		EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X + c.toX + 37, Y + c.pressY), 1);
		EXPECT_DOUBLE_EQ(c.read(), held);
	}
}

TEST(OptionsSliders, TheVolumeNumberRunsFrom0To50AndTheThumbAlongTheTrack)
{
	struct VolumeCase {
		std::int32_t volume, shown, thumbLeft;  // thumb from the dialog's x
	};
	const VolumeCase cases[] = {
		{-5000, 0, -22}, {-4999, 1, -18}, {-2550, 25, 78}, {-100, 49, 174}, {-99, 50, 178}, {0, 50, 178},
	};
	for (const VolumeCase& c : cases) {
		SCOPED_TRACE(c.volume);
		EXPECT_EQ(VolumeShown(c.volume), c.shown);
		EXPECT_EQ(VolumeThumbLeft(c.volume, X), X + c.thumbLeft);
	}
	// The zoom thumb is drawn at whole pixels but tested at its exact place.
	EXPECT_EQ(ZoomThumbLeftDrawn(70.9f, X), X + 54);
	EXPECT_NEAR(ZoomThumbLeftExact(70.0f, X), X + 54.923, 1e-3);
	EXPECT_EQ(ZoomThumbLeftDrawn(45.0f, X), X + 16);
}

TEST_F(OptionsPages, OnlyAPressOnTheThumbDragsIt)
{
	struct MissCase {
		Page page;
		std::int32_t pressX, pressY;  // on the track, away from the thumb
	};
	const MissCase cases[] = {
		{Page::SoundOptions, 0, 20},
		{Page::SoundOptions, 177, 20},
		{Page::GameOptions, 100, 64},
		{Page::GameOptions, 54, 104},
		{Page::GameOptions, 83, 139},
		{Page::GameOptions, 89, 145},
	};
	for (const MissCase& c : cases) {
		SCOPED_TRACE(testing::Message() << PageName(c.page) << " at " << c.pressX << ", " << c.pressY);
		ResetConfigDefaults();
		On(c.page);
		Drag(c.pressX, c.pressY, 10);
		EXPECT_EQ(Config.effectVolume, 0);
		EXPECT_EQ(Config.scrollSpeed, 10);
		EXPECT_EQ(Config.zoom, 70.0f);
		EXPECT_EQ(Config.gamma, 100);
		Release();
	}
	// The graphics page has no slider: moves are consumed and change nothing.
	On(Page::GraphicsOptions);
	EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X, Y), 1);
}

TEST_F(OptionsPages, TheVolumeSlidersReachTheSoundSystemAndTheMusicAtOnce)
{
	On(Page::SoundOptions);
	Drag(183, 20, 78);
	EXPECT_EQ(CurrentSoundSettings().effectVolume, -2500);
	Release();
	Drag(183, 90, 2);
	EXPECT_EQ(CurrentSoundSettings().voiceVolume, -4400);
	Release();
	// The music takes its level as a share: (v + 5000) x 0.0002.
	Drag(103, 160, 78);
	EXPECT_EQ(CurrentMusicVolumeSetting(), -2500);
	EXPECT_FLOAT_EQ(TheMusicPlayer().Volume(), 0.5f);
	EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X + 178, Y + 160), 1);
	EXPECT_FLOAT_EQ(TheMusicPlayer().Volume(), 1.0f);
	EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X - 40, Y + 160), 1);
	EXPECT_FLOAT_EQ(TheMusicPlayer().Volume(), 0.0f);
	Release();
	// The switches too: the sound system reads them at every play.
	Click(-32, 0);
	Click(-32, 70);
	EXPECT_FALSE(CurrentSoundSettings().useSoundEffect);
	EXPECT_FALSE(CurrentSoundSettings().useVoice);
}

TEST_F(OptionsPages, TabsOkAndEscapeWalkThePages)
{
	struct WalkCase {
		Page from;
		bool pressOk;  // press on the OK button first
		std::int32_t releaseX, releaseY;
		Page to;
	};
	const WalkCase cases[] = {
		{Page::GraphicsOptions, false, 33, -46, Page::SoundOptions},
		{Page::GraphicsOptions, false, 93, -46, Page::GameOptions},
		{Page::GraphicsOptions, false, -27, -46, Page::GraphicsOptions},  // its own tab
		{Page::GraphicsOptions, false, 3, -46, Page::SoundOptions},       // shared edge
		{Page::GraphicsOptions, false, 123, -56, Page::GameOptions},
		{Page::GraphicsOptions, false, 124, -46, Page::GraphicsOptions},
		{Page::GraphicsOptions, false, 93, -57, Page::GraphicsOptions},
		{Page::GraphicsOptions, false, 93, -36, Page::GameOptions},
		{Page::SoundOptions, false, -57, -46, Page::GraphicsOptions},
		{Page::SoundOptions, false, 3, -46, Page::GraphicsOptions},
		{Page::SoundOptions, false, 63, -46, Page::GameOptions},
		{Page::GameOptions, false, 33, -46, Page::SoundOptions},
		{Page::GameOptions, false, -27, -36, Page::GraphicsOptions},
		// OK acts only when pressed and released on it; pressed, it still lets a tab switch.
		{Page::GraphicsOptions, true, 100, 235, Page::SystemMenu},
		{Page::SoundOptions, true, 37, 225, Page::SystemMenu},
		{Page::GameOptions, true, 197, 245, Page::SystemMenu},
		{Page::GraphicsOptions, false, 100, 235, Page::GraphicsOptions},
		{Page::GameOptions, true, 100, 246, Page::GameOptions},
		{Page::SoundOptions, true, 93, -46, Page::GameOptions},
	};
	for (const WalkCase& c : cases) {
		SCOPED_TRACE(testing::Message() << PageName(c.from) << (c.pressOk ? " OK" : "") << " up at " << c.releaseX
										<< ", " << c.releaseY);
		On(c.from);
		if (c.pressOk) {
			EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X + 100, Y + 235), 1);
			EXPECT_EQ(dialog->selection, 0);
		}
		EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X + c.releaseX, Y + c.releaseY), 1);
		EXPECT_EQ(dialog->kind, c.to) << PageName(dialog->kind);
		EXPECT_EQ(dialog->selection, -1);
	}
}

TEST_F(OptionsPages, EscapeReturnsToTheMenuKeepingTheChangesAndOtherMessagesPassOn)
{
	for (Page page : {Page::GraphicsOptions, Page::SoundOptions, Page::GameOptions}) {
		SCOPED_TRACE(PageName(page));
		ResetConfigDefaults();
		On(page);
		if (page == Page::GameOptions)
			Drag(83, 145, 150);  // gamma 172, still held
		else
			EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X - 32, Y), 1);
		EXPECT_NE(dialog->selection, -1);
		EXPECT_EQ(Send(*dialog, WM_KEYDOWN, 0, 0, VK_RETURN), 0);
		EXPECT_EQ(Send(*dialog, WM_CHAR, 0, 0, 27), 0);
		EXPECT_EQ(Send(*dialog, WM_LBUTTONDBLCLK, X - 32, Y), 0);
		EXPECT_EQ(Send(*dialog, WM_MOUSEWHEEL, X - 32, Y), 0);
		EXPECT_EQ(dialog->kind, page);
		EXPECT_EQ(Send(*dialog, WM_KEYDOWN, 0, 0, VK_ESCAPE), 1);
		EXPECT_EQ(dialog->kind, Page::SystemMenu);
		EXPECT_EQ(dialog->selection, -1);
		if (page == Page::GameOptions) {
			EXPECT_EQ(Config.gamma, 172);
		}
	}
}

TEST_F(OptionsPages, TheRightButtonSelectsOnTheGraphicsPageOnly)
{
	// On the graphics page a right press selects like a left one, so a left release acts.
	On(Page::GraphicsOptions);
	const bool filtering = Config.filtering;
	const bool mapDynamic = Config.mapDynamic;
	EXPECT_EQ(Send(*dialog, WM_RBUTTONDOWN, X - 32, Y), 1);
	EXPECT_EQ(dialog->selection, 1);
	EXPECT_EQ(Send(*dialog, WM_RBUTTONUP, X - 32, Y + 20), 1);
	EXPECT_EQ(dialog->selection, 2);
	EXPECT_EQ(Config.filtering, filtering);
	EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X - 32, Y + 20), 1);
	EXPECT_NE(Config.mapDynamic, mapDynamic);
	for (Page page : {Page::SoundOptions, Page::GameOptions}) {
		SCOPED_TRACE(PageName(page));
		ResetConfigDefaults();
		const bool soundEffect = Config.useSoundEffect;
		const bool cameraFix = Config.cameraFix;
		On(page);
		EXPECT_EQ(Send(*dialog, WM_RBUTTONDOWN, X - 32, Y + (page == Page::SoundOptions ? 0 : 20)), 1);
		EXPECT_EQ(Send(*dialog, WM_RBUTTONUP, X - 32, Y + (page == Page::SoundOptions ? 0 : 20)), 1);
		EXPECT_EQ(dialog->selection, -1);
		EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X - 32, Y + (page == Page::SoundOptions ? 0 : 20)), 1);
		EXPECT_EQ(Config.useSoundEffect, soundEffect);
		EXPECT_EQ(Config.cameraFix, cameraFix);
	}
}

TEST_F(OptionsPages, TurningConfinementOffReleasesTheCursorClip)
{
	// The display keeps a clip only for the program in front, and Wine only where the X
	// server lets it grab the pointer (not on every virtual display).
	ShowWindow(TestWindow(), SW_SHOW);
	SetForegroundWindow(TestWindow());
	RECT clip = {20, 30, 220, 230};
	ASSERT_TRUE(ClipCursor(&clip));
	RECT now = {};
	ASSERT_TRUE(GetClipCursor(&now));
	if (!EqualRect(&now, &clip)) {
		ClipCursor(nullptr);
		GTEST_SKIP() << "this display keeps no cursor clip";
	}
	On(Page::GraphicsOptions);
	Config.mouseFix = false;
	// Switching it on leaves the clip to the next click on the window.
	Click(78, 60);
	EXPECT_TRUE(Config.mouseFix);
	ASSERT_TRUE(GetClipCursor(&now));
	EXPECT_TRUE(EqualRect(&now, &clip));
	Click(78, 60);
	EXPECT_FALSE(Config.mouseFix);
	ASSERT_TRUE(GetClipCursor(&now));
	EXPECT_FALSE(EqualRect(&now, &clip));
	ClipCursor(nullptr);
}

TEST_F(OptionsPages, TheMusicSwitchStopsAndRestartsTheTrack)
{
	const fixture::WaveOptions tone;
	ASSERT_TRUE(fixture::WriteBytes("track.wav", fixture::MakeWave(tone)));
	const char* tracks[MusicPlayer::TRACK_COUNT] = {"track.wav"};
	ASSERT_TRUE(OpenMusicDevice(tracks, 0.5f));
	TheMusicPlayer().SetCurrentTrack(0);
	ASSERT_TRUE(PlayMusic());
	ASSERT_NE(TheMusicPlayer().Stream(), nullptr);

	On(Page::SoundOptions);
	Click(-32, 140);
	EXPECT_FALSE(Config.useBgm);
	EXPECT_EQ(TheMusicPlayer().Stream(), nullptr);
	EXPECT_FALSE(PlayMusic());  // off stays off
	Click(-32, 140);
	EXPECT_TRUE(Config.useBgm);
	ASSERT_NE(TheMusicPlayer().Stream(), nullptr);
	EXPECT_TRUE(TheMusicPlayer().Stream()->IsPlaying());
	// The level reaches the playing stream.
	Drag(103, 160, 128);
	EXPECT_NEAR(TheMusicPlayer().Stream()->GetVolume(), 3700 * 0.0002f, 1e-5);
	Release();
	CloseMusic();
}

TEST_F(OptionsPages, WhatThePagesChoseIsSavedAndStillThereAfterARestart)
{
	WriteFileBytes("kvaro/netconfig.json", {'{', '}'});
	// Every gamma the slider can give, the ends among them, comes back from the file.
	for (std::int32_t toX : {-200, 0, 47, 48, 49, 100, 177, 178, 400}) {
		SCOPED_TRACE(toX);
		ResetConfigDefaults();
		On(Page::GameOptions);
		Drag(83, 145, toX);
		Release();
		const std::int32_t chosen = Config.gamma;
		EXPECT_GE(chosen, GAMMA_MIN);
		EXPECT_LE(chosen, GAMMA_MAX);
		SaveConfig();
		ResetConfigDefaults();
		LoadConfig();
		EXPECT_EQ(Config.gamma, chosen);
	}

	// And the rest of what the three pages set.
	ResetConfigDefaults();
	On(Page::GraphicsOptions);
	Click(-32, 0);
	Click(78, 40);
	Click(-32, 130);
	On(Page::SoundOptions);
	Drag(183, 20, -22);
	Release();
	Click(-32, 70);
	On(Page::GameOptions);
	Drag(33, 64, 500);
	Release();
	Drag(60, 104, 0);
	Release();
	Click(78, 0);
	Click(75, 185);
	struct Chosen {
		bool filtering, useUnitColor, fullScreen, useVoice, boldFriend, fullLoading;
		std::int32_t effectVolume, scrollSpeed;
		float zoom;
	};
	const Chosen chosen = [] {
		Chosen copy{};
		copy.filtering = Config.filtering;
		copy.useUnitColor = Config.useUnitColor;
		copy.fullScreen = Config.fullScreen;
		copy.effectVolume = Config.effectVolume;
		copy.useVoice = Config.useVoice;
		copy.scrollSpeed = Config.scrollSpeed;
		copy.zoom = Config.zoom;
		copy.boldFriend = Config.boldFriend;
		copy.fullLoading = Config.fullLoading;
		return copy;
	}();
	EXPECT_EQ(chosen.effectVolume, -5000);
	EXPECT_EQ(chosen.scrollSpeed, 40);
	EXPECT_EQ(chosen.zoom, 45.0f);
	EXPECT_TRUE(chosen.fullScreen);
	EXPECT_TRUE(chosen.fullLoading);
	SaveConfig();
	ResetConfigDefaults();
	LoadConfig();
	EXPECT_EQ(Config.filtering, chosen.filtering);
	EXPECT_EQ(Config.useUnitColor, chosen.useUnitColor);
	EXPECT_EQ(Config.fullScreen, chosen.fullScreen);
	EXPECT_EQ(Config.effectVolume, chosen.effectVolume);
	EXPECT_EQ(Config.useVoice, chosen.useVoice);
	EXPECT_EQ(Config.scrollSpeed, chosen.scrollSpeed);
	EXPECT_EQ(Config.zoom, chosen.zoom);
	EXPECT_EQ(Config.boldFriend, chosen.boldFriend);
	EXPECT_EQ(Config.fullLoading, chosen.fullLoading);
	EXPECT_TRUE(dialogs->Texts().empty());
}

namespace {

FakeDirect3D* currentFake = nullptr;

IDirect3D9* MakeFake(unsigned sdkVersion)
{
	IDirect3D9* real = Direct3DCreate9(sdkVersion);
	if (real == nullptr)
		return nullptr;
	currentFake = new FakeDirect3D(real);
	return currentFake;
}

}  // namespace

TEST_F(OptionsPages, TheGammaSliderSetsTheDeviceRampOnlyWhenTheValueChanges)
{
	G3D::direct3DFactory = MakeFake;
	auto renderer = std::make_unique<G3D>();
	renderer->SetDeviceWindow(TestWindow());
	renderer->Init(1024, 768);
	G3D::direct3DFactory = [](unsigned sdk) -> IDirect3D9* { return Direct3DCreate9(sdk); };
	ASSERT_TRUE(renderer->HasDevice());
	ASSERT_NE(currentFake, nullptr);
	FakeDevice& device = *currentFake->lastDevice;
	// The ramp is set in full screen on a device that can: the setting says so, and the
	// device is made to say so.
	Config.fullScreen = true;
	G3DDeviceAccess::Of(*renderer).caps.Caps2 |= D3DCAPS2_FULLSCREENGAMMA;

	struct Step {
		std::int32_t toX;
		std::int32_t gamma;
		int ramps;  // set so far
	};
	const Step steps[] = {
		{100, 122, 1},
		{100, 122, 1},
		{101, 123, 2},
		{48, 70, 3},
		{40, 70, 3},  // left of the lowest value: still 70
		{-300, 70, 3},
		{178, 200, 4},
		{250, 200, 4},
	};
	On(Page::GameOptions);
	EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X + 83, Y + 145), 1);
	for (const Step& step : steps) {
		SCOPED_TRACE(step.toX);
		EXPECT_EQ(Send(*dialog, WM_MOUSEMOVE, X + step.toX, Y + 145), 1);
		EXPECT_EQ(Config.gamma, step.gamma);
		EXPECT_EQ(device.gammaRamps, step.ramps);
		// The ramp the device holds is the one of the gamma offset from 100.
		const D3DGAMMARAMP& ramp = device.lastGammaRamp;
		std::uint16_t expected[256];
		G3D::BuildGammaRamp(step.gamma - 100, expected);
		EXPECT_EQ(ramp.red[0], expected[0]);
		EXPECT_EQ(ramp.green[128], expected[128]);
	}
	Release();
	renderer.reset();
	currentFake = nullptr;
}

namespace {

// The game page drawn on the real device, once per setting state, compared pixel by pixel.
class OptionsPageDevice : public Render2DTest {
protected:
	void SetUp() override
	{
		Render2DTest::SetUp();
		if (HasFatalFailure())
			return;
		renderer->EndFrame();
		renderer->Present();
		dialog = dynamic_cast<CDlgBox*>(CConsole::CreateAppended(MENU_ID, SYSTEM_MENU_CODE, X, Y, 182, 142));
		ASSERT_NE(dialog, nullptr);
	}
	void TearDown() override
	{
		CConsole::Clear();
		Render2DTest::TearDown();
	}
	std::vector<std::uint32_t> DrawPage(Page page)
	{
		dialog->kind = page;
		renderer->ClearFrame();
		EXPECT_TRUE(renderer->BeginFrame());
		renderer->Begin2D();
		dialog->Draw();
		Finish();
		return pixels;
	}
	// Pixels of [x0, x1] x [y0, y1] (dialog-relative, ends included) that differ.
	static int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::uint32_t w,
		std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
	{
		int n = 0;
		for (std::int32_t y = Y + y0; y <= Y + y1; ++y) {
			for (std::int32_t x = X + x0; x <= X + x1; ++x) {
				const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
				n += a[i] != b[i] ? 1 : 0;
			}
		}
		return n;
	}
	CDlgBox* dialog = nullptr;
};

}  // namespace

TEST_F(OptionsPageDevice, TheGamePageShowsItsThumbsMarksAndRaisedTab)
{
	Config.gamma = 100;
	Config.boldFriend = false;
	const std::vector<std::uint32_t> before = DrawPage(Page::GameOptions);
	Config.gamma = 200;
	Config.boldFriend = true;
	const std::vector<std::uint32_t> after = DrawPage(Page::GameOptions);
	// The gamma thumb left x + 78 for x + 178; the other sliders stayed where they were.
	EXPECT_GT(Differing(before, after, width, 79, 141, 87, 149), 40);
	EXPECT_GT(Differing(before, after, width, 179, 141, 187, 149), 40);
	EXPECT_EQ(Differing(before, after, width, -22, 59, 178, 69), 0);
	// The check mark inside the friend box.
	EXPECT_GT(Differing(before, after, width, 74, -4, 82, 4), 3);
	EXPECT_EQ(Differing(before, after, width, -36, 16, -28, 24), 0);
	// The raised tab: the sound page's top edge is drawn on its own page only.
	const std::vector<std::uint32_t> sound = DrawPage(Page::SoundOptions);
	EXPECT_GT(Differing(after, sound, width, 10, -56, 56, -56), 40);
	const std::vector<std::uint32_t> graphics = DrawPage(Page::GraphicsOptions);
	EXPECT_GT(Differing(graphics, sound, width, -50, -56, -4, -56), 40);
}

TEST_F(OptionsPageDevice, TheUnitColourSwitchRecoloursTheObjectsOnTheFieldAtOnce)
{
	constexpr std::uint32_t KEEP = 0xFF123456;  // a tint given before the switch
	renderer->modulateAlphaAddColor = true;
	DestroyAllObjects();
	// An object with hit points and one without, both of another side.
	std::vector<std::unique_ptr<cVisual>> visuals;
	auto add = [&](cObject* object) {
		auto visual = std::make_unique<cVisual>();
		visual->rootFrame = renderer->CreateFrame("unit", -1);
		visual->rootFrame->modelInfo = new G3DModelInfo;
		visual->relation = cVisual::RELATION_OTHER;
		visual->SetHighlight(&KEEP);
		object->owner = 4001;
		object->visual = visual.get();
		RegisterObject(object);
		visuals.push_back(std::move(visual));
		return object;
	};
	cObject* unit = add(NewTestEnergized(110001));
	cObject* plain = add(NewTestObject(110002));
	ASSERT_NE(unit->ClassByte() & OBJECT_HAS_HIT_POINTS, 0);
	ASSERT_EQ(plain->ClassByte() & OBJECT_HAS_HIT_POINTS, 0);
	auto tint = [](const cObject* object) {
		const cVisual* v = object->visual;
		return (v->flags & cVisual::COLOURED) != 0 ? v->rootFrame->modelInfo->tint : 0u;
	};

	dialog->kind = Page::GraphicsOptions;
	Config.useUnitColor = true;
	auto click = [&] {
		EXPECT_EQ(Send(*dialog, WM_LBUTTONDOWN, X + 78, Y + 40), 1);
		EXPECT_EQ(Send(*dialog, WM_LBUTTONUP, X + 78, Y + 40), 1);
	};
	// Off: the unit loses its colour; the object without hit points is left as it was.
	click();
	EXPECT_FALSE(Config.useUnitColor);
	EXPECT_EQ(tint(unit), 0u);
	EXPECT_EQ(tint(plain), KEEP);
	// On again: the unit takes its side's colour.
	click();
	EXPECT_TRUE(Config.useUnitColor);
	EXPECT_NE(tint(unit), 0u);
	EXPECT_NE(tint(unit), KEEP);
	EXPECT_EQ(tint(plain), KEEP);
	DestroyAllObjects();
}
