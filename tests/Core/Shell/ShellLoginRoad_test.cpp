// The login road through the real client: Zelt.exe, started by the stand-in launcher,
// logs in to the scripted name server with what was typed into its login window, follows
// the redirect and joins the scripted game server; the demo's data and servers let any id
// in and reach the game window, where the demo game server's notice shows in the middle of
// the client's own screenshots; and every refusal reason of the name server shows its text
// and keeps or closes the login window.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/Shell/DemoGame.h"
#include "Core/Shell/DialogCapture.h"
#include "Core/Shell/GameWindow.h"
#include "Core/Shell/JpegRead.h"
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
#include "Render/Images/G3DPixelImage.h"
#include "UnixTools.h"

namespace {

using namespace shell_test;
using namespace demo_game;

constexpr std::uint32_t CLOCK = 1700000000;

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
	WriteBytes(L"kvaro/common/testa.bmp", Bmp(8, 8, 0x8080FF));
	// The channel-select screen's picture, loaded once the profile arrives.
	WriteBytes(L"kvaro/common/main.bmp", Bmp(8, 8, 0x204060));
	// The loading screen and the effect textures that the resource load reads on entering the
	// game (the demo's generator writes them; its light file comes last).
	ASSERT_TRUE(unix_tools::StartTool("demo_data.py",
		unix_tools::Wide(unix_tools::UnixPathOf(folder.Path().wstring()) + "/kvaro/common")));
	for (int wait = 0; wait < 200 && GetFileAttributesW(L"kvaro/common/demo.lmap") == INVALID_FILE_ATTRIBUTES; ++wait)
		Sleep(50);
	ASSERT_NE(GetFileAttributesW(L"kvaro/common/demo.lmap"), INVALID_FILE_ATTRIBUTES);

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
	HWND idEdit = nullptr;
	HWND passwordEdit = nullptr;
	ASSERT_NO_FATAL_FAILURE(FindLoginEdits(launcher, presser, idEdit, passwordEdit));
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


// What tools/run.sh shows: the demo's own data (tools/make_demo_data.py) and the demo's
// scripted servers, which take any id and password, bring the client from the login window
// to the game window without a single dialog, and the login window's texts are real ones.
TEST(ShellLoginRoad, TheDemoLetsAnyIdInAndReachesTheGameWindow)
{
	testing_support::TempFolder folder;
	const DWORD pid = GetCurrentProcessId();
	const std::uint16_t namePort = static_cast<std::uint16_t>(23000 + (pid % 2400) * 4 + 2);
	DemoServers demo;
	ASSERT_NO_FATAL_FAILURE(StartDemo(folder, "demo-road", namePort, 40, demo));
	const std::string& nameLog = demo.nameLog;
	const std::string& gameLog = demo.gameLog;

	DialogPresser presser;
	Child launcher(LauncherCommand(LauncherAck));
	ASSERT_TRUE(launcher.Started());
	presser.SetRoot(launcher.Id());
	HWND idEdit = nullptr;
	HWND passwordEdit = nullptr;
	ASSERT_NO_FATAL_FAILURE(FindLoginEdits(launcher, presser, idEdit, passwordEdit));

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
	// Channel select: the ring of the channels that the name server listed; a click on the
	// battle channel's icon sends the client on to the game server.
	const DWORD closed = GetTickCount() + 5000;
	while (IsWindow(idEdit) && static_cast<std::int32_t>(closed - GetTickCount()) > 0)
		Sleep(50);
	HWND game = FindWindowOf(launcher.Id(), L"ZELT2207", 2000);
	ASSERT_NE(game, nullptr);
	ASSERT_NO_FATAL_FAILURE(PickDemoChannel(game, demo));
	EXPECT_TRUE(WaitForLog(nameLog, "\"kind\": \"channel_join\"")) << ReadUnixFile(nameLog);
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
	std::filesystem::remove_all(WinPath(demo.fakes.c_str()), ignored);
}


// The notice in a screenshot of the 1024 x 768 game window: its text in 0xFFFF77EE over a
// box of 0xC006132F that is blended over the screen, both allowing for the JPEG's loss.
using testing_support::RgbImage;
using testing_support::RgbPixel;

bool IsNoticeText(const RgbPixel& p)
{
	return p.r >= 170 && p.b >= 150 && p.g + 50 <= std::min(p.r, p.b);
}

// The box's dark blue, whatever lies under its quarter of transparency: blue well above red
// and green, yet darker than the clock's pure blue outline.
bool IsNoticeBox(const RgbPixel& p)
{
	return p.b >= 20 && p.b <= 140 && p.b >= p.r + 15 && p.b >= p.g + 8;
}

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int CENTRE_X = SCREEN_WIDTH / 2;
constexpr int CENTRE_Y = SCREEN_HEIGHT / 2;
// The box runs from (cx - 18, cy - 20) to (cx + width + 10, cy + 9) with the text from cx to
// cx + width, cx = (1024 - width) / 2: its rows are fixed and its middle lies 4 pixels left
// of the screen's, whatever the text's width.
constexpr int BOX_TOP = CENTRE_Y - 20;
constexpr int BOX_BOTTOM = CENTRE_Y + 9;
constexpr int EDGE_SLACK = 3;         // pixels: the rectangle's last row, the JPEG's blur
constexpr int TEXT_MIDDLE_SLACK = 16; // glyphs' side bearings
// Where the text is looked for: the middle of the screen, wide enough for the demo's
// greeting, clear of the ring's caption at the left.
constexpr int TEXT_HALF_BAND = 250;
constexpr int BOX_ROW_PIXELS = 150;   // box or text pixels of the band that make a row the box's
constexpr int TEXT_PIXELS = 15;       // text pixels inside the box that make it a notice

struct NoticeLook {
	bool shown = false;
	std::string description;
};

NoticeLook LookForNotice(const RgbImage& image)
{
	NoticeLook look;
	char line[256];
	if (image.width != SCREEN_WIDTH || image.height != SCREEN_HEIGHT) {
		std::snprintf(line, sizeof line, "%d x %d, not the game window's size", image.width, image.height);
		look.description = line;
		return look;
	}
	// The box: its rows are fixed; its dark blue must cover most of them across the middle
	// (the lobby's own picture lies around it, so the rows are not looked for).
	int boxRows = 0;
	for (int y = BOX_TOP + EDGE_SLACK; y <= BOX_BOTTOM - EDGE_SLACK; ++y) {
		int count = 0;
		for (int x = CENTRE_X - TEXT_HALF_BAND; x < CENTRE_X + TEXT_HALF_BAND; ++x)
			count += IsNoticeBox(image.At(x, y)) || IsNoticeText(image.At(x, y)) ? 1 : 0;
		boxRows += count >= BOX_ROW_PIXELS ? 1 : 0;
	}
	// The text inside it, in the middle band, away from the ring's caption on the left.
	int text = 0;
	int textLeft = SCREEN_WIDTH;
	int textRight = -1;
	for (int y = BOX_TOP; y <= BOX_BOTTOM; ++y) {
		for (int x = CENTRE_X - TEXT_HALF_BAND; x < CENTRE_X + TEXT_HALF_BAND; ++x) {
			if (IsNoticeText(image.At(x, y))) {
				++text;
				textLeft = std::min(textLeft, x);
				textRight = std::max(textRight, x);
			}
		}
	}
	std::snprintf(line, sizeof line, "%d box rows of %d; %d text pixels in columns %d..%d", boxRows,
		BOX_BOTTOM - BOX_TOP - 2 * EDGE_SLACK + 1, text, textLeft, textRight);
	look.description = line;
	look.shown = boxRows >= (BOX_BOTTOM - BOX_TOP) / 2 && text >= TEXT_PIXELS
		&& std::abs((textLeft + textRight) / 2 - CENTRE_X) <= TEXT_MIDDLE_SLACK;
	return look;
}

// The reader and the two colour tests over a picture that the client's own JPEG writer
// saved: the notice's colours are still told apart after the writer's loss, from each
// other, from the black screen and from the clock's blue outline, and a file cut short is
// refused.
TEST(NoticeScreenshots, TheReaderTellsTheNoticeColoursInAPictureTheClientSaved)
{
	testing_support::TempFolder folder;
	struct Stripe {
		std::uint8_t r, g, b;
		bool text, box;
	} stripes[] = {
		{255, 119, 238, true, false},  // the text
		{4, 14, 35, false, true},      // the box over the black screen
		{68, 78, 99, false, true},     // the box over white
		{0, 0, 0, false, false},       // the screen
		{0, 0, 255, false, false},     // the clock's outline
	};
	constexpr int STRIPE = 16;
	constexpr int COUNT = sizeof stripes / sizeof stripes[0];
	PixelImage picture = PixelImage::Create(STRIPE * COUNT, 32);
	for (std::uint32_t y = 0; y < picture.height; ++y) {
		for (std::uint32_t x = 0; x < picture.width; ++x) {
			const Stripe& stripe = stripes[x / STRIPE];
			std::uint8_t* p = picture.pixels + y * picture.pitch + x * 3;
			p[0] = stripe.r;
			p[1] = stripe.g;
			p[2] = stripe.b;
		}
	}
	ASSERT_TRUE(WriteJpeg(picture, L"stripes.jpg"));
	RgbImage image;
	ASSERT_TRUE(testing_support::ReadJpeg(L"stripes.jpg", image));
	ASSERT_EQ(image.width, STRIPE * COUNT);
	ASSERT_EQ(image.height, 32);
	for (int i = 0; i < COUNT; ++i) {
		const RgbPixel p = image.At(i * STRIPE + STRIPE / 2, 16);
		SCOPED_TRACE(std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b));
		EXPECT_EQ(IsNoticeText(p), stripes[i].text);
		EXPECT_EQ(IsNoticeBox(p), stripes[i].box);
	}

