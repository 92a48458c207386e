/*
 * Checks the functions that turn server-named texts into local paths, request object names and
 * command lines, and those that format download progress. Most tests walk a table of inputs and
 * compare complete results, so separators, limits and refusals are fixed to the character. Path
 * cases go through Target, which folds the success flag and the output string of BuildTargetPath
 * into one text. The functions are called directly and no file is touched.
 */
#include <gtest/gtest.h>

#include <string>

#include "DownloadProgress.h"
#include "LauncherPaths.h"

// Paths and command lines built from server-named texts, and the download's progress texts.
namespace {

// A null name is passed on as a null pointer, which differs from an empty name: the first asks for
// the folder itself, the second is refused. Both marker texts contain characters that Windows
// forbids in file names, so neither can be mistaken for a path.
std::wstring Target(std::wstring_view base, std::wstring_view sub, const wchar_t* name)
{
	std::wstring out = L"<untouched>";
	const std::wstring_view view = name != nullptr ? std::wstring_view(name) : std::wstring_view();
	if (!BuildTargetPath(base, sub, name != nullptr ? &view : nullptr, out)) return L"<refused>";
	return out;
}

}  // namespace

TEST(LauncherPaths, BuildsTargetsFromBaseSubFolderAndName)
{
	struct {
		const wchar_t* base;
		const wchar_t* sub;
		const wchar_t* name;
		const wchar_t* expected;
	} const cases[] = {
		{L"C:\\G", L"\\", nullptr, L"C:\\G\\"},
		{L"C:\\G", L"\\", L"newdir", L"C:\\G\\\\newdir"},
		{L"C:\\G", L"\\data", L"a.dat", L"C:\\G\\data\\a.dat"},
		{L"C:\\G", L"", L"a.dat", L"C:\\G\\a.dat"},
		{L"C:", L"\\", nullptr, L"C:\\"},
		{L"C:", L"\\", L"x", L"C:\\\\x"},
		{L"C:\\windows\\system32", L"\\", L"a.dll", L"C:\\windows\\system32\\\\a.dll"},
		{L"C:\\G", L"/maps/", L"m/a.map", L"C:\\G/maps/\\m/a.map"},
		{L"C:\\G", L"\\", L"dir\\sub", L"C:\\G\\\\dir\\sub"},
		{L"C:\\G", L"\\", L".hidden", L"C:\\G\\\\.hidden"},
		{L"C:\\G", L"\\", L"a..b", L"C:\\G\\\\a..b"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.sub << " " << (c.name ? c.name : L"(none)"));
		EXPECT_EQ(Target(c.base, c.sub, c.name), c.expected);
	}
	// One trailing backslash is removed even from a drive root, because the sub-folder brings its
	// own separator.
	EXPECT_EQ(StripTrailingBackslash(L"C:\\"), L"C:");
	EXPECT_EQ(StripTrailingBackslash(L"C:\\G"), L"C:\\G");
	EXPECT_EQ(StripTrailingBackslash(L"C:\\G\\"), L"C:\\G");
}

TEST(LauncherPaths, RefusesEveryFormThatLeavesTheBase)
{
	// Judged by form, not by where the path would end up: a/.. leads back to the base and is still
	// refused. A colon is refused anywhere, as it can name a drive or a file stream.
	const wchar_t* names[] = {
		L"..", L"../x", L"..\\x", L"a/../../x", L"a\\..\\..\\x", L"a/..", L"...", L".. ", L". .",
		L"C:\\x", L"C:x", L"x:", L"a:stream", L"\\x", L"/x", L"\\\\server\\share\\x",
		L"", L".", L"./", L"\\", L"/",
		// Dots and spaces alone name the base itself once the file system drops them.
		L" ", L". ", L" . ", L"./ ",
	};
	for (const wchar_t* name : names) {
		SCOPED_TRACE(testing::Message() << "name " << name);
		EXPECT_EQ(Target(L"C:\\G", L"\\", name), L"<refused>");
	}
	const wchar_t* subFolders[] = {
		L"x", L"data\\", L"\\..", L"\\..\\x", L"/../", L"\\a\\..\\..\\", L":", L"\\C:\\", L"..",
	};
	for (const wchar_t* sub : subFolders) {
		SCOPED_TRACE(testing::Message() << "sub " << sub);
		EXPECT_EQ(Target(L"C:\\G", sub, nullptr), L"<refused>");
		EXPECT_EQ(Target(L"C:\\G", sub, L"a.dat"), L"<refused>");
	}
	// Zip entry names and file names may be empty (a folder entry names the target itself).
	EXPECT_TRUE(IsSafeRelativeName(L""));
	// A trailing separator is accepted, whereas a leading one makes the name rooted.
	EXPECT_TRUE(IsSafeRelativeName(L"dir/"));
	EXPECT_FALSE(IsSafeRelativeName(L"/dir/"));
	EXPECT_FALSE(IsSafeRelativeName(L"dir/../../x"));
}

