// The frame loop's steps and their order, the lost-device path, the screenshot flag, and
// the game window: its modes, the engaged state and the stages of its message chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Notice.h"
#include "Ui/Text/FrameMeters.h"
#include "Core/Util/WorldCalls.h"

namespace {

std::vector<std::string> steps;
void Record(const char* step) { steps.push_back(step); }

bool deviceReady = true;
bool Begin() { return deviceReady; }
void Nothing() {}
const FrameDevice FAKE_DEVICE = {&Begin, &Nothing, &Nothing, &Nothing};

class ShellFrame : public ::testing::Test {
protected:
	void SetUp() override
	{
		steps.clear();
		SetShellTraceSink(&Record);
		SetFrameDevice(&FAKE_DEVICE);
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		SetFrameDevice(nullptr);
	}
	Main mainTag;
	GameMain gameMainTag;
	ClientObjects objects{ClientObjects::NoStart{}, &mainTag, &gameMainTag, &FrameHitTester, &NoticeObject, &ScreenShotObject};
};

TEST_F(ShellFrame, RunsTheStepsInOrder)
{
	deviceReady = true;
	RunFrame(objects);
	const std::vector<std::string> expected = {"PumpNetwork", "BeginFrame", "HitTester::Pick", "ReplayRecorder::Tick",
		"UpdateObjects", "RunPendingScreenRequest", "DrawComponentTree", "DrawScreenHud", "DrawOverlays",
		"Notice::Update", "DrawAnimatedCursor", "DrawServerClock", "EndFrame", "TakeScreenshot", "Present",
		"ClearFrame"};
	EXPECT_EQ(steps, expected);
}

TEST_F(ShellFrame, LostDeviceOnlyPumpsAndDeltaSpansTheLoss)
{
	deviceReady = true;
	MousePosition = {100, 100};
	RunFrame(objects);
	deviceReady = false;
	steps.clear();
	MousePosition = {130, 90};
	RunFrame(objects);
	RunFrame(objects);
	EXPECT_EQ(steps, (std::vector<std::string>{"PumpNetwork", "BeginFrame", "PumpNetwork", "BeginFrame"}));
	deviceReady = true;
	RunFrame(objects);
	EXPECT_EQ(MouseDelta.x, 30);
	EXPECT_EQ(MouseDelta.y, -10);
}

TEST_F(ShellFrame, ScreenshotFlagIsClearedEvenWhenSavingFails)
{
	deviceReady = true;
	ScreenShotObject.requested = 1;
	RunFrame(objects);  // no renderer: the save fails
	EXPECT_EQ(ScreenShotObject.requested, 0);
	for (const std::string& step : steps)
		EXPECT_NE(step, "SceneChatView::AddMessage");
}

// The pump's wait, with a counter that moves only while the pump waits.
std::int64_t fakeCounter = 0;
std::int64_t waitCounts = 0;
std::int64_t FakeCounter() { return fakeCounter; }
std::uint32_t FakeWait(void* const*, std::uint32_t, std::uint32_t)
{
	fakeCounter += waitCounts;
	return WAIT_TIMEOUT;
}

TEST_F(ShellFrame, TheIdleTimeIsTheTimeTheFrameWaitedInThePump)
{
	kr::WorldCalls calls = kr::systemWorld();
	calls.performanceCounter = &FakeCounter;
	calls.waitUntil = &FakeWait;
	kr::setWorldCalls(&calls);
	const std::int64_t perSecond = static_cast<std::int64_t>(1.0 / PerfCounterPeriod + 0.5);
	struct Case {
		std::int32_t idleMs;
		std::int32_t meterFrame;
	};
	for (const Case c : {Case{0, 45}, Case{120, 43}, Case{500, 41}}) {
		waitCounts = perSecond * c.idleMs / 1000;
		RunFrame(objects);
		EXPECT_EQ(FrameIdleTime.count, waitCounts) << c.idleMs;
		EXPECT_EQ(FrameIdleTime.secondsPerCount, PerfCounterPeriod);
		EXPECT_NEAR(LastFrameIdleSeconds(), c.idleMs / 1000.0, 0.001);
		EXPECT_EQ(IdleMeterFrame(LastFrameIdleSeconds()), c.meterFrame) << c.idleMs;
	}
	kr::setWorldCalls(nullptr);
}

// ---- the game window ----

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	return DefWindowProcW(window, message, wParam, lParam);
}