	const std::string whole = ReadBytes("stripes.jpg");
	WriteBytes("cut.jpg", whole.substr(0, whole.size() / 2));
	EXPECT_FALSE(testing_support::ReadJpeg(L"cut.jpg", image));
	EXPECT_EQ(image.width, 0);
	EXPECT_TRUE(image.rgb.empty());
	EXPECT_FALSE(testing_support::ReadJpeg(L"missing.jpg", image));
}


// What a player of the demo sees: the demo's game server sends its notice code every two
// seconds, and the game window shows its Korean text blinking in the middle of the screen.
// The keypad '*' saves what was drawn; one of several screenshots, taken a little apart,
// falls into a shown phase and has the notice's box and text at the screen centre.
TEST_F(DemoGame, TheDemoServersNoticeShowsAtTheCentreOfTheClientsScreenshots)
{
	ASSERT_NO_FATAL_FAILURE(Enter("demo-notice", L"noticewatcher"));
	ASSERT_TRUE(WaitForLog(demo.gameLog, "\"event\": \"notice\"")) << ReadUnixFile(demo.gameLog);

	// A click engages the window (keys are taken without effect before); it lands in a
	// corner, away from the notice, since the cursor is drawn where the pointer was pressed.
	const LPARAM corner = MAKELPARAM(40, 40);
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, corner);
	PostMessageW(main, WM_LBUTTONUP, 0, corner);
	// Releases of the keypad '*': its virtual key, and its scan code with the key-up bits
	// (previous state down, transition) in the flags. Each release is saved by the next
	// frame, and releases that reach one frame together make one picture, so a client that
	// is slow under load saves fewer: then another round follows, up to a few.
	constexpr int SHOTS = 10;
	constexpr DWORD SHOT_GAP_MS = 280;
	constexpr int ROUNDS = 3;
	constexpr LPARAM KEYPAD_MULTIPLY_UP = 1 | (0x37 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31);
	Sleep(200);
	std::string seen;
	std::size_t looked = 0;
	int shown = 0;
	for (int round = 0; round < ROUNDS && shown == 0; ++round) {
		for (int i = 0; i < SHOTS; ++i) {
			PostMessageW(main, WM_KEYUP, VK_MULTIPLY, KEYPAD_MULTIPLY_UP);
			Sleep(SHOT_GAP_MS);
		}
		const DWORD until = GetTickCount() + 20000;
		while (Screenshots(folder.Path()).size() < looked + SHOTS && static_cast<std::int32_t>(until - GetTickCount()) > 0)
			Sleep(100);
		Sleep(500);  // the last picture's file may still be being written
		const std::vector<std::filesystem::path> shots = Screenshots(folder.Path());
		for (; looked < shots.size(); ++looked) {
			RgbImage image;
			bool read = false;
			for (int attempt = 0; attempt < 5 && !read; ++attempt) {
				read = testing_support::ReadJpeg(shots[looked].wstring(), image);
				if (!read)
					Sleep(300);
			}
			const NoticeLook look = read ? LookForNotice(image) : NoticeLook{false, "not a readable JPEG"};
			shown += look.shown ? 1 : 0;
			seen += Utf8(shots[looked].filename().wstring()) + ": " + (look.shown ? "notice; " : "") + look.description
				+ "\n";
		}
	}
	ASSERT_GT(looked, 0u) << presser.Describe() << ReadUnixFile(demo.gameLog);
	EXPECT_GE(shown, 1) << looked << " screenshots:\n" << seen << ReadUnixFile(demo.gameLog);
	EXPECT_TRUE(launcher->Running());

	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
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

