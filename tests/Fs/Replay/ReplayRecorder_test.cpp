/*
 * Checks the recorder from the messages offered to it down to the bytes on disk and on the socket.
 * Messages go in through RecordMessage and become scrambled lines, each behind its delay, in
 * ReplayLineBuffer; SaveReplay writes them after the header gathered in ReplayHeaderBuffer.
 * OpenReplay takes a saved file the other way, and Tick starts or ends a playback. The recorder
 * and its buffers are globals shared by the helpers and the code under test, and the tests set the
 * time by writing world.tick.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Data/CLString.h"
#include "Fs/Replay/ReplayFiles.h"
#include "Fs/Replay/ReplayRecorder.h"
#include "Net/NetTestSupport.h"
#include "Net/RoomState.h"
#include "Net/XSocket.h"
#include "Screens/ReplayChoice.h"
#include "Ui/Notice.h"

// The recorder against real files in the test's game folder (text table slot n reads "t<n>",
// string table text i "s<i>", so the identification line is "s17") and, for what it sends,
// a socket the test holds.
namespace {

std::string Text(const CLString& buffer)
{
	// A std::string must not be built from a null pointer, so a buffer without data is read from
	// an empty literal; its length must then be 0.
	return std::string(buffer.Data() != nullptr ? buffer.Data() : "", buffer.Length());
}

// Every line, the last one too, must end in '\n', which is cut off. "a\nb\n" has its newlines at 1
// and 3, so the starts are 0, 2 and then 4, the size, which ends the loop.
std::vector<std::string> Lines(const std::string& text)
{
	std::vector<std::string> lines;
	for (std::size_t start = 0; start < text.size();) {
		const std::size_t end = text.find('\n', start);
		lines.push_back(text.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

std::string ReadAll(const std::filesystem::path& path)
{
	std::string bytes;
	// Binary mode keeps any '\r' visible to the caller. A file that cannot be opened reads as an
	// empty string.
	if (std::FILE* file = _wfopen(path.c_str(), L"rb")) {
		char chunk[4096];
		std::size_t n;
		while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
			bytes.append(chunk, n);
		std::fclose(file);
	}
	return bytes;
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
	std::filesystem::create_directories(path.parent_path());
	std::FILE* file = _wfopen(path.c_str(), L"wb");
	// A failed assertion returns from this helper only; the calling test runs on.
	ASSERT_NE(file, nullptr);
	std::fwrite(bytes.data(), 1, bytes.size(), file);
	std::fclose(file);
}

std::vector<std::wstring> ReplayFolder()
{
	std::vector<std::wstring> names;
	std::error_code error;
	// With the error code a missing folder gives an empty list instead of an exception, so a
	// caller that must tell missing from empty has to check the folder itself.
	for (const auto& entry : std::filesystem::directory_iterator("replays", error))
		names.push_back(entry.path().filename().wstring());
	return names;
}

class ReplayRecorderTest : public NetTest {
protected:
	void SetUp() override
	{
		NetTest::SetUp();
		// These globals outlive a test, so they are cleared both before and after each one.
		IsRoomMaster = 0;
		ChosenReplayName[0] = '\0';
		ReplayDescriptionLoaded = 0;
	}
	void TearDown() override
	{
		IsRoomMaster = 0;
		ChosenReplayName[0] = '\0';
		ReplayDescriptionLoaded = 0;
		NetTest::TearDown();
	}
	// A recorded battle on map m: starts at the test's tick, then each message after its ms.
	void Record(const std::vector<std::pair<std::uint32_t, std::string>>& messages, std::uint32_t endMs)
	{
		// The times are all counted from the battle's start, not from the message before. In
		// record mode BeginBattle alone starts the recording; no Tick is needed before the first
		// message.
		ReplayRecorder::mode = ReplayMode::Record;
		const std::uint32_t start = world.tick;
		ReplayRecorder::BeginBattle("m");
		for (const auto& [ms, message] : messages) {
			world.tick = start + ms;
			EXPECT_TRUE(ReplayRecorder::RecordMessage(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
		}
		world.tick = start + endMs;
		ReplayRecorder::EndBattle();
	}
	// The result says whether the client should still handle the message: false means that
	// playback drops it.
	bool Offer(const std::string& message)
	{
		return ReplayRecorder::RecordMessage(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
	}
	// The recorded lines decoded: "delay|text", the key summed up as playback does.
	static std::vector<std::string> Decoded(const std::string& lines)
	{
		std::vector<std::string> out;
		std::uint32_t stamp = 0;
		// Splitting before unscrambling works because scrambling turns printable bytes into
		// printable bytes only, so it never adds a newline.
		for (const std::string& line : Lines(lines)) {
			// Only the first blank separates the delay; the scrambled text may hold blanks of its
			// own.
			const std::size_t blank = line.find(' ');
			const std::uint32_t delay = static_cast<std::uint32_t>(std::stoul(line.substr(0, blank)));
			std::string text = line.substr(blank + 1);
			stamp += delay;
			// The key of a line is the sum of all delays up to and including its own: delays 3 and
			// 3 give the keys 3 and 6. This overwrites the recorder's own time stamp, so decode
			// only when no later line depends on it.
			ReplayRecorder::timeStamp = stamp;
			ScrambleReplayLine(text.data(), false);
			out.push_back(std::to_string(delay) + "|" + text);
		}
		return out;
	}
	// What the name server connection sent, as the payloads of its frames.
	static std::vector<std::string> Payloads(const std::string& bytes)
	{
		std::vector<std::string> payloads;
		for (std::size_t at = 0; at + 5 <= bytes.size();) {
			// The size is two base-95 digits, each stored as a byte 32 higher, plus 5 bytes around
			// the payload. For the payload "DI" the digits are 0 and 2, so the size is 7, the
			// payload is the 2 bytes from offset 4, and the next frame starts 8 bytes on.
			const std::size_t size = static_cast<std::size_t>((static_cast<unsigned char>(bytes[at + 1]) - 32) * 95
				+ (static_cast<unsigned char>(bytes[at + 3]) - 32) + 5);
			payloads.push_back(bytes.substr(at + 4, size - 5));
			at += size + 1;  // and its NUL
		}
		return payloads;
	}
};

}  // namespace

TEST_F(ReplayRecorderTest, RecordingKeepsTheMessagesAReplayNeeds)
{
	const std::string move = "&" + std::string(14, '!');
	struct Case {
		const char* what;
		std::string message;
		bool recorded;
		std::string as;  // the text recorded, when not the message itself
	};
	// The moves, state changes and attacks come in variants that differ only in their last byte,
	// which shows that this byte decides. Room chat is the one message stored altered: its second
	// byte turns from ' ' into '1'.
	const Case cases[] = {
		{"room chat", "# #Bob\"hi", true, "#1#Bob\"hi"},
		{"whisper", "#\"#Bob\"hi", false, ""},
		{"a move", move + "!", true, ""},
		{"a move of space mode", move + " ", false, ""},
		{"a state change", ")1234!", true, ""},
		{"a state change '\\''", ")1234'", false, ""},
		{"an attack", "(1234!", true, ""},
		{"an attack '$'", "(1234$", false, ""},
		{"an attack '#'", "(1234#", false, ""},
		{"an alliance table", "3" + std::string(121, '!'), true, ""},
		{"a removal", "'!!!!", true, ""},
		{"a spawn", "%abc", true, ""}, {"a base", "Oabc", true, ""}, {"a status", "7abc", true, ""},
		{"a roster entry", "9abc", true, ""}, {"an upgrade", "?abc", true, ""},
		{"the clock", "U !!!!!", false, ""},
	};
	ReplayRecorder::mode = ReplayMode::Record;
	ReplayRecorder::BeginBattle("m");
	std::vector<std::string> expected;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_TRUE(Offer(c.message));  // recording never drops a message
		// The tick stands still after BeginBattle, so every expected delay is 0.
		if (c.recorded)
			expected.push_back("0|" + (c.as.empty() ? c.message : c.as));
	}
	EXPECT_EQ(Decoded(Text(ReplayLineBuffer)), expected);

	// Nothing is recorded outside a battle.
	ReplayRecorder::EndBattle();
	// Ending the battle keeps the recorded lines for saving, so the check is that the length stays
	// the same, not that it is 0.
	const std::uint32_t before = ReplayLineBuffer.Length();
	EXPECT_TRUE(Offer("%abc"));
	EXPECT_EQ(ReplayLineBuffer.Length(), before);
}

// A delay is the difference of two totals already cut to deciseconds, so the rounding does not add
// up over a battle. 350 ms is 3 and 610 ms is 6, which gives 3 for the second line, although the
// gap of 260 ms alone would give 2.
TEST_F(ReplayRecorderTest, DelaysAreDecisecondsSinceTheLineBefore)
{
	Record({{350, "%one"}, {610, "%two"}}, 1000);
	const std::vector<std::string> lines = Lines(Text(ReplayLineBuffer));
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[0].substr(0, 2), "3 ");
	EXPECT_EQ(lines[1].substr(0, 2), "3 ");
	EXPECT_NE(lines[0], "3 %one");  // scrambled
	EXPECT_EQ(Decoded(Text(ReplayLineBuffer)), (std::vector<std::string>{"3|%one", "3|%two"}));
}

TEST_F(ReplayRecorderTest, ALongMessageIsRecordedWholeUpToTheFramesLimit)
{
	const std::string longest = "%" + std::string(REPLAY_MESSAGE_LIMIT - 1, 'x');
	// The limit itself still fits. One byte more and the message is left out whole, not cut short,
	// while RecordMessage still returns true for it.
	Record({{0, "%" + std::string(299, 'y')}, {0, longest}, {0, longest + "x"}}, 10);
	EXPECT_EQ(Decoded(Text(ReplayLineBuffer)), (std::vector<std::string>{"0|%" + std::string(299, 'y'), "0|" + longest}));
}

TEST_F(ReplayRecorderTest, PlayTimeIsAppendedOnceAndOnlyForARecordedBattle)
{
	Record({}, 2500);
	ReplayRecorder::EndBattle();  // the leaving after the end message
	EXPECT_EQ(Text(ReplayHeaderBuffer), "MapName: m\nPlayTime: 2500\n");

	// A replay played back adds nothing to the last recorded battle.
	ReplayRecorder::mode = ReplayMode::Play;
	// Beginning in play mode leaves the header buffer alone: neither is it reset nor does the map
	// "other" get in. The battle waits in Starting until a Tick.
	ReplayRecorder::BeginBattle("other");
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Starting);
	ReplayRecorder::EndBattle();
	EXPECT_EQ(Text(ReplayHeaderBuffer), "MapName: m\nPlayTime: 2500\n");
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
}

// Object messages must come from the replay alone while it runs, so live ones are refused; chat,
// the alliance table's type '3' and the clock still pass. Nothing offered is recorded.
TEST_F(ReplayRecorderTest, PlaybackDropsLiveObjectMessagesButShowsChat)
{
	ReplayRecorder::mode = ReplayMode::Play;
	ReplayRecorder::state = ReplayState::Running;
	EXPECT_FALSE(Offer("&" + std::string(15, '!')));
	EXPECT_FALSE(Offer("%abc"));
	EXPECT_TRUE(Offer("# #Bob\"hi"));
	EXPECT_TRUE(Offer("3abc"));
	EXPECT_TRUE(Offer("U !!!!!"));
	EXPECT_EQ(ReplayLineBuffer.Length(), 0u);
}

TEST_F(ReplayRecorderTest, ScramblingRoundTripsEveryPrintableByteAndLeavesOthersAlone)
{
	std::string printable;
	for (int c = 32; c < 127; ++c)
		printable.push_back(static_cast<char>(c));
	// CP949 for two Hangul syllables, between printable runs of odd and even lengths.
	const std::string mixed = "ab\xB0\xA1xyz\xC7\xD1\t1";
	// There are 95 printable bytes, 32 to 126, so these keys lie at both ends of one full turn and
	// far beyond it. Even the key 0 has to change the line.
	for (const std::uint32_t key : {0u, 1u, 3u, 94u, 95u, 123456u}) {
		SCOPED_TRACE(key);
		for (const std::string& original : {printable, printable + printable, mixed}) {
			ReplayRecorder::timeStamp = key;
			std::string line = original;
			ScrambleReplayLine(line.data(), true);
			EXPECT_NE(line, original);
			for (std::size_t i = 0; i < line.size(); ++i) {
				// Bytes above 127 fail this test whether char is signed (below 32) or unsigned
				// (above 126).
				const bool wasPrintable = original[i] >= 32 && original[i] < 127;
				if (wasPrintable)
					EXPECT_TRUE(line[i] >= 32 && line[i] < 127) << i;
				else
					EXPECT_EQ(line[i], original[i]) << i;  // never changed, never moved
			}
			ScrambleReplayLine(line.data(), false);
			EXPECT_EQ(line, original);
		}
	}
	// The key matters: another time stamp does not restore the line.
	std::string line = printable;
	ReplayRecorder::timeStamp = 5;
	ScrambleReplayLine(line.data(), true);
	ReplayRecorder::timeStamp = 6;
	ScrambleReplayLine(line.data(), false);
	EXPECT_NE(line, printable);
}

TEST_F(ReplayRecorderTest, TheSavedFileHoldsItsHeadAndScrambledLines)
{
	ReplayRecorder::mode = ReplayMode::Record;
	const std::uint32_t start = world.tick;
	ReplayRecorder::BeginBattle("m");
	// The roster's line for a joined player, as it writes it.
	ReplayHeaderBuffer.Append("Team 1 Ann\n");
	world.tick = start + 350;
	EXPECT_TRUE(Offer("%one"));
	world.tick = start + 610;
	EXPECT_TRUE(Offer("# #Bob\"hi"));
	world.tick = start + 1000;
	ReplayRecorder::EndBattle();
	ASSERT_TRUE(SaveReplay(L"Final"));
	EXPECT_EQ(NoticeText(), T(2065));
	const std::string bytes = ReadAll("replays/final.ztr");
	// The identification line comes first, then the header buffer as EndBattle left it, then an
	// empty line that separates the head from the recorded lines.
	const std::string head = "s17\nMapName: m\nTeam 1 Ann\nPlayTime: 1000\n\n";
	// This has to be an assertion: the substr below throws if the file is shorter than the head.
	ASSERT_EQ(bytes.substr(0, head.size()), head);
	const std::string lines = bytes.substr(head.size());
	EXPECT_EQ(lines, Text(ReplayLineBuffer));
	EXPECT_EQ(Decoded(lines), (std::vector<std::string>{"3|%one", "3|#1#Bob\"hi"}));
	EXPECT_EQ(bytes.find('\r'), std::string::npos);  // no line-end translation
}

TEST_F(ReplayRecorderTest, NamesGiveOneLowerCasedFileInTheReplaysFolder)
{
	Record({{100, "%one"}}, 500);
	struct Case {
		std::wstring name;
		std::wstring file;
	};
	// The first two names lead to the same file, and saving over it succeeds, so three saves leave
	// two files.
	const Case cases[] = {
		{L"Final", L"final.ztr"},
		{L"Final.ZTR", L"final.ztr"},
		{L"\uACB0\uC2B9 A", L"\uACB0\uC2B9 a.ztr"},  // Hangul stays as it is
	};
	EXPECT_FALSE(ReplayExists(L"Final"));
	for (const Case& c : cases) {
		SCOPED_TRACE(Narrow(c.name));
		ASSERT_TRUE(SaveReplay(c.name));
		EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(L"replays") / c.file));
	}
	EXPECT_TRUE(ReplayExists(L"Final"));
	EXPECT_TRUE(ReplayExists(L"FINAL.ztr"));
	EXPECT_TRUE(ReplayExists(L"\uACB0\uC2B9 a"));
	EXPECT_FALSE(ReplayExists(L"other"));
	EXPECT_EQ(ReplayFolder().size(), 2u);
}

TEST_F(ReplayRecorderTest, NamesThatLeaveTheFolderOrNameADeviceAreRefused)
{
	Record({{100, "%one"}}, 500);
	// These cover path separators, drive and stream colons, double dots, device names with and
	// without an ending, wildcards and excessive length. The last name has 70 characters but takes
	// 140 bytes in CP949.
	const std::wstring refused[] = {
		L"..\\up", L"../up", L"a/b", L"a\\b", L"c:x", L"x:stream", L"..", L"a..b", L"CON", L"con.ztr", L"aux",
		L"nul.txt", L"COM1", L"lpt9.ztr", L"a?b", L"a*b", std::wstring(200, L'n'), std::wstring(70, L'\uD55C'),
	};
	for (const std::wstring& name : refused) {
		SCOPED_TRACE(Narrow(name));
		NoticeObject.Clear();
		EXPECT_FALSE(SaveReplay(name));
		EXPECT_EQ(NoticeText(), T(2064));
		EXPECT_FALSE(ReplayExists(name));
		const std::string narrow = Narrow(name);
		// An old path is put in first, so that finding it empty proves a refused name clears it;
		// otherwise the next playback could run the earlier replay.
		ReplayRecorder::playbackPath = "replays/old.ztr";
		OpenReplay(narrow.c_str());
		EXPECT_TRUE(ReplayRecorder::playbackPath.empty());
		EXPECT_EQ(NoticeText(), T(2061));
	}
	EXPECT_TRUE(ReplayFolder().empty());
	// This is where "../up" would land from inside the replays folder, and the next check is where
	// it would land from the game folder.
	EXPECT_FALSE(std::filesystem::exists("up.ztr"));
	EXPECT_FALSE(std::filesystem::exists("../up.ztr"));
}

TEST_F(ReplayRecorderTest, SavingWithoutANameIsRefused)
{
	// A missing name has its own notice, 2063, while a forbidden one gets 2064.
	EXPECT_FALSE(SaveReplay(L""));
	EXPECT_EQ(NoticeText(), T(2063));
	EXPECT_TRUE(std::filesystem::is_directory("replays"));  // the folder is made first
	EXPECT_TRUE(ReplayFolder().empty());
}

TEST_F(ReplayRecorderTest, OpeningChecksTheFileAndSendsItsDescription)
{
	LoopbackServer name;
	ASSERT_TRUE(NameServerConnection.Connect("127.0.0.1", name.Port()));
	ASSERT_TRUE(name.Accept());

	// A file that is not there, and one that is no replay: refused, nothing stored or sent.
	OpenReplay("missing");
	EXPECT_EQ(NoticeText(), T(2061));
	WriteAll("replays/other.ztr", "s18\nMapName: m\n\n");
	ReplayRecorder::playbackPath = "replays/old.ztr";
	OpenReplay("other");
	EXPECT_EQ(NoticeText(), T(2062));
	EXPECT_TRUE(ReplayRecorder::playbackPath.empty());
	EXPECT_EQ(ChosenReplayName[0], '\0');
	WriteAll("replays/empty.ztr", "");
	OpenReplay("empty");
	EXPECT_EQ(NoticeText(), T(2062));
	// Covers all three refusals at once, and has to come before the good file, whose description
	// goes out on the same socket.
	EXPECT_EQ(Hex(name.Receive(1, 100)), "");

	// A good one: its path stored, the description sent with the header's NULs as '`'.
	ReplayDescriptionLoaded = 1;
	WriteAll("replays/final.ztr", "s17\nMapName: m\nTeam 1 Ann\nPlayTime: 5\n\n3 abc\n");
	OpenReplay("FINAL");
	EXPECT_EQ(ReplayRecorder::playbackPath, "replays/final.ztr");
	EXPECT_STREQ(ChosenReplayName, "replays\\final.ztr");
	EXPECT_EQ(ReplayDescriptionLoaded, 0);
	// Neither the identification line nor the recorded lines after the empty line are sent.
	EXPECT_EQ(Payloads(name.Receive(39)), (std::vector<std::string>{"DHMapName: m\n`Team 1 Ann\n`PlayTime: 5\n`"}));

	// A header longer than fits: only the lines below 256 bytes go.
	std::string header = "MapName: m\n";
	for (int i = 0; i < 14; ++i)
		header += "Team " + std::to_string(i) + " " + std::string(20, 'p') + "\n";
	WriteAll("replays/big.ztr", "s17\n" + header + "\n");
	OpenReplay("big");
	const std::vector<std::string> sent = Payloads(name.Receive(250));
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_LE(sent[0].size(), 1u + 255u);
	EXPECT_EQ(sent[0].substr(0, 14), "DHMapName: m\n`");
	EXPECT_EQ(sent[0].back(), '`');  // whole lines only
	EXPECT_EQ(sent[0].find("Team 8"), std::string::npos);

	// The Hangul name's file is found through its CP949 name.
	WriteAll(std::filesystem::path(L"replays/\uACB0\uC2B9.ztr"), "s17\nMapName: m\n\n");
	OpenReplay("\xB0\xE1\xBD\xC2");
	EXPECT_EQ(ReplayRecorder::playbackPath, "replays/\xB0\xE1\xBD\xC2.ztr");
	name.Receive(20, 300);
}

TEST_F(ReplayRecorderTest, PlaybackOfAPathTooLongOrMissingEndsAtOnce)
{
	LoopbackServer game;
	ASSERT_TRUE(GameServerConnection.Connect("127.0.0.1", game.Port()));
	ASSERT_TRUE(game.Accept());
	// Only the master opens the file, so only the master can fail to. It still sends the end line
	// "I", which ends the replay for the guests as well.
	IsRoomMaster = 1;
	// The first path is 262 characters long, the second is short but has no file.
	for (const std::string& path : {std::string("replays/") + std::string(250, 'a') + ".ztr", std::string("replays/gone.ztr")}) {
		SCOPED_TRACE(path.size());
		ReplayRecorder::mode = ReplayMode::Play;
		ReplayRecorder::playbackPath = path;
		ReplayRecorder::BeginBattle("m");
		ReplayRecorder::Tick();
		EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
		EXPECT_EQ(ReplayRecorder::playbackFile, nullptr);
		EXPECT_EQ(Payloads(game.Receive(7)), (std::vector<std::string>{"DI"}));
	}
	// With no path at all the replay simply ends.
	ReplayRecorder::playbackPath.clear();
	// The mode is still Play from the loop above; without a path no end line is sent.
	ReplayRecorder::BeginBattle("m");
	ReplayRecorder::Tick();
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Idle);
	EXPECT_EQ(Hex(game.Receive(1, 100)), "");
}

TEST_F(ReplayRecorderTest, AStartingRecordingRunsFromNowWithAFreshLineBuffer)
{
	// The stale line and the old time stamp must both be gone after the first Tick, or the new
	// recording would continue the old one.
	ReplayLineBuffer.Append("stale\n");
	ReplayRecorder::state = ReplayState::Starting;
	ReplayRecorder::timeStamp = 77;
	world.tick = 123456;
	ReplayRecorder::Tick();
	EXPECT_EQ(ReplayRecorder::state, ReplayState::Running);
	EXPECT_EQ(ReplayRecorder::startTick, 123456u);
	EXPECT_EQ(ReplayRecorder::timeStamp, 0u);
	EXPECT_EQ(ReplayLineBuffer.Length(), 0u);
	// Running: a tick changes nothing.
	world.tick += 1000;
	ReplayRecorder::Tick();
	EXPECT_EQ(ReplayRecorder::startTick, 123456u);
}

TEST_F(ReplayRecorderTest, IdleClosesALeftoverPlaybackFile)
{
	ReplayRecorder::mode = ReplayMode::Play;
	ReplayRecorder::state = ReplayState::Idle;
	// The recorder takes over this file: Tick closes it, so the test must not.
	ReplayRecorder::playbackFile = std::tmpfile();
	ASSERT_NE(ReplayRecorder::playbackFile, nullptr);
	ReplayLineBuffer.Append("kept\n");
	ReplayRecorder::Tick();
	EXPECT_EQ(ReplayRecorder::playbackFile, nullptr);
	EXPECT_EQ(ReplayLineBuffer.Length(), 5u);  // playing back leaves the recorded lines alone
}
