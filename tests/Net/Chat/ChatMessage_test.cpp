// Chat messages without a renderer: where the word filter starts for each kind, the masking,
// the '&' partner rule, the kind colours and the text helpers.
#include <gtest/gtest.h>

#include <cwctype>
#include <ostream>
#include <string>

#include "Net/Chat/ChatMessage.h"
#include "Net/Chat/ShippedWord.h"

// A message filters its text while it is being constructed, so most tests here build one and then
// inspect its matches, text and fields. Matches are half-open ranges of text indexes, and masking
// replaces each unit in place, so the length does not change. Two things outlast a single message:
// the sender's filter cursor, which lets a word continue in the next line, and the last kind
// colour set. Tests therefore use separate users or set the colour first. This printer stays
// outside the unnamed namespace so that GoogleTest can find it for failure output.
void PrintTo(const WordMatch& match, std::ostream* out)
{
	*out << "[" << match.start << ", " << match.end << ")";
}

namespace {

std::wstring Masked(std::size_t n)
{
	return std::wstring(n, CHAT_MASK_UNIT);
}

kr::RangeW R(const std::wstring& text) { return kr::RangeW(text.data(), text.size()); }

std::wstring TextOf(const ChatMessage& message) { return std::wstring(message.Text().begin(), message.Text().end()); }

// Every case sends from its own user, so that no user's filter cursor carries over.
ChatUser* FreshUser(const std::wstring& name)
{
	// A name already in the list gives back the existing user along with its cursor, so the names
	// in the table must differ.
	return FindOrAddChatUser(R(name));
}

}  // namespace