namespace {

// A chat line of the demo's text colour (0xFFD6E5FE, the room chat's) or the whisper's
// yellow, after the JPEG's loss, over the window's dark blue backdrop.
bool IsChatText(const RgbPixel& p)
{
	const bool roomChat = p.r >= 130 && p.g >= 150 && p.b >= 180;
	const bool whisper = p.r >= 160 && p.g >= 160 && p.b <= 90;
	return roomChat || whisper;
}


}  // namespace

// What a player of the demo sees of the chat: the demo's game server talks in the room,
// whispers and posts a note; F1 opens the chat window, whose list shows the lines in the
// client's screenshots, and the day's chat log has the room lines and the whisper with
// their tags. A line typed after Enter and a whisper go to the name server byte for byte,
// and a seventh ordinary line typed fast is held back by the flood control.
TEST_F(DemoGame, TheDemoChatShowsInTheWindowAndTheLogAndTypedLinesReachTheServer)
{
	ASSERT_NO_FATAL_FAILURE(Enter("demo-chat", L"chatter"));
	// Every chat line of the demo has gone out (the last one 8.5 s after the clock).
	ASSERT_TRUE(WaitForLogCount(demo.gameLog, "chat_sent", "", 6, 20000)) << ReadUnixFile(demo.gameLog);

	// Engage the window with a click away from the chat, then F1 opens the chat window.
	const LPARAM corner = MAKELPARAM(1000, 700);
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, corner);
	PostMessageW(main, WM_LBUTTONUP, 0, corner);
	Sleep(200);
	PostMessageW(main, WM_KEYDOWN, VK_F1, 1 | (0x3B << 16));
	PostMessageW(main, WM_KEYUP, VK_F1, 1 | (0x3B << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31));
	Sleep(500);

	// The list lies from (16, 36) to (282, 247) with the window at its first place.
	constexpr LPARAM KEYPAD_MULTIPLY_UP = 1 | (0x37 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31);
	constexpr int LIST_LEFT = 16, LIST_RIGHT = 282, LIST_TOP = 36, LIST_BOTTOM = 247;
	constexpr int TEXT_PIXELS = 150;  // a few short lines of text at least
	int best = 0;
	std::string seen;
	for (int attempt = 0; attempt < 4 && best < TEXT_PIXELS; ++attempt) {
		const std::size_t before = Screenshots(folder.Path()).size();
		PostMessageW(main, WM_KEYUP, VK_MULTIPLY, KEYPAD_MULTIPLY_UP);
		const DWORD until = GetTickCount() + 10000;
		while (Screenshots(folder.Path()).size() <= before && static_cast<std::int32_t>(until - GetTickCount()) > 0)
			Sleep(100);
		Sleep(500);  // the picture's file may still be being written
		const std::vector<std::filesystem::path> shots = Screenshots(folder.Path());
		if (shots.size() <= before)
			continue;
		RgbImage image;
		if (!testing_support::ReadJpeg(shots.back().wstring(), image) || image.width != 1024 || image.height != 768) {
			seen += "unreadable; ";
			continue;
		}
		int inside = 0;
		int outside = 0;
		for (int y = 0; y < 768; ++y) {
			for (int x = 0; x < 1024; ++x) {
				if (!IsChatText(image.At(x, y)))
					continue;
				const bool inList = x >= LIST_LEFT && x <= LIST_RIGHT && y >= LIST_TOP && y <= LIST_BOTTOM;
				(inList ? inside : outside) += 1;
			}
		}
		seen += std::to_string(inside) + " chat pixels in the list, " + std::to_string(outside) + " elsewhere; ";
		best = std::max(best, inside);
	}
	EXPECT_GE(best, TEXT_PIXELS) << seen << presser.Describe();

	// The day's chat log: the three room lines and the whisper, each with its tag, the date
	// and the time before the text, in CP949.
	std::string chatLog;
	std::error_code error;
	for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / L"log", error))
		chatLog += ReadUnixFile(unix_tools::UnixPathOf(entry.path().wstring()));
	int logged = 0;
	for (std::size_t start = 0; start < chatLog.size();) {
		const std::size_t end = chatLog.find('\n', start);
		const std::string line = chatLog.substr(start, end - start);
		bool tagged = line.size() > 52 && line[32] == '\t' && line[41] == '\t' && line[50] == '\t';
		for (int i = 0; i < 32 && tagged; ++i)
			tagged = std::isxdigit(static_cast<unsigned char>(line[i])) && !std::isupper(static_cast<unsigned char>(line[i]));
		EXPECT_TRUE(tagged) << line;
		++logged;
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	EXPECT_EQ(logged, 4) << chatLog;
	// "Mira:hi all, anyone up for a 2v2?" and the whisper "Mira->..." are ASCII up to the text.
	EXPECT_NE(chatLog.find("\tMira:hi all, anyone up for a 2v2?\n"), std::string::npos) << chatLog;
	EXPECT_NE(chatLog.find("\tMira->"), std::string::npos) << chatLog;

	// Enter opens the chat line, Enter again sends it: an ordinary line goes to the name
	// server outside the exchange shops, a whisper always does.
	PostMessageW(main, WM_CHAR, 13, 1);
	TypeIntoGame(main, L"hello from the demo");
	PostMessageW(main, WM_CHAR, 13, 1);
	const std::string line = std::string("\" ") + Field("hello from the demo");
	EXPECT_TRUE(WaitForLogCount(demo.nameLog, "chat", "\"payload\": \"" + Hex(line) + "\"", 1))
		<< ReadUnixFile(demo.nameLog);
	PostMessageW(main, WM_CHAR, 13, 1);
	TypeIntoGame(main, L"\"Mira thanks!");
	PostMessageW(main, WM_CHAR, 13, 1);
	const std::string whisper = std::string("#\"") + Field("Mira") + " " + Field("thanks!");
	EXPECT_TRUE(WaitForLogCount(demo.nameLog, "chat", "\"payload\": \"" + Hex(whisper) + "\"", 1))
		<< ReadUnixFile(demo.nameLog);
	EXPECT_EQ(CountLogLines(ReadUnixFile(demo.nameLog), "chat", "\"cls\": 35"), 1) << ReadUnixFile(demo.nameLog);

	// Six more ordinary lines at once: with the first line they make seven within three
	// seconds, and the seventh is held back.
	for (int i = 2; i <= 7; ++i) {
		PostMessageW(main, WM_CHAR, 13, 1);
		TypeIntoGame(main, L"line " + std::to_wstring(i));
		PostMessageW(main, WM_CHAR, 13, 1);
	}
	EXPECT_TRUE(WaitForLogCount(demo.nameLog, "chat", "\"text\": \"line 6\"", 1)) << ReadUnixFile(demo.nameLog);
	Sleep(1500);
	const std::string names = ReadUnixFile(demo.nameLog);
	for (int i = 2; i <= 6; ++i)
		EXPECT_EQ(CountLogLines(names, "chat", "\"text\": \"line " + std::to_string(i) + "\""), 1) << names;
	EXPECT_EQ(CountLogLines(names, "chat", "\"text\": \"line 7\""), 0) << names;
	EXPECT_EQ(CountLogLines(ReadUnixFile(demo.gameLog), "chat", ""), 0) << ReadUnixFile(demo.gameLog);
	EXPECT_TRUE(launcher->Running());

	PostMessageW(main, WM_CLOSE, 0, 0);
	EXPECT_EQ(launcher->Wait(10000), 0u);
	ExpectCleanEnd();
}

