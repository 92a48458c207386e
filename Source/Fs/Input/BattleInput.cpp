#include "Fs/Input/BattleInput.h"

#include <string>

#include "Core/Data/ClientConfig.h"
#include "Core/Data/TextTable.h"
#include "Core/Shell/ShellTrace.h"
#include "Fs/Hud/UnitStateDisplay.h"
#include "Fs/Input/BattleMouse.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Selection/Selection.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Screens/Lab/RobotAssemblies.h"
#include "Screens/SkillLab/SkillDeck.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "Ui/Widgets/ChatField.h"
#include "World/View/Camera.h"
#include "World/View/MinimapAlerts.h"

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
std::uint8_t TowerAllowed = 0;

namespace {

// The scroll speed keys keep the setting within this range.
constexpr std::int32_t SCROLL_SPEED_MAX = 40;
// The scroll speed notice: text-table slot used as a format with the new speed.
constexpr std::uint32_t SCROLL_SPEED_NOTICE_SLOT = 2015;
constexpr std::uint32_t SCROLL_SPEED_NOTICE_MS = 700;
constexpr std::size_t SCROLL_SPEED_NOTICE_UNITS = 64;
// The skill box layouts F4 cycles through (0 folded, 1 in a row, 2 compact).
constexpr std::int32_t SKILL_BOX_MODES = 3;
// The middle button resets the camera when it is released this close to its press (squared
// pixels).
constexpr std::int32_t MIDDLE_CLICK_SLACK_SQUARED = 100;
// The battle's special screen modes: the plaza and the player-fight field have no ground
// attack and no towers.
constexpr int SCREEN_MODE_PLAZA = 1;
constexpr int SCREEN_MODE_PLAYER_FIGHT = 3;
// Alt with a key: the skill rows of the deck by the key character.
constexpr WPARAM KEY_MENU = 0xF100;

bool Held(std::uint32_t key) { return InputState.KeyDown(key); }

bool ChatOpen() { return CUIChatField::Instance().IsOpen(); }

bool FieldModeWithoutGroundCommands() { return ScreenMode == SCREEN_MODE_PLAZA || ScreenMode == SCREEN_MODE_PLAYER_FIGHT; }

// The virtual key of a key message from its scan code (bits 16-23), as the held-key set has it.
std::uint32_t KeyOf(LPARAM lParam)
{
	const auto scanCode = static_cast<UINT>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFF);
	return MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK);
}

void StatusPanelInput(UINT message, std::int32_t x, std::int32_t y) { UnitStateDisplay.HandleInput(message, x, y); }

// The skill row that Alt with a character uses: '1'-'9' rows 0-8, Q W E R T Y rows 6-11
// in either case; -1 for any other character.
std::int32_t SkillRowOfCharacter(std::uint32_t character)
{
	if (character >= '1' && character <= '9')
		return static_cast<std::int32_t>(character - '1');
	switch (character) {
	case 'Q':
	case 'q': return 6;
	case 'W':
	case 'w': return 7;
	case 'E':
	case 'e': return 8;
	case 'R':
	case 'r': return 9;
	case 'T':
	case 't': return 10;
	case 'Y':
	case 'y': return 11;
	default: return -1;
	}
}

// The notice's text: the slot's text with its first "%d" replaced by the speed, cut to the
// buffer. The text is data, never a printf format: any other '%' sequence stays as written.
std::wstring ScrollSpeedText(const wchar_t* format, std::int32_t speed)
{
	std::wstring text = format != nullptr ? format : L"";
	if (const std::size_t at = text.find(L"%d"); at != std::wstring::npos)
		text.replace(at, 2, std::to_wstring(speed));
	if (text.size() > SCROLL_SPEED_NOTICE_UNITS - 1)
		text.resize(SCROLL_SPEED_NOTICE_UNITS - 1);
	return text;
}

void ShowScrollSpeed()
{
	ShowNotice(SCROLL_SPEED_NOTICE_MS, ScrollSpeedText(GameTextTable.CText(SCROLL_SPEED_NOTICE_SLOT), Config.scrollSpeed).c_str());
}