TEST(ChatMessage, TheWordFilterStartsWhereEachKindSays)
{
	ASSERT_FALSE(ShippedLatinWord().empty());
	const std::wstring w = ShippedLatinWord();
	const auto n = static_cast<std::uint32_t>(w.size());
	struct Case {
		const char* what;
		std::uint32_t kind;
		std::wstring sender;  // empty: none
		std::wstring text;
		WordMatches expected;
	};
	// Where the word stands on both sides of a separator, only the second copy may match: after
	// ':' it starts at n + 1, after "->" at n + 2. A whisper without "->" is read from index 1, so
	// the first copy lacks its first letter and only the one at n is found. A GM's line and a line
	// without sender are not filtered at all.
	const Case cases[] = {
		{"room line: after the first ':'", ' ', L"Kim", L"Kim:" + w, {{4, 4 + n}}},
		{"room line: the part before ':' is not read", ' ', L"Kim2", w + L":" + w, {{n + 1, 2 * n + 1}}},
		{"room line without ':' from the start", ' ', L"Kim3", w, {{0, n}}},
		{"team line", '#', L"Kim4", w + L":" + w, {{n + 1, 2 * n + 1}}},
		{"guild line", '/', L"Kim5", w + L":" + w, {{n + 1, 2 * n + 1}}},
		{"whisper: after the first \"->\"", 0x22, L"Kim6", w + L"->" + w, {{n + 2, 2 * n + 2}}},
		{"whisper without \"->\" from index 1", 0x22, L"Kim7", w + w, {{n, 2 * n}}},
		{"whisper sent", ')', L"Kim8", L"x->" + w, {{3, 3 + n}}},
		{"a GM's line", ' ', L"GMKim", L"GMKim:" + w, {}},
		{"no sender", ' ', L"", L"Kim:" + w, {}},
		{"a note", '$', L"Kim9", w, {}},
		{"a guild notice", '.', L"Kim10", w, {}},
		{"an information note without the prefix", '&', L"", w, {}},
		{"an information note without the separator", '&', L"", L"[INFO] TO Lee " + w, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const ChatMessage message(c.kind, c.sender.empty() ? nullptr : FreshUser(c.sender), R(c.text));
		EXPECT_EQ(message.matches, c.expected);
		std::wstring masked = c.text;
		// The expected text is built from the expected ranges, so a wrong range and a wrong
		// masking each show up.
		for (const WordMatch& m : c.expected)
			masked.replace(m.start, m.end - m.start, Masked(m.end - m.start));
		EXPECT_EQ(TextOf(message), masked);
		EXPECT_EQ(message.length, c.text.size());
		EXPECT_EQ(message.kind, c.kind);
		// The line count stays 0 until the lines are counted, and -1 means no guild mark.
		EXPECT_EQ(message.lineCount, 0u);
		EXPECT_EQ(message.guildMark, -1);
	}
}

TEST(ChatMessage, AnInformationNoteToAPartnerIsFilteredForThatPartnerFromItsSeparator)
{
	const std::wstring w = ShippedLatinWord();
	const auto n = static_cast<std::uint32_t>(w.size());
	const std::wstring text = L"[INFO] TO InfoLee : " + w;
	// The sender passed in is replaced by the partner named in the text, InfoLee, whose single
	// reference is then the message's own.
	const ChatMessage message('&', FreshUser(L"InfoSomeone"), R(text));
	ASSERT_NE(message.Sender(), nullptr);
	EXPECT_EQ(std::wstring(message.Sender()->Name().begin(), message.Sender()->Name().end()), L"InfoLee");
	EXPECT_EQ(FindChatUser(L"InfoLee")->References(), 1u);
	EXPECT_EQ(FindChatUser(L"InfoSomeone"), nullptr);  // the replaced sender was held by the message only
	// "[INFO] TO " is 10 units, "InfoLee" 7 and " : " 3, so the word starts at index 20.
	const std::uint32_t start = 20;
	EXPECT_EQ(message.matches, (WordMatches{{start, start + n}}));
	EXPECT_EQ(TextOf(message), L"[INFO] TO InfoLee : " + Masked(n));
}

TEST(ChatMessage, AWordSplitOverTwoLinesOfOneSenderIsFoundInTheSecond)
{
	const std::wstring w = ShippedLatinWord();
	ASSERT_GE(w.size(), 2u);
	// At least two letters are needed so that neither half is empty.
	const std::size_t half = w.size() / 2;
	ChatUserRef kim(FreshUser(L"SplitKim"));
	const ChatMessage first(' ', kim.Get(), R(L"SplitKim:" + w.substr(0, half)));
	EXPECT_TRUE(first.matches.empty());
	// The first half is no match, but the user's cursor now remembers how far into the word it
	// got.
	EXPECT_NE(kim->filterCursor, NO_WORD_CURSOR);
	const std::wstring second = L"SplitKim:" + w.substr(half);
	const ChatMessage next(' ', kim.Get(), R(second));
	// The range starts at 9, the length of "SplitKim:", and covers just the half that stands in
	// this line.
	EXPECT_EQ(next.matches, (WordMatches{{9, static_cast<std::uint32_t>(second.size())}}));
}

TEST(ChatMessage, MaskingCutsRangesAtTheTextsEnd)
{
	std::wstring text = L"abcdefgh";
	// The length given is 6, not the full 8. {1, 3} masks b and c, {5, 20} is cut to index 5 and
	// masks f, and {30, 40} lies wholly beyond the end and does nothing. The g and h after the
	// given length stay as they were.
	MaskMatches(text.data(), 6, {{1, 3}, {5, 20}, {30, 40}});
	EXPECT_EQ(text, L"a" + Masked(2) + L"de" + Masked(1) + L"gh");
}

TEST(ChatMessage, KindColoursAndTheColourOfAKindWithoutOne)
{
	struct Case {
		std::uint32_t kind;
		std::uint32_t colour;
	} cases[] = {{' ', 0xFFD6E5FE}, {0x22, 0xFFFFFF00}, {'#', 0xFFFFA59D}, {'$', 0xFFFF80BC}, {'&', 0xFF11E68B},
		{'\'', 0xFF45A2FE}, {'(', 0xFF45A2FE}, {')', 0xFFBEA276}, {'*', 0xFF45A2FE}, {'+', 0xFFFFFF00},
		{',', 0xFF11E68B}, {'.', 0xFFFFFF00}, {'/', 0xFFFFFF00}, {'1', 0xFF45A2FE}, {'2', 0xFF45A2FE},
		{'3', 0xFFFFFF00}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.kind);
		const ChatMessage message(c.kind, nullptr, L"x");
		EXPECT_EQ(message.KindColour(), c.colour);
		EXPECT_EQ(ChatKindColour(c.kind), c.colour);
	}
	// An unknown kind keeps the colour the last message set.
	const ChatMessage team('#', nullptr, L"x");
	const ChatMessage odd('9', nullptr, L"x");
	team.KindColour();
	// The colour comes from shared state and not from the message: the same object answers with
	// the team colour here and the note colour further down. The KindColour call just before each
	// check is what sets it.
	EXPECT_EQ(odd.KindColour(), 0xFFFFA59Du);
	EXPECT_EQ(ChatKindColour('9'), 0xFFFFA59Du);
	const ChatMessage note('$', nullptr, L"x");
	note.KindColour();
	EXPECT_EQ(odd.KindColour(), 0xFFFF80BCu);
}