namespace {

// The dialog frame's fill, 0xF0141E27, over the black screen after the JPEG's loss.
bool IsDialogFill(const RgbPixel& p)
{
	return p.r >= 8 && p.r <= 36 && p.g >= 18 && p.g <= 44 && p.b >= 26 && p.b <= 54 && p.b > p.r;
}

// The fill pixels of the latest screenshot in a rectangle, after asking for a new one.
int DialogFillIn(HWND main, const testing_support::TempFolder& folder, int left, int top, int right, int bottom,
	std::string& seen)
{
	constexpr LPARAM KEYPAD_MULTIPLY_UP = 1 | (0x37 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31);
	const std::size_t before = Screenshots(folder.Path()).size();
	PostMessageW(main, WM_KEYUP, VK_MULTIPLY, KEYPAD_MULTIPLY_UP);
	const DWORD until = GetTickCount() + 10000;
	while (Screenshots(folder.Path()).size() <= before && static_cast<std::int32_t>(until - GetTickCount()) > 0)
		Sleep(100);
	Sleep(500);  // the picture's file may still be being written
	const std::vector<std::filesystem::path> shots = Screenshots(folder.Path());
	RgbImage image;
	if (shots.size() <= before || !testing_support::ReadJpeg(shots.back().wstring(), image) || image.width != 1024) {
		seen += "no screenshot; ";
		return -1;
	}
	int count = 0;
	for (int y = top; y <= bottom; ++y) {
		for (int x = left; x <= right; ++x)
			count += IsDialogFill(image.At(x, y)) ? 1 : 0;
	}
	seen += std::to_string(count) + " fill pixels; ";
	return count;
}

void Click(HWND main, int x, int y)
{
	PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
	PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
	Sleep(150);
}

// The number written for a key in the settings file, as text ("" when the key is absent).
std::string SettingText(const std::string& json, const std::string& key)
{
	const std::size_t at = json.find("\"" + key + "\":");
	if (at == std::string::npos)
		return "";
	std::size_t from = at + key.size() + 3;
	while (from < json.size() && json[from] == ' ')
		++from;
	std::size_t to = from;
	while (to < json.size() && json[to] != ',' && json[to] != '\n' && json[to] != '\r')
		++to;
	return json.substr(from, to - from);
}

}  // namespace

