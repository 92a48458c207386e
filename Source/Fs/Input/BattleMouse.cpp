#include "Fs/Input/BattleMouse.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/FrameDrawSteps.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Util/WorldCalls.h"
#include "Fs/Ai/BUAI.h"
#include "Fs/Hud/BattleTimer.h"
#include "Fs/Input/BattleInput.h"
#include "Fs/Objects/ObjectBU.h"
#include "Fs/Objects/ObjectEffect.h"
#include "Fs/Objects/ObjectList.h"
#include "Fs/Objects/ObjectMB.h"
#include "Fs/Objects/ObjectModels.h"
#include "Fs/Selection/Selection.h"
#include "Net/BattleRequests.h"
#include "Net/SessionMessages.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Layout/HudLayout.h"
#include "World/Terrain/G3DField.h"
#include "World/View/Camera.h"

std::uint8_t PointerInClient = 0;

namespace {

// The object id ranges the clicks tell apart.
constexpr std::int32_t ROBOT_ID_FIRST = 110001;
constexpr std::int32_t ROBOT_ID_LAST = 160000;
// Shift with a right click queues an order at a picked object up to this id (robots,
// monsters and bases; not effects, wrecks or stationary objects).
constexpr std::int32_t QUEUED_TARGET_ID_LAST = 460001;

// The skill commands' buttons: a waiting skill is one of the row box's twelve.
constexpr std::int32_t SKILL_BUTTON_FIRST = 12000;
constexpr std::int32_t SKILL_BUTTON_LAST = 12011;

// The click marker: effect kind 4 for 930 ms.
constexpr std::int32_t MARKER_KIND = 4;
constexpr std::int32_t MARKER_MS = 930;

// The units' voices: 1 attack, 3 move; played for about half of the units.
constexpr std::int32_t VOICE_ATTACK = 1;
constexpr std::int32_t VOICE_MOVE = 3;
constexpr int VOICE_CHANCE_FROM = 5;  // of random mod 10

// The HUD clock's two buttons (design pixels, top left of the screen).
struct Rect {
	std::int32_t x, y, w, h;
	bool Contains(std::int32_t px, std::int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
constexpr Rect CLOCK_BUTTON = {44, 14, 62, 20};
constexpr Rect IDLE_TIME_BUTTON = {107, 11, 25, 20};

// The skill box's layouts ("skillBoxMode") and the compact box's two forms ("skillMinBox").
constexpr std::int32_t BOX_FOLDED = 0;
constexpr std::int32_t BOX_ROW = 1;
constexpr std::int32_t BOX_COMPACT = 2;
constexpr std::int32_t COMPACT_FLAT = 1;
constexpr std::int32_t COMPACT_UPRIGHT = 2;

// The folded box's restore button, from the screen's right edge.
bool OnRestoreButton(std::int32_t x, std::int32_t y)
{
	const std::int32_t w = ClientSize.width;
	return x >= w - 58 && x <= w - 26 && y >= 12 && y <= 44;
}

bool InRange(std::int32_t v, std::int32_t first, std::int32_t last) { return v >= first && v <= last; }

bool HasPressPosition() { return InputState.leftPress.x != -1 || InputState.leftPress.y != -1; }

const PickResult& FramePick() { return FrameHitTester; }

bool PickHasObject(const PickResult& pick)
{
	return (pick.flags & PickResult::PICKED_OBJECTS) != 0 && !pick.hits.IsEmpty() && pick.hits[0] != nullptr;
}

bool PickHasGround(const PickResult& pick) { return (pick.flags & PickResult::PICKED_POINT) != 0; }

cObject* FirstSelected() { return FindObject(SelectedIds[0]); }

cObjectCanBeControled* Controlled(cObject* object)
{
	if (object == nullptr)
		return nullptr;
	if (auto* robot = dynamic_cast<cObjectBU*>(object))
		return robot;
	if (auto* base = dynamic_cast<cObjectMB*>(object))
		return base;
	return nullptr;
}

bool IsOwn(const cObject* object) { return object != nullptr && object->owner == LocalPlayerId; }

int Random10() { return kr::world().random() % 10; }

void SetCompactForm(std::int32_t form)
{
	Config.skillMinBox = form;
	RebuildSkillButtons();
}

// Step 1 of a press: a handle of the skill box starts its drag.
bool PressSkillBoxHandle(std::int32_t x, std::int32_t y)
{
	const ClientConfig& c = Config;
	bool hit = false;
	std::int32_t boxX = 0;
	std::int32_t boxY = 0;
	if (c.skillBoxMode == BOX_ROW) {
		hit = x >= c.skillBoxX + 19 && x < c.skillBoxX + 40 && y >= c.skillBoxY && y <= c.skillBoxY + 51;
		boxX = c.skillBoxX;
		boxY = c.skillBoxY;
	} else if (c.skillBoxMode == BOX_COMPACT) {
		if (c.skillMinBox == COMPACT_FLAT)
			hit = x >= c.skillMinBoxX + 11 && x < c.skillMinBoxX + 22 && y >= c.skillMinBoxY && y <= c.skillMinBoxY + 34;
		else if (c.skillMinBox == COMPACT_UPRIGHT)
			hit = x >= c.skillMinBoxX && x < c.skillMinBoxX + 34 && y >= c.skillMinBoxY + 11 && y <= c.skillMinBoxY + 22;
		boxX = c.skillMinBoxX;
		boxY = c.skillMinBoxY;
	}
	if (!hit)
		return false;
	SkillBoxDragging = 1;
	SkillBoxDragX = boxX - x;
	SkillBoxDragY = boxY - y;
	return true;
}

void SetBoxMode(std::int32_t mode)
{
	Config.skillBoxMode = mode;
	RebuildSkillButtons();
}

// Step 5 of a release: the skill box's own buttons. True when the release ends there.
bool ReleaseOnSkillBoxButtons(std::int32_t x, std::int32_t y)
{
	const ClientConfig& c = Config;
	switch (c.skillBoxMode) {
	case BOX_ROW:
		if (x > c.skillBoxX && x <= c.skillBoxX + 19) {
			if (y > c.skillBoxY && y <= c.skillBoxY + 19) {
				SetBoxMode(BOX_FOLDED);
				return true;
			}
			if (y > c.skillBoxY + 19 && y <= c.skillBoxY + 38) {
				SetBoxMode(BOX_COMPACT);
				return true;
			}
		}
		return false;
	case BOX_COMPACT: {
		// The compact box's buttons do not end the release.
		const std::int32_t bx = c.skillMinBoxX;
		const std::int32_t by = c.skillMinBoxY;
		if (c.skillMinBox == COMPACT_FLAT && InRange(x, bx, bx + 11)) {
			if (InRange(y, by, by + 11))
				SetBoxMode(BOX_FOLDED);
			else if (InRange(y, by + 11, by + 22))
				SetBoxMode(BOX_ROW);
		} else if (c.skillMinBox == COMPACT_UPRIGHT && InRange(y, by, by + 11)) {
			if (InRange(x, bx, bx + 11))
				SetBoxMode(BOX_FOLDED);
			else if (InRange(x, bx + 11, bx + 22))
				SetBoxMode(BOX_ROW);
		}
		return false;
	}
	case BOX_FOLDED:
		if (OnRestoreButton(x, y)) {
			SetBoxMode(BOX_ROW);
			return true;
		}
		return false;
	default: return false;
	}
}

// Step 8 of a release: the waiting command goes to every selected own unit at the pick.
void IssuePendingCommand()
{
	const PickResult& pick = FramePick();
	bool first = true;
	SelectionPoint centre;
	for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
		auto* unit = dynamic_cast<cObjectBU*>(FindObject(SelectedIds[i]));
		if (unit == nullptr || !IsOwn(unit))
			continue;
		const int r = Random10();
		if (first) {
			if (!PickHasObject(pick))
				PlaceClickMarker();
			if (PendingCommand == 10002)
				centre = SelectionCentre();
			first = false;
		}
		bool moved = false;
		bool attacked = false;
		switch (PendingCommand) {
		case 10000:
			IssueMove(unit);
			moved = true;
			break;
		case 10002:
			IssueFormationMove(unit, centre.x, centre.z);
			moved = true;
			break;
		case 10003:
			unit->IssueCommand(10003, static_cast<std::int32_t>(pick.point[0]), static_cast<std::int32_t>(pick.point[2]), 0);
			moved = true;
			break;
		case 10001:
			IssueAttack(unit);
			attacked = true;
			break;
		case 10006:
			if (unit->kind != 5) {
				IssueSpecial(unit);
				moved = true;
			}
			break;
		case 11011:
			if (unit->kind == 5) {
				IssueSpecial(unit);
				moved = true;
			}
			break;
		case 10008:
			IssueTower(unit);
			moved = true;
			break;
		case 10007:
			if (unit->attackStyle != '"' && unit->attackStyle != ' ') {
				IssueGroundAttack(unit);
				attacked = true;
			}
			break;
		default: break;
		}
		if (r >= VOICE_CHANCE_FROM) {
			if (moved)
				unit->PlayVoice(VOICE_MOVE);
			else if (attacked)
				unit->PlayVoice(VOICE_ATTACK);
		}
	}
	PendingCommand = 0;
}

// Step 9 of a release: a selection by the box between the press and the release.
void SelectByBox(std::int32_t x, std::int32_t y)
{
	const MousePoint from = InputState.leftPress;
	PickResult pick;
	pick.PickRect(std::min(from.x, x), std::min(from.y, y), std::max(from.x, x), std::max(from.y, y));
	if (InputState.KeyDown(VK_SHIFT)) {
		AddPickedToSelection(pick);
		return;
	}
	if (SelectPicked(pick) > 0 && SelectedIds[0] != 0 && FocusObjectId == 0)
		FocusObjectId = SelectedIds[0];
}

}  // namespace

void PlaceClickMarker()
{
	const PickResult& pick = FramePick();
	if (!PickHasGround(pick))
		return;
	auto* marker = new (std::nothrow) cObjectEffect;
	if (marker == nullptr)
		return;
	RemoveMarkerEffect();
	RegisterObject(marker);
	// A marker whose visual cannot be made keeps its removed mark: the next update takes it.
	marker->SpawnTimedEffect(cObjectEffect::MARKER_ID, 0, static_cast<std::int32_t>(pick.point[0]),
		static_cast<std::int32_t>(pick.point[2]), MARKER_KIND, MARKER_MS);
}

void OnLeftButtonDown(std::int32_t x, std::int32_t y)
{
	if (!HasPressPosition())
		return;
	if (PressSkillBoxHandle(x, y))
		return;
	if (cObjectCanBeControled* first = Controlled(FirstSelected()); first != nullptr && first->rallyPlacement != 0)
		return;
	const std::int32_t left = HudLayout::MinimapX();
	const std::int32_t top = HudLayout::AnchoredY(HudItem::MinimapY);
	const std::int32_t width = HudLayout::Item(HudItem::MinimapW);
	const std::int32_t height = HudLayout::Item(HudItem::MinimapH);
	if (TargetingMode == 1 || x < left || x >= left + width || y < top || y >= top + height)
		return;
	const auto cell = TerrainField.MinimapToGrid(x - left, y - top, width, height);
	if (cell[0] < 0.0f)
		return;
	CameraJumpTo(cell[0] * CELL_SIZE, cell[2] * CELL_SIZE);
}

void OnLeftButtonUp(std::int32_t x, std::int32_t y)
{
	// 1. The clock button.
	if (CLOCK_BUTTON.Contains(x, y))
		ClockPinned = ClockPinned != 0 ? 0 : 1;

	// 2. The guild square: a click follows the object under the pointer.
	if (ScreenState == SCREEN_GUILD_SQUARE) {
		if (HasPressPosition()) {
			SelectedIds[0] = 0;
			if (PickHasObject(FramePick()))
				SendFollowObject(FramePick().hits[0]->id);
		}
		return;
	}

	// 3. A press a widget took, or the release of a double click.
	if (!HasPressPosition())
		return;
	if (DoubleClickHandled != 0) {
		DoubleClickHandled = 0;
		return;
	}

	// 4. The skill box dropped at its new place.
	if (SkillBoxDragging != 0) {
		RebuildSkillButtons();
		SkillBoxDragging = 0;
		return;
	}

	// 5. The skill box's buttons.
	if (ReleaseOnSkillBoxButtons(x, y))
		return;

	// 6. The rally point of the R key.
	if (RallyPending != 0) {
		if (auto* base = dynamic_cast<cObjectMB*>(FindOwnBase()); base != nullptr && IsOwn(base)) {
			base->IssueCommand(11010);
			PlaceRallyPoint(base);
		}
		RallyPending = 0;
		return;
	}

	// 7. A waiting skill.
	if (InRange(PointSkillTarget, SKILL_BUTTON_FIRST, SKILL_BUTTON_LAST)) {
		const std::int32_t button = PointSkillTarget;
		PointSkillTarget = -1;
		ObjectSkillTarget = -1;
		UseSkillAtPick(button);
		return;
	}
	if (InRange(ObjectSkillTarget, SKILL_BUTTON_FIRST, SKILL_BUTTON_LAST)) {
		const PickResult& pick = FramePick();
		if (PickHasObject(pick)) {
			const cObject* target = pick.hits[0];
			SendSkillUse(ObjectSkillTarget - SKILL_BUTTON_FIRST, target->id, target->x, target->z);
		}
		PointSkillTarget = -1;
		ObjectSkillTarget = -1;
		return;
	}

	// 8. A waiting command.
	cObject* first = FirstSelected();
	if (first != nullptr && (first->classFlags & (OBJECT_BASE | OBJECT_ROBOT)) != 0 && PendingCommand != 0) {
		if (IsOwn(first) && InRange(first->id, BASE_ID_FIRST, BASE_ID_LAST)) {
			if (auto* base = dynamic_cast<cObjectMB*>(first))
				PlaceRallyPoint(base);
			return;
		}
		IssuePendingCommand();
		return;
	}

	// 9. A selection.
	SelectByBox(x, y);
}

void OnLeftDoubleClick(std::int32_t x, std::int32_t y)
{
	PickResult pick;
	pick.PickRect(x, y, x, y);
	if (!PickHasObject(pick))
		return;
	const auto* robot = dynamic_cast<const cObjectBU*>(pick.hits[0]);
	if (robot == nullptr || !IsOwn(robot))
		return;
	if (pick.CollectOwnOfModel(robot->modelKey) <= 0)
		return;
	ClearSelectionMarks();
	SelectedIds[0] = 0;
	for (std::uint32_t i = 0; i < pick.hits.Count(); ++i) {
		cObject* object = pick.hits[i];
		if (AddToSelectionSorted(object->id)) {
			if (auto* energized = dynamic_cast<cObjectEnergized*>(object))
				energized->SetSelected(true);
		}
		cancelOrder();
	}
	DoubleClickHandled = 1;
}

void OnRightButtonUp()
{
	// 1. A waiting skill is cancelled.
	SpecialRangeShown = 0;
	if (InRange(PointSkillTarget, SKILL_BUTTON_FIRST, SKILL_BUTTON_LAST)
		|| InRange(ObjectSkillTarget, SKILL_BUTTON_FIRST, SKILL_BUTTON_LAST)) {
		PointSkillTarget = -1;
		ObjectSkillTarget = -1;
		return;
	}

	// 2. A waiting rally point is cancelled on every selected base.
	cObject* first = FirstSelected();
	if (first == nullptr)
		return;
	if ((first->classFlags & OBJECT_BASE) != 0) {
		if (auto* base = dynamic_cast<cObjectMB*>(first); base != nullptr && base->rallyPlacement != 0) {
			for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
				cObject* object = FindObject(SelectedIds[i]);
				if (object == nullptr)
					break;
				if (auto* selectedBase = dynamic_cast<cObjectMB*>(object))
					selectedBase->rallyPlacement = 0;
			}
			return;
		}
	}

