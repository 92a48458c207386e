#include "Fs/Input/BattleInput.h"

#include "Core/Shell/ShellTrace.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Roster/BattleRoster.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/MapCatalogue.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Path/FieldLoad.h"
#include "Fs/Selection/Selection.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Screens/ScreenSwitch.h"
#include "World/View/Camera.h"

std::int32_t PendingCommand = 0;
std::int32_t TargetingMode = 0;
std::int32_t PointSkillTarget = -1;
std::int32_t ObjectSkillTarget = -1;
std::int32_t RallyPending = 0;
std::uint8_t SpecialRangeShown = 0;
std::int32_t CurrentSpecialKind = 0;
std::uint8_t DoubleClickHandled = 0;
std::int32_t SkillBoxDragging = 0;
std::int32_t SkillBoxDragX = 0;
std::int32_t SkillBoxDragY = 0;
std::uint8_t SkillRestoreHover = 0;
std::int32_t UnitOverlayHidden = 0;
std::int32_t AdvisorVoiceRow = 0;
std::uint8_t CommandClickFlag = 0;
std::wstring CurrentFieldName;
std::int32_t LastBattleCommand = 0;

namespace {

// Where the camera looks when a field is entered, until the own units take it.
constexpr float FIELD_ENTRY_LOOK_AT = 12.0f;

// The camera at the field's entry point, the catalogue rebuilt and the map of the name
// loaded (passability layers, terrain, lights); the battle screen only for a map that
// loaded. A description file that cannot be opened is skipped (the catalogue logs it):
// the server has started the battle, and the map may well be listed after that file or be
// a terrain entry. A map that is not in the catalogue, or does not load, leaves the
// screen unbuilt (the field load reports its own failures).
void EnterFieldGround(kr::RangeW mapName)
{
	Camera.mode = CameraState::NEAR_VIEW;
	Camera.targetLookAt[0] = FIELD_ENTRY_LOOK_AT;
	Camera.targetLookAt[1] = FIELD_ENTRY_LOOK_AT;
	CameraResetToMode();
	LoadMapCatalogueSkippingUnreadable();
	MAPINFO* map = FindMapByName(mapName);
	if (map != nullptr && LoadField(map))
		BuildBattleScreen();
}

}  // namespace

void StartBattleField(kr::RangeW mapName, std::int32_t mode)
{
	TraceShellStep("StartBattleField");
	DestroyAllObjects();
	BattleRoster.count = 0;
	CurrentFieldName.assign(mapName.from, mapName.to);
	ScreenState = SCREEN_BATTLE;
	ScreenMode = mode;
	OutOfField = 0;
	EnterFieldGround(mapName);
	RestartBattleTimer();
}

void ResetBattleInput()
{
	PointSkillTarget = -1;
	ObjectSkillTarget = -1;
}

// Until the battle input is built: a right click on the field or the minimap sends the
// selected robots to the point (at the object under it, when one is).
bool HandleBattleInput(UINT message, WPARAM, LPARAM lParam)
{
	TraceShellStep("HandleBattleInput");
	if (ScreenState != SCREEN_BATTLE || message != WM_RBUTTONUP)
		return false;
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	PickResult pick;
	pick.PickRect(x, y, x, y);
	if ((pick.flags & PickResult::PICKED_POINT) == 0)
		return false;
	const std::int32_t target = (pick.flags & PickResult::PICKED_OBJECTS) != 0 && !pick.hits.IsEmpty() ? pick.hits[0]->id : 0;
	const auto cellX = static_cast<std::int32_t>(pick.point[0]);
	const auto cellY = static_cast<std::int32_t>(pick.point[2]);
	for (int i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i) {
		if (auto* robot = dynamic_cast<cObjectBU*>(FindObject(SelectedIds[i])))
			robot->IssueCommandAt(cellX, cellY, target);
	}
	return true;
}

void ExecuteCommand(std::int32_t command)
{
	TraceShellStep("ExecuteCommand");
	LastBattleCommand = command;
}

void ScrollCameraByEdge()
{
	TraceShellStep("ScrollCameraByEdge");
}

void HandleBattleKey(std::uint32_t) {}
void GroupKey(std::int32_t) {}
void PlaceClickMarker() {}
void EnterField(std::int32_t, std::int32_t, kr::RangeW) {}
void EnterGuildMap()
{
	TraceShellStep("EnterGuildMap");
	ScreenState = SCREEN_GUILD_SQUARE;
	ScreenMode = 0;
	BuildBattleScreen();
}