// The system menu and its pages in the demo: Esc opens the menu in the middle of the
// screen; its second entry opens the graphics page, where the dynamic map is switched off,
// and the sound page, where the effect volume is dragged to half; Esc goes back to the
// menu, whose last entry asks whether to quit, and Yes ends Zelt.exe normally with both
// changes in "kvaro/config.json".
TEST_F(DemoGame, TheDemoSystemMenuChangesTheOptionsAndQuitsThroughTheConfirmation)
{
	ASSERT_NO_FATAL_FAILURE(Enter("demo-menu", L"menuuser"));
	const std::string settingsPath = unix_tools::UnixPathOf((folder.Path() / L"kvaro" / L"config.json").wstring());
	// Entering the game saves the settings once.
	const DWORD saved = GetTickCount() + 5000;
	while (SettingText(ReadUnixFile(settingsPath), "mapDynamic").empty() && static_cast<std::int32_t>(saved - GetTickCount()) > 0)
		Sleep(100);
	ASSERT_EQ(SettingText(ReadUnixFile(settingsPath), "mapDynamic"), "true") << ReadUnixFile(settingsPath);
	ASSERT_EQ(SettingText(ReadUnixFile(settingsPath), "effectVolume"), "0") << ReadUnixFile(settingsPath);

	// The menu is 182 x 142 at the centre: (421, 313); its frame from (391, 279), 210 x 178.
	constexpr int X = (1024 - 182) / 2;
	constexpr int Y = (768 - 142) / 2;
	constexpr int FRAME_PIXELS = 8000;  // most of the frame's 204 x 172 fill
	Click(main, 1000, 700);  // engages the window, away from everything
	std::string seen;
	EXPECT_LT(DialogFillIn(main, folder, X - 24, Y - 28, X + 174, Y + 138, seen), FRAME_PIXELS / 4) << seen;
	PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1 | (0x01 << 16));
	PostMessageW(main, WM_KEYUP, VK_ESCAPE, 1 | (0x01 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31));
	Sleep(300);
	EXPECT_GE(DialogFillIn(main, folder, X - 24, Y - 28, X + 174, Y + 138, seen), FRAME_PIXELS) << seen;

	// Entry 1: the graphics page; its "mapDynamic" box is left, row 1.
	Click(main, X + 75, Y + 40);
	Click(main, X - 32, Y + 20);
	// The sound page's tab, then the effect-volume thumb (at the right end for 0) dragged to
	// x + 78: ((78 + 22) / 4 - 50) x 100 = -2500.
	Click(main, X + 33, Y - 46);
	PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(X + 183, Y + 20));
	PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X + 183, Y + 20));
	for (int px = X + 180; px >= X + 78; px -= 17)
		PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(px, Y + 20));
	PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(X + 78, Y + 20));
	PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(X + 78, Y + 20));
	Sleep(200);
	// Back to the menu, then its last entry and Yes.
	PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1 | (0x01 << 16));
	PostMessageW(main, WM_KEYUP, VK_ESCAPE, 1 | (0x01 << 16) | (1 << 30) | static_cast<LPARAM>(1u << 31));
	Sleep(200);
	Click(main, X + 75, Y + 100);
	Click(main, X + 30, Y + 70);
	EXPECT_EQ(launcher->Wait(15000), 0u) << presser.Describe();
	const std::string settings = ReadUnixFile(settingsPath);
	EXPECT_EQ(SettingText(settings, "mapDynamic"), "false") << settings;
	EXPECT_EQ(SettingText(settings, "effectVolume"), "-2500") << settings;
	ExpectCleanEnd();
}

