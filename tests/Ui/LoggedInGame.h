#pragma once
// The start the end-to-end tests of the game window share: the client logged in against
// the scripted fake servers (the game server sending its welcome notice every half second),
// the game entered by the real EnterGame on the main window, the renderer's real device,
// and one frame of the tree drawn and read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/GameWindow.h"
#include "Net/NetTestSupport.h"
#include "Net/NetworkPump.h"
#include "Net/SessionMessages.h"
#include "Net/XSocket.h"
#include "Render/Device/G3D.h"
#include "Render/Device/G3DSettings.h"
#include "Render/RenderTestSupport.h"
#include "UnixTools.h"
#include "Ui/Components/Component.h"
#include "Ui/Notice.h"
#include "Ui/Scenes/SceneRegistry.h"
#include "Ui/Widgets/WidgetList.h"

class LoggedInGame : public NetTest {
protected:
	static constexpr std::uint32_t CLOCK = 1700000000;
	static constexpr int WELCOME_SLOT = 1452;  // the text of notice code '\''

	// name: the fakes' folder under /tmp; portBase: where this test's port pairs start
	// (below the system's ephemeral ports).
	LoggedInGame(const char* name, std::uint16_t portBase) : fakeName(name), firstPort(portBase) {}

	void SetUp() override
	{
		NetTest::SetUp();
		world.realWait = true;
		// The renderer the game window's set-up starts on the main window.
		WriteRendererSettings(ReadRendererSettings());
		renderer = std::make_unique<G3D>();
		const DWORD pid = GetCurrentProcessId();
		fakes = "/tmp/zelt-" + fakeName + "-" + std::to_string(pid);
		ASSERT_TRUE(CreateDirectoryW(unix_tools::WinePath(fakes).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
		namePort = static_cast<std::uint16_t>(firstPort + (pid % 1500) * 4);
		gamePort = static_cast<std::uint16_t>(namePort + 1);
	}
	void TearDown() override
	{
		WindowEngaged = 0;
		ResetNetworkState();
		DestroyAllScenes();
		CConsole::Clear();
		NoticeObject.Clear();
		renderer.reset();
		NetTest::TearDown();
	}
	// Logs in and waits for the first welcome notice. gameMembers: more members of the game
	// server's scenario, each followed by a comma.
	void LogIn(const std::string& gameMembers = "")
	{
		Config.loginId = kr::WString::FromRangeZ(kr::RangeW(L"tester"));
		Config.password = kr::WString::FromRangeZ(kr::RangeW(L"secret"));
		unix_tools::WriteFile(fakes + "/name.json", "{\"key\": 4660, \"account\": {\"id\": \"tester\", \"password\": \"secret\"},"
			" \"profile\": {\"nickname\": \"Nick\", \"unit_decks\": 3, \"skill_decks\": 2},"
			" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
			" \"lifetime\": 15, \"stop_when_idle\": true}");
		unix_tools::WriteFile(fakes + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": "
			+ std::to_string(CLOCK) + ", \"notices\": {\"code\": \"'\", \"every\": 0.5}, " + gameMembers + " \"lifetime\": 15,"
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
	// One frame as the frame loop draws it (the tree, then the notice), read back.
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

	std::unique_ptr<G3D> renderer;
	std::string fakeName;
	std::uint16_t firstPort;
	std::string fakes;
	std::uint16_t namePort = 0;
	std::uint16_t gamePort = 0;
	std::vector<std::uint32_t> pixels;
	std::uint32_t width = 0;
};
