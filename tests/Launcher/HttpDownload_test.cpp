/*
 * Runs CHttpDownload against a scripted local server and checks result codes, files on disk,
 * message boxes and progress lines. SetUp points the launcher's hooks at plain functions that fill
 * shared lists, writes the reply table, starts the fake server and reads its port from the log; a
 * test then connects, downloads into the dl folder and compares. Fetch serves checks that need
 * just the result code, while other tests build their own object to ask for WrittenFile, to cancel
 * it or to use it twice. The lists and the cancel pointer are globals, so SetUp empties them
 * before a test begins.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "HttpDownload.h"
#include "LauncherTemporaries.h"
#include "LauncherTestSupport.h"
#include "Prompts.h"

using namespace launcher_test;

// Downloads from the scripted HTTP server of tools/ through the real WinINet: reply forms,
// statuses, the local file, progress texts and cancel.
namespace {

std::vector<std::wstring> traces;
std::vector<std::wstring> boxes;
std::vector<int> exits;
// Must be set back to null before the download it points to goes out of scope, because Trace
// dereferences it on the next size line.
CHttpDownload* cancelOnSize = nullptr;

void Trace(const wchar_t* line)
{
	traces.emplace_back(line);
	// rfind with start 0 can match only at the beginning, so this is a prefix test. Cancel is thus
	// called from inside the hook, while Download is still running.
	if (cancelOnSize != nullptr && std::wstring(line).rfind(L"size ", 0) == 0) cancelOnSize->Cancel();
}

// Answers at once with IDOK, so a test does not block on a real dialog; caption and text are
// joined as "caption: text".
int Box(HWND, const wchar_t* text, const wchar_t* caption, UINT)
{
	boxes.push_back(std::wstring(caption) + L": " + text);
	return IDOK;
}

// Ending the process is recorded and returns, so that what the download left can be seen.
void Exit(int code)
{
	exits.push_back(code);
}

// The bytes the tests expect in the server's sized bodies. The period of 251 does not divide the
// usual block sizes: offset 4096 holds 80, not 0, so a block that is lost, repeated or shifted
// shows up in a comparison.
std::string Pattern(std::size_t size)
{
	std::string bytes(size, '\0');
	for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
	return bytes;
}

// Compares whole lines, so "file-bar 10" is not found in "file-bar 100".
bool Traced(const std::wstring& line)
{
	for (const std::wstring& t : traces)
		if (t == line) return true;
	return false;
}

// The folder member is constructed before SetUp and destroyed after TearDown. It is the current
// folder in between, which is why relative names such as dl and routes.json work in the tests.
class HttpDownloadTest : public ::testing::Test {
protected:
	TempFolder folder;
	std::uint16_t port = 0;
	std::wstring log;

	void SetUp() override
	{
		// WinINet follows the proxy variables; the fake is local.
		for (const wchar_t* name : {L"http_proxy", L"HTTP_PROXY", L"no_proxy", L"https_proxy"}) {
			SetEnvironmentVariableW(name, nullptr);
			// Clears the C runtime's copy of the environment as well as the Win32 one; nothing
			// after the '=' removes the variable.
			_wputenv((std::wstring(name) + L"=").c_str());
		}
		traces.clear();
		boxes.clear();
		exits.clear();
		cancelOnSize = nullptr;
		LauncherHooks hooks;
		hooks.trace = &Trace;
		hooks.messageBox = &Box;
		hooks.exitProcess = &Exit;
		SetLauncherHooks(hooks);
		CreateDirectoryW(L"dl", nullptr);
		// Has to be on disk before the fake starts, as its path goes on the command line. A path
		// without an entry here, such as /missing.bin, serves as the unknown file.
		WriteFileBytes(L"routes.json", R"({
			"/files/a.dat": {"size": 10240},
			"/x/b.dat": {"body": "slash kept"},
			"/close.bin": {"size": 5000, "mode": "close"},
			"/chunked.bin": {"size": 9000, "mode": "chunked"},
			"/short.bin": {"size": 8000, "mode": "truncated", "cut": 3000},
			"/empty.bin": {"body": ""},
			"/auth.bin": {"status": 401, "body": "denied, with a body to drain"},
			"/proxy.bin": {"status": 407, "body": "proxy"},
			"/slow.bin": {"size": 40960, "mode": "slow", "piece": 2048, "delay": 0.1},
			"/odd/C:x": {"body": "x"},
			"/large.bin": {"size": 3000000}
		})");
		const std::string unix = folder.UnixPath();
		// The process handles are closed in StartTool and nothing here stops the fake; the
		// lifetime argument bounds how long it stays.
		ASSERT_TRUE(StartTool("fake_http_server.py", Widen("--routes " + unix + "/routes.json --log " + unix + "/http.log --lifetime 20")));
		log = folder.Path() + L"\\http.log";
		// The port is not chosen here, so the log has to show that the server is listening before
		// the port can be read from it.
		ASSERT_TRUE(WaitForText(log, "\"listening\""));
		const std::string text = ReadFileBytes(log);
		// The searched key is 8 characters long, so the offset lands on the first digit; atoi
		// stops at the first character after the number.
		port = static_cast<std::uint16_t>(std::atoi(text.c_str() + text.find("\"port\": ") + 8));
		ASSERT_NE(port, 0);
	}

	// The hooks outlast the fixture, so the defaults are put back for whatever test runs next.
	void TearDown() override { SetLauncherHooks(LauncherHooks()); }

	// Uses a fresh object per call and gives back only the result code. Without a second argument
	// the target is the absolute path of dl, with no trailing backslash.
	int Fetch(const wchar_t* path, const wchar_t* into = nullptr)
	{
		CHttpDownload download(nullptr, nullptr, nullptr);
		download.Connect(L"127.0.0.1", port);
		const std::wstring target = into != nullptr ? std::wstring(into) : folder.Path() + L"\\dl";
		return download.Download(path, target.c_str());
	}
};

}  // namespace

TEST_F(HttpDownloadTest, WritesContentLengthBodiesUnderThePathsFileName)
{
	// The path has no leading slash here, yet the request log checked below must show
	// "/files/a.dat".
	ASSERT_EQ(Fetch(L"files/a.dat"), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\a.dat"), Pattern(10240));
	EXPECT_TRUE(Traced(L"size 10 KB / 10 KB"));
	EXPECT_TRUE(Traced(L"file-bar 100"));
	// The opposite forms: a path that already starts with a slash and a folder that ends with a
	// backslash. Neither may be doubled or lost.
	ASSERT_EQ(Fetch(L"/x/b.dat", (folder.Path() + L"\\dl\\").c_str()), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\b.dat"), "slash kept");
	const std::string requests = ReadFileBytes(log);
	EXPECT_NE(requests.find("\"path\": \"/files/a.dat\""), std::string::npos) << requests;
	EXPECT_NE(requests.find("\"path\": \"/x/b.dat\""), std::string::npos) << requests;
	EXPECT_NE(requests.find("\"Accept\": \"*/*\""), std::string::npos) << requests;
	EXPECT_NE(requests.find("\"User-Agent\": \""), std::string::npos) << requests;
}

