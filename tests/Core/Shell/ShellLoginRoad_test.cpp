// The login road through the real client: Zelt.exe, started by the stand-in launcher,
// logs in to the scripted name server with what was typed into its login window, follows
// the redirect and joins the scripted game server; the demo's data and servers let any id
// in and reach the game window; and every refusal reason of the name server shows its text
// and keeps or closes the login window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/DialogCapture.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/LauncherHandoff.h"
#include "Core/Shell/LoginWindow.h"
#include "Core/Shell/ShellTestSupport.h"
#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrExceptions.h"
#include "Core/Util/MessageLoop.h"
#include "Net/MessageHandlers.h"
#include "Net/NetworkPump.h"
#include "Net/PacketReader.h"
#include "Net/XSocket.h"
#include "UnixTools.h"

namespace {

using namespace shell_test;

constexpr std::uint32_t CLOCK = 1700000000;
constexpr DWORD LOG_WAIT_MS = 15000;

// The shell's slots plus every text a refusal shows.
std::string RoadTextTable()
{
	std::string text = TextTableBytes();
	for (int slot : {1368, 1370, 1372, 1374, 1376, 1378, 1380, 1382, 1384, 1386, 1388, 1390, 1392, 1394, 1396, 1398,
			 1400, 1402, 1404, 1406, 1408, 3248, 3290})
		text += std::to_string(slot) + "\tt" + std::to_string(slot) + "\n";
	return text;
}

using unix_tools::StartFake;

std::string ReadUnixFile(const std::string& path) { return unix_tools::ReadFile(path); }

void WriteUnixFile(const std::string& path, const std::string& text) { unix_tools::WriteFile(path, text); }

bool WaitForLog(const std::string& log, const std::string& what, DWORD waitMs = LOG_WAIT_MS)
{
	return unix_tools::WaitForText(log, what, waitMs);
}

// Types text into an edit of another process, one character at a time.
void Type(HWND edit, const std::wstring& text)
{
	SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
	for (wchar_t c : text)
		SendMessageW(edit, WM_CHAR, c, 1);
}

std::wstring EditText(HWND edit)
{
	wchar_t text[64] = {};
	SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
	return text;
}

TEST(ShellLoginRoad, TypedLoginReachesBothFakeServersAndThePingIsAnswered)
{
	testing_support::TempFolder folder;
	const DWORD pid = GetCurrentProcessId();
	const std::uint16_t namePort = static_cast<std::uint16_t>(23000 + (pid % 2400) * 4);
	const std::uint16_t gamePort = static_cast<std::uint16_t>(namePort + 1);
	MakeGameFolder("kr");
	WriteBytes("kvaro/netconfig.json", "{\"ports\": [" + std::to_string(namePort)
		+ "], \"server\": [{\"ipaddr\": \"127.0.0.1\", \"kr\": \"Test server\"}]}");
	// The textures the renderer loads when the game is entered.
	WriteBytes(L"kvaro/common/a_\xADF8\xD1B5.bmp", Bmp(8, 8, 0x808080));
	WriteBytes(L"kvaro/common/a_\xADF8\xD1B5" L"a.bmp", Bmp(8, 8, 0xFFFFFF));
	WriteBytes(L"kvaro/common/ripple.bmp", Bmp(8, 8, 0x8080FF));

	const std::string fakes = "/tmp/zelt-login-road-" + std::to_string(pid);
	CreateDirectoryW(WinPath(fakes.c_str()).c_str(), nullptr);
	const std::string nameLog = fakes + "/name.log";
	const std::string gameLog = fakes + "/game.log";
	DeleteFileW(WinPath(nameLog.c_str()).c_str());
	DeleteFileW(WinPath(gameLog.c_str()).c_str());
	WriteUnixFile(fakes + "/name.json", "{\"key\": 4660, \"account\": {\"id\": \"roadtester\", \"password\": \"pa55word\"},"
		" \"profile\": {\"nickname\": \"RoadNick\", \"unit_decks\": 3, \"skill_decks\": 2},"
		" \"redirect\": {\"host\": \"127.0.0.1\", \"port\": " + std::to_string(gamePort) + "},"
		" \"lifetime\": 25, \"stop_when_idle\": true}");
	WriteUnixFile(fakes + "/game.json", "{\"challenge\": 4321, \"s_value\": 987654, \"clock\": " + std::to_string(CLOCK)
		+ ", \"lifetime\": 25, \"stop_when_idle\": true}");
	ASSERT_TRUE(StartFake("fake_name_server.py", namePort, fakes + "/name.json", nameLog));
	ASSERT_TRUE(StartFake("fake_game_server.py", gamePort, fakes + "/game.json", gameLog));
	ASSERT_TRUE(WaitForLog(nameLog, "\"listening\"")) << ReadUnixFile(nameLog);
	ASSERT_TRUE(WaitForLog(gameLog, "\"listening\"")) << ReadUnixFile(gameLog);

	DialogPresser presser;
	Child launcher(LauncherCommand(LauncherAck));
	ASSERT_TRUE(launcher.Started());
	presser.SetRoot(launcher.Id());
	HWND window = FindWindowOf(launcher.Id(), L"ZELT2207");
	ASSERT_NE(window, nullptr);
	// The id edit comes first among the window's edits, the password edit second.
	HWND idEdit = FindWindowExW(window, nullptr, L"Edit", nullptr);
	ASSERT_NE(idEdit, nullptr);
	HWND passwordEdit = FindWindowExW(window, idEdit, L"Edit", nullptr);
	ASSERT_NE(passwordEdit, nullptr);
	Type(idEdit, L"roadtester");
	Type(passwordEdit, L"pa55word");
	ASSERT_EQ(EditText(idEdit), L"roadtester");
	// Enter in the password edit submits.
	PostMessageW(passwordEdit, WM_KEYDOWN, VK_RETURN, 1);

	EXPECT_TRUE(WaitForLog(nameLog, "\"event\": \"ping\"")) << ReadUnixFile(nameLog) << presser.Describe();
	EXPECT_TRUE(WaitForLog(gameLog, "\"event\": \"m_reply\"")) << ReadUnixFile(gameLog) << presser.Describe();
	EXPECT_TRUE(launcher.Running());
	const std::string names = ReadUnixFile(nameLog);
	const std::string games = ReadUnixFile(gameLog);
	EXPECT_NE(names.find("\"id\": \"roadtester\", \"password_ok\": true"), std::string::npos) << names;
	EXPECT_EQ(names.find("pa55word"), std::string::npos);
	EXPECT_EQ(names.find("bad_login"), std::string::npos) << names;
	EXPECT_NE(games.find("\"well_formed\": true, \"token_ok\": true"), std::string::npos) << games;
	EXPECT_NE(games.find("\"nickname\": \"RoadNick\""), std::string::npos) << games;
	EXPECT_NE(games.find("\"ok\": true, \"event\": \"m_reply\""), std::string::npos) << games;
	EXPECT_NE(names.find("\"sequence\": 0, \"answered\": true, \"event\": \"ping\""), std::string::npos) << names;
	EXPECT_TRUE(presser.Seen().empty()) << presser.Describe();
	// Accepted: the login window's controls are gone, the id is kept, the password is not.
	EXPECT_FALSE(IsWindow(idEdit));
	EXPECT_FALSE(IsWindow(passwordEdit));
	const std::string settings = ReadBytes("kvaro/config.json");
	EXPECT_NE(settings.find("roadtester"), std::string::npos) << settings;
	EXPECT_EQ(settings.find("pa55word"), std::string::npos) << settings;

	// The client is still up: it closes normally.
	HWND main = FindWindowOf(launcher.Id(), L"ZELT2207", 2000);
	if (main != nullptr)
		PostMessageW(main, WM_CLOSE, 0, 0);
	launcher.Wait(10000);
	std::error_code ignored;
	std::filesystem::remove_all(WinPath(fakes.c_str()), ignored);
}

bool HasHangul(const std::wstring& text)
{
	for (wchar_t c : text) {
		if (c >= 0xAC00 && c <= 0xD7A3)
			return true;
	}
	return false;
}

// What tools/run.sh shows: the demo's own data (tools/make_demo_data.py) and the demo's
// scripted servers, which take any id and password, bring the client from the login window
// to the game window without a single dialog, and the login window's texts are real ones.
TEST(ShellLoginRoad, TheDemoLetsAnyIdInAndReachesTheGameWindow)
{
	testing_support::TempFolder folder;
	const DWORD pid = GetCurrentProcessId();
	const std::uint16_t namePort = static_cast<std::uint16_t>(23000 + (pid % 2400) * 4 + 2);
	const std::uint16_t gamePort = static_cast<std::uint16_t>(namePort + 1);
	const std::string game = unix_tools::UnixPathOf(folder.Path().wstring());
	ASSERT_TRUE(unix_tools::StartTool("make_demo_data.py",
		unix_tools::Wide(game) + L" --name-server-port " + std::to_wstring(namePort)));
	// The server list is written last, once the rest of the folder is in place.
	ASSERT_TRUE(WaitForLog(game + "/kvaro/netconfig.json", "\"ports\"")) << game;

	const std::string fakes = "/tmp/zelt-demo-road-" + std::to_string(pid);
	CreateDirectoryW(WinPath(fakes.c_str()).c_str(), nullptr);
	const std::string nameLog = fakes + "/name.log";
	const std::string gameLog = fakes + "/game.log";
	DeleteFileW(WinPath(nameLog.c_str()).c_str());
	DeleteFileW(WinPath(gameLog.c_str()).c_str());
	const std::string tools = std::string(ZELT_SOURCE_DIR) + "/tools/";
	ASSERT_TRUE(unix_tools::StartTool("fake_game_server.py", unix_tools::Wide("--port " + std::to_string(gamePort)
		+ " --scenario " + tools + "demo_game_server.json --set lifetime=40 --log " + gameLog)));
	ASSERT_TRUE(unix_tools::StartTool("fake_name_server.py", unix_tools::Wide("--port " + std::to_string(namePort)
		+ " --scenario " + tools + "demo_name_server.json --set redirect.port=" + std::to_string(gamePort)
		+ " --set lifetime=40 --log " + nameLog)));
	ASSERT_TRUE(WaitForLog(nameLog, "\"listening\"")) << ReadUnixFile(nameLog);
	ASSERT_TRUE(WaitForLog(gameLog, "\"listening\"")) << ReadUnixFile(gameLog);

	DialogPresser presser;
	Child launcher(LauncherCommand(LauncherAck));
	ASSERT_TRUE(launcher.Started());
	presser.SetRoot(launcher.Id());
	HWND window = FindWindowOf(launcher.Id(), L"ZELT2207");
	ASSERT_NE(window, nullptr) << presser.Describe();
	HWND idEdit = FindWindowExW(window, nullptr, L"Edit", nullptr);
	ASSERT_NE(idEdit, nullptr);
	HWND passwordEdit = FindWindowExW(window, idEdit, L"Edit", nullptr);
	ASSERT_NE(passwordEdit, nullptr);

	// Submitting without an id shows the login window's own text in Korean.
	PostMessageW(passwordEdit, WM_KEYDOWN, VK_RETURN, 1);
	const DWORD until = GetTickCount() + LOG_WAIT_MS;
	while (presser.Seen().empty() && static_cast<std::int32_t>(until - GetTickCount()) > 0)
		Sleep(50);
	ASSERT_EQ(presser.Seen().size(), 1u) << presser.Describe();
	EXPECT_TRUE(HasHangul(presser.Seen()[0].text)) << Utf8(presser.Seen()[0].text);
	EXPECT_TRUE(HasHangul(presser.Seen()[0].caption)) << Utf8(presser.Seen()[0].caption);

	// Any id and password: a Korean id and a password that no account has.
	Type(idEdit, L"\xB370\xBAA8\xC0AC\xC6A9\xC790");
	Type(passwordEdit, L"anything42");
	PostMessageW(passwordEdit, WM_KEYDOWN, VK_RETURN, 1);
	EXPECT_TRUE(WaitForLog(nameLog, "\"accepted\": true, \"event\": \"login\"")) << ReadUnixFile(nameLog) << presser.Describe();
	EXPECT_TRUE(WaitForLog(gameLog, "\"event\": \"m_reply\"")) << ReadUnixFile(gameLog) << presser.Describe();
	const std::string names = ReadUnixFile(nameLog);
	const std::string games = ReadUnixFile(gameLog);
	EXPECT_NE(names.find("\"id\": \"\\ub370\\ubaa8\\uc0ac\\uc6a9\\uc790\", \"password_ok\": false"), std::string::npos) << names;
	EXPECT_NE(games.find("\"well_formed\": true, \"token_ok\": true"), std::string::npos) << games;
	EXPECT_NE(games.find("\"ok\": true, \"event\": \"m_reply\""), std::string::npos) << games;

	// The game window: the same top-level window, its login controls gone, now with the
	// game's client area.
	EXPECT_FALSE(IsWindow(idEdit));
	EXPECT_FALSE(IsWindow(passwordEdit));
	HWND main = FindWindowOf(launcher.Id(), L"ZELT2207", 2000);
	ASSERT_NE(main, nullptr);
	EXPECT_TRUE(IsWindowVisible(main));
	RECT client = {};
	GetClientRect(main, &client);
	EXPECT_EQ(client.right - client.left, 1024);
	EXPECT_EQ(client.bottom - client.top, 768);
	EXPECT_EQ(presser.Seen().size(), 1u) << presser.Describe();
	EXPECT_TRUE(launcher.Running());

	// Closing the client ends it normally, and the demo's servers stop with it.
	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher.Wait(10000), 0u);
	EXPECT_TRUE(WaitForLog(nameLog, "\"stopped\"")) << ReadUnixFile(nameLog);
	EXPECT_TRUE(WaitForLog(gameLog, "\"stopped\"")) << ReadUnixFile(gameLog);
	std::error_code ignored;
	std::filesystem::remove_all(WinPath(fakes.c_str()), ignored);
}

