/*
 * Turns mouse input on a number box into a new value and draws the result. OnMessage keeps the
 * hover and press flags; on a button release LeftRelease or RightRelease turns the pointer
 * position into Increment or Decrement, or into NextPreset for the preset box. Each step first
 * applies the range from LowestValue and HighestValue, then lets StepStage correct a quest stage,
 * and last calls AfterChange for the effects outside the box. The ranges are worked out on each
 * call from bound and shared globals, so a change there takes effect at the next step. Draw reads
 * the value and the flags without changing them.
 */
#include "Screens/ScreenState.h"
#include "Ui/Widgets/CNumBox.h"

#include <cstdio>

#include "Core/Data/TextTable.h"
#include "Core/Sound/SoundSystemCalls.h"
#include "Fs/Status/PlayerLevel.h"
#include "Fs/QuestCatalogue.h"
#include "Net/RoomState.h"
#include "Render/Device/G3D.h"
#include "Render/Draw2D/G3DFont.h"
#include "Render/Images/G3DTexture.h"
#include "Screens/LimitBoxes.h"
#include "Screens/ScreenDraws.h"
#include "Ui/Sprites/UiSprites.h"
#include "Ui/Widgets/CListBox.h"
#include "Ui/Widgets/CQuestSel.h"

namespace {

constexpr std::int32_t SPECIAL_LOBBY = 19;
constexpr std::int32_t LOCKED_LEVEL_STAGE = 9;  // the stage on which the level boxes stay hidden
constexpr std::uint32_t CLICK_SOUND = 2;
constexpr std::int32_t ROW_HEIGHT = 18;

constexpr std::uint32_t FIELD_FILL = 0x752A4058;
constexpr std::uint32_t FIELD_OUTLINE = 0x751E5199;
constexpr std::uint32_t LABEL_COLOUR = 0xFFD6E5FE;
constexpr std::uint32_t CAN_CHANGE_COLOUR = 0xFF80BAF4;
constexpr std::uint32_t FIXED_COLOUR = 0xFF8C8C8C;
constexpr std::uint32_t STAR_COLOUR = 0xFFE4F85A;
constexpr std::uint32_t FULL_ALPHA = 255;

// The three preset values of 20090 and the text slots that name them.
constexpr std::int32_t PRESET_VALUES[] = {0, 2, 4};
constexpr std::uint32_t PRESET_TEXTS[] = {618, 619, 620};

// Stage label slots: 623 + stage for 0 to 4, 628 for 5 to 7, none for 9 and 10, 629 else.
constexpr std::uint32_t STAGE_TEXT_FIRST = 623;
constexpr std::uint32_t STAGE_TEXT_MIDDLE = 628;
constexpr std::uint32_t STAGE_TEXT_OTHER = 629;
constexpr std::uint32_t STAGE_LABEL_UNITS = 39;  // what the label's 40-unit buffer holds

// Groups the ids that share hit areas and drawing; the range still depends on the single id. Side
// and Grade look much alike, but a Side value wraps at the ends of its range while a Grade value
// stops there.
enum class Form { Arrow, Side, Grade, CheckMark, CheckBox, Presets, Plain };

Form FormOf(std::int32_t id)
{
	switch (id) {
	case CNumBox::ROOM_SPINNER: return Form::Arrow;
	case CNumBox::PLAYER_COUNT:
	case CNumBox::LEVEL_BOX_RIGHT:
	case CNumBox::LEVEL_BOX_LEFT:
	case CNumBox::QUEST_STAGE: return Form::Side;
	case CNumBox::GRADE_BOX_RIGHT:
	case CNumBox::GRADE_BOX_LEFT: return Form::Grade;
	case CNumBox::ROOM_CHECK_1:
	case CNumBox::ROOM_CHECK_2: return Form::CheckMark;
	case CNumBox::LEVEL_CHECK:
	case CNumBox::GRADE_CHECK: return Form::CheckBox;
	case CNumBox::PRESETS: return Form::Presets;
	default: return Form::Plain;
	}
}

bool IsSpinner(Form form)
{
	return form == Form::Side || form == Form::Grade;
}

// The room's check marks ignore clicks in a room created in mode 2 or 3 and in the
// special lobby.
bool RoomChecksFixed()
{
	return RoomModeAboveOne != 0 || CurrentChannelKind == SPECIAL_LOBBY;
}

void PlayClick()
{
	PlaySoundById(CLICK_SOUND, nullptr);
}

// Walks the presets as a ring. The added 3 keeps the index from going negative before the
// remainder is taken: from value 0 (i = 0) with direction -1 it is (0 + 3 - 1) % 3 = 2, which
// gives value 4.
std::int32_t NextPreset(std::int32_t value, std::int32_t direction)
{
	for (std::int32_t i = 0; i < 3; ++i) {
		if (PRESET_VALUES[i] == value)
			return PRESET_VALUES[(i + 3 + direction) % 3];
	}
	return value;  // a value that is no preset stays
}

void DrawField(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
	RendererInstance->DrawRect(FIELD_FILL, true, false, 2, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
	RendererInstance->DrawRect(FIELD_OUTLINE, false, true, 2, static_cast<float>(x1), static_cast<float>(y1),
		static_cast<float>(x2), static_cast<float>(y2));
}

void DrawAlphaFrame(UiSheet sheet, std::uint32_t frame, std::int32_t x, std::int32_t y)
{
	if (G3DTexture* texture = UiSpriteSet.Sheet(sheet))
		texture->DrawFrameAlpha(frame, x, y, FULL_ALPHA);
}

void DrawTextW(std::int32_t x, std::int32_t y, kr::RangeW text, std::uint32_t font)
{
	RendererInstance->DrawText(x, y, text.begin(), text.end(), font);
}

kr::RangeW StageLabel(std::int32_t value)
{
	std::uint32_t slot = STAGE_TEXT_OTHER;
	if (value >= 0 && value <= 4)
		slot = STAGE_TEXT_FIRST + static_cast<std::uint32_t>(value);
	else if (value >= 5 && value <= 7)
		slot = STAGE_TEXT_MIDDLE;
	else if (value == 9 || value == 10)
		return kr::RangeW();
	kr::RangeW text = GameTextTable.Text(slot);
	if (text.Size() > STAGE_LABEL_UNITS)
		text = kr::RangeW(text.begin(), text.begin() + STAGE_LABEL_UNITS);
	return text;
}

}  // namespace

CNumBox* FindNumBox(std::int32_t id)
{
	return dynamic_cast<CNumBox*>(CConsole::Find(id));
}

void CNumBox::Init(std::int32_t widgetId, std::int32_t code)
{
	id = widgetId;
	typeCode = code;
	hover = 0;
	pressedUp = 0;
	pressedDown = 0;
	hoverDrop = 0;
	pressedDrop = 0;
}

std::int32_t CNumBox::Step() const
{
	return FormOf(id) == Form::Grade ? -1 : 1;
}

std::int32_t CNumBox::LowestValue() const
{
	switch (id) {
	case PLAYER_COUNT:
	case LEVEL_BOX_LEFT: return 1;
	case LEVEL_BOX_RIGHT: return bound;
	case GRADE_BOX_LEFT: return PlayerSecondRating;
	default: return 0;
	}
}

// The paired boxes share one limit so that they meet but cannot cross by stepping. With bound 50
// the left level box covers 1 to 50 and the right one 50 to 200. With a rating of 12 the right
// grade box covers 0 to 12 and the left one 12 to 24; a rating below 5 pins the right one to 0.
std::int32_t CNumBox::HighestValue() const
{
	switch (id) {
	case ROOM_SPINNER: return 8;
	case PLAYER_COUNT: return CurrentChannelKind == SPECIAL_LOBBY ? 2 : 12;
	case LEVEL_BOX_RIGHT: return 200;
	case LEVEL_BOX_LEFT: return bound;
	case GRADE_BOX_RIGHT: return PlayerSecondRating >= 5 ? PlayerSecondRating : 0;
	case GRADE_BOX_LEFT: return 24;
	case ROOM_CHECK_1:
	case ROOM_CHECK_2:
	case LEVEL_CHECK:
	case GRADE_CHECK: return 1;
	case QUEST_STAGE: return HIGHEST_STAGE;
	default: return 0;
	}
}

// The lock on the battle room's spinner is tested before the room master flag, so it holds for the
// master too. Without that flag only the two room check marks are refused; the popup boxes and the
// presets stay open to everyone.
bool CNumBox::CanChange() const
{
	if (id == ROOM_SPINNER && LockedRoomOptions != 0)
		return false;
	if (IsRoomMaster != 0)
		return true;
	return id != ROOM_CHECK_1 && id != ROOM_CHECK_2;
}

// Leaving the range upwards wraps to the lowest value, so a player count of 12 becomes 1, and a
// check box with range 0 to 1 simply toggles. Grade boxes move by -1 here and therefore can only
// leave the range at the bottom, where they are held: with a lowest value of 12, 13 becomes 12 and
// then stays. Callers test CanChange themselves.
void CNumBox::Increment()
{
	const std::int32_t previous = value;
	value += Step();
	if (FormOf(id) == Form::Grade) {
		if (value < LowestValue())
			value = LowestValue();
	} else if (value > HighestValue()) {
		value = LowestValue();
	}
	if (id == QUEST_STAGE)
		StepStage(previous, 1);
	AfterChange();
}

void CNumBox::Decrement()
{
	// The two popup check boxes are refused here, so a right click leaves them as they are and
	// only Increment toggles them. The room check marks do pass and toggle, because stepping below
	// 0 wraps to 1.
	if (!CanChange() || id == LEVEL_CHECK || id == GRADE_CHECK)
		return;
	const std::int32_t previous = value;
	value -= Step();
	if (FormOf(id) == Form::Grade) {
		if (value > HighestValue())
			value = HighestValue();
	} else if (value < LowestValue()) {
		value = HighestValue();
	}
	if (id == QUEST_STAGE)
		StepStage(previous, -1);
	AfterChange();
}

// Expects the value already stepped and wrapped to 0 to 20, and fits it to the stages the
// catalogue has. With 8 stages, a step down from 0 arrives as 20 and becomes 7. The search then
// goes on in the same direction: if only stages 0 and 3 of 4 hold quests, a step up from 0 tries 1
// and 2 and ends on 3. If stage 0 alone holds quests, it comes back to 0, which still counts as
// found.
void CNumBox::StepStage(std::int32_t previous, std::int32_t direction)
{
	// Only stages 0 to 20 are offered, and the search looks at each of them at most once:
	// with no stage holding a quest the box keeps its value and nothing else changes.
	std::int32_t n = QuestStageCount();
	if (n > HIGHEST_STAGE + 1)
		n = HIGHEST_STAGE + 1;
	if (direction > 0) {
		if (value >= n || value < 0)
			value = 0;
	} else if (value > n - 1 || value < 0) {
		value = n - 1;
	}
	std::int32_t probes = 0;
	while (probes < n && QuestCountOfStage(value) == 0) {
		value += direction;
		if (value >= n)
			value = 0;
		if (value < 0)
			value = n - 1;
		++probes;
	}
	if (n <= 0 || probes >= n) {
		value = previous;
		return;
	}
	// The stage must be stored before SetIndex is called, because SetIndex checks the index
	// against the quest count of CurrentQuestStage. Quest 0 is valid on the new stage, since the
	// search ended on one with quests, whereas the old index might lie past its end.
	SelectedQuest = 0;
	CurrentQuestStage = value;
	if (auto* selector = dynamic_cast<CQuestSel*>(CConsole::Find(CQuestSel::QUEST_CHOICE)))
		selector->SetIndex(SelectedQuest);
	// A quest drop-down that is already open is resized to the new stage's rows: 5 quests make it
	// 90 high.
	if (CIS* list = CConsole::Find(CListBox::QUEST_LIST))
		list->height = ROW_HEIGHT * QuestCountOfStage(value);
}

void CNumBox::AfterChange()
{
	// Runs only after Increment or Decrement, so code that assigns value directly must bring about
	// these effects itself. Both limit calls receive true while the box is unticked, that is at
	// value 0.
	switch (id) {
	case LEVEL_CHECK: ShowLevelLimitBoxes(value == 0); break;
	case GRADE_CHECK: ShowSecondLimitBoxes(value == 0); break;
	case ROOM_SPINNER:
	case ROOM_CHECK_1:
	case ROOM_CHECK_2: MarkRoomSettingsDirty(); break;
	default: break;
	}
}

CListBox* CNumBox::OpenPresetList()
{
	return dynamic_cast<CListBox*>(CConsole::CreateAtFront(PRESET_LIST, CListBox::TYPE_CODE, 618, 279, 113, 54));
}

int CNumBox::OnMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
	if (id == ROOM_SPINNER && LockedRoomOptions != 0)
		return 0;
	const std::int32_t px = LOWORD(lParam);
	const std::int32_t py = HIWORD(lParam);
	const Form form = FormOf(id);
	const bool inColumn = px > x + 37 && px < x + 57;  // the arrow column of 20037
	const bool inDropHover = px > x + 129 && px < x + 141 && py > y + 12 && py < y + 24;
	// The bounds are exclusive, and the press area reaches two pixels further on every side than
	// the hover area: x + 128 to x + 142 against x + 130 to x + 140.
	const bool inDropPress = px > x + 127 && px < x + 143 && py > y + 10 && py < y + 26;
	switch (message) {
	case WM_MOUSEMOVE:
		if (form == Form::Arrow)
			hover = inColumn ? (py <= y + 14 ? 2 : 1) : 0;
		else if (form == Form::Presets)
			hoverDrop = inDropHover ? 1 : 0;
		return 1;
	case WM_LBUTTONDOWN:
		if (IsSpinner(form)) {
			const bool onArrows = px > x + 30;
			pressedUp = onArrows && py < y + 16 ? 1 : 0;
			pressedDown = onArrows && py >= y + 16 ? 1 : 0;
		} else if (form == Form::Arrow) {
			pressedUp = inColumn && py <= y + 14 ? 1 : 0;
			pressedDown = inColumn && py > y + 14 ? 1 : 0;
		} else if (form == Form::Presets) {
			pressedDrop = inDropPress ? 1 : 0;
		}
		return 0;
	case WM_LBUTTONUP:
		// The flags are cleared before the permission test, so a refused release does not leave an
		// arrow drawn as pressed.
		pressedUp = 0;
		pressedDown = 0;
		if (!CanChange())
			return 0;
		if (LeftRelease(px, py))
			PlayClick();
		return 1;
	case WM_RBUTTONDOWN:
		return 1;
	case WM_RBUTTONUP:
		return RightRelease(px, py);
	default:
		return 0;
	}
}

