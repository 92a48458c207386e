/*
 * Starts the client, drives its frame loop and winds it down. AppMain loads the settings and
 * strings, claims the instance mutex and starts Winsock; its first call of GetGlobalObjects then
 * runs StartClient inside the constructor. After that RunFrame repeats until a kr::QuitException
 * ends the loop and supplies the exit code. Each frame pumps events first, then picks, updates and
 * draws through the GlobalObjectList steps, with the renderer reached through the replaceable
 * frameDevice table. winsock2.h has to precede windows.h, which would otherwise pull in the older,
 * clashing winsock.h.
 */
#include <winsock2.h>
#include <windows.h>

#include "Core/Shell/GlobalObjects.h"

#include <intrin.h>

#include <cstdlib>
#include <ctime>

#include "Core/Data/ClientConfig.h"
#include "Core/Crash/CrashReport.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/LauncherReplace.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/KrTime.h"
#include "Core/Util/MessageLoop.h"
#include "Core/Util/ThreadTimer.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/BattleServices.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/NetworkPump.h"
#include "Render/Device/G3D.h"
#include "Screens/ScreenObjects.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Notice.h"
#include "Net/Chat/SceneChatView.h"

float FrameSeconds = 0;
FrameIdleTimeValue FrameIdleTime;
MousePoint MouseDelta = {0, 0};

namespace {

// Seconds per count, kept as a reciprocal so that a frame only multiplies: 10,000,000 counts a
// second give 0.0000001. A frequency of 0 gives 0, and all times derived from it are then 0.
float InitPerfCounterPeriod()
{
	LARGE_INTEGER frequency;
	QueryPerformanceFrequency(&frequency);
	return frequency.QuadPart > 0 ? 1.0f / static_cast<float>(frequency.QuadPart) : 0.0f;
}

// Taken during static initialisation, so the first frame's FrameSeconds spans the whole start-up
// as well.
std::int64_t previousCounter = kr::PerfCounter::now();
MousePoint rememberedPosition = {0, 0};
Main mainTag;
GameMain gameMainTag;
HANDLE instanceMutex = nullptr;  // held, never closed, for the life of the process

constexpr std::uint32_t SCREENSHOT_CHAT_KIND = 38;
constexpr std::uint32_t SCREENSHOT_TEXT_SLOT = 2014;

// A missing renderer counts as a failed begin. RunFrame then returns early, which is why the three
// functions below use RendererInstance without a null test.
bool RendererBegin() { return RendererInstance != nullptr && RendererInstance->BeginFrame(); }
void RendererEnd() { RendererInstance->EndFrame(); }
void RendererPresent() { RendererInstance->Present(); }
void RendererClear() { RendererInstance->ClearFrame(); }

const FrameDevice RENDERER_FRAME_DEVICE = {&RendererBegin, &RendererEnd, &RendererPresent, &RendererClear};
const FrameDevice* frameDevice = &RENDERER_FRAME_DEVICE;

}  // namespace

float PerfCounterPeriod = InitPerfCounterPeriod();