// Pumps the thread's messages; a quit that a closed login window posted ends the pump.
void Pump()
{
	try {
		for (int i = 0; i < 5; ++i) {
			kr::MessageLoop::Poll(nullptr, 0);
			Sleep(5);
		}
	} catch (const kr::QuitException&) {
	}
}

// Stands in for the main window in the rows whose refusal closes the program: it counts
// the WM_CLOSE it gets, sent or posted, and stays.
int closesSeen = 0;

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_CLOSE) {
		++closesSeen;
		return 0;
	}
	return DefWindowProcW(window, message, wParam, lParam);
}

class ShellLoginRefusal : public ::testing::Test {
protected:
	void SetUp() override
	{
		MakeGameFolder("kr");
		WriteBytes("kvaro/kr/zttext.dat", RoadTextTable());
		LoadConfig();
		LoadStringTable();
		GameTextTable.Load();
		basic = new kr::BasicTranslator;
		basic->LinkFirst();
		AddTranslatorToChain();
	}
	void TearDown() override
	{
		ZeltTranslator.Unlink();
		CloseLoginWindow();
		if (probe != nullptr)
			DestroyWindow(probe);
		basic->Unlink();
		delete basic;
	}
	// The real login window, made once and kept by the rows that keep it.
	void OpenLoginWindow()
	{
		if (TheLoginWindow == nullptr) {
			MainWindow = nullptr;
			new LoginWindow;
			loginMain = MainWindow;
		}
		MainWindow = loginMain;
		SetWindowTextW(TheLoginWindow->idEdit, L"player");
		SetWindowTextW(TheLoginWindow->passwordEdit, L"secret");
		Config.password = kr::WString::FromRangeZ(kr::RangeW(L"secret", L"secret" + 6));
		LoginState = Greeted;
		Pump();
	}
	// A closing row sees no login window; the main window is the probe.
	void UseProbe()
	{
		if (probe == nullptr) {
			WNDCLASSW windowClass = {};
			windowClass.lpfnWndProc = &ProbeProc;
			windowClass.hInstance = GetModuleHandleW(nullptr);
			windowClass.lpszClassName = L"RefusalProbe";
			RegisterClassW(&windowClass);
			probe = CreateWindowW(L"RefusalProbe", L"probe", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
				windowClass.hInstance, nullptr);
		}
		CloseLoginWindow();
		MainWindow = probe;
		closesSeen = 0;
	}
	void CloseLoginWindow()
	{
		if (loginMain != nullptr && IsWindow(loginMain))
			DestroyWindow(loginMain);
		Pump();
		loginMain = nullptr;
		MainWindow = nullptr;
		DestroyLoginWindow();
	}
	testing_support::TempFolder folder;
	kr::BasicTranslator* basic = nullptr;
	HWND loginMain = nullptr;
	HWND probe = nullptr;
};