bool CNumBox::LeftRelease(std::int32_t px, std::int32_t py)
{
	switch (FormOf(id)) {
	case Form::Arrow:
		if (px > x + 37 && px < x + 57 && py > y + 14)
			Decrement();
		else
			Increment();
		return true;
	case Form::Presets:
		// Left of x + 120 the click steps to the next preset. The gap between there and the
		// drop-down arrow changes nothing but still ends with the click sound.
		if (px < x + 120)
			value = NextPreset(value, 1);
		if (px > x + 127 && px < x + 143 && py > y + 10 && py < y + 26) {
			pressedDrop = 0;
			// The arrow works as a switch: a second click destroys the open list. The new list
			// gets its three rows here, one for each preset, which fill its height of 54 at 18
			// each.
			if (CConsole::Find(PRESET_LIST) != nullptr) {
				CConsole::Destroy(PRESET_LIST);
			} else if (CListBox* list = OpenPresetList()) {
				list->count = 3;
			}
			return false;
		}
		return true;
	case Form::CheckMark:
		if (!RoomChecksFixed())
			Increment();
		return true;
	case Form::CheckBox:
		if (!(id == LEVEL_CHECK && CurrentQuestStage == LOCKED_LEVEL_STAGE))
			Increment();
		return true;
	case Form::Side:
	case Form::Grade:
	case Form::Plain: {
		// Only the lower half of the arrow area counts down. A click on the number itself counts
		// up at any height, because px then lies left of arrowsFrom.
		const std::int32_t arrowsFrom = FormOf(id) == Form::Plain ? 46 : 30;
		if (px > x + arrowsFrom && py >= y + 16)
			Decrement();
		else
			Increment();
		return true;
	}
	}
	return true;
}