// Keeps the pointer and copies nothing, so the table must outlive its use; null brings the
// renderer's own table back.
void SetFrameDevice(const FrameDevice* device)
{
	frameDevice = device != nullptr ? device : &RENDERER_FRAME_DEVICE;
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::GlobalObjectListImpl(MainT* main,
	GameMainT* gameMain, HitTesterT* hitTester, MessageT* message, ScreenShotT* screenShot)
	: screenShot(screenShot), message(message), hitTester(hitTester), gameMain(gameMain), main(main)
{
	// A quit thrown in here leaves the object unbuilt, so AppMain's outer handler ends the run and
	// Shutdown is not called.
	StartClient();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::GlobalObjectListImpl(NoStart, MainT* main,
	GameMainT* gameMain, HitTesterT* hitTester, MessageT* message, ScreenShotT* screenShot)
	: screenShot(screenShot), message(message), hitTester(hitTester), gameMain(gameMain), main(main)
{
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::Shutdown()
{
	TraceShellStep("Shutdown");
	ZeltTranslator.Unlink();
	ShutdownGame();
	// WM_DESTROY itself posts the quit, so the handle can be non-null here and yet belong to a
	// window that is already gone.
	if (MainWindow != nullptr && IsWindow(MainWindow))
		DestroyWindow(MainWindow);
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::PumpEvents()
{
	TraceShellStep("PumpNetwork");
	PumpNetwork();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::HitTest()
{
	hitTester->Pick();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::UpdateGame()
{
	// The pending request comes last, after the objects have been updated and before RunFrame
	// draws, so its effects already show in this frame.
	ReplayRecorder::Tick();
	UpdateObjects();
	RunPendingScreenRequest();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::DrawHud()
{
	DrawScreenHud();
	DrawOverlays();
	message->Update();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::DrawCursorAndStamp()
{
	DrawAnimatedCursor();
	screenShot->DrawServerClock();
}

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
void GlobalObjectListImpl<MainT, GameMainT, HitTesterT, MessageT, ScreenShotT>::TakeScreenshot()
{
	TraceShellStep("TakeScreenshot");
	if (screenShot->requested == 0)
		return;
	screenShot->requested = 0;  // cleared also when saving fails
	if (RendererInstance != nullptr && RendererInstance->SaveScreenshot())
		SceneChatView::AddMessage(static_cast<char>(SCREENSHOT_CHAT_KIND), nullptr,
			GameTextTable.CText(SCREENSHOT_TEXT_SLOT));
}

// The member templates are defined in this source file, so other sources can link against this one
// combination; a different set of types needs its own instantiation here.
template class GlobalObjectListImpl<Main, GameMain, HitTester, cMessage, ScreenShot>;

ClientObjects& GetGlobalObjects()
{
	static ClientObjects objects(&mainTag, &gameMainTag, &FrameHitTester, &NoticeObject, &ScreenShotObject);
	return objects;
}

void StartClient()
{
	TraceShellStep("StartClient");
	// The order matters: this check can end the start before the login window exists, and
	// ReplaceLauncher shows texts from GameTextTable, which must be loaded by then. The error
	// dialogs read GameStringTable, so AppMain loads that one even earlier.
	CheckLauncherHandoff();
	if (!GameTextTable.Load())
		ShowErrorDialog(GameStringTable.CText(0, 10));
	ReplaceLauncher();
	LoadPartDescriptions();
	new LoginWindow;  // reachable through TheLoginWindow; the login result deletes it
	SetFocus(MainWindow);
	Network::framePeriod = 10;
	// The first deadline is the present moment, so the first pump has no frame period to wait out;
	// RunFrame then moves it on by 10 ms a frame.
	NetworkDeadline = kr::TimeType::timepoint::now().ticks;
	AddTranslatorToChain();
}

void SaveOnExit()
{
	// The settings are written while their strings still exist. A second instance that quits at
	// the mutex test comes through here too.
	SaveConfig();
	FreeConfigStrings();
	FreeStringTable();
}

void RunFrame(GlobalObjectList& objects)
{
	// Reseeds from the low byte of the tick count plus the next value of the old sequence: byte 52
	// and value 1000 give seed 1052.
	std::srand((GetTickCount() & 0xFF) + static_cast<unsigned>(std::rand()));
	const std::int64_t counter = kr::PerfCounter::now();
	// The subtraction is done in 64 bits before the cast, since a float cannot hold a large
	// counter exactly. At 10 MHz, 160,000 counts give 0.016 s.
	FrameSeconds = static_cast<float>(counter - previousCounter) * PerfCounterPeriod;
	previousCounter = counter;
	// The idle meter shows how long the frame waited in the pump: the pump sleeps there
	// until the frame's deadline, so a loaded client has little idle time left.
	const std::int64_t pumpStart = kr::world().performanceCounter();
	objects.PumpEvents();
	FrameIdleTime.count = kr::world().performanceCounter() - pumpStart;
	FrameIdleTime.secondsPerCount = PerfCounterPeriod;
	// Frame pacing: the next pump waits until one frame period after this one's deadline,
	// so an idle client runs near 100 frames a second instead of spinning a core. The pump
	// itself catches up a deadline that fell more than 500 ms behind.
	NetworkDeadline += Network::framePeriod;
	TraceShellStep("BeginFrame");
	// A failed begin skips picking, updating and drawing, but messages were pumped and the
	// deadline has moved. The skipped time is lost to FrameSeconds, while mouse movement adds up
	// in the next MouseDelta because rememberedPosition stays as it was.
	if (!frameDevice->beginFrame())
		return;
	MouseDelta = {MousePosition.x - rememberedPosition.x, MousePosition.y - rememberedPosition.y};
	objects.HitTest();
	objects.UpdateGame();
	DrawComponentTree();
	objects.DrawHud();
	objects.DrawCursorAndStamp();
	rememberedPosition = MousePosition;
	TraceShellStep("EndFrame");
	frameDevice->endFrame();
	// Sits between endFrame and present: the picture is complete, and neither shown nor cleared
	// yet.
	objects.TakeScreenshot();
	TraceShellStep("Present");
	frameDevice->present();
	TraceShellStep("ClearFrame");
	frameDevice->clearFrame();
}

int AppMain()
{
	bool winsockStarted = false;
	try {
		// Launchers that moveToJunk set aside in an earlier run are removed here, when they are no
		// longer likely to be running.
		if (GetFileAttributesW(L"junk") != INVALID_FILE_ATTRIBUTES)
			kr::deleteTree(L"junk");
		LoadConfig();
		LoadStringTable();
		instanceMutex = CreateMutexW(nullptr, TRUE, INSTANCE_MUTEX_NAME);
		// CreateMutexW also returns a valid handle when the name exists, so only the last error
		// tells a second instance apart; no other call may come between the two.
		if (GetLastError() == ERROR_ALREADY_EXISTS) {
			MessageBoxW(nullptr, GameStringTable.CText(0, 1), nullptr, MB_ICONERROR);
			throw kr::QuitException{EXIT_SECOND_INSTANCE};
		}
		CreateDirectoryW(L"dump/", nullptr);
		std::srand(static_cast<unsigned>(std::time(nullptr)) + static_cast<unsigned>(__rdtsc()));
		(new kr::BasicTranslator)->LinkLast();
		WSADATA winsock;
		// WSAStartup returns its error code directly; WSAGetLastError cannot be used before a
		// successful start.
		const int started = WSAStartup(0x0202, &winsock);
		if (started != 0)
			kr::criticalError("\xBC\xD2\xC4\xCF \xC3\xCA\xB1\xE2\xC8\xAD \xBD\xC7\xC6\xD0: %p",
				reinterpret_cast<void*>(static_cast<std::intptr_t>(started)));
		winsockStarted = true;
		ClientObjects& objects = GetGlobalObjects();
		try {
			for (;;)
				RunFrame(objects);
		} catch (const kr::QuitException& quit) {
			// Shutdown closes both server connections and so has to run before WSACleanup; the
			// strings are freed after it.
			objects.Shutdown();
			DestroyAllScenes();
			SaveOnExit();
			WSACleanup();
			return quit.code;
		}
	} catch (const kr::QuitException& quit) {
		// Reached by quits from before the loop, when Winsock may not have been started; the flag
		// keeps WSACleanup paired with a successful start.
		if (winsockStarted)
			WSACleanup();
		SaveOnExit();
		return quit.code;
	} catch (...) {
		// Any other exception goes on to the caller without the settings being saved.
		if (winsockStarted)
			WSACleanup();
		throw;
	}
}