TEST_F(HttpDownloadTest, PostsEachProgressUpdateOnlyWhenItChanges)
{
	// 3 MB in reads of at most 4 KB: over 700 reads, but the bar has only 101 positions.
	ASSERT_EQ(Fetch(L"large.bin"), DOWNLOAD_OK);
	ASSERT_EQ(ReadFileBytes(L"dl\\large.bin").size(), 3000000u);
	for (const std::wstring kind : {L"file-bar ", L"size "}) {
		SCOPED_TRACE(Utf8(kind));
		std::vector<std::wstring> posted;
		for (const std::wstring& line : traces)
			if (line.rfind(kind, 0) == 0) posted.push_back(line);
		// Sorting brings equal lines together, so unique also removes repeats that were not
		// adjacent. Equal counts then mean that no value was posted twice.
		std::vector<std::wstring> distinct = posted;
		std::sort(distinct.begin(), distinct.end());
		distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
		// Each value is posted once: the values only grow during one download.
		EXPECT_EQ(posted.size(), distinct.size());
		ASSERT_FALSE(posted.empty());
		if (kind == L"file-bar ") {
			EXPECT_LE(posted.size(), 101u);
			EXPECT_EQ(posted.back(), L"file-bar 100");
		} else {
			// 3000000 / 1024 is 2929 in whole numbers, and the values 0 to 2929 make 2930 possible
			// texts.
			EXPECT_LE(posted.size(), 3000000u / 1024 + 1);
			EXPECT_EQ(posted.back(), L"size 2929 KB / 2929 KB");
		}
	}
	// A second download shows its own start again, but not a value the controls still show.
	const std::size_t before = traces.size();
	CHttpDownload download(nullptr, nullptr, nullptr);
	download.Connect(L"127.0.0.1", port);
	ASSERT_EQ(download.Download(L"x/b.dat", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_OK);
	ASSERT_EQ(download.Download(L"x/b.dat", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_OK);
	std::vector<std::wstring> second(traces.begin() + static_cast<std::ptrdiff_t>(before), traces.end());
	// The body has 10 bytes, so both downloads would show the same size text and the second one
	// posts nothing. The bar goes 0, 100, 0, 100, which gives two of each.
	EXPECT_EQ(std::count(second.begin(), second.end(), L"size 0 KB / 0 KB"), 1);
	EXPECT_EQ(std::count(second.begin(), second.end(), L"file-bar 0"), 2);
	EXPECT_EQ(std::count(second.begin(), second.end(), L"file-bar 100"), 2);
}

TEST_F(HttpDownloadTest, ReadsBodiesWithoutLengthToTheirEnd)
{
	ASSERT_EQ(Fetch(L"close.bin"), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\close.bin"), Pattern(5000));
	ASSERT_EQ(Fetch(L"chunked.bin"), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\chunked.bin"), Pattern(9000));
	// Without a length the bar stays at 0 and the size label is never set.
	for (const std::wstring& line : traces) {
		// A result of 0 would mean that the line starts with "size ".
		EXPECT_NE(line.rfind(L"size ", 0), 0u) << Utf8(line);
		if (line.rfind(L"file-bar ", 0) == 0) {
			EXPECT_EQ(line, L"file-bar 0");
		}
	}
	// Fetched after the loop, so its progress lines are not held to the rule above. A missing file
	// would read as "<missing>", so the empty text also proves that the file was created.
	ASSERT_EQ(Fetch(L"empty.bin"), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\empty.bin"), "");
}

TEST_F(HttpDownloadTest, FailsABodyShorterThanItsLength)
{
	// Built here rather than through Fetch, because WrittenFile is asked after the failure.
	CHttpDownload download(nullptr, nullptr, nullptr);
	download.Connect(L"127.0.0.1", port);
	EXPECT_EQ(download.Download(L"short.bin", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_HTTP_ERROR);
	// Nothing of the cut-off body stays: neither the file nor its temporary.
	EXPECT_EQ(download.WrittenFile(), L"");
	EXPECT_FALSE(Exists(L"dl\\short.bin"));
	EXPECT_FALSE(Exists(L"dl\\short.bin.~zeltau.tmp"));
}

TEST_F(HttpDownloadTest, KeepsTheOldFileWholeUntilTheNewOneIsComplete)
{
	struct {
		const wchar_t* path;
		int result;
		const char* after;  // the file's contents afterwards ("" stands for the pattern)
	} const cases[] = {
		{L"short.bin", DOWNLOAD_HTTP_ERROR, "old short"},
		{L"files/a.dat", DOWNLOAD_OK, ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(Utf8(c.path));
		// The local name is the part after the last slash, or the whole path without one:
		// files/a.dat becomes dl\a.dat.
		const std::wstring name = std::wstring(L"dl\\") + (std::wcsrchr(c.path, L'/') ? std::wcsrchr(c.path, L'/') + 1 : c.path);
		// Puts an old file in place first: "old a" is to be replaced, "old short" is to survive
		// the failed download.
		WriteFileBytes(name, std::string("old ") + (c.result == DOWNLOAD_OK ? "a" : "short"));
		EXPECT_EQ(Fetch(c.path), c.result);
		EXPECT_EQ(ReadFileBytes(name), *c.after ? std::string(c.after) : Pattern(10240));
		EXPECT_FALSE(Exists(name + L".~zeltau.tmp"));
	}
	// The folder was listed for the cleaning after a kill before the temporary was made.
	const std::vector<std::wstring> listed = ParseTemporaryFolderList(ReadFileBytes(L"ZeltAU.unfinished"));
	// The entry is the absolute folder without a trailing backslash, and it is still listed after
	// both downloads have ended.
	EXPECT_NE(std::find(listed.begin(), listed.end(), folder.Path() + L"\\dl"), listed.end());
}

TEST_F(HttpDownloadTest, LeavesAnArchiveInItsTemporaryWhenAsked)
{
	// Stands where a Replace download would write, to show that KeepTemporary leaves it alone.
	WriteFileBytes(L"dl\\a.dat", "someone's own a.dat");
	CHttpDownload download(nullptr, nullptr, nullptr);
	download.Connect(L"127.0.0.1", port);
	ASSERT_EQ(download.Download(L"files/a.dat", (folder.Path() + L"\\dl").c_str(), DownloadMode::KeepTemporary), DOWNLOAD_OK);
	EXPECT_EQ(download.WrittenFile(), folder.Path() + L"\\dl\\a.dat.~zeltau.tmp");
	EXPECT_EQ(ReadFileBytes(download.WrittenFile()), Pattern(10240));
	EXPECT_EQ(ReadFileBytes(L"dl\\a.dat"), "someone's own a.dat");
}

TEST_F(HttpDownloadTest, PlacesAKeptTemporaryAsAReplaceDownloadWould)
{
	enum class Old { None, Plain, ReadOnly, Locked, Folder };
	struct {
		const char* name;
		Old old;
		int result;
		bool replaced;
		bool endsLauncher;
	} const cases[] = {
		{"no local file", Old::None, DOWNLOAD_OK, true, false},
		{"an old file", Old::Plain, DOWNLOAD_OK, true, false},
		{"a read-only old file", Old::ReadOnly, DOWNLOAD_OK, true, false},
		// Held open by a running program: refused, the old one stays.
		{"an old file in use", Old::Locked, DOWNLOAD_LOCAL_FILE_FAILED, false, false},
		// Denied access even once made writable: the player is told and the launcher ends.
		{"a folder in its place", Old::Folder, DOWNLOAD_LOCAL_FILE_FAILED, false, true},
	};
	const std::wstring local = folder.Path() + L"\\dl\\a.dat";
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		boxes.clear();
		exits.clear();
		// Undoes the previous case. The attribute goes first because DeleteFileW refuses a
		// read-only file, and a folder needs RemoveDirectoryW; calls that do not fit what is there
		// simply fail.
		SetFileAttributesW(local.c_str(), FILE_ATTRIBUTE_NORMAL);
		DeleteFileW(local.c_str());
		RemoveDirectoryW(local.c_str());
		if (c.old == Old::Folder) CreateDirectoryW(local.c_str(), nullptr);
		else if (c.old != Old::None) WriteFileBytes(local, "old a");
		if (c.old == Old::ReadOnly) SetFileAttributesW(local.c_str(), FILE_ATTRIBUTE_READONLY);
		HANDLE user = INVALID_HANDLE_VALUE;
		// Shares reading but neither writing nor deleting, so the file cannot be replaced while
		// this handle is open.
		if (c.old == Old::Locked) user = CreateFileW(local.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);

		CHttpDownload download(nullptr, nullptr, nullptr);
		download.Connect(L"127.0.0.1", port);
		ASSERT_EQ(download.Download(L"files/a.dat", (folder.Path() + L"\\dl").c_str(), DownloadMode::KeepTemporary), DOWNLOAD_OK);
		const std::wstring temporary = download.WrittenFile();
		EXPECT_EQ(download.LocalFile(), local);
		// Kept, the download has not touched the local file yet.
		EXPECT_EQ(ReadFileBytes(local), c.old == Old::None || c.old == Old::Folder ? "<missing>" : "old a");
		EXPECT_EQ(download.PlaceKeptTemporary(), c.result);
		// Held until after the placing, and closed now so that the next case can delete the file.
		if (user != INVALID_HANDLE_VALUE) CloseHandle(user);

		// The temporary is gone after a refused placing too, not just after a successful one.
		EXPECT_FALSE(Exists(temporary));
		if (c.replaced) {
			EXPECT_EQ(download.WrittenFile(), local);
			EXPECT_EQ(ReadFileBytes(local), Pattern(10240));
		} else {
			EXPECT_EQ(download.WrittenFile(), L"");
		}
		if (c.old == Old::Locked) {
			EXPECT_EQ(ReadFileBytes(local), "old a");
		}
		// Exit merely records the code, so PlaceKeptTemporary goes on and returns its result even
		// where the real process would have ended.
		EXPECT_EQ(exits, c.endsLauncher ? std::vector<int>{-1} : std::vector<int>{});
		EXPECT_EQ(boxes.size(), c.endsLauncher ? 1u : 0u);
		// Placed once, there is no temporary left to place.
		EXPECT_EQ(download.PlaceKeptTemporary(), DOWNLOAD_LOCAL_FILE_FAILED);
		if (c.replaced) {
			// The refused second call must not have disturbed the file already placed.
			EXPECT_EQ(ReadFileBytes(local), Pattern(10240));
		}
	}
	// The last case leaves a folder at this path.
	RemoveDirectoryW(local.c_str());
	// A Replace download's file is in place already; there is nothing to place.
	CHttpDownload download(nullptr, nullptr, nullptr);
	download.Connect(L"127.0.0.1", port);
	ASSERT_EQ(download.Download(L"x/b.dat", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_OK);
	EXPECT_EQ(download.PlaceKeptTemporary(), DOWNLOAD_LOCAL_FILE_FAILED);
	EXPECT_EQ(download.WrittenFile(), folder.Path() + L"\\dl\\b.dat");
	EXPECT_EQ(ReadFileBytes(L"dl\\b.dat"), "slash kept");
}

TEST_F(HttpDownloadTest, MapsStatusesAndCreatesNoFileForThem)
{
	EXPECT_EQ(Fetch(L"missing.bin"), DOWNLOAD_BAD_STATUS);
	EXPECT_FALSE(Exists(L"dl\\missing.bin"));
	EXPECT_EQ(Fetch(L"auth.bin"), DOWNLOAD_UNAUTHORIZED);
	// 407 is reported with the same code as 401.
	EXPECT_EQ(Fetch(L"proxy.bin"), DOWNLOAD_UNAUTHORIZED);
	EXPECT_FALSE(Exists(L"dl\\auth.bin"));
	// A file name that would leave the folder is never opened.
	EXPECT_EQ(Fetch(L"odd/C:x"), DOWNLOAD_LOCAL_FILE_FAILED);
	EXPECT_TRUE(boxes.empty());
}

TEST_F(HttpDownloadTest, OverwritesAReadOnlyFileThatCanBeMadeWritable)
{
	WriteFileBytes(L"dl\\b.dat", "old");
	// Makes a plain overwrite fail, so the download has to clear the attribute; the empty box list
	// shows that the player is not asked.
	SetFileAttributesW(L"dl\\b.dat", FILE_ATTRIBUTE_READONLY);
	ASSERT_EQ(Fetch(L"x/b.dat"), DOWNLOAD_OK);
	EXPECT_EQ(ReadFileBytes(L"dl\\b.dat"), "slash kept");
	EXPECT_TRUE(boxes.empty());
}

TEST_F(HttpDownloadTest, StopsAtTheNextReadOnceCancelled)
{
	CHttpDownload download(nullptr, nullptr, nullptr);
	download.Connect(L"127.0.0.1", port);
	// The first size line makes Trace call Cancel on this object, and Download then has to return
	// DOWNLOAD_CANCELLED.
	cancelOnSize = &download;
	EXPECT_EQ(download.Download(L"slow.bin", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_CANCELLED);
	cancelOnSize = nullptr;
	// The partial file was closed and deleted; nothing was put in the file's place.
	EXPECT_FALSE(Exists(L"dl\\slow.bin.~zeltau.tmp"));
	EXPECT_FALSE(Exists(L"dl\\slow.bin"));
}

TEST_F(HttpDownloadTest, ReportsAServerThatIsNotThere)
{
	CHttpDownload download(nullptr, nullptr, nullptr);
	// Nothing is expected to listen on port 1. The failure comes back from Download, together with
	// one message box.
	download.Connect(L"127.0.0.1", 1);
	EXPECT_EQ(download.Download(L"files/a.dat", (folder.Path() + L"\\dl").c_str()), DOWNLOAD_HTTP_ERROR);
	EXPECT_EQ(boxes.size(), 1u);
	// Download without a preceding Connect has its own result code.
	CHttpDownload unconnected(nullptr, nullptr, nullptr);
	EXPECT_EQ(unconnected.Download(L"files/a.dat", L"dl"), DOWNLOAD_OPEN_FAILED);
}
