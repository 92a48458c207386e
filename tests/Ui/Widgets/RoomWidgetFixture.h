#pragma once
// A fixture for the room widgets (number box, selectors, list box): the widget list and
// every program-wide value they read back at rest before and after each test, a quest
// catalogue made in memory, and clicks delivered at points relative to a widget.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "Fs/Status/PlayerLevel.h"
#include "Fs/QuestCatalogue.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/LocalGuildRank.h"
#include "Net/RoomState.h"
#include "Net/Chat/ChatUser.h"
#include "Net/Chat/SceneChatView.h"
#include "Screens/RoomScreenState.h"
#include "Screens/ScreenDraws.h"
#include "Screens/ScreenState.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Widgets/ProbeWidget.h"

class RoomWidgetTest : public WidgetListTest {
protected:
	void SetUp() override
	{
		WidgetListTest::SetUp();
		ResetValues();
	}
	void TearDown() override
	{
		WidgetListTest::TearDown();
		ResetValues();
	}
	static void ResetValues()
	{
		IsRoomMaster = 0;
		LockedRoomOptions = 0;
		RoomModeAboveOne = 0;
		CurrentChannelKind = 0;
		PlayerLevel = 0;
		PlayerSecondRating = 0;
		PlayerLuckValue = 0;
		LocalGuildRank = 0;
		ReplayRecorder::mode = ReplayMode::Record;
		SpecialRoomFlag = 0;
		LabSwallowNextRelease = 0;
		SelectedUserInfoEntry = 0;
		ReleaseUserInfoEntries();
		ClearQuestCatalogue();
		CurrentQuestStage = 0;
		SelectedQuest = 0;
		MousePosition = {0, 0};
		SceneChatView::ClearMessages();
	}
	// Stages holding the given numbers of quests; quest i of stage s is named "s<s>q<i>"
	// and has id 10 * s + i.
	static void SetStages(std::initializer_list<int> counts)
	{
		ClearQuestCatalogue();
		std::int32_t s = 0;
		for (int n : counts) {
			QuestStage stage;
			for (int i = 0; i < n; ++i) {
				QUESTINFO quest;
				const std::wstring name = L"s" + std::to_wstring(s) + L"q" + std::to_wstring(i);
				quest.name.Append(kr::RangeW(name.data(), name.size()));
				quest.id = 10 * s + i;
				stage.PushBack(quest);
			}
			QuestStages.PushBack(std::move(stage));
			++s;
		}
	}
	// A message at (dx, dy) from the widget's corner; the pointer of the shared input state
	// moves there too.
	static int Send(CIS* widget, UINT message, std::int32_t dx, std::int32_t dy, WPARAM wParam = 0)
	{
		const std::int32_t px = widget->x + dx, py = widget->y + dy;
		MousePosition = {px, py};
		return widget->OnMessage(nullptr, message, wParam, MAKELPARAM(px, py));
	}
	static int LeftClick(CIS* widget, std::int32_t dx, std::int32_t dy)
	{
		Send(widget, WM_LBUTTONDOWN, dx, dy);
		return Send(widget, WM_LBUTTONUP, dx, dy);
	}
	static int RightClick(CIS* widget, std::int32_t dx, std::int32_t dy)
	{
		Send(widget, WM_RBUTTONDOWN, dx, dy);
		return Send(widget, WM_RBUTTONUP, dx, dy);
	}
};