int CNumBox::RightRelease(std::int32_t px, std::int32_t)
{
	// A right click steps back only when it lands on the number; over the arrows it returns 0
	// without a sound. Permission is not tested here but inside Decrement, so the click sound also
	// plays when Decrement refuses the step.
	switch (FormOf(id)) {
	case Form::Side:
	case Form::Grade:
		if (px > x + 30)
			return 0;
		break;
	case Form::Arrow:
		if (px > x + 37)
			return 0;
		break;
	case Form::Presets:
		value = NextPreset(value, -1);
		PlayClick();
		return 1;
	case Form::CheckMark:
		if (RoomChecksFixed()) {
			PlayClick();
			return 1;
		}
		break;
	case Form::CheckBox:
	case Form::Plain:
		break;
	}
	Decrement();
	PlayClick();
	return 1;
}

void CNumBox::Draw()
{
	if (RendererInstance == nullptr)
		return;
	G3D& g = *RendererInstance;
	const std::int32_t x0 = x, y0 = y, w = width, h = height;
	char number[30];
	switch (FormOf(id)) {
	case Form::CheckMark:
		if (value != 0) {
			if (G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::WaitingRoomBt))
				sheet->DrawFrame(15, x0, y0, 0xFFFFFFFF);
		}
		break;
	case Form::CheckBox:
		DrawField(x0, y0, x0 + w, y0 + h);
		if (value != 0)
			DrawAlphaFrame(UiSheet::RoomCreatePopup, 22, x0, y0);
		break;
	case Form::Side: {
		DrawField(x0, y0 + 9, x0 + w - 24, y0 + h - 4);
		DrawAlphaFrame(UiSheet::RoomCreatePopup, 14, x0 + 30, y0 + 4);
		if (pressedDown != 0)
			DrawAlphaFrame(UiSheet::RoomCreatePopup, 16, x0 + 30, y0 + 20);
		else if (pressedUp != 0)
			DrawAlphaFrame(UiSheet::RoomCreatePopup, 15, x0 + 30, y0 + 4);
		// Stages 10 and 20 show the letter S in place of their number. The shift d depends on the
		// value, not on the text, so the S moves right by 3 like other two-digit values.
		if (id == QUEST_STAGE && (value == 10 || value == 20))
			std::snprintf(number, sizeof number, "%c", 'S');
		else
			std::snprintf(number, sizeof number, "%2d", static_cast<int>(value));
		g.textColor = LABEL_COLOUR;
		const std::int32_t d = value >= 10 && value <= 99 ? 3 : 0;
		g.DrawTextA(x0 + 2 + d, y0 + 24, number, 0);
		if (id == QUEST_STAGE)
			DrawTextW(x0 + w + 5, y0 + 22, StageLabel(value), 0);
		break;
	}
	case Form::Grade:
		DrawField(x0, y0 + 10, x0 + w - 24, y0 + h - 4);
		DrawAlphaFrame(UiSheet::RoomCreatePopup, 14, x0 + 30, y0 + 4);
		if (pressedDown != 0)
			DrawAlphaFrame(UiSheet::RoomCreatePopup, 16, x0 + 30, y0 + 20);
		else if (pressedUp != 0)
			DrawAlphaFrame(UiSheet::RoomCreatePopup, 15, x0 + 30, y0 + 4);
		if (value >= 0 && value < 26)
			DrawAlphaFrame(UiSheet::Emblem16, static_cast<std::uint32_t>(value), x0 + 4, y0 + 11);
		break;
	case Form::Arrow:
		if (hover == 1)
			DrawAlphaFrame(UiSheet::WaitingRoomBt, 12, x0 + 37, y0 + 14);
		else if (hover == 2)
			DrawAlphaFrame(UiSheet::WaitingRoomBt, 11, x0 + 37, y0);
		if (pressedDown != 0)
			DrawAlphaFrame(UiSheet::WaitingRoomBt, 14, x0 + 37, y0 + 14);
		else if (pressedUp != 0)
			DrawAlphaFrame(UiSheet::WaitingRoomBt, 13, x0 + 37, y0);
		g.textColor = CanChange() ? CAN_CHANGE_COLOUR : FIXED_COLOUR;
		std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
		g.DrawTextA(x0 + 8, y0 + 20, number, 1);
		break;
	case Form::Presets: {
		g.textColor = LABEL_COLOUR;
		kr::RangeW label;
		// A value that is no preset leaves the label empty, and the centred draw below then gets
		// an empty range.
		for (std::uint32_t i = 0; i < 3; ++i) {
			if (PRESET_VALUES[i] == value)
				label = GameTextTable.Text(PRESET_TEXTS[i]);
		}
		if (value == 4) {
			if (G3DTexture* sheet = UiSpriteSet.Sheet(UiSheet::Number)) {
				sheet->DrawFrame(28, x0 + 10, y0 + 12, STAR_COLOUR);
				sheet->DrawFrame(28, x0 + 23, y0 + 12, STAR_COLOUR);
			}
			DrawTextW(x0 + 38, y0 + 23, label, 0);
		} else {
			G3DFont& font = g.GetFont(0);
			font.SetBlendState();
			font.DrawTextCentered(x0 + 60, y0 + 23, label.begin(), label.end());
		}
		// The arrow image appears only while the pointer is over it, and the pressed frame needs
		// both flags, so a press dragged off the arrow shows neither.
		if (hoverDrop != 0)
			DrawAlphaFrame(UiSheet::RollDwBt, pressedDrop != 0 ? 1 : 0, x0 + 127, y0 + 10);
		break;
	}
	case Form::Plain:
		g.textColor = CanChange() ? CAN_CHANGE_COLOUR : FIXED_COLOUR;
		std::snprintf(number, sizeof number, "   %2d", static_cast<int>(value));
		g.DrawTextA(x0, y0 + 24, number, 0);
		break;
	}
}
