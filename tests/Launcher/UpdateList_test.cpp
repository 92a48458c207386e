/*
 * Checks the text functions of the update protocol on literal strings, without files or sockets:
 * reading list lines and the download server's reply, building requests, and deriving names and
 * notices. The expected values also fix how odd input is treated: missing fields get defaults, an
 * overlong field refuses its whole line, and numbers out of range wrap.
 */
#include <gtest/gtest.h>

#include <string>

#include "UpdateList.h"

// The update server's texts: list lines, the download-server reply, the request messages and
// the texts derived from an entry.
namespace {

// One list line and what it must parse to; the fields after result are compared only when result
// is PARSE_ENTRY.
struct LineCase {
	const char* line;
	int result;
	const wchar_t* path;
	int action;
	int selector;
	const wchar_t* subFolder;
};

}  // namespace

TEST(UpdateList, ParsesLinesByTheirFields)
{
	// Runs of spaces separate the fields, but tabs, CR and LF stay in the path. Missing fields
	// read as -1, 0 and a single backslash, so "7" alone is an entry with an empty path. The a.dll
	// row gives action 1, selector 2 and a backslash as folder; the rest is ignored.
	const LineCase cases[] = {
		{"-1", PARSE_END_OF_LIST, L"", -1, 0, L"\\"},
		{"-1abc", PARSE_END_OF_LIST, L"", -1, 0, L"\\"},
		{"  -1 x 1", PARSE_END_OF_LIST, L"", -1, 0, L"\\"},
		{"", PARSE_NO_ENTRY, L"", -1, 0, L"\\"},
		{"     ", PARSE_NO_ENTRY, L"", -1, 0, L"\\"},
		{"7", PARSE_ENTRY, L"", -1, 0, L"\\"},
		{"1 files/a.dat", PARSE_ENTRY, L"files/a.dat", -1, 0, L"\\"},
		{"3 pack.zip 6 0", PARSE_ENTRY, L"pack.zip", 6, 0, L"\\"},
		{"1 files/a.dat 1 0 \\data\\", PARSE_ENTRY, L"files/a.dat", 1, 0, L"\\data\\"},
		{"  4   a.dll  1  2  \\   ignored more", PARSE_ENTRY, L"a.dll", 1, 2, L"\\"},
		{"5 tab\there 3", PARSE_ENTRY, L"tab\there", 3, 0, L"\\"},
		{"5 line\r\n 3", PARSE_ENTRY, L"line\r\n", 3, 0, L"\\"},
		{"9 Hello#world%bye 9", PARSE_ENTRY, L"Hello#world%bye", 9, 0, L"\\"},
		{"8 x -5 -1 \\s", PARSE_ENTRY, L"x", -5, -1, L"\\s"},
		{"8 x 3abc", PARSE_ENTRY, L"x", 3, 0, L"\\"},
		{"-2 x", PARSE_ENTRY, L"x", -1, 0, L"\\"},
	};
	for (const LineCase& c : cases) {
		SCOPED_TRACE(c.line);
		UpdateEntry entry;
		ASSERT_EQ(ParseUpdateLine(c.line, entry), c.result);
		if (c.result != PARSE_ENTRY) continue;
		EXPECT_EQ(entry.Path(), c.path);
		EXPECT_EQ(entry.action, c.action);
		EXPECT_EQ(entry.selector, c.selector);
		EXPECT_EQ(entry.SubFolder(), c.subFolder);
	}
}

TEST(UpdateList, RefusesFieldsLongerThan63Characters)
{
	const std::string path63(63, 'p');
	const std::string path64(64, 'p');
	UpdateEntry entry;
	ASSERT_EQ(ParseUpdateLine(("1 " + path63 + " 1").c_str(), entry), PARSE_ENTRY);
	EXPECT_EQ(entry.Path().size(), 63u);

	UpdateEntry untouched;
	// A marker value: a refused line must leave the entry as it was, even when its earlier fields
	// are valid.
	untouched.action = 42;
	EXPECT_EQ(ParseUpdateLine(("1 " + path64 + " 1").c_str(), untouched), PARSE_NO_ENTRY);
	// The leading backslash makes this sub-folder 64 characters long, one too many.
	EXPECT_EQ(ParseUpdateLine(("1 a 1 0 \\" + path63).c_str(), untouched), PARSE_NO_ENTRY);
	EXPECT_EQ(untouched.action, 42);
	EXPECT_EQ(untouched.Path(), L"");
	// The longest line the launcher reads cannot overrun a field either.
	EXPECT_EQ(ParseUpdateLine(("1 " + std::string(253, 'x')).c_str(), untouched), PARSE_NO_ENTRY);
}

