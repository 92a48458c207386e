#pragma once
// The demo as tools/demo.sh lays it out, for the end-to-end tests of the client: the demo's
// data in a test folder, its scripted name and game servers, the road in through the login
// window and the channel select, and the client's screenshots.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Shell/JpegRead.h"
#include "Core/Shell/LauncherHandoff.h"
#include "Core/Shell/ShellTestSupport.h"
#include "Render/Device/G3D.h"
#include "Screens/ChannelRing.h"
#include "Core/TempFolder.h"
#include "UnixTools.h"

namespace demo_game {

using namespace shell_test;

constexpr DWORD LOG_WAIT_MS = 15000;

// A pair of neighbouring ports on 127.0.0.1 that nothing holds now (the name server's and
// the game server's), from preferred on; the fakes take ports below 32768. Other test runs
// on the machine pick theirs the same way, so a port in use is skipped rather than shared.
inline std::uint16_t FreePortPair(std::uint16_t preferred)
{
	WSADATA data;
	if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
		return preferred;
	auto isFree = [](std::uint16_t port) {
		const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
		if (probe == INVALID_SOCKET)
			return false;
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		address.sin_port = htons(port);
		const bool bound = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
		closesocket(probe);
		return bound;
	};
	constexpr int LOW = 21000;
	constexpr int SPAN = 11700;  // up to 32700
	std::uint16_t found = preferred;
	for (int attempt = 0; attempt < 200; ++attempt) {
		const int offset = ((preferred - LOW) % SPAN + SPAN) % SPAN;
		const auto port = static_cast<std::uint16_t>(LOW + (offset + attempt * 37) % SPAN);
		if (isFree(port) && isFree(static_cast<std::uint16_t>(port + 1))) {
			found = port;
			break;
		}
	}
	WSACleanup();
	return found;
}

inline std::string ReadUnixFile(const std::string& path) { return unix_tools::ReadFile(path); }

inline void WriteUnixFile(const std::string& path, const std::string& text) { unix_tools::WriteFile(path, text); }

inline bool WaitForLog(const std::string& log, const std::string& what, DWORD waitMs = LOG_WAIT_MS)
{
	return unix_tools::WaitForText(log, what, waitMs);
}

// Types text into an edit of another process, one character at a time.
inline void Type(HWND edit, const std::wstring& text)
{
	SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
	for (wchar_t c : text)
		SendMessageW(edit, WM_CHAR, c, 1);
}

inline std::wstring EditText(HWND edit)
{
	wchar_t text[64] = {};
	SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
	return text;
}

// The login window of the client that the launcher started, and its edits: the id edit
// comes first among the window's edits, the password edit second.
inline void FindLoginEdits(Child& launcher, DialogPresser& presser, HWND& idEdit, HWND& passwordEdit)
{
	HWND window = FindWindowOf(launcher.Id(), L"ZELT2207");
	ASSERT_NE(window, nullptr) << presser.Describe();
	idEdit = FindWindowExW(window, nullptr, L"Edit", nullptr);
	ASSERT_NE(idEdit, nullptr);
	passwordEdit = FindWindowExW(window, idEdit, L"Edit", nullptr);
	ASSERT_NE(passwordEdit, nullptr);
}

inline bool HasHangul(const std::wstring& text)
{
	for (wchar_t c : text) {
		if (c >= 0xAC00 && c <= 0xD7A3)
			return true;
	}
	return false;
}

// The demo as tools/demo.sh lays it out: the demo's own data (tools/make_demo_data.py) in
// the test's folder, and the demo's name and game servers (tools/demo_name_server.json,
// tools/demo_game_server.json) on namePort and the port after it for lifetime seconds;
// the demo's room invitation and its player's level 1 (whose beginner notice opens in the
// main lobby) only where the test asks for them, since their dialogs would cover what the
// others look at. gameSettings are further "--set" options of the game server.
struct DemoServers {
	std::string fakes;  // the folder of their scenario settings and logs
	std::string nameLog;
	std::string gameLog;
};

inline void StartDemo(const testing_support::TempFolder& folder, const std::string& tag, std::uint16_t namePort,
	int lifetime, DemoServers& demo, bool invitations = false, bool beginner = false, const std::string& gameSettings = "")
{
	const std::uint16_t gamePort = static_cast<std::uint16_t>(namePort + 1);
	const std::string game = unix_tools::UnixPathOf(folder.Path().wstring());
	ASSERT_TRUE(unix_tools::StartTool("make_demo_data.py",
		unix_tools::Wide(game) + L" --name-server-port " + std::to_wstring(namePort)));
	// The server list is written last, once the rest of the folder is in place.
	ASSERT_TRUE(WaitForLog(game + "/kvaro/netconfig.json", "\"ports\"")) << game;

	demo.fakes = "/tmp/zelt-" + tag + "-" + std::to_string(GetCurrentProcessId());
	CreateDirectoryW(WinPath(demo.fakes.c_str()).c_str(), nullptr);
	demo.nameLog = demo.fakes + "/name.log";
	demo.gameLog = demo.fakes + "/game.log";
	DeleteFileW(WinPath(demo.nameLog.c_str()).c_str());
	DeleteFileW(WinPath(demo.gameLog.c_str()).c_str());
	const std::string tools = std::string(ZELT_SOURCE_DIR) + "/tools/";
	const std::string life = " --set lifetime=" + std::to_string(lifetime);
	ASSERT_TRUE(unix_tools::StartTool("fake_game_server.py", unix_tools::Wide("--port " + std::to_string(gamePort)
		+ " --scenario " + tools + "demo_game_server.json" + life + (invitations ? "" : " --set invitations=[]")
		+ gameSettings + " --log " + demo.gameLog)));
	ASSERT_TRUE(unix_tools::StartTool("fake_name_server.py", unix_tools::Wide("--port " + std::to_string(namePort)
		+ " --scenario " + tools + "demo_name_server.json --set redirect.port=" + std::to_string(gamePort) + life
		+ (beginner ? "" : " --set profile.level=12") + " --log " + demo.nameLog)));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"listening\"")) << ReadUnixFile(demo.nameLog);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"listening\"")) << ReadUnixFile(demo.gameLog);
}

