/*
 * Runs the launcher as a child process in a temporary game folder and judges it from outside: by
 * the events file it writes, its window, the files it leaves and its exit code. A typical test
 * puts served files under srv, starts the download server, then the update server with its list
 * lines, launches, and waits for "update-thread-end" or for the exit. The download server has to
 * come first, because the update server's script names its port. The fixture shares the folder,
 * log paths, port and process handle between these steps. Settings reach the launcher through
 * inherited environment variables, so they must be set before Launch.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LauncherTestSupport.h"

using namespace launcher_test;

// The launcher program (its test build, which records its boxes and traces its window)
// against the scripted update and download servers of tools/, in a game folder of its own.
namespace {

// The limit for one wait on the launcher, in milliseconds. When it runs out, WaitExit gives 9999,
// so a hung launcher fails a test instead of blocking it.
constexpr DWORD RUN_TIMEOUT_MS = 30000;

// Wine maps drive Z: to the Unix root by default, so /build/x.exe becomes Z:\build\x.exe. The path
// given must be absolute, since the drive letter is put straight in front of it.
std::wstring WinePathOf(const std::string& unixPath)
{
	std::wstring path = L"Z:" + Widen(unixPath);
	for (wchar_t& c : path)
		if (c == L'/') c = L'\\';
	return path;
}

// Converts by way of UTF-16. The first call has no output buffer and returns the length in wide
// characters, the second fills the string. It lets the launcher's log, which is in code page 949,
// be compared with the UTF-8 literals here.
std::string FromCP949(const std::string& bytes)
{
	const int size = MultiByteToWideChar(949, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
	std::wstring wide(static_cast<std::size_t>(size), L'\0');
	MultiByteToWideChar(949, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
	return Utf8(wide);
}

// Escapes quotes and backslashes, which the list lines need: a line ending in one backslash is
// written to the script with two. Control characters pass through unchanged, so the text must not
// contain any.
std::string JsonString(const std::string& text)
{
	std::string out = "\"";
	for (const char c : text) {
		if (c == '"' || c == '\\') out += '\\';
		out += c;
	}
	return out + "\"";
}

// GoogleTest makes a new fixture for each test, so the folder, port and handle start afresh. The
// environment belongs to the test program and outlives a test, which is why SetUp sets or removes
// the variables again. A null process means that there is nothing to end.
class LauncherRun : public ::testing::Test {
protected:
	TempFolder game;
	std::wstring events;
	std::wstring updateLog;
	std::uint16_t httpPort = 0;
	HANDLE process = nullptr;

	void SetUp() override
	{
		// A null value removes the variable. The servers run on loopback addresses, where a proxy
		// setting from the surrounding environment would get in the way, and a trust setting from
		// an earlier test would change the signature check.
		for (const wchar_t* name : {L"http_proxy", L"HTTP_PROXY", L"no_proxy", L"https_proxy", L"ZELTAU_TEST_TRUST"})
			SetEnvironmentVariableW(name, nullptr);
		// The test build takes the launcher's name and the probe takes the game's. The probe
		// leaves handoff_probe.txt, from which the tests read how it was started.
		ASSERT_TRUE(CopyFileW(WinePathOf(ZELTAU_TEST_EXE).c_str(), L"ZeltAU.exe", FALSE));
		ASSERT_TRUE(CopyFileW(WinePathOf(ZELTAU_PROBE_EXE).c_str(), L"Zelt.exe", FALSE));
		events = game.Path() + L"\\events.txt";
		updateLog = game.Path() + L"\\update-server.log";
		SetEnvironmentVariableW(L"ZELTAU_TEST_LOG", events.c_str());
		SetEnvironmentVariableW(L"ZELTAU_TEST_SOCKET_TIMEOUT_MS", L"10000");
		SetEnvironmentVariableW(L"ZELTAU_TEST_LANGUAGE", L"0412");
		CreateDirectoryW(L"srv", nullptr);
	}

	void TearDown() override
	{
		// A launcher still running is ended, then waited for, so that its hold on files in the
		// folder is gone before the fixture is destroyed. The wait is bounded in case it does not
		// end.
		if (process != nullptr) {
			if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
			WaitForSingleObject(process, 5000);
			CloseHandle(process);
		}
	}

	// The download server with routes (a JSON object's members).
	void StartHttp(const std::string& routes)
	{
		WriteFileBytes(L"srv\\routes.json", "{" + routes + "}");
		const std::string unix = game.UnixPath();
		// The fixture keeps no handle to the tool, so the tool is given its own lifetime. A failed
		// ASSERT in a helper like this one marks the test as failed and returns from the helper
		// alone; the test body carries on.
		ASSERT_TRUE(StartTool("fake_http_server.py", Widen("--routes " + unix + "/srv/routes.json --log " + unix + "/srv/http.log --lifetime 30")));
		// The port is read from this log, so the server must have written its listening line
		// first.
		ASSERT_TRUE(WaitForText(L"srv\\http.log", "\"listening\""));
		const std::string text = ReadFileBytes(L"srv\\http.log");
		// The 8 is the length of the key with its quotes, colon and space. atoi stops at the first
		// character that is not a digit, so "port": 40123, gives 40123.
		httpPort = static_cast<std::uint16_t>(std::atoi(text.c_str() + text.find("\"port\": ") + 8));
	}

	// The update server on 5006 with the list lines (and further script members).
	void StartUpdateServer(const std::vector<std::string>& lines, const std::string& more = "", const std::string& host = "127.0.0.1")
	{
		// Without an earlier StartHttp the port is still 0, which is enough for lists that
		// download nothing.
		std::string script = "{\"download_server\": \"127.0.0.1:" + std::to_string(httpPort) + "\", \"lines\": [";
		for (std::size_t i = 0; i < lines.size(); ++i) script += (i ? ", " : "") + JsonString(lines[i]);
		// The further members follow the closed lines array directly, so they must begin with a
		// comma: ", \"stall\": true" gives "lines": ["-1"], "stall": true.
		script += "]" + more + "}";
		WriteFileBytes(L"srv\\script.json", script);
		const std::string unix = game.UnixPath();
		ASSERT_TRUE(StartTool("fake_update_server.py", Widen("--script " + unix + "/srv/script.json --log " + unix + "/update-server.log --host " + host)));
		// A log left by an earlier server already contains this text and would end the wait too
		// soon. Tests that start several servers delete the log before each start.
		ASSERT_TRUE(WaitForText(updateLog, "\"listening\""));
	}

	void Launch(const std::wstring& program = L"ZeltAU.exe")
	{
		// The quotes keep a folder name with spaces in one argument. The string is not const
		// because CreateProcessW may write to its command line buffer.
		std::wstring command = L"\"" + game.Path() + L"\\" + program + L"\"";
		STARTUPINFOW startup = {};
		startup.cb = sizeof startup;
		PROCESS_INFORMATION info = {};
		ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, game.Path().c_str(), &startup, &info));
		CloseHandle(info.hThread);
		// This replaces the stored handle, so a test that launches repeatedly must close the old
		// one first.
		process = info.hProcess;
	}

	std::string Events() { return ReadFileBytes(events); }
	bool WaitEvent(const std::string& text, DWORD waitMs = RUN_TIMEOUT_MS) { return WaitForText(events, text, waitMs); }

	HWND Window()
	{
		// Takes the handle from the trace, where it stands in decimal after "window-ready ", 13
		// characters long. Window handles have 32 significant bits, so strtoul is wide enough in a
		// 64-bit program too. The result is null until the event is written, and the number can
		// still be read after the launcher has ended.
		const std::string text = Events();
		const std::size_t at = text.find("window-ready ");
		if (at == std::string::npos) return nullptr;
		return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoul(text.c_str() + at + 13, nullptr, 10)));
	}

	bool Enabled(int button) { return IsWindowEnabled(GetDlgItem(Window(), button)) != FALSE; }
	// The update thread enables Start by a posted message: its trace can come first.
	bool WaitEnabled(int button)
	{
		// Polls 200 times at 50 ms, about ten seconds in all.
		for (int i = 0; i < 200; ++i) {
			if (Enabled(button)) return true;
			Sleep(50);
		}
		return false;
	}
	// What a control of the window shows (the status line refreshes every 100 ms).
	std::wstring Shown(int control)
	{
		// Three refresh periods, so that the last status set has reached the control before it is
		// read.
		Sleep(300);
		wchar_t text[512] = {};
		GetDlgItemTextW(Window(), control, text, 512);
		return text;
	}
	// A click as the player makes it: a disabled button cannot be clicked.
	void Click(int button)
	{
		HWND control = GetDlgItem(Window(), button);
		// The message is posted, not sent, so the test does not wait inside the launcher's click
		// handler. The button is checked once: a click on a disabled one does nothing, and the
		// test notices later, when the expected exit or event does not come. Where enabling may
		// lag, call WaitEnabled first.
		if (IsWindowEnabled(control)) PostMessageW(control, BM_CLICK, 0, 0);
	}

	DWORD WaitExit()
	{
		// 9999 means still running at the end of the wait. It lies apart from the exit codes these
		// tests expect, which are 0, 2 and 0xFFFFFFFF.
		if (WaitForSingleObject(process, RUN_TIMEOUT_MS) != WAIT_OBJECT_0) return 9999;
		DWORD code = 9999;
		GetExitCodeProcess(process, &code);
		return code;
	}

	// The run waited for the player after its update thread ended; Cancel ends it.
	DWORD CancelAndWait()
	{
		// An EXPECT, so that Cancel is still tried when the event does not come.
		EXPECT_TRUE(WaitEvent("update-thread-end")) << Events();
		Click(IDCANCEL);
		return WaitExit();
	}

	// The status texts in the order they were set.
	std::vector<std::string> Statuses()
	{
		std::vector<std::string> out;
		const std::string text = Events();
		// The prefix is 13 characters long. Line breaks within a status are traced as the visible
		// characters \r\n, so a status stays on one line and the expected strings spell them with
		// double backslashes. If the last line has no newline yet, the rest of the text is taken.
		for (std::size_t at = text.find("trace\tstatus "); at != std::string::npos; at = text.find("trace\tstatus ", at + 1)) {
			const std::size_t end = text.find('\n', at);
			out.push_back(text.substr(at + 13, end - at - 13));
		}
		return out;
	}
};

// Renames the program's version resource type (16) to an unused one (17), which keeps the
// resource directory sorted, so that the copy has no version block.
bool HideVersionBlock(const wchar_t* program)
{
	std::string bytes = ReadFileBytes(program);
	// Reads little-endian values. The casts to unsigned char matter: a byte of 0x80 or more would
	// otherwise be negative and spoil the upper bits.
	auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
	auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
	// Offset 0x3C holds the position of the PE header. The section table follows the 24 bytes of
	// signature and file header and the optional header, whose size stands at offset 20. With pe
	// at 128 and an optional header of 240 bytes, the table starts at 128 + 24 + 240 = 392.
	const std::uint32_t pe = u32(0x3C);
	const std::uint32_t sections = u16(pe + 6);
	const std::uint32_t table = pe + 24 + u16(pe + 20);
	for (std::uint32_t i = 0; i < sections; ++i) {
		const std::size_t section = table + 40 * i;
		if (bytes.compare(section, 5, ".rsrc") != 0) continue;
		// Section headers are 40 bytes long and hold the file offset of their data at 20. The
		// resource root lies at the start of that data: a 16-byte header with the counts of named
		// and numbered entries at 12 and 14, then entries of 8 bytes. Named entries have their top
		// bit set and so cannot equal 16.
		const std::uint32_t root = u32(section + 20);
		const std::uint32_t count = u16(root + 12) + u16(root + 14);
		for (std::uint32_t j = 0; j < count; ++j) {
			const std::size_t entry = root + 16 + 8 * j;
			if (u32(entry) == 16) {
				// The value is 16, so its other three bytes are zero and changing the lowest one
				// is enough.
				bytes[entry] = 17;
				WriteFileBytes(program, bytes);
				return true;
			}
		}
	}
	// Reached when there is no .rsrc section or no entry of type 16; the file has not been written
	// then.
	return false;
}

// EnumWindows hands its callback a single value, so this carries the process id in and the window
// out. Set found to null beforehand: it stays as it was when no window matches.
struct WindowSearch {
	DWORD processId;
	HWND found;
};

// The launcher window of one process: the top-level window holding the status line.
BOOL CALLBACK FindLauncherWindow(HWND candidate, LPARAM data)
{
	auto* search = reinterpret_cast<WindowSearch*>(data);
	DWORD owner = 0;
	GetWindowThreadProcessId(candidate, &owner);
	// TRUE goes on to the next window, FALSE below ends the search at the first match. Control
	// 1030 is the status line.
	if (owner != search->processId || GetDlgItem(candidate, 1030) == nullptr) return TRUE;
	search->found = candidate;
	return FALSE;
}

// A name ending in a slash becomes a folder entry and its data is ignored. Entries keep the order
// given, which the tests of partly installed archives depend on.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& files)
{
	ZipBuilder zip;
	for (const auto& [name, data] : files) {
		if (!name.empty() && name.back() == '/') zip.AddFolder(name);
		else zip.AddStored(name, data);
	}
	return zip.Build();
}

}  // namespace

// Takes one list through download, folder creation, deletion and unpacking, then compares the
// files, the log, the order of statuses, the progress and the hand-off to the game.
TEST_F(LauncherRun, CarriesOutAWholeListAndHandsOffToTheGame)
{
	WriteFileBytes(L"old.txt", "to be deleted");
	CreateDirectoryW(L"olddir", nullptr);
	// The escaped bytes are a name in code page 949; on disk it has to appear as 한글.txt.
	WriteFileBytes(L"srv\\p1.zip", ZipOf({{"maps/", ""}, {"maps/m.map", "map data"}, {"\xC7\xD1\xB1\xDB.txt", "korean"}}));
	const std::string unix = game.UnixPath();
	StartHttp(R"("/files/a.dat": {"body": "downloaded a"}, "/patch/p1.zip": {"body_file": ")" + unix + R"(/srv/p1.zip"})");
	// The number after the path chooses the action, as the checks below show: 1 downloads, 2
	// creates a folder, 3 deletes a file, 4 deletes a folder, 6 downloads and unpacks. The entry
	// with 7 shows its name and changes no file, and -1 ends the list.
	StartUpdateServer({"1 files/a.dat 1 0 \\", "2 newdir 2 0 \\", "3 old.txt 3 0 \\", "4 olddir 4 0 \\", "5 patch/p1.zip 6 0 \\",
		"6 ignored 7", "   ", "7 " + std::string(64, 'L') + " 1", "-1"});
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();

	EXPECT_EQ(ReadFileBytes(L"a.dat"), "downloaded a");
	EXPECT_TRUE(Exists(L"newdir"));
	EXPECT_FALSE(Exists(L"old.txt"));
	EXPECT_FALSE(Exists(L"olddir"));
	EXPECT_EQ(ReadFileBytes(L"maps\\m.map"), "map data");
	EXPECT_EQ(ReadFileBytes(L"한글.txt"), "korean");
	EXPECT_FALSE(Exists(L"p1.zip"));
	const std::string folder = Utf8(game.Path());
	EXPECT_EQ(FromCP949(ReadFileBytes(L"UpdateLog.txt")),
		"[ZeltAU] patch/p1.zip를 " + folder + "에 받습니다.\r\n"
		"[ZeltAU] directory patch/p1.zip\r\n\r\n"
		"[ZeltAU] extract p1.zip\r\n\r\n"
		"[zip] " + folder + "\\maps/\r\n"
		"[zip] " + folder + "\\maps/m.map\r\n"
		"[zip] " + folder + "\\한글.txt\r\n");
	// Downloads show the file name without its server folder, so patch/p1.zip appears as p1.zip.
	// Neither the blank line nor the 64-character name leaves a status.
	const std::vector<std::string> expected = {"Server accessed.\\r\\n", "Retrieving Zelt Update Data.\\r\\n", "a.dat",
		".. <Completed>\\r\\n", "newdir", ".. <Create Folder>\\r\\n", "old.txt", " .. <Delete File>\\r\\n", "olddir",
		".. <Delete Folder>\\r\\n", "p1.zip", "설치중...", ".. <Completed>\\r\\n", "ignored", "Update completed.\\r\\n"};
	EXPECT_EQ(Statuses(), expected) << Events();
	const std::string text = Events();
	// Six of the nine lines count towards the range. The blank line, the 64-character name and the
	// closing -1 do not, so the last position is 5 for the sixth entry.
	EXPECT_NE(text.find("overall-range 0 6\ntrace\toverall-pos 0\n"), std::string::npos) << text;
	EXPECT_NE(text.find("overall-pos 5\n"), std::string::npos);
	EXPECT_NE(text.find("cancel-caption 완료\ntrace\tstart-enabled focus\n"), std::string::npos) << text;
	EXPECT_EQ(text.find("error\t"), std::string::npos) << text;
	const std::string server = ReadFileBytes(updateLog);
	EXPECT_NE(server.find("\"data\": \"%416777216\""), std::string::npos) << server;
	EXPECT_NE(server.find("\"data\": \"%11.0.0.3\""), std::string::npos) << server;
	EXPECT_NE(server.find("\"data\": \"%21, 0, 4, 3\""), std::string::npos) << server;
	EXPECT_NE(server.find("closed_by_launcher"), std::string::npos) << server;

	EXPECT_EQ(Shown(1030), L"Update completed.\r\n");
	EXPECT_EQ(Shown(IDCANCEL), L"완료");
	EXPECT_TRUE(Enabled(IDOK));

	// Start: the game gets the window's handle and the launcher's answer, and the launcher ends.
	Click(IDOK);
	EXPECT_EQ(WaitExit(), 0u) << Events();
	// The game is a process of its own and may still be writing after the launcher has ended, so
	// its last line is waited for.
	ASSERT_TRUE(WaitForText(L"handoff_probe.txt", "acknowledged="));
	const std::string probe = ReadFileBytes(L"handoff_probe.txt");
	char handle[16];
	// The trace has the handle in decimal, the game's command line in eight hexadecimal digits:
	// 65702 becomes 000100A6. Window works here after the launcher's exit because it reads the
	// events file.
	std::snprintf(handle, sizeof handle, "%08lX", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(Window())));
	EXPECT_NE(probe.find("command=\"" + folder + "\\Zelt.exe\" " + handle + "\n"), std::string::npos) << probe;
	EXPECT_NE(probe.find("folder=" + folder + "\n"), std::string::npos) << probe;
	EXPECT_NE(probe.find("acknowledged=1"), std::string::npos) << probe;
}

// Action 9 shows its text in a box and ends the run before later entries. In that text # stands
// for a space and % for a line break, so Server#closed%Back#soon is shown on two lines.
TEST_F(LauncherRun, ANoticeShowsItsTextAndClosesTheLauncher)
{
	StartHttp(R"("/a.dat": {"body": "never fetched"})");
	StartUpdateServer({"1 Server#closed%Back#soon 9", "2 a.dat 1", "-1"});
	Launch();
	EXPECT_EQ(WaitExit(), 0u) << Events();
	EXPECT_NE(Events().find("box\t공지사항\tServer closed\\nBack soon\n"), std::string::npos) << Events();
	EXPECT_FALSE(Exists(L"a.dat"));
}

TEST_F(LauncherRun, FailedEntriesEndInTheirErrorBoxesWithNothingHalfWritten)
{
	// The error is the start of a traced record of code, title and text; where it stops after the
	// title, the text is left unchecked. A null absent means that the case has no file to look
	// for.
	struct Case {
		const char* line;
		const char* error;
		const char* lastStatus;
		const wchar_t* absent;
	} const cases[] = {
		{"1 short.bin 1 0 \\", "error\t1\t다운로드 실패\t", "short.bin", L"short.bin"},
		{"1 missing.bin 1 0 \\", "error\t1\t다운로드 실패\t", "missing.bin", L"missing.bin"},
		{"1 auth.zip 6 0 \\", "error\t1\t다운로드 실패\t", ".. <Failed>\\r\\n", L"auth.zip"},
		{"1 short.zip 6 0 \\", "error\t1\t다운로드 실패\t", ".. <Failed>\\r\\n", L"short.zip"},
		{"1 evil.zip 6 0 \\", "error\t4\t설치 실패\t", ".. <Failed>\\r\\n", L"evil.zip"},
		{"1 a.dat 1 0 \\data", "error\t1\t다운로드 실패\t", "a.dat", L"data"},
		{"1 ../outside.txt 3 0 \\", "error\t22\tFile deleting failed\tFile deleting failed.\\nTerminating patch.", ".. <Failed>\\r\\n", nullptr},
		{"1 newdir 2 0 \\..\\..", "error\t22\tFolder creating failed\t", "패치를 종료합니다.\\r\\n", nullptr},
		{"1 a.dat 1 0 x", "error\t1\t다운로드 실패\t", "a.dat", nullptr},
		{"1 full 4 0 \\", "error\t41\tFolder deleting failed\tFolder is not empty.", ".. <Failed>\\r\\n", nullptr},
		{"1 ro.txt 3 0 \\", "error\t13\tFile deleting failed\tRead-only file.", ".. <Failed>\\r\\n", nullptr},
		// Device names: written to, they would "succeed" with nothing installed.
		{"1 nul.txt 1 0 \\", "error\t1\t다운로드 실패\t", "nul.txt", nullptr},
		{"1 devices.zip 6 0 \\", "error\t4\t설치 실패\t", ".. <Failed>\\r\\n", L"devices.zip"},
		{"1 aux 2 0 \\", "error\t22\tFolder creating failed\t", "패치를 종료합니다.\\r\\n", nullptr},
	};
	// These are set up once for the whole loop, so the checks after it show that no case has
	// touched their contents.
	CreateDirectoryW(L"full", nullptr);
	WriteFileBytes(L"full\\kept.txt", "kept");
	WriteFileBytes(L"ro.txt", "read-only");
	SetFileAttributesW(L"ro.txt", FILE_ATTRIBUTE_READONLY);
	// In both archives an acceptable entry comes before the refused one. What was unpacked first
	// stays, while dir/after.txt must be missing because unpacking stops at the refusal.
	WriteFileBytes(L"srv\\evil.zip", ZipOf({{"fine.txt", "ok"}, {"../escaped.txt", "no"}}));
	WriteFileBytes(L"srv\\devices.zip", ZipOf({{"dir/ok.txt", "ok"}, {"dir/COM1.dat", "to a port"}, {"dir/after.txt", "no"}}));
	const std::string unix = game.UnixPath();
	// One download server serves all the cases, while the update server is started again for each,
	// since its list differs. There is no route for missing.bin.
	StartHttp(R"("/short.bin": {"size": 9000, "mode": "truncated", "cut": 4000},
		"/short.zip": {"size": 9000, "mode": "truncated", "cut": 100},
		"/auth.zip": {"status": 401, "body": "no"}, "/a.dat": {"body": "a"},
		"/evil.zip": {"body_file": ")" + unix + R"(/srv/evil.zip"},
		"/nul.txt": {"body": "to the null device"}, "/devices.zip": {"body_file": ")" + unix + R"(/srv/devices.zip"})");
	for (const Case& c : cases) {
		SCOPED_TRACE(c.line);
		// Old events would satisfy the waits and searches of this case with lines from the run
		// before.
		DeleteFileW(events.c_str());
		DeleteFileW(updateLog.c_str());
		// The second entry shows that a failure ends the list: the folder later must not be
		// created.
		StartUpdateServer({c.line, "2 later 2 0 \\", "-1"});
		Launch();
		ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
		const std::string text = Events();
		EXPECT_NE(text.find(c.error), std::string::npos) << text;
		const std::vector<std::string> statuses = Statuses();
		ASSERT_FALSE(statuses.empty());
		EXPECT_EQ(statuses.back(), c.lastStatus) << text;
		EXPECT_EQ(text.find("start-enabled"), std::string::npos) << text;
		if (c.absent != nullptr) {
			EXPECT_FALSE(Exists(c.absent));
		}
		EXPECT_FALSE(Exists(L"later"));
		// The place that ../escaped.txt would reach, one level above the game folder.
		EXPECT_FALSE(Exists(game.Path() + L"\\..\\escaped.txt"));
		// Start stays disabled; only Cancel is left (pressed in the other runs: here the run
		// is simply ended, which spares the hiding of the window that Wine makes slow).
		Sleep(200);
		EXPECT_FALSE(Enabled(IDOK));
		EXPECT_TRUE(Enabled(IDCANCEL));
		TerminateProcess(process, 0);
		// The old launcher must be gone before the next starts, because a second one beside it
		// would end at once. Clearing the handle afterwards keeps TearDown from using a closed
		// one.
		WaitForSingleObject(process, RUN_TIMEOUT_MS);
		CloseHandle(process);
		process = nullptr;
	}
	EXPECT_EQ(ReadFileBytes(L"fine.txt"), "ok");
	EXPECT_EQ(ReadFileBytes(L"dir\\ok.txt"), "ok");
	EXPECT_FALSE(Exists(L"dir\\after.txt"));
	EXPECT_EQ(ReadFileBytes(L"full\\kept.txt"), "kept");
	EXPECT_EQ(ReadFileBytes(L"ro.txt"), "read-only");
}

// The key is posted once the first size has been traced, so the download has begun. 400000 bytes
// are 390 KB in whole units, so a trace of 390 KB / 390 KB would mean that the file was fetched to
// its end.
TEST_F(LauncherRun, EscapeDuringADownloadCancelsItAndClosesTheWindow)
{
	StartHttp(R"("/slow.bin": {"size": 400000, "mode": "slow", "piece": 4000, "delay": 0.5})");
	StartUpdateServer({"1 slow.bin 1 0 \\", "-1"});
	Launch();
	ASSERT_TRUE(WaitEvent("trace\tsize "));
	PostMessageW(Window(), WM_KEYDOWN, VK_ESCAPE, 0);
	EXPECT_EQ(WaitExit(), 0u) << Events();
	EXPECT_EQ(Events().find("size 390 KB / 390 KB"), std::string::npos);
}

// No server is started, so the connection fails and the player may still start the game as
// installed.
TEST_F(LauncherRun, WithoutAnUpdateServerStartIsEnabled)
{
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	const std::vector<std::string> expected = {"업데이트 서버가 닫혀있습니다.\\r\\n", "업데이트 서버가 닫혀있어, 액세스 할 수 없습니다."};
	EXPECT_EQ(Statuses(), expected);
	EXPECT_NE(Events().find("start-enabled\n"), std::string::npos);
	EXPECT_EQ(Shown(1030), L"업데이트 서버가 닫혀있어, 액세스 할 수 없습니다.");
	EXPECT_EQ(Shown(IDCANCEL), L"취소");
	EXPECT_FALSE(Exists(L"UpdateLog.txt"));
	// A second launcher ends at once and shows nothing.
	PROCESS_INFORMATION second = {};
	STARTUPINFOW startup = {};
	startup.cb = sizeof startup;
	std::wstring command = L"\"" + game.Path() + L"\\ZeltAU.exe\"";
	// The handles go into a separate structure so that process still refers to the first launcher,
	// which has to keep running for this check and is ended by CancelAndWait.
	ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, game.Path().c_str(), &startup, &second));
	ASSERT_EQ(WaitForSingleObject(second.hProcess, RUN_TIMEOUT_MS), WAIT_OBJECT_0);
	DWORD code = 1;
	GetExitCodeProcess(second.hProcess, &code);
	CloseHandle(second.hProcess);
	CloseHandle(second.hThread);
	EXPECT_EQ(code, 0u);
	// Both launchers inherit the same events file. The search resumes one character after the
	// first match, so a second hit would mean a second window.
	EXPECT_EQ(Events().find("window-ready", Events().find("window-ready") + 1), std::string::npos);
	EXPECT_EQ(CancelAndWait(), 0u);
}

// The server closes after one line, before the closing -1. That line asked for newdir, yet the
// folder must be missing: entries are not carried out before the list is complete.
TEST_F(LauncherRun, AConnectionThatEndsEarlyLeavesTheListUndone)
{
	StartUpdateServer({"1 newdir 2 0 \\", "2 other 2 0 \\", "-1"}, ", \"close_after_lines\": 1");
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	const std::vector<std::string> statuses = Statuses();
	// Guards the index below, as size() - 2 would wrap round for a shorter list.
	ASSERT_GE(statuses.size(), 2u);
	EXPECT_EQ(statuses[statuses.size() - 2], "업데이트 서버가 닫혀있습니다.\\r\\n");
	EXPECT_NE(Events().find("start-enabled\n"), std::string::npos);
	EXPECT_FALSE(Exists(L"newdir"));
	EXPECT_EQ(CancelAndWait(), 0u);
}

TEST_F(LauncherRun, AStalledServerEndsInTheNoServerStatuses)
{
	// Replaces the 10000 from SetUp, so the launcher gives up on the silent server sooner. It must
	// come before Launch, and SetUp restores the longer value for the next test.
	SetEnvironmentVariableW(L"ZELTAU_TEST_SOCKET_TIMEOUT_MS", L"1000");
	StartUpdateServer({"-1"}, ", \"stall\": true, \"lifetime\": 8");
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	EXPECT_EQ(Statuses().back(), "업데이트 서버가 닫혀있어, 액세스 할 수 없습니다.");
	EXPECT_NE(Events().find("start-enabled\n"), std::string::npos);
	EXPECT_EQ(CancelAndWait(), 0u);
}

TEST_F(LauncherRun, AnEmptyListMeansTheLatestVersion)
{
	// Text after the -1 does not keep the line from ending the list.
	StartUpdateServer({"-1abc"});
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	EXPECT_EQ(Statuses().back(), "Latest version installed.\\r\\n");
	EXPECT_NE(Events().find("start-enabled\n"), std::string::npos);
	EXPECT_FALSE(Exists(L"UpdateLog.txt"));
	EXPECT_EQ(CancelAndWait(), 0u);
}

// With Zelt.exe missing the player is told so and Start stays disabled, but the window remains and
// Cancel still closes it normally.
TEST_F(LauncherRun, AGameFolderWithoutTheGameIsRefused)
{
	DeleteFileW(L"Zelt.exe");
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	EXPECT_NE(Events().find("box\tZeltAU\t젤트2207가 제대로 설치되어있지 않습니다.\n"), std::string::npos) << Events();
	EXPECT_EQ(Events().find("start-enabled"), std::string::npos);
	EXPECT_EQ(CancelAndWait(), 0u);
}

TEST_F(LauncherRun, ALauncherWithoutItsVersionBlockReportsItAndEnds)
{
	ASSERT_TRUE(HideVersionBlock(L"ZeltAU.exe"));
	DWORD ignored = 0;
	// Confirms that Windows no longer finds a version block, so the exit code 2 below can be put
	// down to its absence.
	ASSERT_EQ(GetFileVersionInfoSizeW((game.Path() + L"\\ZeltAU.exe").c_str(), &ignored), 0u);
	StartUpdateServer({"-1"});
	Launch();
	EXPECT_EQ(WaitExit(), 2u) << Events();
	EXPECT_NE(Events().find("error\t0\t버전 정보 없음\t"), std::string::npos) << Events();
}

TEST_F(LauncherRun, ADownloadedProgramRunsOnlyWithATrustedSignature)
{
	const std::string unix = game.UnixPath();
	// The served program is a copy of the probe, so running it leaves handoff_probe.txt behind as
	// evidence.
	ASSERT_TRUE(CopyFileW(L"Zelt.exe", L"srv\\setup.exe", FALSE));
	const std::string served = ReadFileBytes(L"srv\\setup.exe");
	StartHttp(R"("/up/setup.exe": {"body_file": ")" + unix + R"(/srv/setup.exe"})");
	// The installed program the download would replace.
	enum class Old { None, Program, ReadOnly, Folder };
	const std::string installed = "the installed setup program";
	struct Case {
		const wchar_t* trust;  // "" for the system's own check, which refuses the unsigned program
		Old old;
		DWORD exitCode;        // 9999: the launcher stays, with only Cancel left
		const char* event;     // what the player was shown
		bool runs;
	} const cases[] = {
		{L"", Old::None, 9999, "error\t1\t다운로드 실패\t받은 프로그램에", false},
		{L"", Old::Program, 9999, "error\t1\t다운로드 실패\t받은 프로그램에", false},
		{L"reject", Old::ReadOnly, 9999, "error\t1\t다운로드 실패\t받은 프로그램에", false},
		{L"accept", Old::None, 0, "trace\trun ", true},
		{L"accept", Old::Program, 0, "trace\trun ", true},
		{L"accept", Old::ReadOnly, 0, "trace\trun ", true},
		// Trusted, it still cannot take the place of what cannot be written at all: as for any
		// download, the player is told and the launcher ends. (A program in use is refused
		// too, see HttpDownload_test: under Wine another process's sharing is not dependably
		// enforced after many runs, so it is not tested here.)
		{L"accept", Old::Folder, 0xFFFFFFFFu, "box\t쓰기 오류\tCannot write the next file.", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(Utf8(c.trust) + " old " + std::to_string(static_cast<int>(c.old)));
		// An empty entry removes the variable, which leaves the decision to the system's check.
		SetEnvironmentVariableW(L"ZELTAU_TEST_TRUST", *c.trust ? c.trust : nullptr);
		DeleteFileW(events.c_str());
		DeleteFileW(updateLog.c_str());
		DeleteFileW(L"handoff_probe.txt");
		// The program an earlier case started may still be running from there for a moment.
		for (int i = 0; i < 100 && Exists(L"setup.exe"); ++i) {
			// DeleteFileW fails on a read-only file and on a folder, hence the reset attribute and
			// the second call. A hundred tries at 50 ms allow about five seconds.
			SetFileAttributesW(L"setup.exe", FILE_ATTRIBUTE_NORMAL);
			if (!DeleteFileW(L"setup.exe") && !RemoveDirectoryW(L"setup.exe")) Sleep(50);
		}
		ASSERT_FALSE(Exists(L"setup.exe"));
		if (c.old == Old::Folder) CreateDirectoryW(L"setup.exe", nullptr);
		else if (c.old != Old::None) WriteFileBytes(L"setup.exe", installed);
		if (c.old == Old::ReadOnly) SetFileAttributesW(L"setup.exe", FILE_ATTRIBUTE_READONLY);
		// Action 0 downloads a program and runs it. The launcher then ends, so the entry after it
		// is not reached in the successful cases either.
		StartUpdateServer({"1 up/setup.exe 0 0 \\", "2 later 2 0 \\", "-1"});
		Launch();
		if (c.exitCode != 9999) {
			EXPECT_EQ(WaitExit(), c.exitCode) << Events();
		} else {
			ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
		}
		const std::string text = Events();
		EXPECT_NE(text.find(c.event), std::string::npos) << text;
		if (c.runs) {
			// The checked program took the old one's place and was started from there.
			EXPECT_NE(text.find("trace\trun \"" + Utf8(game.Path()) + "\\setup.exe\"\n"), std::string::npos) << text;
			// A program run from the list reports 0 here, whereas the game started by the Start
			// button reports 1.
			EXPECT_TRUE(WaitForText(L"handoff_probe.txt", "acknowledged=0"));
			EXPECT_NE(ReadFileBytes(L"handoff_probe.txt").find("command=\"" + Utf8(game.Path()) + "\\setup.exe\""), std::string::npos);
			EXPECT_EQ(ReadFileBytes(L"setup.exe"), served);
		} else {
			EXPECT_EQ(text.find("trace\trun "), std::string::npos) << text;
			// In the refused case with accept, the signature has passed and the writing fails, so
			// no untrusted line is expected.
			if (std::wstring(c.trust) != L"accept") {
				EXPECT_NE(text.find("trace\tuntrusted " + Utf8(game.Path()) + "\\setup.exe\n"), std::string::npos) << text;
			}
			// What was installed is there as it was, byte for byte, read-only still when it was.
			if (c.old == Old::None) {
				EXPECT_FALSE(Exists(L"setup.exe"));
			} else if (c.old != Old::Folder) {
				EXPECT_EQ(ReadFileBytes(L"setup.exe"), installed);
				EXPECT_EQ((GetFileAttributesW(L"setup.exe") & FILE_ATTRIBUTE_READONLY) != 0, c.old == Old::ReadOnly);
			}
		}
		EXPECT_FALSE(Exists(L"setup.exe.~zeltau.tmp"));
		EXPECT_FALSE(Exists(L"later"));
		if (c.exitCode == 9999) {
			EXPECT_EQ(text.find("start-enabled"), std::string::npos) << text;
			// The launcher is still open in these cases. It has to end before the next round,
			// which launches again and replaces setup.exe.
			Click(IDCANCEL);
			EXPECT_EQ(WaitExit(), 0u);
		}
		CloseHandle(process);
		process = nullptr;
	}
	SetFileAttributesW(L"setup.exe", FILE_ATTRIBUTE_NORMAL);
	RemoveDirectoryW(L"setup.exe");
}

TEST_F(LauncherRun, TheUpdateServerHostComesFromTheSettingsFile)
{
	WriteFileBytes(L"ZeltAU.ini", "[Update]\r\nUpdateServerHost=127.0.0.2\r\n");
	StartUpdateServer({"-1"}, "", "127.0.0.2");
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	EXPECT_EQ(Statuses().back(), "Latest version installed.\\r\\n") << Events();
	EXPECT_EQ(CancelAndWait(), 0u);
}

TEST_F(LauncherRun, ADownloadTargetThatCannotBeWrittenEndsTheLauncher)
{
	// A folder in the place of the file: it exists and cannot be opened for writing.
	CreateDirectoryW(L"blocked.dat", nullptr);
	StartHttp(R"("/blocked.dat": {"body": "x"})");
	StartUpdateServer({"1 blocked.dat 1 0 \\", "2 later 2 0 \\", "-1"});
	Launch();
	// An exit code of -1, seen as a DWORD.
	EXPECT_EQ(WaitExit(), 0xFFFFFFFFu) << Events();
	EXPECT_NE(Events().find("box\t쓰기 오류\tCannot write the next file.\\nCheck if file is read-only.\\n\\nFile name: "
		+ Utf8(game.Path()) + "\\blocked.dat\n"), std::string::npos) << Events();
	EXPECT_FALSE(Exists(L"later"));
}

TEST_F(LauncherRun, AGameThatCannotStartShowsTheErrorAndDisablesStart)
{
	StartUpdateServer({"-1"});
	Launch();
	ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
	// The game is spoilt after the update thread has ended, because a game missing earlier would
	// be refused before Start is enabled. The file is still there, so the failure comes from
	// starting it.
	WriteFileBytes(L"Zelt.exe", "not a program");
	ASSERT_TRUE(WaitEnabled(IDOK));
	Click(IDOK);
	ASSERT_TRUE(WaitEvent("start-disabled")) << Events();
	EXPECT_NE(Events().find("error\t12\t젤트2207를 실행하지 못하였습니다.\tCannot create the process.\n"), std::string::npos) << Events();
	EXPECT_EQ(Statuses().back(), ".. <Failed>\\r\\n");
	// The trace can come before the button changes, so the launcher gets a moment to finish.
	Sleep(200);
	EXPECT_FALSE(Enabled(IDOK));
	Click(IDCANCEL);
	EXPECT_EQ(WaitExit(), 0u);
}

// Finds the window by process id, since this program traces no handle, and takes an enabled Start
// button as the sign that the update is done.
TEST_F(LauncherRun, TheProgramItselfUpdatesTheFolderAndHandsOff)
{
	// The shipped program, without any test hook: only its files and its window are seen.
	ASSERT_TRUE(CopyFileW(WinePathOf(ZELTAU_EXE).c_str(), L"ZeltAU.exe", FALSE));
	WriteFileBytes(L"srv\\p.zip", ZipOf({{"data/", ""}, {"data/d.txt", "unpacked"}}));
	const std::string unix = game.UnixPath();
	StartHttp(R"("/a.dat": {"body": "plain"}, "/p.zip": {"body_file": ")" + unix + R"(/srv/p.zip"})");
	StartUpdateServer({"1 a.dat 1 0 \\", "2 p.zip 6 0 \\", "-1"});
	Launch();
	const DWORD processId = GetProcessId(process);
	HWND window = nullptr;
	HWND start = nullptr;
	// Up to 300 rounds of 100 ms, about thirty seconds. The search is repeated because the window
	// appears some time after the process starts.
	for (int i = 0; i < 300 && (start == nullptr || !IsWindowEnabled(start)); ++i) {
		Sleep(100);
		WindowSearch search{processId, nullptr};
		EnumWindows(&FindLauncherWindow, reinterpret_cast<LPARAM>(&search));
		window = search.found;
		start = window != nullptr ? GetDlgItem(window, IDOK) : nullptr;
	}
	ASSERT_NE(start, nullptr);
	ASSERT_TRUE(IsWindowEnabled(start));
	EXPECT_EQ(ReadFileBytes(L"a.dat"), "plain");
	EXPECT_EQ(ReadFileBytes(L"data\\d.txt"), "unpacked");
	EXPECT_NE(ReadFileBytes(L"UpdateLog.txt").find("[zip] "), std::string::npos);
	// The log variable is set for this run too; ReadFileBytes gives "<missing>" because no events
	// file was written.
	EXPECT_EQ(ReadFileBytes(events), "<missing>");
	// Click cannot be used here: it gets the window from the events file.
	PostMessageW(start, BM_CLICK, 0, 0);
	EXPECT_EQ(WaitExit(), 0u);
	ASSERT_TRUE(WaitForText(L"handoff_probe.txt", "acknowledged="));
	EXPECT_NE(ReadFileBytes(L"handoff_probe.txt").find("acknowledged=1"), std::string::npos) << ReadFileBytes(L"handoff_probe.txt");
}

namespace {

// The launcher's temporaries anywhere under a folder.
void FindTemporaries(const std::wstring& folder, std::vector<std::wstring>& found)
{
	// Goes down into subfolders and adds full paths to found, which is not cleared first. The
	// suffix is 12 characters long, and a name must be longer than that, so there has to be a file
	// name in front of it.
	WIN32_FIND_DATAW item;
	HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &item);
	if (search == INVALID_HANDLE_VALUE) return;
	do {
		const std::wstring name = item.cFileName;
		// Following these two entries would make the recursion endless.
		if (name == L"." || name == L"..") continue;
		if (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) FindTemporaries(folder + L"\\" + name, found);
		else if (name.size() > 12 && name.compare(name.size() - 12, 12, L".~zeltau.tmp") == 0) found.push_back(folder + L"\\" + name);
	} while (FindNextFileW(search, &item));
	FindClose(search);
}

// Ends the launcher process at once and waits until a new one may start: its
// single-instance mutex goes with its last handle.
void Kill(HANDLE& process)
{
	TerminateProcess(process, 7);
	WaitForSingleObject(process, 30000);
	CloseHandle(process);
	process = nullptr;
	for (int i = 0; i < 100; ++i) {
		// The handle opened for the check keeps the mutex alive as well, so it must be closed in
		// each round or the wait could not succeed. After about five seconds the function returns
		// regardless.
		HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"__ZeltAU_Sync_Mutex");
		if (mutex == nullptr) return;
		CloseHandle(mutex);
		Sleep(50);
	}
}

// Must match the body that the download server makes for a route with just a size, as big.dat is
// compared with it. Byte 250 is 250 and byte 251 is 0 again. As 251 shares no factor with
// power-of-two block sizes, a block written at the wrong place shows up as a difference.
std::string Pattern(std::size_t size)
{
	std::string bytes(size, '\0');
	for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
	return bytes;
}

}  // namespace

// Ends the launcher at chosen points of one update, checks what is on disk, then starts it again
// and checks the cleanup.
TEST_F(LauncherRun, AKilledUpdateLeavesEveryFileOldOrNewAndTheNextStartCleansUp)
{
	// A download of 1 000 000 bytes and a zip of four 300 000-byte entries over old versions.
	constexpr int ENTRIES = 4;
	const std::string bigNew = Pattern(1000000);
	std::vector<std::string> entryNew;
	ZipBuilder zip;
	for (int i = 0; i < ENTRIES; ++i) {
		// The letter tells the entries apart, and the text at the end makes a shortened entry
		// differ from a whole one.
		entryNew.push_back(std::string(300000, static_cast<char>('A' + i)) + "end of entry " + std::to_string(i));
		zip.AddStored("data/e" + std::to_string(i) + ".bin", entryNew.back());
	}
	const std::string zipBytes = zip.Build();
	WriteFileBytes(L"srv\\p.zip", zipBytes);
	const std::wstring zipTotal = L" KB / " + std::to_wstring(zipBytes.size() / 1024) + L" KB";
	// 976 KB is the total of big.dat (1000000 / 1024). If the archive had the same total, the
	// pause meant for its download would also match the first one.
	ASSERT_NE(zipTotal, L" KB / 976 KB");
	auto entryPath = [](int i) { return L"data\\e" + std::to_wstring(i) + L".bin"; };
	auto entryOld = [](int i) { return "old entry " + std::to_string(i); };
	// Files of the player's that happen to look temporary are none of the launcher's business.
	const std::vector<std::wstring> bystanders = {L"notes.tmp", L"big.dat.part", L"data\\e0.bin.tmp"};

	const std::wstring folder = game.Path();
	// A moment uses pauseAt or, when that is empty, killAt. A value of -1 leaves out the exact
	// check, and an empty temporaries list makes no claim that there are none.
	struct Moment {
		std::wstring pauseAt;  // the event the update thread stops at ("" to end at once on killAt)
		int pauseAfter;
		std::wstring killAt;
		int bigIsNew;       // 1 new, 0 old, -1 either
		int entriesNew;     // how many entries (from the first) are new; -1 any prefix
		std::vector<std::wstring> temporaries;  // left at the moment of the kill
	};
	const std::wstring bigTemp = L"big.dat.~zeltau.tmp";
	const std::wstring zipTemp = L"p.zip.~zeltau.tmp";
	// The moments follow the order of the update. The log line for an entry comes before it is
	// installed, so at e1.bin just the first is new. The replace line comes when the temporary is
	// complete but not yet moved, so at e2.bin two entries are new and the third's temporary
	// exists.
	const Moment moments[] = {
		{L"trace\tsize ", 25, L"", 0, 0, {bigTemp}},                                    // big.dat part-way
		{L"trace\treplace " + folder + L"\\big.dat", 1, L"", 0, 0, {bigTemp}},          // complete, not in place
		{L"trace\tstatus .. <Completed>", 1, L"", 1, 0, {}},                            // big.dat in place
		{zipTotal, 50, L"", 1, 0, {zipTemp}},                                           // the archive part-way
		{L"trace\tstatus 설치중...", 1, L"", 1, 0, {zipTemp}},                           // the archive complete
		{L"log\t[zip] " + folder + L"\\data/e1.bin", 1, L"", 1, 1, {zipTemp}},          // before the second entry
		{L"trace\treplace " + folder + L"\\data/e2.bin", 1, L"", 1, 2, {zipTemp, L"data\\e2.bin.~zeltau.tmp"}},
		{L"trace\treplace " + folder + L"\\data/e3.bin", 1, L"", 1, 3, {zipTemp, L"data\\e3.bin.~zeltau.tmp"}},
		{L"", 0, L"log\t[zip] " + folder + L"\\data/e3.bin", 1, -1, {}},                // somewhere in the last entry
		{L"trace\tstatus Update completed.", 1, L"", 1, ENTRIES, {}},                   // all done, the list still there
	};
	for (const Moment& moment : moments) {
		SCOPED_TRACE(Utf8(moment.pauseAt + moment.killAt) + " #" + std::to_string(moment.pauseAfter));
		// The old installation.
		WriteFileBytes(L"big.dat", "old big");
		CreateDirectoryW(L"data", nullptr);
		// The round before may have left new versions, so the old state is written again in full.
		for (int i = 0; i < ENTRIES; ++i) WriteFileBytes(entryPath(i), entryOld(i));
		for (const std::wstring& file : bystanders) WriteFileBytes(file, "the player's");
		DeleteFileW(events.c_str());
		DeleteFileW(updateLog.c_str());
		// StartHttp reads the port from this log; with the old one in place it would take the port
		// of the previous server.
		DeleteFileW(L"srv\\http.log");
		const std::string unix = game.UnixPath();
		StartHttp(R"("/big.dat": {"size": 1000000}, "/p.zip": {"body_file": ")" + unix + R"(/srv/p.zip"})");
		StartUpdateServer({"1 big.dat 1 0 \\", "2 p.zip 6 0 \\", "-1"});

		// The run, ended at its moment.
		SetEnvironmentVariableW(L"ZELTAU_TEST_PAUSE_AT", moment.pauseAt.empty() ? nullptr : moment.pauseAt.c_str());
		SetEnvironmentVariableW(L"ZELTAU_TEST_PAUSE_AFTER", std::to_wstring(moment.pauseAfter).c_str());
		Launch();
		// Waits for the launcher to report that it has paused, so the kill falls at a known point.
		// With killAt the launcher is still running, and how far it gets is open.
		ASSERT_TRUE(WaitForText(events, Utf8(moment.pauseAt.empty() ? moment.killAt : L"paused\t"))) << Events();
		Kill(process);
		// The next launch would inherit the setting and could stop as well.
		SetEnvironmentVariableW(L"ZELTAU_TEST_PAUSE_AT", nullptr);

		// Every file is its old or its new version, whole.
		const std::string big = ReadFileBytes(L"big.dat");
		EXPECT_TRUE(big == "old big" || big == bigNew) << big.size();
		if (moment.bigIsNew >= 0) {
			EXPECT_EQ(big == bigNew, moment.bigIsNew == 1);
		}
		int entriesNew = 0;
		for (int i = 0; i < ENTRIES; ++i) {
			SCOPED_TRACE(i);
			const std::string entry = ReadFileBytes(entryPath(i));
			EXPECT_TRUE(entry == entryOld(i) || entry == entryNew[i]) << entry.size();
			// Entries are installed in order: the new ones come first.
			if (entry == entryNew[i]) {
				// Checks that there is no gap. If entries 0 and 2 were new and 1 old, the count
				// would be 1 at i = 2 and the check would fail.
				EXPECT_EQ(entriesNew, i);
				++entriesNew;
			}
		}
		if (moment.entriesNew >= 0) {
			EXPECT_EQ(entriesNew, moment.entriesNew);
		}
		// The archive must not be found under its final name, even when its download was complete.
		EXPECT_FALSE(Exists(L"p.zip"));
		// Makes sure the cleanup checked below has something to remove.
		for (const std::wstring& temporary : moment.temporaries) EXPECT_TRUE(Exists(temporary)) << Utf8(temporary);

		// The next start (here without an update server) removes the temporaries and their list.
		DeleteFileW(events.c_str());
		Launch();
		ASSERT_TRUE(WaitEvent("update-thread-end")) << Events();
		std::vector<std::wstring> left;
		FindTemporaries(folder, left);
		EXPECT_TRUE(left.empty()) << Utf8(left.empty() ? L"" : left.front());
		EXPECT_FALSE(Exists(L"ZeltAU.unfinished"));
		for (const std::wstring& temporary : moment.temporaries) {
			// The events file was deleted before this start, so these lines show that the second
			// run found the leftovers itself.
			EXPECT_NE(Events().find("trace\tstale-temporary " + Utf8(folder + L"\\" + temporary)), std::string::npos) << Events();
		}
		// The cleanup must leave the installed file as the kill left it, whether old or new.
		EXPECT_EQ(ReadFileBytes(L"big.dat"), big);
		for (const std::wstring& file : bystanders) EXPECT_EQ(ReadFileBytes(file), "the player's") << Utf8(file);
		Kill(process);
	}
}