	// 3. Only the local player's units take orders; a waiting command is cancelled; a
	// base takes the click as its rally point.
	if ((first->classFlags & OBJECT_CONTROLLABLE) == 0 || !IsOwn(first))
		return;
	if (PendingCommand != 0) {
		PendingCommand = 0;
		return;
	}
	if (InRange(first->id, BASE_ID_FIRST, BASE_ID_LAST)) {
		if (auto* base = dynamic_cast<cObjectMB*>(first)) {
			base->rallyPlacement = 1;
			PlaceRallyPoint(base);
		}
		return;
	}

	// 4. The marker where the ground was clicked.
	const PickResult& pick = FramePick();
	if (!PickHasObject(pick))
		PlaceClickMarker();

	// 5. Shift queues the order behind the units' current orders.
	if (InputState.KeyDown(VK_SHIFT)) {
		if (PickHasObject(pick) && pick.hits[0]->id <= QUEUED_TARGET_ID_LAST) {
			const std::int32_t target = pick.hits[0]->id;
			for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
				if (auto* unit = dynamic_cast<cObjectBU*>(FindObject(SelectedIds[i])))
					unit->IssueCommandAt(-1, -1, target);
			}
		} else if (PickHasGround(pick)) {
			const auto cellX = static_cast<std::int32_t>(pick.point[0]);
			const auto cellY = static_cast<std::int32_t>(pick.point[2]);
			for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
				cObject* object = FindObject(SelectedIds[i]);
				if (cObjectCanBeControled* controlled = Controlled(object))
					controlled->rallyPlacement = 0;
				auto* robot = dynamic_cast<cObjectBU*>(object);
				if (robot != nullptr && InRange(robot->id, ROBOT_ID_FIRST, ROBOT_ID_LAST) && robot->removed == 0
					&& robot->ai != nullptr)
					robot->ai->QueueOrderBack(10000, cellX, cellY, 0);
			}
		}
		return;
	}

	// 6. Without Shift: a base's rally point, or the robots' move or attack.
	if ((first->classFlags & OBJECT_BASE) != 0) {
		if (auto* base = dynamic_cast<cObjectMB*>(first)) {
			base->rallyPlacement = 1;
			PlaceRallyPoint(base);
		}
		return;
	}
	if ((first->classFlags & OBJECT_ROBOT) == 0)
		return;
	if (PickHasObject(pick)) {
		const auto* target = dynamic_cast<const cObjectEnergized*>(pick.hits[0]);
		for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
			auto* unit = dynamic_cast<cObjectBU*>(FindObject(SelectedIds[i]));
			if (unit == nullptr || !IsOwn(unit) || target == nullptr)
				continue;
			const int r = Random10();
			if (!target->IsShownFriendly()) {
				IssueAttack(unit);
				if (r >= VOICE_CHANCE_FROM)
					unit->PlayVoice(VOICE_ATTACK);
			} else if ((target->classFlags & OBJECT_ROBOT) != 0 && target != unit) {
				IssueMove(unit);
				if (r >= VOICE_CHANCE_FROM)
					unit->PlayVoice(VOICE_MOVE);
			}
		}
		return;
	}
	for (std::int32_t i = 0; i < SELECTION_PLACES - 1 && SelectedIds[i] != 0; ++i) {
		auto* unit = dynamic_cast<cObjectBU*>(FindObject(SelectedIds[i]));
		if (unit == nullptr || !IsOwn(unit))
			continue;
		IssueMove(unit);
		unit->PlayVoice(VOICE_MOVE);
	}
}