// The screen point of a ring icon (0..7) of channel select and the main lobby on the demo's
// 1024 x 768 window, where the demo's icon models stand.
inline POINT RingIconPoint(int slot)
{
	constexpr float HALF_WIDTH = 67.5f;
	const float halfHeight = HALF_WIDTH * 768.0f / 1024.0f;
	const G3DOrthoView view{-HALF_WIDTH, HALF_WIDTH, -halfHeight, halfHeight, -100.0f, 100.0f};
	const G3DPointI at = RingSlotScreenCentre(slot, view, 1024, 768);
	return POINT{at.x, at.y};
}

// A click as a player makes it: the pointer moves there first (the screens pick what lies
// under it while drawing), then presses and releases.
inline void ClickAt(HWND main, POINT at, DWORD hoverMs = 400)
{
	const LPARAM where = MAKELPARAM(at.x, at.y);
	PostMessageW(main, WM_MOUSEMOVE, 0, where);
	Sleep(hoverMs);
	PostMessageW(main, WM_MOUSEMOVE, 0, where);
	Sleep(hoverMs);
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, where);
	Sleep(100);
	PostMessageW(main, WM_LBUTTONUP, 0, where);
}

// On channel select (the game window is open, the name server sent its channels): a click
// on the ring icon of the demo's battle channel joins it, and the name server sends the
// client on to the game server, which it joins.
inline void PickDemoChannel(HWND main, const DemoServers& demo, int slot = 0)
{
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"accepted\": true, \"event\": \"login\"")) << ReadUnixFile(demo.nameLog);
	// The channels arrive right after the login is accepted; the first frames draw them.
	Sleep(1000);
	const DWORD until = GetTickCount() + LOG_WAIT_MS;
	while (!unix_tools::WaitForText(demo.nameLog, "\"channel_redirect\"", 200)
		&& static_cast<std::int32_t>(until - GetTickCount()) > 0)
		ClickAt(main, RingIconPoint(slot));
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"listed\": true, \"sent\": true")) << ReadUnixFile(demo.nameLog);
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"m_reply\"")) << ReadUnixFile(demo.gameLog);
	// The game server's first screen change builds the main lobby.
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"what\": \"screen ' '\"")) << ReadUnixFile(demo.gameLog);
	Sleep(500);
}