TEST(LauncherPaths, TellsDeviceNamesFromFileNames)
{
	struct {
		const wchar_t* component;
		bool device;
	} const cases[] = {
		{L"CON", true}, {L"nul", true}, {L"Aux", true}, {L"prn", true}, {L"nul.txt", true}, {L"NUL.tar.gz", true},
		{L"COM1", true}, {L"com9.dat", true}, {L"COM0", true}, {L"lpt1", true}, {L"LPT9.log", true},
		{L"COM\u00B9", true}, {L"lpt\u00B3.x", true}, {L"CONIN$", true}, {L"conout$.txt", true},
		{L"nul.", true}, {L"nul ", true}, {L"NUL . .", true}, {L"nul .txt", true}, {L"Com1 .dat.", true}, {L"con.txt. ", true},
		{L"", false}, {L"nul_", false}, {L"nuls", false}, {L"anul", false}, {L" nul", false}, {L"COM", false},
		{L"COM10", false}, {L"COMA", false}, {L"LPT", false}, {L"CONIN", false}, {L"CONOUT$$", false}, {L"CON$", false},
		{L"connect.dat", false}, {L"console.txt", false}, {L"a.nul", false}, {L"x.com1", false}, {L"COM\u00B4", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "component '" << c.component << "'");
		EXPECT_EQ(IsReservedDeviceName(c.component), c.device);
	}
	// A device anywhere in a server-named path refuses it: list paths, sub-folders, zip entries.
	const wchar_t* names[] = {L"nul.txt", L"dir/COM1.dat", L"dir\\con\\a.txt", L"aux/", L"a/b/LPT2", L"Prn.ini. "};
	for (const wchar_t* name : names) {
		SCOPED_TRACE(testing::Message() << "name " << name);
		EXPECT_FALSE(IsSafeRelativeName(name));
		EXPECT_EQ(Target(L"C:\\G", L"\\", name), L"<refused>");
	}
	// Sub-folder parts are checked like names, at the end as well as before a trailing separator.
	EXPECT_EQ(Target(L"C:\\G", L"\\nul", L"a.dat"), L"<refused>");
	EXPECT_EQ(Target(L"C:\\G", L"\\data\\com3\\", nullptr), L"<refused>");
	std::wstring out;
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"files/nul.txt", out));
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"CONOUT$", out));
	EXPECT_TRUE(BuildLocalPath(L"C:\\G", L"nul/a.dat", out));  // only the part after the last '/' is written
	EXPECT_EQ(out, L"C:\\G\\a.dat");
	// Beginning with the letters of a device name is not enough to be refused.
	EXPECT_EQ(Target(L"C:\\G", L"\\connect", L"console.txt"), L"C:\\G\\connect\\console.txt");
}

TEST(LauncherPaths, RefusesTargetsBeyond259Units)
{
	const std::wstring base = L"C:\\G";
	// Base, sub-folder and the added separator take 4 + 1 + 1 units, which leaves 253 for the
	// name. 259 units and the terminating null fill MAX_PATH, which is 260.
	const std::wstring fits(259 - base.size() - 2, L'n');
	EXPECT_EQ(Target(base, L"\\", fits.c_str()).size(), 259u);
	EXPECT_EQ(Target(base, L"\\", (fits + L"n").c_str()), L"<refused>");
}

