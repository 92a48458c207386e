#pragma once
// The client's entry and its one loop: the start-up steps in their fixed order, the
// application frame object whose operations are the steps of the frame loop, and the exit
// through kr::QuitException whose code becomes the exit code.
#include <cstdint>

#include "Core/Shell/FrameDrawSteps.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"

// Empty tag objects of the frame object.
struct Main {};
struct GameMain {};

class GlobalObjectList {
public:
	virtual void Shutdown() = 0;
	virtual void PumpEvents() = 0;
	virtual void HitTest() = 0;
	virtual void UpdateGame() = 0;
	virtual void DrawHud() = 0;
	virtual void DrawCursorAndStamp() = 0;
	virtual void TakeScreenshot() = 0;
	virtual void Reserved() {}

protected:
	~GlobalObjectList() = default;
};

template <typename MainT, typename GameMainT, typename HitTesterT, typename MessageT, typename ScreenShotT>
class GlobalObjectListImpl : public GlobalObjectList {
public:
	// Stores the objects and runs the rest of the start-up (StartClient).
	GlobalObjectListImpl(MainT* main, GameMainT* gameMain, HitTesterT* hitTester, MessageT* message,
		ScreenShotT* screenShot);
	// Stores the objects only, without the start-up (a frame loop driven by a test).
	struct NoStart {};
	GlobalObjectListImpl(NoStart, MainT* main, GameMainT* gameMain, HitTesterT* hitTester, MessageT* message,
		ScreenShotT* screenShot);
	void Shutdown() override;
	void PumpEvents() override;
	void HitTest() override;
	void UpdateGame() override;
	void DrawHud() override;
	void DrawCursorAndStamp() override;
	void TakeScreenshot() override;

	// Held in reverse order of the template arguments.
	ScreenShotT* screenShot;
	MessageT* message;
	HitTesterT* hitTester;
	GameMainT* gameMain;
	MainT* main;
};

using ClientObjects = GlobalObjectListImpl<Main, GameMain, HitTester, cMessage, ScreenShot>;

// The frame object, made (and StartClient run) on the first call; a constructor that
// throws is tried again by the next call.
ClientObjects& GetGlobalObjects();
void StartClient();
// Saves the settings and frees the configuration strings and the string table.
void SaveOnExit();
// Start-up, frame loop and exit; returns the exit code. Other exceptions than
// kr::QuitException leave it (after WSACleanup once Winsock was started).
int AppMain();
// One iteration of the frame loop.
void RunFrame(GlobalObjectList& objects);

// The frame loop's view of the renderer; tests install one that records the calls.
struct FrameDevice {
	bool (*beginFrame)();
	void (*endFrame)();
	void (*present)();
	void (*clearFrame)();
};
void SetFrameDevice(const FrameDevice* device);

extern float FrameSeconds;
extern float PerfCounterPeriod;
// The last frame's idle time: the performance-counter count that the frame loop spent in
// the event pump (waiting there for the frame's deadline and for window messages and
// socket events), and the seconds per count.
struct FrameIdleTimeValue {
	std::int64_t count = 0;
	float secondsPerCount = 0;
};
extern FrameIdleTimeValue FrameIdleTime;
extern MousePoint MouseDelta;

// The name of the single-instance mutex and the exit code of a second instance.
constexpr const wchar_t* INSTANCE_MUTEX_NAME = L"ZELT2207";
constexpr int EXIT_SECOND_INSTANCE = 183;