// In through the demo's login window with an id of the test's and any password, up to the
// game window, which main then is.
inline void LogInToChannelSelect(Child& launcher, DialogPresser& presser, const DemoServers& demo, const wchar_t* id,
	HWND& main)
{
	ASSERT_TRUE(launcher.Started());
	presser.SetRoot(launcher.Id());
	HWND idEdit = nullptr;
	HWND passwordEdit = nullptr;
	ASSERT_NO_FATAL_FAILURE(FindLoginEdits(launcher, presser, idEdit, passwordEdit));
	Type(idEdit, id);
	Type(passwordEdit, L"anything42");
	PostMessageW(passwordEdit, WM_KEYDOWN, VK_RETURN, 1);
	ASSERT_TRUE(WaitForLog(demo.nameLog, "\"accepted\": true, \"event\": \"login\"")) << ReadUnixFile(demo.nameLog)
		<< presser.Describe();
	const DWORD until = GetTickCount() + 5000;
	while (IsWindow(idEdit) && static_cast<std::int32_t>(until - GetTickCount()) > 0)
		Sleep(50);
	main = FindWindowOf(launcher.Id(), L"ZELT2207", 2000);
	ASSERT_NE(main, nullptr);
}

// In through the login window and channel select, up to the main lobby of the game server.
inline void EnterDemoGame(Child& launcher, DialogPresser& presser, const DemoServers& demo, const wchar_t* id, HWND& main)
{
	ASSERT_NO_FATAL_FAILURE(LogInToChannelSelect(launcher, presser, demo, id, main));
	ASSERT_NO_FATAL_FAILURE(PickDemoChannel(main, demo));
}

// The numbered screenshots in "shots/" of the game folder, in name order.
inline std::vector<std::filesystem::path> Screenshots(const std::filesystem::path& gameFolder)
{
	std::vector<std::filesystem::path> shots;
	std::error_code error;
	for (const auto& entry : std::filesystem::directory_iterator(gameFolder / L"shots", error)) {
		const std::wstring name = entry.path().filename().wstring();
		if (name.size() > 8 && name.compare(0, 4, L"Zelt") == 0 && name.compare(name.size() - 4, 4, L".jpg") == 0)
			shots.push_back(entry.path());
	}
	std::sort(shots.begin(), shots.end());
	return shots;
}

// A new screenshot of the client (the keypad '*' asks for one), read back; width 0 takes a
// picture of any width. Fails the test when none comes within 15 s.
inline testing_support::RgbImage TakeScreenshot(HWND main, const std::filesystem::path& gameFolder, std::int32_t width)
{
	constexpr LPARAM KEYPAD_MULTIPLY_UP = 1 | (0x37 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31);
	testing_support::RgbImage image;
	const std::size_t before = Screenshots(gameFolder).size();
	PostMessageW(main, WM_KEYUP, VK_MULTIPLY, KEYPAD_MULTIPLY_UP);
	const DWORD until = GetTickCount() + 15000;
	while (Screenshots(gameFolder).size() <= before && static_cast<std::int32_t>(until - GetTickCount()) > 0)
		Sleep(100);
	Sleep(500);  // the picture's file may still be being written
	const std::vector<std::filesystem::path> shots = Screenshots(gameFolder);
	for (int attempt = 0; attempt < 5 && shots.size() > before; ++attempt) {
		if (testing_support::ReadJpeg(shots.back().wstring(), image) && image.width > 0 && (width == 0 || image.width == width))
			return image;
		Sleep(300);
	}
	ADD_FAILURE() << "no screenshot";
	return testing_support::RgbImage{};
}