TEST(UpdateList, ReadsSignedDecimalsUpToTheFirstOtherCharacter)
{
	EXPECT_EQ(ParseSignedDecimal("8080"), 8080);
	EXPECT_EQ(ParseSignedDecimal("-1abc"), -1);
	EXPECT_EQ(ParseSignedDecimal("+12x"), 12);
	EXPECT_EQ(ParseSignedDecimal("x12"), 0);
	EXPECT_EQ(ParseSignedDecimal(""), 0);
	EXPECT_EQ(ParseSignedDecimal("-"), 0);
	// The value is 2^32 - 1, which wraps to -1 in 32 bits.
	EXPECT_EQ(ParseSignedDecimal("4294967295"), -1);
}

TEST(UpdateList, SplitsTheDownloadServerReply)
{
	// Without a colon the port is 80; with a colon but no digits it is 0. Ports keep their low 16
	// bits: 70000 becomes 4464 and -1 becomes 65535.
	struct {
		const char* reply;
		const char* host;
		int port;
	} const cases[] = {
		{"127.0.0.1:8080", "127.0.0.1", 8080},
		{"files.example", "files.example", 80},
		{"files.example:", "files.example", 0},
		{"h:70000", "h", 70000 & 0xFFFF},
		{"h:-1", "h", 0xFFFF},
		{"h:81:82", "h", 81},
		{"host\r\n", "host\r\n", 80},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.reply);
		const DownloadServer server = ParseDownloadServer(c.reply);
		EXPECT_EQ(server.host, c.host);
		EXPECT_EQ(server.port, c.port);
	}
}

TEST(UpdateList, BuildsTheRequestMessages)
{
	// The number is sent with its bytes reversed, as a signed decimal: 1 becomes 0x01000000, or
	// 16777216, and 0x80 becomes 0x80000000, or -2147483648.
	EXPECT_EQ(MakeProtocolMessage(1), "%416777216");
	EXPECT_EQ(MakeProtocolMessage(0x01020304), "%4" + std::to_string(0x04030201));
	EXPECT_EQ(MakeProtocolMessage(0x80), "%4-2147483648");
	EXPECT_EQ(MakeLauncherVersionMessage(L"1.0.0.3"), "%11.0.0.3");
	EXPECT_EQ(MakeGameVersionMessage("1, 0, 4, 3"), "%21, 0, 4, 3");
	EXPECT_EQ(MakeLauncherVersionMessage(std::wstring(300, L'9')).size(), MAX_MESSAGE_BYTES);
	EXPECT_EQ(NEXT_MESSAGE, "%3");
	for (const std::string& message : {MakeProtocolMessage(1), MakeLauncherVersionMessage(L"1.0.0.3")}) {
		EXPECT_EQ(message.find('\0'), std::string::npos);
		EXPECT_EQ(message.find('\n'), std::string::npos);
	}
}

TEST(UpdateList, FormatsTheGameVersion)
{
	// Each argument holds two unsigned 16-bit parts, high word first: 0x00040003 gives 4, 3.
	EXPECT_EQ(FormatGameVersion(0x00010000, 0x00040003), "1, 0, 4, 3");
	EXPECT_EQ(FormatGameVersion(0xFFFF0002, 0x00000000), "65535, 2, 0, 0");
	EXPECT_EQ(NO_GAME_VERSION, "0, 0, 0, 0");
}

TEST(UpdateList, DerivesFileArchiveAndNoticeTexts)
{
	EXPECT_EQ(EntryFileName(L"files/sub/a.dat"), L"a.dat");
	EXPECT_EQ(EntryFileName(L"a.dat"), L"a.dat");
	// With nothing after the last slash EntryFileName keeps the whole text, while ArchiveName
	// below returns an empty one.
	EXPECT_EQ(EntryFileName(L"files/"), L"files/");
	EXPECT_EQ(EntryFileName(L"/a.dat"), L"a.dat");
	EXPECT_EQ(ArchiveName(L"patch/p1.zip"), L"p1.zip");
	EXPECT_EQ(ArchiveName(L"p1.zip"), L"p1.zip");
	EXPECT_EQ(ArchiveName(L"patch/"), L"");
	EXPECT_EQ(NoticeText(L"Server#closed%today"), L"Server closed\ntoday");
	EXPECT_EQ(NoticeText(L"##%%"), L"  \n\n");
}