// The targeting mode a command sets: 1 it wants an object, 2 a point, 0 none.
std::int32_t TargetingOf(std::int32_t command)
{
	switch (command) {
	case 10001:
	case 10006:
	case 10007:
	case 10008:
	case 11011: return 1;
	case 10000:
	case 10002:
	case 10003:
	case 11010: return 2;
	default: return 0;
	}
}

bool SpecialKindShowsRange(std::int32_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }

}  // namespace

void ResetBattleInput()
{
	PointSkillTarget = -1;
	ObjectSkillTarget = -1;
}

void ResetCameraView()
{
	if (Config.cameraFix)
		return;
	const std::int32_t mode = Camera.mode >= 0 && Camera.mode < CameraState::MODE_COUNT ? Camera.mode : 0;
	Camera.modes[mode].targetPitch = CameraState::START_PITCH;
	Camera.modes[mode].targetYaw = 0.0f;
}

bool HandleBattleInput(UINT message, WPARAM wParam, LPARAM lParam)
{
	TraceShellStep("HandleBattleInput");
	// The field's input belongs to the battle field and the guild square: on the menu
	// screens a click would fold the skill box or pin the clock, and keys go on to the
	// system.
	if (ScreenState != SCREEN_BATTLE && ScreenState != SCREEN_GUILD_SQUARE)
		return false;
	const std::int32_t x = static_cast<std::int16_t>(LOWORD(lParam));
	const std::int32_t y = static_cast<std::int16_t>(HIWORD(lParam));
	switch (message) {
	case WM_KEYDOWN:
		HandleBattleKey(KeyOf(lParam));
		StatusPanelInput(message, MousePosition.x, MousePosition.y);
		return true;
	case WM_KEYUP:
		if (KeyOf(lParam) == VK_HOME && !ChatOpen())
			ResetCameraView();
		StatusPanelInput(message, MousePosition.x, MousePosition.y);
		return true;
	case WM_SYSCOMMAND:
		PendingCommand = 0;
		if ((wParam & 0xFFF0) == KEY_MENU) {
			const std::int32_t row = SkillRowOfCharacter(static_cast<std::uint32_t>(lParam));
			// The deck of the setting, deck 0 for a setting outside the decks.
			if (row >= 0 && row < SkillDeck::SLOTS)
				CurrentSkillDeck().UseSkill(row);
		}
		return false;
	case WM_MOUSEMOVE:
		OnBattleMouseMove(x, y);
		StatusPanelInput(message, x, y);
		return true;
	case WM_LBUTTONDOWN:
		OnLeftButtonDown(x, y);
		StatusPanelInput(message, x, y);
		return true;
	case WM_LBUTTONUP:
		OnLeftButtonUp(x, y);
		TargetingMode = 0;
		PendingCommand = 0;
		StatusPanelInput(message, x, y);
		return true;
	case WM_LBUTTONDBLCLK:
		OnLeftDoubleClick(x, y);
		return true;
	case WM_RBUTTONDOWN:
		StatusPanelInput(message, x, y);
		return true;
	case WM_RBUTTONUP:
		OnRightButtonUp();
		TargetingMode = 0;
		PendingCommand = 0;
		StatusPanelInput(message, x, y);
		return true;
	case WM_MBUTTONUP: {
		const std::int32_t dx = x - InputState.middlePress.x;
		const std::int32_t dy = y - InputState.middlePress.y;
		if (dx * dx + dy * dy < MIDDLE_CLICK_SLACK_SQUARED)
			ResetCameraView();
		StatusPanelInput(message, x, y);
		return true;
	}
	case WM_MOUSEWHEEL:
		OnBattleWheel(static_cast<std::int16_t>(HIWORD(wParam)));
		return true;
	default: return false;
	}
}