// One window for the whole suite: Wine's X11 driver does not take well to a fast series of
// windows that change their styles and are destroyed.
class ShellWindow : public ::testing::Test {
protected:
	static void SetUpTestSuite()
	{
		WNDCLASSW windowClass = {};
		windowClass.lpfnWndProc = &PlainProc;
		windowClass.hInstance = GetModuleHandleW(nullptr);
		windowClass.lpszClassName = L"ShellWindowTest";
		RegisterClassW(&windowClass);
		MainWindow = CreateWindowExW(0, L"ShellWindowTest", L"game", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 400,
			310, nullptr, nullptr, windowClass.hInstance, nullptr);
		SetWindowLongW(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(&MainWindowProc));
	}
	static void TearDownTestSuite()
	{
		SetWindowLongW(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(&PlainProc));
		DestroyWindow(MainWindow);
		MainWindow = nullptr;
	}
	void SetUp() override
	{
		SetWindowLongW(MainWindow, GWL_STYLE, WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
		Config.fullScreen = false;
		Config.noframe = false;
		Config.mouseFix = true;
		Config.windowFix = false;
		WindowEngaged = 0;
		FullScreenActive = 0;
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		WindowEngaged = 0;
		FullScreenActive = 0;
		ClipCursor(nullptr);
	}
	static RECT Client()
	{
		RECT rect;
		GetClientRect(MainWindow, &rect);
		return rect;
	}
};

TEST_F(ShellWindow, WindowedModeGivesA1024By768ClientFramedOrFrameless)
{
	ApplyWindowMode();
	const RECT client = Client();
	EXPECT_EQ(client.right, 1024);
	EXPECT_EQ(client.bottom, 768);
	EXPECT_EQ(ClientSize.width, 1024);
	EXPECT_EQ(ClientSize.height, 768);
	const LONG style = GetWindowLongW(MainWindow, GWL_STYLE);
	// The test screen is 1024 x 768: a framed window cannot hold that client, so the
	// caption-less style is the fallback.
	if (GetSystemMetrics(SM_CYSCREEN) < 768 + GetSystemMetrics(SM_CYCAPTION)) {
		EXPECT_EQ(FramelessWindow, 1);
		EXPECT_EQ(style & WS_CAPTION, 0);
	}
	EXPECT_EQ(ClientScreenRect.right - ClientScreenRect.left, 1024);
}

TEST_F(ShellWindow, FramelessAndFullScreenModes)
{
	Config.noframe = true;
	ApplyWindowMode();
	EXPECT_EQ(FramelessWindow, 1);
	EXPECT_EQ(GetWindowLongW(MainWindow, GWL_STYLE) & WS_CAPTION, 0);
	EXPECT_EQ(Client().right, 1024);
	Config.noframe = false;
	Config.fullScreen = true;
	ApplyWindowMode();
	EXPECT_EQ(FullScreenActive, 1);
	// In full screen a size change leaves the client size alone.
	SendMessageW(MainWindow, WM_SIZE, 0, MAKELPARAM(640, 480));
	EXPECT_EQ(ClientSize.width, 1024);
	EXPECT_EQ(ClientSize.height, 768);
	FullScreenActive = 0;
	SendMessageW(MainWindow, WM_SIZE, 0, MAKELPARAM(800, 600));
	EXPECT_EQ(ClientSize.width, 800);
	Config.fullScreen = false;
}

TEST_F(ShellWindow, ButtonPressEngagesAndDeactivationDisengages)
{
	ApplyWindowMode();
	WindowEngaged = 0;
	ClipCursor(nullptr);
	// A client smaller than the screen, so that a released clip differs from it.
	MoveWindow(MainWindow, 100, 100, 400, 300, FALSE);
	ASSERT_LT(ClientScreenRect.right - ClientScreenRect.left, 1024);
	SetForegroundWindow(MainWindow);
	SendMessageW(MainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
	EXPECT_EQ(WindowEngaged, 1);
	// Wine under Xvfb (no window manager) does not apply a cursor clip, so the clip itself
	// is not read back here.
	EXPECT_EQ(SendMessageW(MainWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(MainWindow), HTCLIENT), 1);
	EXPECT_EQ(GetCursor(), nullptr);
	SendMessageW(MainWindow, WM_ACTIVATEAPP, 0, 0);
	EXPECT_EQ(WindowEngaged, 0);
	SendMessageW(MainWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(MainWindow), HTCLIENT);
	EXPECT_EQ(GetCursor(), ArrowCursor);
}

TEST_F(ShellWindow, MessagesPassTheStagesInOrderAndAltIsSwallowed)
{
	WindowEngaged = 1;  // keys reach the later stages only while engaged
	steps.clear();
	SetShellTraceSink(&Record);
	SendMessageW(MainWindow, WM_KEYDOWN, 'Q', 0);
	EXPECT_EQ(steps, (std::vector<std::string>{"MainWindowMessages", "RouteInputToComponents", "RouteScreenMessage",
						 "HandleBattleInput", "DefWindowProc"}));
	steps.clear();
	EXPECT_EQ(SendMessageW(MainWindow, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
	EXPECT_EQ(steps.back(), "HandleBattleInput");
	WindowEngaged = 0;
	steps.clear();
	SendMessageW(MainWindow, WM_KEYDOWN, 'Q', 0);  // not engaged: the component tree takes it
	EXPECT_EQ(steps, (std::vector<std::string>{"MainWindowMessages", "RouteInputToComponents"}));
}

}  // namespace

#include "Core/Data/CLString.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"

namespace {

TEST(ShellLeave, LeavingARecordedBattleAppendsOnePlayTimeLine)
{
	ReplayHeaderBuffer.Reset();
	ReplayHeaderBuffer.Append("MapName: m\n");
	ScreenState = 1;
	ReplayRecorder::mode = ReplayMode::Record;
	ReplayRecorder::state = ReplayState::Running;
	ReplayRecorder::startTick = GetTickCount() - 1500;
	LeaveCurrentPlace();
	LeaveCurrentPlace();
	const std::string header(ReplayHeaderBuffer.Data(), ReplayHeaderBuffer.Length());
	EXPECT_EQ(header.rfind("MapName: m\nPlayTime: ", 0), 0u) << header;
	EXPECT_EQ(header.find('\n', 12), header.size() - 1);
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	ScreenState = 0;
	ReplayRecorder::Reset();
}

}  // namespace
