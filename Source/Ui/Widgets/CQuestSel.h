#pragma once
// The quest selector of the widget list (type code 47): 20091 steps through the quests of
// the current stage in the quest-room popup and opens their drop-down; 20092 is the
// waiting room's description panel of the selected quest and takes no input.
#include <cstdint>

#include "Ui/Widgets/WidgetList.h"

class CQuestSel : public CIS {
public:
	static constexpr std::int32_t TYPE_CODE = 47;
	static constexpr std::int32_t QUEST_CHOICE = 20091;
	static constexpr std::int32_t QUEST_PANEL = 20092;

	CQuestSel() = default;
	bool SetFocus() override { return true; }
	bool KillFocus() override { return true; }
	// Stores id and code, clears hover and pressed; 20091 also starts at quest 0 and makes
	// it the selected quest.
	void Init(std::int32_t widgetId, std::int32_t code) override;
	int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
	void Draw() override;

	// Shows quest i and makes it the selected quest when the current stage holds it;
	// otherwise nothing changes.
	void SetIndex(std::int32_t i);
	// The shared pointer position lies on the drop-down arrow.
	bool ArrowHit() const;

	std::int32_t index = 0;
	std::int32_t hover = 0;
	std::int32_t pressed = 0;
};
