// The game window: its message chain, the window mode, and entering and leaving the game.
#include "Core/Shell/GameWindow.h"


#include "Core/Data/ClientConfig.h"
#include "Core/Shell/DemoMap.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Sound/MusicPlayer.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"
#include "Core/Util/ThreadTimer.h"
#include "Fs/BattleServices.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/NetworkPump.h"
#include "Net/Requests.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenRouting.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Net/Chat/SceneChatView.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/Effect/G3DEffect.h"
#include "World/Model/EffectResources.h"

namespace {

constexpr DWORD POPUP_STYLE = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
constexpr int SCREEN_BATTLE_STATE = 1;
constexpr int SCREEN_GUILD_SQUARE_STATE = 6;
constexpr int SCREEN_SKILL_LAB_STATE = 7;

std::int32_t LowSigned(LPARAM lParam)
{
	return static_cast<short>(LOWORD(lParam));
}

std::int32_t HighSigned(LPARAM lParam)
{
	return static_cast<short>(HIWORD(lParam));
}

}  // namespace

void MainWindowMessages(UINT message, WPARAM wParam, LPARAM lParam)
{
	switch (message) {
	case WM_CREATE:
		throw 0L;
	case WM_DESTROY:
		PostQuitMessage(0);
		throw 0L;
	case WM_MOVE: {
		const std::int32_t x = LowSigned(lParam);
		const std::int32_t y = HighSigned(lParam);
		ClientScreenRect = RECT{x, y, x + ClientSize.width, y + ClientSize.height};
		throw 0L;
	}
	case WM_SIZE:
		OnWindowResized(LowSigned(lParam), HighSigned(lParam));
		throw 0L;
	case WM_ACTIVATEAPP:
		if (wParam == 0)
			DisengageWindow();
		throw 0L;
	case WM_SETCURSOR:
		SetCursor(WindowEngaged ? nullptr : ArrowCursor);
		throw 1L;
	case WM_LBUTTONDOWN:
	case WM_RBUTTONDOWN:
	case WM_MBUTTONDOWN:
		EngageWindow();
		ClipCursorToWindow();
		return;  // the chain goes on
	default:
		return;
	}
}

LRESULT MainWindowProcChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	try {
		TraceShellStep("MainWindowMessages");
		MainWindowMessages(message, wParam, lParam);
		if (RouteInputToComponents(message, wParam, lParam))
			return 0;
		if (RouteScreenMessage(message, wParam, lParam) != 0)
			return 0;
		if (HandleBattleInput(message, wParam, lParam))
			return 0;
		// The Alt key alone never opens the window menu.
		if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU)
			return 0;
		TraceShellStep("DefWindowProc");
		return DefWindowProcW(window, message, wParam, lParam);
	} catch (long result) {
		return result;
	}
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	// Exceptions other than the chain's results are carried past the system's frames and
	// rethrown by the message loop; the message itself ends with -1.
	return kr::GuardCallback(-1, [&] { return MainWindowProcChain(window, message, wParam, lParam); });
}

void OnWindowResized(std::int32_t width, std::int32_t height)
{
	if (FullScreenActive)
		return;
	ClientSize = {width, height};
	ClientScreenRect.right = ClientScreenRect.left + width;
	ClientScreenRect.bottom = ClientScreenRect.top + height;
	if (RendererInstance != nullptr && RendererInstance->HasDevice())
		RendererInstance->SetViewport(G3DRect{0, 0, width, height});
}

void SetWindowFrameStyle(const RECT& monitor, std::int32_t width, std::int32_t height)
{
	SetWindowLongW(MainWindow, GWL_STYLE, POPUP_STYLE);
	const std::int32_t x = (monitor.left + monitor.right - width) / 2;
	const std::int32_t y = (monitor.top + monitor.bottom - height) / 2;
	// Moved without repaint, as MoveWindow would; the frame change makes the new style's
	// (absent) frame take effect, else the old frame would keep eating the client area.
	SetWindowPos(MainWindow, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_FRAMECHANGED);
}

