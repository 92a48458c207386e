#pragma once
// The number box of the widget list (type code 37): the battle room's spinner and check
// marks, the room-creation popups' spinners, grade boxes, check boxes and quest stage box,
// and the lab shop's preset selector. The widget id alone decides the form, the range, how
// clicks change the value and how it is drawn.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CListBox;

class CNumBox : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 37;
	// The boxes in use.
	static constexpr std::int32_t ROOM_SPINNER = 20037;     // arrow spinner of the battle room
	static constexpr std::int32_t PLAYER_COUNT = 20039;     // side spinner
	static constexpr std::int32_t LEVEL_BOX_RIGHT = 20040;  // from the bound up to 200
	static constexpr std::int32_t LEVEL_BOX_LEFT = 20041;   // from 1 up to the bound
	static constexpr std::int32_t GRADE_BOX_RIGHT = 20042;  // grade spinner, 0 to the rating
	static constexpr std::int32_t GRADE_BOX_LEFT = 20043;   // grade spinner, the rating to 24
	static constexpr std::int32_t ROOM_CHECK_1 = 20046;     // check marks of the battle room
	static constexpr std::int32_t ROOM_CHECK_2 = 20051;
	static constexpr std::int32_t LEVEL_CHECK = 20047;      // shows the level boxes
	static constexpr std::int32_t GRADE_CHECK = 20048;      // shows the grade boxes
	static constexpr std::int32_t QUEST_STAGE = 20053;
	static constexpr std::int32_t PRESETS = 20090;
	static constexpr std::int32_t PRESET_LIST = 20104;
	// The stage box only ever shows stages 0 to 20.
	static constexpr std::int32_t HIGHEST_STAGE = 20;

	CNumBox() = default;
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Stores id and code and clears hover and the pressed and hover flags; value and bound
	// are the creator's.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// -1 for the grade spinners (their number falls as the grade rises), 1 otherwise.
	std::int32_t Step() const;
	std::int32_t LowestValue() const;
	std::int32_t HighestValue() const;
	// Whether the local player may change this box now.
	bool CanChange() const;
	// One step up and one step down by the box's rules (Increment tests no permission;
	// Decrement does). The stage box visits only stages that hold quests and, when none
	// does, keeps its value.
	void Increment();
	void Decrement();
	// Opens the preset drop-down in front of every widget.
	CListBox* OpenPresetList();

	std::int32_t bound = 0;
	std::int32_t hover = 0;  // 20037: 0 none, 1 the lower arrow, 2 the upper
	std::int32_t value = 0;
	std::int32_t pressedUp = 0;
	std::int32_t pressedDown = 0;
	std::int32_t hoverDrop = 0;
	std::int32_t pressedDrop = 0;

private:
	// The stage box after a step in `direction` (+1 or -1) from `previous`: the updates of
	// the current stage, the quest selector and the quest drop-down.
	void StepStage(std::int32_t previous, std::int32_t direction);
	// What the left-button release does once the box may change; true: the sound and
	// result 1 follow, false: result 1 without the sound.
	bool LeftRelease(std::int32_t px, std::int32_t py);
	int RightRelease(std::int32_t px, std::int32_t py);
	void AfterChange();
};

// The widget with that id as a number box, or null when absent or of another class.
CNumBox* FindNumBox(std::int32_t id);
