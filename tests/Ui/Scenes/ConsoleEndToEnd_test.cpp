// The console scene after a real login against the scripted fake servers, on the real
// device: every frame draws the registered scenes in ascending id through the tree, Esc
// through the game window asks for the system menu (its dialog class comes later, so
// the widget factory logs the miss), and the notice the game server sends blinks at the
// screen centre, 700 ms shown and 250 ms hidden.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/LoggedInGame.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

std::vector<std::string> steps;
std::vector<std::string> widgetLog;

void KeepStep(const char* step) { steps.emplace_back(step); }
void KeepWidgetLine(const char* text) { widgetLog.emplace_back(text); }

class ConsoleEndToEnd : public LoggedInGame {
protected:
	ConsoleEndToEnd() : LoggedInGame("console", 26000) {}
	void SetUp() override
	{
		LoggedInGame::SetUp();
		SetWidgetLogSink(&KeepWidgetLine);
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		SetWidgetLogSink(nullptr);
		LoggedInGame::TearDown();
	}
	// The notice box's colour over the cleared frame, at a point of its left margin.
	bool BoxShown() const
	{
		const std::int32_t cx = (1024 - NoticeObject.Width()) / 2;
		const std::uint32_t pixel = pixels[static_cast<size_t>(384 - 15) * width + static_cast<size_t>(cx - 10)];
		const std::uint32_t blue = pixel & 0xFF;
		return blue > 20 && blue > ((pixel >> 16) & 0xFF) + 15;
	}
};

}  // namespace

TEST_F(ConsoleEndToEnd, AfterLoginTheTreeDrawsTheConsoleEscAsksForTheSystemMenuAndTheNoticeBlinks)
{
	LogIn();
	if (HasFatalFailure())
		return;
	ASSERT_NE(dynamic_cast<SceneConsole*>(SceneRegistry.slots[0]), nullptr);
	std::vector<std::uint32_t> ids;
	for (Component* child = RootComponent.firstChild; child != nullptr; child = child->next)
		ids.push_back(static_cast<SceneBase*>(child)->SceneId());
	// The console, the channel-select scene that the login opened, and the chat window.
	EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 1, 3}));

	// The notice arrived at the test's tick: shown, hidden after 700 ms, shown again 250 ms
	// later, gone once it expired during a hidden phase.
	const std::uint32_t shown = world.tick;
	SetShellTraceSink(&KeepStep);
	for (const auto& [at, visible] : std::vector<std::pair<std::uint32_t, bool>>{
			 {0, true}, {690, true}, {750, false}, {990, false}, {1000, true}, {1690, true}, {1750, false}}) {
		SCOPED_TRACE(at);
		world.tick = shown + at;
		steps.clear();
		Frame();
		EXPECT_EQ(BoxShown(), visible);
		// Every frame draws the console through the tree.
		ASSERT_GE(steps.size(), 2u);
		EXPECT_EQ(steps[0], "DrawComponentTree");
		EXPECT_EQ(steps[1], "SceneConsole::Draw");
	}
	EXPECT_FALSE(NoticeObject.Active());

	// Esc through the game window, with its real scan code: nothing was open, so the system
	// menu opens at the centre.
	WindowEngaged = 1;
	widgetLog.clear();
	SendMessageW(MainWindow, WM_KEYDOWN, VK_ESCAPE, 1 | 0x01 << 16);
	EXPECT_TRUE(widgetLog.empty()) << widgetLog[0];
	CIS* menu = CConsole::Find(20054);
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->typeCode, 39);
	EXPECT_EQ(menu->x, (ClientSize.width - 182) / 2);
	EXPECT_EQ(menu->y, (ClientSize.height - 142) / 2);
	// F1, scan code 0x3B, toggles the chat window.
	steps.clear();
	SendMessageW(MainWindow, WM_KEYDOWN, VK_F1, 1 | 0x3B << 16);
	EXPECT_NE(std::find(steps.begin(), steps.end(), "ToggleChatWindow"), steps.end());
}
