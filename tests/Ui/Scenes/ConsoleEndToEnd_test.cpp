// The console scene after a real login against the scripted fake servers, on the real
// device: every frame draws the registered scenes in ascending id through the tree, Esc
// through the game window asks for the system menu (its dialog class comes later, so
// the widget factory logs the miss), and the notice the game server sends blinks at the
// screen centre, 700 ms shown and 250 ms hidden.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/ShellTrace.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"
#include "Render/RenderTestSupport.h"
#include "UnixTools.h"
#include "Ui/Components/InputRouting.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneConsole.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetFactory.h"
#include "Ui/Widgets/WidgetList.h"

namespace {

constexpr std::uint32_t CLOCK = 1700000000;
constexpr int WELCOME_SLOT = 1452;  // the text of notice code '\''

std::vector<std::string> steps;
std::vector<std::string> widgetLog;

void KeepStep(const char* step) { steps.emplace_back(step); }
void KeepWidgetLine(const char* text) { widgetLog.emplace_back(text); }

class ConsoleEndToEnd : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		// The renderer the game window's set-up starts on the main window.
		WriteRendererSettings(ReadRendererSettings());
		renderer = std::make_unique<G3D>();
		const DWORD pid = GetCurrentProcessId();
		fakes = "/tmp/zelt-console-" + std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(unix_tools::WinePath(fakes).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		namePort = static_cast<std::uint16_t>(26000 + (pid % 1500) * 4);
		gamePort = static_cast<std::uint16_t>(namePort + 1);
		SetWidgetLogSink(&KeepWidgetLine);
	}
	void TearDown() override
	{
		SetShellTraceSink(nullptr);
		SetWidgetLogSink(nullptr);
		WindowEngaged = 0;
		ResetNetworkState();
		DestroyAllScenes();
		CConsole::Clear();
		NoticeObject.Clear();
		renderer.reset();
		NetTest::TearDown();
	}
	void LogIn()
	{
		Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"tester"));
		Config.password = kr::WString::FromRangeZ(kr::RangeW(L"secret"));
		unix_tools::WriteFile(fakes + "/name.json", "{\"key\": 4660, \"account\": {\"id\": \"tester\", \"password\": \"secret\"},"
			" \"profile\": {\"nickname\": \"Nick\", \"unit_decks\": 3, \"skill_decks\": 2},"
			" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
			" \"lifetime\": 15, \"stop_when_idle\": true}");
		unix_tools::WriteFile(fakes + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": "
			+ std::to_string(CLOCK) + ", \"notices\": {\"code\": \"'\", \"every\": 0.5}, \"lifetime\": 15,"
			" \"stop_when_idle\": true}");
		const std::string nameLog = fakes + "/name.log";
		const std::string gameLog = fakes + "/game.log";
		DeleteFileW(unix_tools::WinePath(nameLog).c_str());
		DeleteFileW(unix_tools::WinePath(gameLog).c_str());
		ASSERT_TRUE(unix_tools::StartFake("fake_name_server.py", namePort, fakes + "/name.json", nameLog));
		ASSERT_TRUE(unix_tools::StartFake("fake_game_server.py", gamePort, fakes + "/game.json", gameLog));
		ASSERT_TRUE(unix_tools::WaitForText(nameLog, "\"listening\"", 8000));
		ASSERT_TRUE(unix_tools::WaitForText(gameLog, "\"listening\"", 8000));
		ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", namePort));
		const DWORD until = GetTickCount() + 10000;
		while (NoticeText() != T(WELCOME_SLOT) && static_cast<std::int32_t>(until - GetTickCount()) > 0) {
			NetworkDeadline = world.tick + 50;
			PumpNetwork();
		}
		ASSERT_EQ(NoticeText(), T(WELCOME_SLOT)) << unix_tools::ReadFile(gameLog);
		ASSERT_TRUE(renderer->HasDevice());
	}
	// One frame as the frame loop draws it: the tree, then the notice.
	void Frame()
	{
		renderer->ClearFrame();
		ASSERT_TRUE(renderer->BeginFrame());
		DrawComponentTree();
		NoticeObject.Update();
		renderer->EndFrame();
		pixels = ReadBackBuffer(*renderer, &width);
		renderer->Present();
	}
	// The notice box's colour over the cleared frame, at a point of its left margin.
	bool BoxShown() const
	{
		const std::int32_t cx = (1024 - NoticeObject.Width()) / 2;
		const std::uint32_t pixel = pixels[static_cast<size_t>(384 - 15) * width + static_cast<size_t>(cx - 10)];
		const std::uint32_t blue = pixel & 0xFF;
		return blue > 20 && blue > ((pixel >> 16) & 0xFF) + 15;
	}

	std::unique_ptr<G3D> renderer;
	std::string fakes;
	std::uint16_t namePort = 0;
	std::uint16_t gamePort = 0;
	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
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
	EXPECT_EQ(ids, (std::vector<std::uint32_t>{0, 3}));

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
	// menu is asked for, which has no class yet.
	WindowEngaged = 1;
	widgetLog.clear();
	SendMessageW(MainWindow, WM_KEYDOWN, VK_ESCAPE, 1 | 0x01 << 16);
	ASSERT_EQ(widgetLog.size(), 1u);
	EXPECT_NE(widgetLog[0].find("type code 39"), std::string::npos) << widgetLog[0];
	EXPECT_EQ(CConsole::Find(20054), nullptr);
	// F1, scan code 0x3B, toggles the chat window.
	steps.clear();
	SendMessageW(MainWindow, WM_KEYDOWN, VK_F1, 1 | 0x3B << 16);
	EXPECT_NE(std::find(steps.begin(), steps.end(), "ToggleChatWindow"), steps.end());
}