TEST(ChatMessage, OnlyRoomLinesAndReceivedWhispersAreLogged)
{
	// The range 0x20 to 0x3F takes in all the kinds used in these tests, so sent whispers, team
	// lines and notes are shown to stay out of the log.
	for (std::uint32_t kind = 0x20; kind < 0x40; ++kind) {
		SCOPED_TRACE(kind);
		EXPECT_EQ(ChatKindLogged(kind), kind == ' ' || kind == 0x22);
	}
}

TEST(ChatMessage, ACP949TextBecomesANoteWithoutSender)
{
	// "가나 ab" in CP949.
	const char text[] = "\xB0\xA1\xB3\xAA ab";
	// The array's closing zero is left out. The 7 bytes become 5 characters, since each Hangul
	// syllable takes two bytes.
	const auto message = MakeChatMessageFromCP949(kr::RangeA(text, sizeof text - 1));
	ASSERT_NE(message, nullptr);
	EXPECT_EQ(message->kind, static_cast<std::uint32_t>('.'));
	EXPECT_EQ(message->Sender(), nullptr);
	EXPECT_EQ(TextOf(*message), L"\xAC00\xB098 ab");
	EXPECT_TRUE(message->matches.empty());
	// An empty text still yields a message, with length 0.
	const auto empty = MakeChatMessageFromCP949(kr::RangeA("", std::size_t{0}));
	EXPECT_EQ(empty->length, 0u);
}

TEST(ChatMessage, SubstringPositionsAndPrefixes)
{
	struct Case {
		std::wstring text;
		std::wstring pattern;
		std::uint32_t from;
		std::int32_t expected;
	} cases[] = {
		{L"ab->cd->", L"->", 0, 2},
		{L"ab->cd->", L"->", 3, 6},
		{L"ab->cd->", L"->", 7, -1},
		{L"abc", L"x", 0, -1},
		{L"abc", L"", 1, 1},
		{L"abc", L"abcd", 0, -1},
		{L"abc", L"c", 4, -1},
		{L"", L":", 0, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.text + L" / " + c.pattern));
		EXPECT_EQ(FindSubstringW(R(c.text), R(c.pattern), c.from), c.expected);
	}
	EXPECT_TRUE(BeginsWithW(L"[INFO] TO x", L"[INFO] TO "));
	EXPECT_TRUE(BeginsWithW(L"abc", L""));
	// A text shorter than the prefix is no match, even when it agrees as far as it goes.
	EXPECT_FALSE(BeginsWithW(L"[INFO]", L"[INFO] TO "));
	EXPECT_FALSE(BeginsWithW(L"xabc", L"abc"));
}