void HandleBattleKey(std::uint32_t virtualKey)
{
	if (ScreenState != SCREEN_BATTLE || ChatOpen())
		return;
	PendingCommand = 0;
	if (virtualKey >= '1' && virtualKey <= '9') {
		GroupKey(static_cast<std::int32_t>(virtualKey - '1'));
		return;
	}
	switch (virtualKey) {
	case VK_SPACE:
		if (MinimapAlerts.lastAlert.pending != 0) {
			CameraJumpTo(MinimapAlerts.lastAlert.x, MinimapAlerts.lastAlert.z);
			MinimapAlerts.lastAlert.pending = 0;
		}
		break;
	case 'Q': GroupKey(6); break;
	case 'W': GroupKey(7); break;
	case 'E': GroupKey(8); break;
	case 'A': ExecuteCommand(10001); break;
	case 'B': SelectOwnBase(); break;
	case 'C': ExecuteCommand(10006); break;
	case 'D':
		if (!FieldModeWithoutGroundCommands())
			ExecuteCommand(10007);
		break;
	case 'F': ExecuteCommand(10002); break;
	case 'H': ExecuteCommand(10005); break;
	case 'K':
		SkillGridShown = SkillGridShown != 0 ? 0 : 1;
		BuildCommandGrids();
		break;
	case 'L': ExecuteCommand(11011); break;
	case 'M': ExecuteCommand(10000); break;
	case 'P': ExecuteCommand(10003); break;
	case 'R':
		TargetingMode = 2;
		RallyPending = 1;
		break;
	case 'S': ExecuteCommand(10004); break;
	case 'T':
		if (!FieldModeWithoutGroundCommands() && TowerAllowed != 0)
			ExecuteCommand(10008);
		break;
	case 'Z': {
		// Zooming back in goes to the picked point (world units).
		const bool picked = (FrameHitTester.flags & PickResult::PICKED_POINT) != 0;
		CameraToggleMode(picked, FrameHitTester.point[0] * CELL_SIZE, FrameHitTester.point[2] * CELL_SIZE);
		break;
	}
	case VK_F2: UnitOverlayHidden = UnitOverlayHidden != 0 ? 0 : 1; break;
	case VK_F4:
		Config.skillBoxMode = ((Config.skillBoxMode + 1) % SKILL_BOX_MODES + SKILL_BOX_MODES) % SKILL_BOX_MODES;
		RebuildSkillButtons();
		break;
	case VK_F5:
		// At the end of the range nothing changes, and nothing is shown.
		if (Config.scrollSpeed > 0) {
			--Config.scrollSpeed;
			ShowScrollSpeed();
		}
		break;
	case VK_F6:
		if (Config.scrollSpeed < SCROLL_SPEED_MAX) {
			++Config.scrollSpeed;
			ShowScrollSpeed();
		}
		break;
	default: break;
	}
}

void GroupKey(std::int32_t n)
{
	if (Held(VK_SHIFT))
		RequestBuildRobot(n);
	else if (Held(VK_CONTROL))
		StoreControlGroup(n + 1);
	else
		RecallControlGroup(n + 1);
}

void ExecuteCommand(std::int32_t command)
{
	TraceShellStep("ExecuteCommand");
	LastBattleCommand = command;
	SpecialRangeShown = 0;
	PendingCommand = command;
	TargetingMode = TargetingOf(command);
	for (std::int32_t i = 0; i < MAX_SELECTED && SelectedIds[i] != 0; ++i) {
		cObject* object = FindObject(SelectedIds[i]);
		if (object == nullptr)
			continue;
		if ((object->classFlags & OBJECT_BASE) != 0) {
			// A base takes no unit command; the targeting stays as set for the click.
			if (command >= 10000 && command <= 10011 && command != 10006)
				return;
			if (auto* base = dynamic_cast<cObjectMB*>(object))
				base->IssueCommand(command);
		} else if ((object->classFlags & OBJECT_ROBOT) != 0) {
			auto* robot = dynamic_cast<cObjectBU*>(object);
			if (robot == nullptr)
				continue;
			switch (command) {
			case 10005:
				robot->IssueCommand(10005, -1, -1, 0);
				robot->PlayVoice(2);
				break;
			case 10004: robot->IssueCommand(10004, -1, -1, 0); break;
			case 10006:
			case 11011:
				CurrentSpecialKind = robot->specialKind;
				SpecialRangeShown = command == 10006 && SpecialKindShowsRange(robot->specialKind) ? 1 : 0;
				robot->IssueCommand(command, -1, -1, 0);
				break;
			default: break;
			}
		}
	}
	// Commands that need a target wait for the next click; the others are done.
	if (TargetingMode == 0)
		PendingCommand = 0;
}
