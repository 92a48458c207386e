// The daily chat log: the line layout and its cut, the tag, appending to the day's file,
// a file that cannot be opened, and the chat window's lines read back from the file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Data/ClientConfig.h"
#include "Core/TempFolder.h"
#include "Core/Util/Md5.h"
#include "Net/Chat/ChatLog.h"
#include "Net/Chat/SceneChatView.h"
#include "Net/NetTestSupport.h"

namespace {

std::tm Day(int year, int month, int day, int hour, int minute, int second)
{
	std::tm t = {};
	t.tm_year = year - 1900;
	t.tm_mon = month - 1;
	t.tm_mday = day;
	t.tm_hour = hour;
	t.tm_min = minute;
	t.tm_sec = second;
	t.tm_isdst = -1;
	return t;
}

std::time_t At(int year, int month, int day, int hour, int minute, int second)
{
	std::tm t = Day(year, month, day, hour, minute, second);
	return std::mktime(&t);
}

std::vector<std::string> Lines(const std::string& bytes)
{
	std::vector<std::string> lines;
	std::string::size_type start = 0;
	for (std::string::size_type end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(bytes.substr(start, end - start));
	EXPECT_EQ(start, bytes.size()) << "the file ends inside a line";
	return lines;
}

// The digest of a text, as 32 lowercase hex digits.
std::string Md5Hex(const std::string& text)
{
	MD5Context context;
	MD5Init(context);
	MD5Update(context, text.data(), static_cast<std::uint32_t>(text.size()));
	std::uint8_t digest[MD5_DIGEST_SIZE];
	MD5Final(context, digest);
	std::ostringstream hex;
	for (const std::uint8_t byte : digest)
		hex << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
	return hex.str();
}

}  // namespace

TEST(ChatLog, TheLineIsDateTimeAndCp949TextCutAt512BytesBetweenCharacters)
{
	const std::tm when = Day(2026, 12, 7, 1, 2, 3);
	EXPECT_EQ(ChatLog::FormatLine(L"hi", when), "26/12/07\t01:02:03\thi");
	EXPECT_EQ(ChatLog::FormatLine(L"\uC548\uB155", when), "26/12/07\t01:02:03\t\xBE\xC8\xB3\xE7");
	EXPECT_EQ(ChatLog::FormatLine(std::wstring(600, L'a').c_str(), when).size(), 512u);
	// 18 bytes of date and time, then one byte and two-byte characters: the cut falls
	// before the character that would not fit whole.
	const std::wstring wide = L"a" + std::wstring(300, L'\uAC00');
	const std::string line = ChatLog::FormatLine(wide.c_str(), when);
	EXPECT_EQ(line.size(), 511u);
	EXPECT_EQ(line.substr(line.size() - 2), "\xB0\xA1");
	EXPECT_EQ(ChatLog::FileNameOf(when), "log/261207.txt");
}

TEST(ChatLog, TheTagIsTheDigestOfTheLineAndTheSalt)
{
	EXPECT_EQ(ChatLog::Tag("ab", "c"), "900150983cd24fb0d6963f7d28e17f72");  // MD5 of "abc"
	EXPECT_EQ(ChatLog::Tag("", ""), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_NE(ChatLog::Tag("line", "zt2207log"), ChatLog::Tag("line", "other"));
}

TEST(ChatLog, LinesAreAppendedToTheFileOfTheStartDay)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("log/261207.txt", "earlier\n");
	ChatLog log(At(2026, 12, 7, 23, 59, 0));
	EXPECT_EQ(log.FileName(), "log/261207.txt");
	EXPECT_FALSE(log.IsOpen());
	// Written past midnight: still the start day's file, with the time of writing.
	log.Write(L"one", At(2026, 12, 8, 0, 0, 5), "salt");
	log.Write(L"two", At(2026, 12, 8, 0, 0, 6), "salt");
	EXPECT_TRUE(log.IsOpen());
	const std::string first = "26/12/08\t00:00:05\tone";
	const std::string second = "26/12/08\t00:00:06\ttwo";
	EXPECT_EQ(testing_support::ReadBytes("log/261207.txt"), "earlier\n" + ChatLog::Tag(first, "salt") + "\t" + first +
		"\n" + ChatLog::Tag(second, "salt") + "\t" + second + "\n");
	log.Close();
}

TEST(ChatLog, AFileThatCannotBeOpenedDropsTheLines)
{
	testing_support::TempFolder folder;
	testing_support::WriteBytes("log", "not a folder");
	ChatLog log(At(2026, 12, 7, 12, 0, 0));
	log.Write(L"lost", At(2026, 12, 7, 12, 0, 1), "s");
	log.Write(L"lost too", At(2026, 12, 7, 12, 0, 2), "s");
	EXPECT_FALSE(log.IsOpen());
	EXPECT_EQ(testing_support::ReadBytes("log"), "not a folder");
	// Closed, the next line tries again: now there is room for the folder.
	log.Close();
	std::filesystem::remove("log");
	log.Write(L"kept", std::time(nullptr), "s");
	EXPECT_TRUE(log.IsOpen());
	EXPECT_TRUE(std::filesystem::exists(log.FileName()));
	log.Close();
}

class ChatWindowLog : public NetTest {};

TEST_F(ChatWindowLog, OnlySpokenLinesAndReceivedWhispersAreLoggedWithTheirTags)
{
	ChatUser* amy = FindOrAddChatUser(L"amy");
	SceneChatView::AddMessage(' ', amy, L"amy: hello");
	SceneChatView::AddMessage('#', amy, L"amy: team");
	SceneChatView::AddMessage(0x22, amy, L"amy->me: \uC548\uB155");
	SceneChatView::AddMessage(')', nullptr, L"me->amy: sent");
	SceneChatView::AddMessage('$', nullptr, L"note");
	SceneChatView::AddMessage('&', nullptr, L"info");
	Config.chatLogSalt = kr::String::FromRangeZ(kr::RangeA("another9"));
	SceneChatView::AddMessage(' ', amy, L"amy: salted");
	CloseChatLog();

	// One file, named after the day.
	std::vector<std::filesystem::path> files;
	for (const auto& entry : std::filesystem::directory_iterator("log"))
		files.push_back(entry.path().filename());
	ASSERT_EQ(files.size(), 1u);
	const std::string name = files[0].string();
	const std::regex fileName(R"((\d\d)(\d\d)(\d\d)\.txt)");
	std::smatch day;
	ASSERT_TRUE(std::regex_match(name, day, fileName)) << name;

	const std::vector<std::string> lines = Lines(testing_support::ReadBytes("log/" + name));
	const std::vector<std::string> texts = {"amy: hello", "amy->me: \xBE\xC8\xB3\xE7", "amy: salted"};
	const std::vector<std::string> salts = {DEFAULT_CHAT_LOG_SALT, DEFAULT_CHAT_LOG_SALT, "another9"};
	ASSERT_EQ(lines.size(), texts.size());
	const std::regex layout(R"(([0-9a-f]{32})\t((\d\d)/(\d\d)/(\d\d)\t\d\d:\d\d:\d\d\t(.*)))");
	for (std::size_t i = 0; i < lines.size(); ++i) {
		SCOPED_TRACE(lines[i]);
		std::smatch parts;
		ASSERT_TRUE(std::regex_match(lines[i], parts, layout));
		EXPECT_EQ(parts[6].str(), texts[i]);
		EXPECT_EQ(parts[3].str() + parts[4].str() + parts[5].str(), day[1].str() + day[2].str() + day[3].str());
		// The tag is the digest of the line with the salt set at the time.
		EXPECT_EQ(parts[1].str(), Md5Hex(parts[2].str() + salts[i]));
	}
}