// The window's close command in the game asks first: the client stays while the exit
// question shows; Enter on it ends the client with code 0, writing its settings on the way
// out, without asking again.
TEST_F(DemoGame, TheCloseCommandInTheGameAsksAndEnterEndsTheClientWithItsSettingsSaved)
{
	ASSERT_NO_FATAL_FAILURE(Enter("demo-exit", L"leaver"));
	// Entering the game saved the settings once; only the exit can write them again.
	const std::filesystem::path settings = folder.Path() / "kvaro" / "config.json";
	ASSERT_TRUE(std::filesystem::exists(settings));
	std::filesystem::remove(settings);

	PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
	EXPECT_EQ(launcher->Wait(1500), 0x7FFFFFFFu) << "the close command only asks";
	EXPECT_TRUE(IsWindow(main));
	EXPECT_FALSE(std::filesystem::exists(settings));

	PostMessageW(main, WM_KEYDOWN, VK_RETURN, 1 | (0x1C << 16));
	EXPECT_EQ(launcher->Wait(10000), 0u);
	EXPECT_TRUE(std::filesystem::exists(settings));
	EXPECT_NE(ReadBytes("kvaro/config.json").find("leaver"), std::string::npos) << ReadBytes("kvaro/config.json");
	ExpectCleanEnd();
}