void DragSkillBox(std::int32_t mouseX, std::int32_t mouseY)
{
	ClientConfig& c = Config;
	const std::int32_t w = ClientSize.width;
	const std::int32_t x = std::max(0, mouseX + SkillBoxDragX);
	const std::int32_t y = std::max(0, mouseY + SkillBoxDragY);
	if (c.skillBoxMode == BOX_ROW) {
		c.skillBoxX = std::min(x, w - 575);
		c.skillBoxY = y < 10 ? 0 : std::min(y, 438);
		return;
	}
	if (c.skillBoxMode != BOX_COMPACT)
		return;
	if (c.skillMinBox == COMPACT_FLAT) {
		c.skillMinBoxX = x;
		c.skillMinBoxY = y;
		if (c.skillMinBoxX > w - 400) {
			c.skillMinBoxX = w - 400;
			SetCompactForm(COMPACT_UPRIGHT);
		}
		if (c.skillMinBoxX < 20 && c.skillMinBoxY > 50) {
			c.skillMinBoxY = 51;
			c.skillMinBoxX = 19;
			SetCompactForm(COMPACT_UPRIGHT);
		}
		if (c.skillMinBoxY < 10)
			c.skillMinBoxY = 0;
		else if (c.skillMinBoxY > 465)
			c.skillMinBoxY = 465;
		return;
	}
	if (c.skillMinBox == COMPACT_UPRIGHT) {
		c.skillMinBoxX = x;
		c.skillMinBoxY = y;
		if (c.skillMinBoxX > w - 65)
			c.skillMinBoxX = w - 50;
		if (c.skillMinBoxX < 10)
			c.skillMinBoxX = 0;
		// Near the top or the bottom of its range the box lies flat again.
		if (c.skillMinBoxY < 10) {
			c.skillMinBoxY = 10;
			if (InRange(c.skillMinBoxX, 20, 591))
				SetCompactForm(COMPACT_FLAT);
		} else if (c.skillMinBoxY > 86) {
			c.skillMinBoxY = 87;
			if (InRange(c.skillMinBoxX, 20, 591))
				SetCompactForm(COMPACT_FLAT);
		}
	}
}

void OnBattleMouseMove(std::int32_t x, std::int32_t y)
{
	ClockHovered = CLOCK_BUTTON.Contains(x, y) ? 1 : 0;
	IdleTimeHovered = IDLE_TIME_BUTTON.Contains(x, y) ? 1 : 0;
	PointerInClient = x >= 0 && y >= 0 && x < ClientSize.width && y < ClientSize.height ? 1 : 0;
	if (PointerInClient == 0)
		return;
	if (SkillBoxDragging != 0)
		DragSkillBox(x, y);
	SkillRestoreHover = Config.skillBoxMode == BOX_FOLDED && OnRestoreButton(x, y) ? 1 : 0;
	FrameHitTester.refresh = 1;
}

void OnBattleWheel(std::int32_t delta)
{
	if (InputState.KeyDown(VK_SHIFT)) {
		constexpr float PI = 3.14159265f;
		Config.zoomFov = std::clamp(Config.zoomFov + static_cast<float>(delta) * PI * (1.0f / 18.0f) * (1.0f / 120.0f),
			ZOOM_FOV_MIN, ZOOM_FOV_MAX);
		return;
	}
	CameraZoom(static_cast<float>(delta) * -4.0f / 120.0f);
}
