// Entering a field from generated maps in a temporary folder: the battle start builds the
// battle screen once, and only for a map that loaded; the guild square's entry; and the
// camera's scrolling by the screen edges and the held keys, with and without buttons held
// and with the chat line open.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/BattleServices.h"
#include "Fs/Input/BattleMouse.h"
#include "Fs/Input/FieldEntry.h"
#include "Fs/Input/InputTestWorld.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Path/FieldLoad.h"
#include "Fs/Path/PassabilityField.h"
#include "Fs/Path/PathTestSupport.h"
#include "Render/RenderTestSupport.h"
#include "Screens/ScreenState.h"
#include "Ui/Widgets/ChatField.h"
#include "Ui/Widgets/WidgetList.h"
#include "World/FldWriter.h"
#include "World/Terrain/G3DField.h"
#include "World/Terrain/MapLights.h"
#include "World/View/Camera.h"

namespace {

using testing_support::WriteBytes;

constexpr std::int32_t BATTLE_SCREEN_CODE = '\'';

std::vector<std::string>& Steps()
{
	static std::vector<std::string> steps;
	return steps;
}

void KeepStep(const char* step) { Steps().emplace_back(step); }

int Count(const char* step)
{
	int n = 0;
	for (const std::string& s : Steps())
		n += s == step ? 1 : 0;
	return n;
}

class FieldEntryTest : public RendererTest {
protected:
	void SetUp() override
	{
		RendererTest::SetUp();
		Steps().clear();
		SetShellTraceSink(KeepStep);
		FieldPassability.Release();
		CConsole::ScreenCode = 0;
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		StatusMessageBoxFlag = 0;
		ClearMapCatalogue();
		FieldPassability.Release();
		MapLights.Clear();
		TerrainField = G3DField();
		ScreenState = 0;
		ScreenMode = 0;
		CConsole::ScreenCode = 0;
		RendererTest::TearDown();
	}
	// A map of 2 x 2 terrain cells: terrain and passability in "kvaro/maps/", its
	// description in "maps/".
	static void WriteMap(const std::wstring& name)
	{
		const std::filesystem::path maps = L"kvaro/maps";
		WriteBytes(maps / (name + L".pas"), pas_writer::Pas({"..", ".#"}));
		fld_writer::Field f;
		f.width = 2;
		f.height = 2;
		WriteBytes(maps / (name + L".fld"), fld_writer::Write(f));
		WriteBytes(std::filesystem::path(L"maps") / (name + L".json"), "{\"players\": 2}");
	}
};

TEST_F(FieldEntryTest, TheBattleStartBuildsTheBattleScreenOnce)
{
	WriteMap(L"m");
	BattleRoster.count = 3;
	StatusMessageBoxFlag = 0;
	TerrainField.fullBright = 1;  // left by a visit to the guild square
	ClockPinned = 1;              // pinned open in the last battle
	StartBattleField(kr::RangeW(L"m"), 2);
	EXPECT_EQ(ClockPinned, 0);
	EXPECT_EQ(TerrainField.fullBright, 0) << "a battle field is lit by its lights";
	EXPECT_EQ(StatusMessageBoxFlag, 0) << "the entry's status box stays over the battle";
	EXPECT_EQ(ScreenState, SCREEN_BATTLE);
	EXPECT_EQ(ScreenMode, 2);
	EXPECT_EQ(CConsole::ScreenCode, BATTLE_SCREEN_CODE);
	EXPECT_EQ(TerrainField.width, 2);
	EXPECT_EQ(BattleRoster.count, 0u);
	EXPECT_EQ(Count("BuildBattleScreen"), 1);
	EXPECT_EQ(Count("EnterField"), 1);
	EXPECT_EQ(Camera.mode, CameraState::NEAR_VIEW);
	EXPECT_TRUE(AdvisorVoiceRow == 0 || AdvisorVoiceRow == 1);
}

// A map that is missing, or whose files do not load, leaves the battle screen unbuilt:
// the screen of before stays, only the state says battle, and the entry's status box stays
// up over it.
TEST_F(FieldEntryTest, AFieldThatCannotBeLoadedLeavesTheBattleScreenUnbuilt)
{
	WriteMap(L"m");
	WriteBytes("maps/broken.json", "{\"players\": 2}");  // no terrain, no layers
	for (const wchar_t* name : {L"elsewhere", L"broken"}) {
		SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
		Steps().clear();
		CConsole::ScreenCode = '"';
		StatusMessageBoxFlag = 0;
		ClockPinned = 1;
		StartBattleField(kr::RangeW(name), 0);
		EXPECT_EQ(ClockPinned, 0) << "the battle has started all the same";
		EXPECT_EQ(StatusMessageBoxFlag, 1);
		EXPECT_EQ(ScreenState, SCREEN_BATTLE);
		EXPECT_EQ(CConsole::ScreenCode, '"');
		EXPECT_EQ(Count("BuildBattleScreen"), 0);
		EXPECT_EQ(CurrentFieldName, name);
	}
}

TEST_F(FieldEntryTest, TheGuildSquareIsEnteredOnItsOwnMapWithTheGuildCamera)
{
	WriteMap(L"길드23");
	TerrainField.fullBright = 0;
	EnterGuildMap();
	EXPECT_EQ(TerrainField.fullBright, 1) << "the guild square is drawn full bright";
	EXPECT_EQ(ScreenState, SCREEN_GUILD_SQUARE);
	EXPECT_EQ(ScreenMode, 0);
	EXPECT_EQ(CurrentFieldName, L"길드23");
	EXPECT_EQ(CConsole::ScreenCode, BATTLE_SCREEN_CODE);
	EXPECT_EQ(Count("BuildBattleScreen"), 1);
	EXPECT_EQ(Camera.mode, CameraState::GUILD_VIEW);
}

// --- edge scrolling -------------------------------------------------------------------

class EdgeScrolling : public input_test::BattleInputWorld {
protected:
	void SetUp() override
	{
		BattleInputWorld::SetUp();
		savedFrame = FrameSeconds;
		TerrainField.width = 100;
		TerrainField.height = 100;
		// A camera whose right axis is world x and whose up axis lies along world z.
		for (float& v : Camera.viewInverse)
			v = 0;
		Camera.viewInverse[0] = 1;
		Camera.viewInverse[9] = 1;
		Camera.viewInverse[6] = 1;
		Camera.viewInverse[15] = 1;
		FrameSeconds = 0.1f;
		Config.scrollSpeed = 10;  // 6 units a step at this frame time
		Camera.mode = CameraState::NEAR_VIEW;
		PointerInClient = 1;
	}
	void TearDown() override
	{
		CConsole::DetachChatField();
		CConsole::ScreenCode = 0;
		TerrainField.width = 0;
		TerrainField.height = 0;
		FrameSeconds = savedFrame;
		PointerInClient = 0;
		BattleInputWorld::TearDown();
	}
	// The look-at's move over one frame.
	static std::pair<float, float> Scroll()
	{
		Camera.targetLookAt[0] = Camera.targetLookAt[1] = 100.0f;
		Camera.currentLookAt[0] = Camera.currentLookAt[1] = 100.0f;
		ScrollCameraByEdge();
		return {Camera.targetLookAt[0] - 100.0f, Camera.targetLookAt[1] - 100.0f};
	}
	float savedFrame = 0;
};

TEST_F(EdgeScrolling, TheScreenEdgesPanUnlessAButtonIsHeld)
{
	struct Case {
		const char* name;
		std::int32_t x, y;
		bool left, right;
		float dx, dz;
	};
	const Case cases[] = {
		{"middle", 500, 300, false, false, 0, 0},
		{"left edge", 0, 300, false, false, -6, 0},
		{"right edge", 1023, 300, false, false, 6, 0},
		{"top edge", 500, 0, false, false, 0, 6},
		{"bottom edge", 500, 767, false, false, 0, -6},
		{"top left corner", 0, 0, false, false, -6, 6},
		{"left button held", 0, 300, true, false, 0, 0},
		{"right button held", 1023, 767, false, true, 0, 0},
		{"outside the window", 1024, 300, false, false, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		MousePosition = {c.x, c.y};
		InputState.leftHeld = c.left;
		InputState.rightHeld = c.right;
		MouseDelta = {0, 0};
		const auto [dx, dz] = Scroll();
		EXPECT_NEAR(dx, c.dx, 1e-4f);
		EXPECT_NEAR(dz, c.dz, 1e-4f);
	}
}

// Before the pointer was seen over the window its position (0, 0) is no edge; a move out of
// the client area stops the scrolling too.
TEST_F(EdgeScrolling, NothingScrollsBeforeThePointerMovedOverTheWindow)
{
	PointerInClient = 0;
	MousePosition = {0, 0};
	EXPECT_NEAR(Scroll().first, 0.0f, 1e-4f);
	EXPECT_NEAR(Scroll().second, 0.0f, 1e-4f);
	HandleBattleInput(WM_MOUSEMOVE, 0, MAKELPARAM(0, 300));
	MousePosition = {0, 300};
	EXPECT_NEAR(Scroll().first, -6.0f, 1e-4f);
	HandleBattleInput(WM_MOUSEMOVE, 0, MAKELPARAM(-3, 300));
	EXPECT_EQ(PointerInClient, 0);
	EXPECT_NEAR(Scroll().first, 0.0f, 1e-4f);
}

// The arrow keys pan on the battle field and the guild square, but not while the chat line
// is open; the screen edges pan all the same.
TEST_F(EdgeScrolling, ArrowKeysPanUnlessTheChatLineIsOpen)
{
	MousePosition = {500, 300};
	Hold(VK_RIGHT);
	EXPECT_NEAR(Scroll().first, 6.0f, 1e-4f);
	ScreenState = SCREEN_GUILD_SQUARE;
	EXPECT_NEAR(Scroll().first, 6.0f, 1e-4f);
	ScreenState = SCREEN_LOBBY;
	EXPECT_NEAR(Scroll().first, 0.0f, 1e-4f);
	ScreenState = SCREEN_BATTLE;
	Hold(VK_RIGHT, false);
	Hold(VK_UP);
	EXPECT_NEAR(Scroll().second, 6.0f, 1e-4f);

	CConsole::ScreenCode = BATTLE_SCREEN_CODE;
	ASSERT_TRUE(CUIChatField::Instance().Open());
	EXPECT_NEAR(Scroll().second, 0.0f, 1e-4f);
	MousePosition = {0, 300};
	EXPECT_NEAR(Scroll().first, -6.0f, 1e-4f);
}

// The page keys zoom, the keypad turns the battle camera, the right button held turns it
// with the pointer's move.
TEST_F(EdgeScrolling, PageKeysZoomAndTheKeypadAndTheRightButtonTurn)
{
	MousePosition = {500, 300};
	CameraTargetDistance(Camera.mode) = 80.0f;
	Hold(VK_PRIOR);
	Scroll();
	EXPECT_FLOAT_EQ(CameraTargetDistance(Camera.mode), 79.2f);
	Hold(VK_PRIOR, false);

	const float yaw = Camera.modes[Camera.mode].targetYaw;
	Hold(VK_NUMPAD6);
	Scroll();
	EXPECT_NEAR(Camera.modes[Camera.mode].targetYaw - yaw, 0.05f, 1e-5f);
	Hold(VK_NUMPAD6, false);

	const float pitch = Camera.modes[Camera.mode].targetPitch;
	InputState.rightHeld = true;
	MouseDelta = {10, -20};
	Scroll();
	EXPECT_NEAR(Camera.modes[Camera.mode].targetPitch - pitch, 0.06f, 1e-5f);
	// In the guild square neither turns.
	ScreenState = SCREEN_GUILD_SQUARE;
	const float yawBefore = Camera.modes[Camera.mode].targetYaw;
	Hold(VK_NUMPAD6);
	Scroll();
	EXPECT_EQ(Camera.modes[Camera.mode].targetYaw, yawBefore);
}

}  // namespace