TEST_F(ShellLoginRefusal, EachReasonShowsItsTextAndOnlyThreeKeepTheLoginWindow)
{
	struct Row {
		char reason;
		const wchar_t* text;  // nullptr: nothing shown
		bool keepsWindow;
	} rows[] = {
		{' ', L"t1368", false}, {'!', L"t1370", true}, {'"', L"t1372", false}, {'#', L"t1374", false},
		{'$', L"t1376", true}, {'%', L"t1378", false}, {'&', L"t1380", true}, {'\'', L"t1382", false},
		{')', L"t1384", false}, {'*', L"t1386", false}, {'+', L"t1388", false}, {',', L"t1390", false},
		{'.', L"t1392", false}, {'/', L"t1394", false}, {'0', L"t1396", false}, {'1', L"t1398", false},
		{'2', L"t1400", false}, {'3', L"t1402", false}, {'4', L"t1404", false}, {'5', L"kr s8", false},
		{'6', L"t1406", false}, {'7', L"t1408", false}, {'8', L"t3248", false}, {'9', L"t3290", false},
		{'(', nullptr, true}, {'-', nullptr, true}, {'Z', nullptr, true},
	};
	testing_support::DialogCapture capture;
	for (const Row& row : rows) {
		SCOPED_TRACE(std::string("reason '") + row.reason + "'");
		if (row.keepsWindow) {
			OpenLoginWindow();
			ASSERT_NE(TheLoginWindow, nullptr);
		} else {
			UseProbe();
		}
		capture.Clear();
		const std::uint8_t message[] = {' ', ' ', static_cast<std::uint8_t>(row.reason)};
		OnSessionMessage(Payload(message, sizeof message));
		Pump();
		if (row.text == nullptr) {
			EXPECT_TRUE(capture.Texts().empty());
		} else {
			ASSERT_EQ(capture.Texts().size(), 1u);
			EXPECT_NE(capture.Texts()[0].find(row.text), std::wstring::npos) << Utf8(capture.Texts()[0]);
		}
		if (row.keepsWindow) {
			ASSERT_NE(TheLoginWindow, nullptr);
			EXPECT_TRUE(IsWindow(loginMain));
			EXPECT_EQ(GetWindowTextLengthW(TheLoginWindow->idEdit), 6);
			if (row.reason == '&') {
				EXPECT_EQ(GetWindowTextLengthW(TheLoginWindow->passwordEdit), 0);
			}
		} else {
			EXPECT_EQ(closesSeen, 1);
		}
	}
}

// Two-byte characters that fill both edits do not fit the scramble grid: the submit
// refuses them before connecting and drops the password.
TEST_F(ShellLoginRefusal, ALoginTooLongForTheScramblerIsRefusedBeforeConnecting)
{
	DialogPresser presser;
	OpenLoginWindow();
	LoginState = NotGreeted;
	SetWindowTextW(TheLoginWindow->idEdit, std::wstring(LOGIN_ID_LIMIT, L'\xD14C').c_str());
	SetWindowTextW(TheLoginWindow->passwordEdit, std::wstring(LOGIN_PASSWORD_LIMIT, L'\xC2A4').c_str());
	TheLoginWindow->Submit();
	EXPECT_TRUE(presser.SawText(L"t2046")) << presser.Describe();
	EXPECT_FALSE(NameServerConnection.IsConnected());
	EXPECT_EQ(TheLoginWindow->connectingDialog, nullptr);
	EXPECT_EQ(Config.password.Count(), 0u);
	EXPECT_EQ(GetWindowTextLengthW(TheLoginWindow->passwordEdit), 0);
}

}  // namespace
