#include "Fs/Input/FieldEntry.h"

#include <windows.h>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/GlobalObjects.h"
#include "Core/Shell/ShellTrace.h"
#include "Core/Sound/VoiceSet.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Input/BattleMouse.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Path/FieldLoad.h"
#include "Fs/Selection/Selection.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/ChatField.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"

namespace {

// Where the camera looks when a battle field is entered, until the own units take it.
constexpr float BATTLE_ENTRY_LOOK_AT = 12.0f;
// The guild square's entry point and map.
constexpr float GUILD_ENTRY_LOOK_X = 62.0f;
constexpr float GUILD_ENTRY_LOOK_Z = -22.0f;
constexpr const wchar_t* GUILD_MAP = L"길드23";
// Edge scrolling: pixels of pan per unit of scroll speed and frame time; the keypad's turn
// and the page keys' zoom.
constexpr float EDGE_STEP_SCALE = 6.0f;
constexpr float KEY_TURN = 0.5f;
constexpr float KEY_ZOOM = 0.8f;
constexpr float DRAG_TURN = -0.003f;

bool Held(std::uint32_t key) { return InputState.KeyDown(key); }

}  // namespace

float FrameTimeFactor() { return FrameSeconds; }

bool EnterFieldLoaded(std::int32_t state, std::int32_t mode, kr::RangeW mapName)
{
	TraceShellStep("EnterField");
	// 1. Nothing of the last field stays. The status box shows until the battle screen is
	// built: a field that does not load leaves it up.
	StatusMessageBoxFlag = 1;
	DestroyAllObjects();
	// 2. The screen and its players.
	ScreenState = state;
	ScreenMode = mode;
	BattleRoster.count = 0;
	CurrentFieldName.assign(mapName.from, mapName.to);
	// 3. The catalogue rebuilt and the map of the name loaded (passability layers, terrain,
	// lights); the screen only for a map that loaded. A description file that cannot be
	// opened is skipped (the catalogue logs it): the server has started the battle, and the
	// map may well be listed after that file. A map that is not in the catalogue, or does
	// not load, leaves the screen unbuilt (the field load reports its own failures).
	LoadMapCatalogueSkippingUnreadable();
	MAPINFO* map = FindMapByName(mapName);
	if (map == nullptr || !LoadField(map))
		return false;
	BuildBattleScreen();
	return true;
}

void EnterField(std::int32_t state, std::int32_t mode, kr::RangeW mapName) { EnterFieldLoaded(state, mode, mapName); }

void StartBattleField(kr::RangeW mapName, std::int32_t mode)
{
	TraceShellStep("StartBattleField");
	// A battle field is lit by its own lights; only the guild square is drawn full bright.
	TerrainField.fullBright = 0;
	AdvisorVoiceRow = kr::world().random() % cVoice::ROW_COUNT;
	TheVoice().currentRow = AdvisorVoiceRow;
	Camera.targetLookAt[0] = BATTLE_ENTRY_LOOK_AT;
	Camera.targetLookAt[1] = BATTLE_ENTRY_LOOK_AT;
	Camera.mode = CameraState::NEAR_VIEW;
	CameraResetToMode();
	// The field entry builds the battle screen once, and only for a map that loaded.
	const bool loaded = EnterFieldLoaded(SCREEN_BATTLE, mode, mapName);
	RestartBattleTimer();
	// The clock pinned open in the last battle starts this one hidden again.
	ClockPinned = 0;
	if (loaded)
		RebuildSkillButtons();
}

void EnterGuildMap()
{
	TraceShellStep("EnterGuildMap");
	Camera.targetLookAt[0] = GUILD_ENTRY_LOOK_X;
	Camera.targetLookAt[1] = GUILD_ENTRY_LOOK_Z;
	TerrainField.fullBright = 1;
	Camera.mode = CameraState::GUILD_VIEW;
	CameraResetToMode();
	EnterFieldLoaded(SCREEN_GUILD_SQUARE, 0, kr::RangeW(GUILD_MAP));
}

void ScrollCameraByEdge()
{
	TraceShellStep("ScrollCameraByEdge");
	const std::int32_t x = MousePosition.x;
	const std::int32_t y = MousePosition.y;
	if (PointerInClient == 0 || x < 0 || y < 0 || x >= ClientSize.width || y >= ClientSize.height)
		return;
	const float factor = FrameTimeFactor();
	const float step = static_cast<float>(Config.scrollSpeed) * factor * EDGE_STEP_SCALE;

	// 1. The screen edges, unless a button is held.
	if (!InputState.leftHeld && !InputState.rightHeld) {
		if (x <= 0)
			CameraPan(-step, 0);
		else if (x >= ClientSize.width - 1)
			CameraPan(step, 0);
		if (y <= 0)
			CameraPan(0, step);
		else if (y >= ClientSize.height - 1)
			CameraPan(0, -step);
	}

	// 2. The held keys, unless the chat line takes them.
	if (!CUIChatField::Instance().IsOpen()) {
		if (ScreenState == SCREEN_BATTLE) {
			if (Held(VK_NUMPAD6))
				CameraRotate(KEY_TURN * factor, 0);
			if (Held(VK_NUMPAD4))
				CameraRotate(-KEY_TURN * factor, 0);
			if (Held(VK_NUMPAD8))
				CameraRotate(0, KEY_TURN * factor);
			if (Held(VK_NUMPAD2))
				CameraRotate(0, -KEY_TURN * factor);
		}
		if (ScreenState == SCREEN_BATTLE || ScreenState == SCREEN_GUILD_SQUARE) {
			if (Held(VK_PRIOR))
				CameraZoom(-KEY_ZOOM);
			if (Held(VK_NEXT))
				CameraZoom(KEY_ZOOM);
			if (Held(VK_LEFT))
				CameraPan(-step, 0);
			if (Held(VK_RIGHT))
				CameraPan(step, 0);
			if (Held(VK_UP))
				CameraPan(0, step);
			if (Held(VK_DOWN))
				CameraPan(0, -step);
		}
	}

	// 3. The right button turns the battle camera with the pointer.
	if (InputState.rightHeld && ScreenState == SCREEN_BATTLE)
		CameraRotate(static_cast<float>(MouseDelta.x) * DRAG_TURN, static_cast<float>(MouseDelta.y) * DRAG_TURN);
}