void ApplyWindowMode()
{
	ClientSize = {GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT};
	SetMenu(MainWindow, nullptr);
	FullScreenActive = Config.fullScreen ? 1 : 0;
	if (FullScreenActive) {
		FramelessWindow = 1;
		SetWindowLongW(MainWindow, GWL_STYLE, POPUP_STYLE);
		SetWindowPos(MainWindow, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
	} else {
		const DWORD style = static_cast<DWORD>(GetWindowLongW(MainWindow, GWL_STYLE));
		const RECT monitor = GetMonitorRect(MonitorFromWindow(MainWindow, MONITOR_DEFAULTTONEAREST));
		FramelessWindow = Config.noframe ? 1 : 0;
		RECT frame = {0, 0, GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT};
		AdjustWindowRect(&frame, style, FALSE);
		if (FramelessWindow) {
			SetWindowFrameStyle(monitor, GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT);
		} else {
			const std::int32_t width = frame.right - frame.left;
			const std::int32_t height = frame.bottom - frame.top;
			MoveWindow(MainWindow, (monitor.left + monitor.right - width) / 2, (monitor.top + monitor.bottom - height) / 2,
				width, height, FALSE);
			const RECT client = ClientRect(MainWindow);
			if (client.right != GAME_CLIENT_WIDTH || client.bottom != GAME_CLIENT_HEIGHT) {
				// The monitor is too small for the framed window: fall back to a caption-less one.
				FramelessWindow = 1;
				SetWindowFrameStyle(monitor, GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT);
			}
			ClientSize = {GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT};
		}
	}
	if (RendererInstance != nullptr) {
		RendererInstance->SetDeviceWindow(MainWindow);
		RendererInstance->Init(GAME_CLIENT_WIDTH, GAME_CLIENT_HEIGHT);
	}
	InitSound(MainWindow);
	POINT origin = {0, 0};
	ClientToScreen(MainWindow, &origin);
	ClientScreenRect = RECT{origin.x, origin.y, origin.x + ClientSize.width, origin.y + ClientSize.height};
	if (GetActiveWindow() == MainWindow) {
		EngageWindow();
		ClipCursorToWindow();
	}
}

LRESULT CALLBACK SecondaryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	switch (message) {
	case WM_DESTROY:
		PostQuitMessage(0);
		return 0;
	case WM_KEYDOWN:
		if (wParam == VK_ESCAPE)
			DestroyWindow(window);
		return 0;
	default:
		return DefWindowProcW(window, message, wParam, lParam);
	}
}

void PingTimerTick()
{
	if (NameServerConnection.IsConnected())
		SendPing();
	Network::post(kr::TimeType::timepoint::now() + PING_PERIOD_MS, &PingTimerTick);
}

SceneBase* CreateSceneConsole()
{
	SceneRegistry.Close(SceneConsole::ID);
	SceneConsole* scene = new SceneConsole;
	scene->Register();
	return scene;
}

void EnterGame()
{
	TraceShellStep("EnterGame");
	if (NameServerConnection.IsConnected())
		SendPing();
	Network::post(kr::TimeType::timepoint::now() + PING_PERIOD_MS, &PingTimerTick);
	SaveConfig();
	SetWindowLongW(MainWindow, GWL_WNDPROC, reinterpret_cast<LONG>(&MainWindowProc));
	ApplyWindowMode();
	if (!LoadEffectResources()) {
		DestroyWindow(MainWindow);
		throw kr::QuitException{-1};
	}
	if (RendererInstance != nullptr && RendererInstance->HasDevice())
		RendererInstance->SetBrightness(Config.gamma - 100);
	BuildScreenObjects(Config.curUnitDeck * 10);
	InitCommandLabels();
	ResetBattleSelection();
	// ---- battle timer: hidden and at 0 until the first battle starts it ----
	ResetBattleTimer();
	CreateSceneConsole();
	SceneChatView& chat = SceneChatView::Instance();
	if (chat.width != ClientSize.width || chat.height != ClientSize.height)
		chat.OnSizeChanged(ClientSize.width, ClientSize.height);
	chat.Register();
	// ---- demo map: a demo run asks for a map to be shown after the login ----
	// It comes after the login's own messages, whose profile opens channel select.
	if (DemoMapAsked())
		Network::post(kr::TimeType::timepoint::now(), &OpenDemoMapTick);
}

void ShutdownGame()
{
	TraceShellStep("ShutdownGame");
	// The chat window lives for the whole run (its list and its log stay): it only leaves.
	DetachChatView();
	DestroyAllScenes();
	DeleteDisplayResult();
	CConsole::Clear(true);
	if (RendererInstance != nullptr)
		RendererInstance->Shutdown();
	DestroyAllObjects();
	ClipCursor(nullptr);
	ClearEffects(1);
	NameServerConnection.Close();
	GameServerConnection.Close();
}

void LeaveCurrentPlace()
{
	TraceShellStep("LeaveCurrentPlace");
	SendLeaveRequest();
	switch (ScreenState) {
	case SCREEN_BATTLE_STATE:
		OutOfField = 1;
		// Only a battle whose start began the recording has a header to end: a plaza or
		// arena entry is a battle screen too, but never wrote its map name.
		ReplayRecorder::EndBattle();
		ClearBattleState();
		DestroyAllObjects();
		CursorKind = 0;
		break;
	case SCREEN_GUILD_SQUARE_STATE:
		ClearBattleState();
		DestroyAllObjects();
		CursorKind = 0;
		break;
	case SCREEN_SKILL_LAB_STATE:
		ReleaseSkillDeckTextures(Config.curSkillDeck);
		break;
	default:
		break;
	}
}