// A client of the demo, logged in through its login window with its game window found. The
// client is ended (if still running) before the game folder and the servers' folder go.
class DemoGame : public ::testing::Test {
protected:
	void Enter(const char* tag, const wchar_t* id, bool invitations = false, bool beginner = false,
		const std::string& gameSettings = "", int lifetime = 60, bool stopAtChannelSelect = false)
	{
		const DWORD pid = GetCurrentProcessId();
		const std::uint16_t namePort = FreePortPair(static_cast<std::uint16_t>(23000 + (pid % 2400) * 4 + 2));
		ASSERT_NO_FATAL_FAILURE(StartDemo(folder, tag, namePort, lifetime, demo, invitations, beginner, gameSettings));
		launcher = std::make_unique<Child>(LauncherCommand(LauncherAck));
		if (stopAtChannelSelect)
			ASSERT_NO_FATAL_FAILURE(LogInToChannelSelect(*launcher, presser, demo, id, main));
		else
			ASSERT_NO_FATAL_FAILURE(EnterDemoGame(*launcher, presser, demo, id, main));
	}
	// After the client ended: it showed no dialog, and both servers stopped with it.
	void ExpectCleanEnd()
	{
		EXPECT_TRUE(presser.Seen().empty()) << presser.Describe();
		EXPECT_TRUE(WaitForLog(demo.gameLog, "\"stopped\"")) << ReadUnixFile(demo.gameLog);
		EXPECT_TRUE(WaitForLog(demo.nameLog, "\"stopped\"")) << ReadUnixFile(demo.nameLog);
	}
	void TearDown() override
	{
		launcher.reset();
		std::error_code ignored;
		if (!demo.fakes.empty())
			std::filesystem::remove_all(WinPath(demo.fakes.c_str()), ignored);
	}

	testing_support::TempFolder folder;
	DemoServers demo;
	DialogPresser presser;
	std::unique_ptr<Child> launcher;
	HWND main = nullptr;
};

// The lines the fake logged as "event" that contain the text, in order.
inline std::vector<std::string> MatchingLogLines(const std::string& log, const std::string& event, const std::string& text)
{
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < log.size()) {
		std::size_t end = log.find('\n', start);
		if (end == std::string::npos)
			end = log.size();
		std::string line = log.substr(start, end - start);
		if (line.find("\"event\": \"" + event + "\"") != std::string::npos && line.find(text) != std::string::npos)
			lines.push_back(std::move(line));
		start = end + 1;
	}
	return lines;
}

// How many of the lines the fake logged as "event" contain the text.
inline int CountLogLines(const std::string& log, const std::string& event, const std::string& text)
{
	return static_cast<int>(MatchingLogLines(log, event, text).size());
}

inline std::string Hex(const std::string& bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string hex;
	for (unsigned char c : bytes) {
		hex += digits[c >> 4];
		hex += digits[c & 15];
	}
	return hex;
}

// A text field on the wire: its length plus 32, then its bytes.
inline std::string Field(const std::string& text)
{
	return std::string(1, static_cast<char>(text.size() + 32)) + text;
}

inline void TypeIntoGame(HWND main, const std::wstring& text)
{
	for (wchar_t c : text)
		PostMessageW(main, WM_CHAR, c, 1);
}

// A key as the keyboard gives it (the battle's keys are read from the scan code), then a
// pause of afterMs for the client to take it.
inline void PressKey(HWND main, UINT key, DWORD afterMs = 300)
{
	const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
	PostMessageW(main, WM_KEYDOWN, key, 1 | scan);
	Sleep(80);
	PostMessageW(main, WM_KEYUP, key, 1 | scan | (1 << 30) | static_cast<LPARAM>(1u << 31));
	Sleep(afterMs);
}

inline bool WaitForLogCount(const std::string& log, const std::string& event, const std::string& text, int count,
	DWORD waitMs = LOG_WAIT_MS)
{
	const DWORD until = GetTickCount() + waitMs;
	while (CountLogLines(ReadUnixFile(log), event, text) < count) {
		if (static_cast<std::int32_t>(until - GetTickCount()) <= 0)
			return false;
		Sleep(100);
	}
	return true;
}

}  // namespace demo_game