TEST(LauncherPaths, BuildsTheLocalFileAndObjectNameOfADownload)
{
	std::wstring out;
	// A folder that already ends with a separator of either kind gets no second one.
	ASSERT_TRUE(BuildLocalPath(L"C:\\G\\", L"files/a.dat", out));
	EXPECT_EQ(out, L"C:\\G\\a.dat");
	ASSERT_TRUE(BuildLocalPath(L"C:\\G", L"files/a.dat", out));
	EXPECT_EQ(out, L"C:\\G\\a.dat");
	ASSERT_TRUE(BuildLocalPath(L"C:\\G/", L"/a.dat", out));
	EXPECT_EQ(out, L"C:\\G/a.dat");
	ASSERT_TRUE(BuildLocalPath(L"C:\\G", L"a.dat", out));
	EXPECT_EQ(out, L"C:\\G\\a.dat");
	// The marker must survive the refusals below, which shows that a failed call leaves the output
	// as it was.
	out = L"<untouched>";
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"files/..", out));
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"x/C:\\windows\\a.dll", out));
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"a/..\\..\\b", out));
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", L"a/\\b", out));
	// 4 + 1 + 124 makes 129 units and is refused, while 122 further down makes 127 and passes.
	// This limit is lower than the 259 of BuildTargetPath.
	EXPECT_FALSE(BuildLocalPath(L"C:\\G", std::wstring(124, L'x'), out));
	EXPECT_EQ(out, L"<untouched>");
	ASSERT_TRUE(BuildLocalPath(L"C:\\G", std::wstring(122, L'x'), out));
	EXPECT_EQ(out.size(), 127u);

	ASSERT_TRUE(BuildObjectName(L"files/a.dat", out));
	EXPECT_EQ(out, L"/files/a.dat");
	ASSERT_TRUE(BuildObjectName(L"/files/a.dat", out));
	EXPECT_EQ(out, L"/files/a.dat");
	// With the slash put in front, 254 becomes 255 units and is accepted; 255 would become 256.
	EXPECT_TRUE(BuildObjectName(std::wstring(254, L'x'), out));
	EXPECT_FALSE(BuildObjectName(std::wstring(255, L'x'), out));
	// A line break in the object name could end the request line and start a header of its own, so
	// control characters are refused, the tab too.
	EXPECT_FALSE(BuildObjectName(L"a.dat\r\nX-Injected: 1", out));
	EXPECT_FALSE(BuildObjectName(L"tab\there", out));
}

TEST(LauncherPaths, BuildsTheGameProgramAndItsCommandLine)
{
	std::wstring program;
	ASSERT_TRUE(BuildGameExePath(L"C:", program));
	EXPECT_EQ(program, L"C:\\Zelt.exe");
	ASSERT_TRUE(BuildGameExePath(L"D:\\Games\\Zelt", program));
	EXPECT_EQ(program, L"D:\\Games\\Zelt\\Zelt.exe");
	std::wstring line;
	// The number is written as eight upper-case hex digits with leading zeros.
	ASSERT_TRUE(BuildGameCommandLine(program, 0xA1B2C3, line));
	EXPECT_EQ(line, L"\"D:\\Games\\Zelt\\Zelt.exe\" 00A1B2C3");
	ASSERT_TRUE(BuildGameCommandLine(program, 0xFFFFFFFFu, line));
	// The last 10 characters are the closing quote, the space and the eight digits.
	EXPECT_EQ(line.substr(line.size() - 10), L"\" FFFFFFFF");
	// 251 units plus the 9 of \Zelt.exe make 260, one too many.
	EXPECT_FALSE(BuildGameExePath(std::wstring(251, L'g'), program));
	// 249 units, two quotes, a space and eight digits also make 260.
	EXPECT_FALSE(BuildGameCommandLine(std::wstring(249, L'g'), 1, line));
	ASSERT_TRUE(BuildQuotedCommandLine(L"C:\\G\\setup.exe", line));
	EXPECT_EQ(line, L"\"C:\\G\\setup.exe\"");
}

TEST(DownloadProgress, FormatsSpeedSizeAndBar)
{
	EXPECT_EQ(FormatSpeed(700), L"700 Byte/s");
	// The change to KB comes above 1024, not at it; 1025 is then cut down to 1 KB.
	EXPECT_EQ(FormatSpeed(1024), L"1024 Byte/s");
	EXPECT_EQ(FormatSpeed(1025), L"1 KB/s");
	EXPECT_EQ(FormatSpeed(10 * 1024 * 1024), L"10240 KB/s");
	EXPECT_EQ(FormatSize(5120, 10240), L"5 KB / 10 KB");
	// Whole kilobytes only, so less than 1024 bytes shows as 0 KB.
	EXPECT_EQ(FormatSize(1023, 1023), L"0 KB / 0 KB");
	EXPECT_EQ(BarPosition(0, 100, 10240, 5120), 50);
	// The total comes before the amount done, and the result is rounded down: 1 of 3 gives 33.
	EXPECT_EQ(BarPosition(0, 100, 3, 1), 33);
	EXPECT_EQ(BarPosition(0, 100, 3, 3), 100);
	// An unknown total of 0 gives the lower end instead of a division by zero.
	EXPECT_EQ(BarPosition(0, 100, 0, 10), 0);
	EXPECT_EQ(BarPosition(20, 100, 100, 50), 40);
}
