#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Net/Chat/WordFilter.h"

void PrintTo(const WordMatch& match, std::ostream* out)
{
	*out << "[" << match.start << ", " << match.end << ")";
}

namespace {

// A Hangul syllable from its initial, vowel and final indices.
constexpr wchar_t Syllable(int initial, int vowel, int final = 0)
{
	return static_cast<wchar_t>(0xAC00 + (initial * 21 + vowel) * 28 + final);
}

const wchar_t SA = Syllable(9, 0);    // 사
const wchar_t GWA = Syllable(0, 9);   // 과
const wchar_t JA = Syllable(12, 0);   // 자
const wchar_t A = Syllable(11, 0);    // 아: drags out the vowel of 사
const wchar_t AS = Syllable(11, 0, 19);  // 앗: the same with a final consonant
const wchar_t EO = Syllable(11, 4);   // 어: the silent initial with another vowel

const std::wstring SAGWA{SA, GWA};   // 사과, a word of two syllables
const std::wstring GWAJA{GWA, JA};  // 과자, which begins where 사과 ends

// The fixture's own list: two Korean words, a Latin word with a longer word it is a prefix
// of, another Latin word, and words that can never match (upper case, a later digit, a
// later jamo).
const std::vector<std::wstring>& FixtureWords()
{
	static const std::vector<std::wstring> words = {
		SAGWA, GWAJA, L"cat", L"category", L"dog", L"XYZ", L"r2d2", std::wstring{L'\x3131', L'\x3134'}};
	return words;
}

WordTrie MakeTrie(const std::vector<std::wstring>& words)
{
	WordTrie trie;
	for (const std::wstring& word : words)
		trie.AddWordToTrie(kr::RangeW(word.data(), word.size()));
	return trie;
}

const WordTrie& FixtureTrie()
{
	static const WordTrie trie = MakeTrie(FixtureWords());
	return trie;
}

kr::RangeW R(const std::wstring& text) { return kr::RangeW(text.data(), text.size()); }

WordMatches Find(const std::wstring& text, std::uint32_t start = 0, WordCursor cursor = NO_WORD_CURSOR)
{
	return FixtureTrie().MatchBadWords(cursor, start, R(text)).matches;
}

// The cursor left by a line holding only the first part of a word.
WordCursor CursorAfter(const std::wstring& line)
{
	const WordScan scan = FixtureTrie().MatchBadWords(NO_WORD_CURSOR, 0, R(line));
	EXPECT_TRUE(scan.matches.empty());
	EXPECT_NE(scan.cursor, NO_WORD_CURSOR);
	return scan.cursor;
}

struct MatchCase {
	const char* what;
	std::wstring text;
	WordMatches expected;
};

void ExpectMatches(const std::vector<MatchCase>& cases)
{
	for (const MatchCase& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(Find(c.text), c.expected);
	}
}

}  // namespace

TEST(WordTrie, CellsFollowTheNibbleLayout)
{
	WordTrie trie;
	ASSERT_EQ(trie.Cells().size(), 16u);
	for (const std::uint32_t cell : trie.Cells())
		EXPECT_EQ(cell, WordTrie::NO_CHILD);

	// 'a' (0x61) below 256: nibble 1 in the root, then nibble 6 in a new node at cell 16.
	trie.AddWordToTrie(L"a");
	ASSERT_EQ(trie.Cells().size(), 32u);
	EXPECT_EQ(trie.Cells()[1], 16u);
	EXPECT_EQ(trie.Cells()[16 + 6], WordTrie::TERMINAL | WordTrie::NO_CHILD);

	// "ab": the terminal cell of "a" gets a child and stays terminal; 'b' is 2 then 6.
	trie.AddWordToTrie(L"ab");
	ASSERT_EQ(trie.Cells().size(), 64u);
	EXPECT_EQ(trie.Cells()[22], WordTrie::TERMINAL | 32u);
	EXPECT_EQ(trie.Cells()[32 + 2], 48u);
	EXPECT_EQ(trie.Cells()[48 + 6], WordTrie::TERMINAL | WordTrie::NO_CHILD);

	// U+AC00 takes four nibbles, least significant first: 0, 0, C, A.
	trie.AddWordToTrie(std::wstring(1, L'\xAC00').c_str());
	ASSERT_EQ(trie.Cells().size(), 112u);
	EXPECT_EQ(trie.Cells()[0], 64u);
	EXPECT_EQ(trie.Cells()[64], 80u);
	EXPECT_EQ(trie.Cells()[80 + 0xC], 96u);
	EXPECT_EQ(trie.Cells()[96 + 0xA], WordTrie::TERMINAL | WordTrie::NO_CHILD);

	// A word already present and an empty word add nothing.
	trie.AddWordToTrie(L"ab");
	trie.AddWordToTrie(L"");
	EXPECT_EQ(trie.Cells().size(), 112u);

	trie.InitWordTrie();
	EXPECT_EQ(trie.Cells().size(), 16u);
	EXPECT_TRUE(trie.MatchBadWords(NO_WORD_CURSOR, 0, L"ab").matches.empty());
}

TEST(WordTrie, TrieChildMakesOnlyMissingNodes)
{
	WordTrie trie;
	EXPECT_EQ(trie.TrieChild(NO_WORD_CURSOR, 5), 5);
	EXPECT_EQ(trie.Cells().size(), 16u);
	EXPECT_EQ(trie.TrieChild(5, 3), 16 + 3);
	EXPECT_EQ(trie.TrieChild(5, 9), 16 + 9);
	EXPECT_EQ(trie.Cells().size(), 32u);
	EXPECT_EQ(trie.Cells()[5], 16u);
}

TEST(WordFilter, EmptyTextOrStartAtTheEndFindsNothingAndKeepsTheCursor)
{
	const WordCursor kept = CursorAfter(std::wstring(1, SA));
	struct Case {
		std::wstring text;
		std::uint32_t start;
	};
	const Case cases[] = {{L"", 0}, {L"", 5}, {L"cat", 3}, {L"cat", 4}, {L"cat", 0xFFFFFFFF}};
	for (const Case& c : cases) {
		for (const WordCursor cursor : {NO_WORD_CURSOR, kept}) {
			SCOPED_TRACE(testing::Message() << "start " << c.start << ", cursor " << cursor);
			const WordScan scan = FixtureTrie().MatchBadWords(cursor, c.start, R(c.text));
			EXPECT_TRUE(scan.matches.empty());
			EXPECT_EQ(scan.cursor, cursor);
		}
	}
}

TEST(WordFilter, FillerInsideAWordIsPassedOver)
{
	ExpectMatches({
		{"blank, digit and !", std::wstring{SA, L' ', L'1', L'!', GWA}, {{0, 5}}},
		{"lone jamo", std::wstring{SA, L'\x3131', L'\x3163', GWA}, {{0, 4}}},
		{"Latin letters after a syllable", std::wstring{SA, L'x', L'Q', GWA}, {{0, 4}}},
		{"elongation syllable", std::wstring{SA, A, GWA}, {{0, 3}}},
		{"two elongation syllables", std::wstring{SA, A, A, GWA}, {{0, 4}}},
		{"elongation with a final consonant", std::wstring{SA, AS, GWA}, {}},
		{"silent initial with another vowel", std::wstring{SA, EO, GWA}, {}},
		{"jamo just outside the range", std::wstring{SA, L'\x3130', GWA}, {}},
		{"jamo just outside the range, above", std::wstring{SA, L'\x3164', GWA}, {}},
		{"Latin word with filler", L"c-1 a.t", {{0, 7}}},
		{"Latin word broken by a syllable", std::wstring{L'c', JA, L'a', L't'}, {}},
		{"filler never starts a match", L" cat", {{1, 4}}},
		{"filler after the end is left out", L"cat!!", {{0, 3}}},
	});
}

TEST(WordFilter, OnlyTheIgnorableAsciiCharactersDigitsAndLettersArePassedOver)
{
	auto passedOver = [](wchar_t ch) {
		return (ch >= 0x20 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) ||
			ch == 0x7B || ch == 0x7D || ch == 0x7E || (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') ||
			(ch >= L'A' && ch <= L'Z');
	};
	for (wchar_t ch = 0; ch < 0x100; ++ch) {
		SCOPED_TRACE(static_cast<int>(ch));
		const WordMatches expected = passedOver(ch) ? WordMatches{{0, 3}} : WordMatches{};
		EXPECT_EQ(Find(std::wstring{SA, ch, GWA}), expected);
	}
}

TEST(WordFilter, CaseFoldsTheTextButNotTheList)
{
	ExpectMatches({
		{"upper-case text", L"CAT", {{0, 3}}},
		{"mixed-case text", L"cAt DoG", {{0, 3}, {4, 7}}},
		{"upper-case entry, same text", L"XYZ", {}},
		{"upper-case entry, lower-case text", L"xyz", {}},
		{"entry with a later digit", L"r2d2", {}},
		{"entry with a later jamo", std::wstring{L'\x3131', L'\x3134'}, {}},
	});
}

TEST(WordFilter, LongestWordsInOrderWithoutOverlap)
{
	ExpectMatches({
		{"adjacent words", L"catdog", {{0, 3}, {3, 6}}},
		{"adjacent Latin and Korean", L"cat" + SAGWA, {{0, 3}, {3, 5}}},
		{"the longer of a prefix pair", L"category", {{0, 8}}},
		{"the longer, with filler", L"cat-ego!ry", {{0, 10}}},
		{"the prefix when the longer breaks off", L"categox", {{0, 3}}},
		{"the prefix when the text ends", L"categor", {{0, 3}}},
		{"a word right behind a match", L"categorydog", {{0, 8}, {8, 11}}},
		{"the overlapping word is not found", SAGWA + JA, {{0, 2}}},
		{"restart one character after a failed start", L"ccat", {{1, 4}}},
		{"restart after a repeated syllable", std::wstring{SA, SA, GWA}, {{1, 3}}},
		{"word in the middle", L"the dogs", {{4, 7}}},
	});
}

// An attempt still open at the end of the text may have passed over a whole word: Latin
// letters behind a non-letter are filler to it. The text behind it is scanned all the same.
TEST(WordFilter, WordsPassedOverByAnAttemptOpenAtTheEndAreFound)
{
	ExpectMatches({
		{"Latin word behind a syllable", std::wstring{SA, L' '} + L"cat", {{2, 5}}},
		{"Latin word behind a match", SAGWA + L" cat", {{0, 2}, {3, 6}}},
		{"two Latin words behind a syllable", std::wstring{SA} + L"cat dog!", {{1, 4}, {5, 8}}},
	});
	// The open attempt still gives the cursor.
	const WordScan scan = FixtureTrie().MatchBadWords(NO_WORD_CURSOR, 0, R(std::wstring{SA, L' '} + L"cat"));
	EXPECT_EQ(FixtureTrie().MatchBadWords(scan.cursor, 0, R(std::wstring(1, GWA))).matches, (WordMatches{{0, 1}}));
}

TEST(WordFilter, StartsAtTheGivenIndex)
{
	EXPECT_EQ(Find(L"cat dog", 1), (WordMatches{{4, 7}}));
	EXPECT_EQ(Find(L"cat dog", 4), (WordMatches{{4, 7}}));
	EXPECT_EQ(Find(L"cat dog", 5), WordMatches{});
}

TEST(WordFilter, AWordSplitOverTwoLinesContinuesThroughTheCursor)
{
	struct Case {
		const char* what;
		std::wstring first;
		std::wstring second;
		std::uint32_t start;
		WordMatches expected;
		bool cursorAtRoot;
	};
	const Case cases[] = {
		{"Korean word", std::wstring(1, SA), L"ab:" + std::wstring(1, GWA), 3, {{3, 4}}, false},
		{"Latin word, more on the line", L"xx ca", L"t dog", 0, {{0, 1}, {2, 5}}, false},
		{"the longer word over the break", L"categ", L"ory", 0, {{0, 3}}, false},
		{"continuation fails, the line is read from its start", std::wstring(1, SA), L"0cat", 1, {{1, 4}}, false},
		{"continuation fails on the first unit", std::wstring(1, SA), L"dog", 0, {{0, 3}}, false},
		{"nothing after the break", L"ca", L"~", 0, {}, true},
		{"a word behind the continued one", std::wstring(1, SA), GWA + std::wstring(L" cat"), 0, {{0, 1}, {2, 5}}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const WordScan first = FixtureTrie().MatchBadWords(NO_WORD_CURSOR, 0, R(c.first));
		ASSERT_NE(first.cursor, NO_WORD_CURSOR);
		const WordScan second = FixtureTrie().MatchBadWords(first.cursor, c.start, R(c.second));
		EXPECT_EQ(second.matches, c.expected);
		EXPECT_EQ(second.cursor == NO_WORD_CURSOR, c.cursorAtRoot);
	}
}

TEST(WordFilter, ACursorOutsideTheTrieCountsAsNone)
{
	const std::int32_t size = static_cast<std::int32_t>(FixtureTrie().Cells().size());
	for (const WordCursor stale : {size, size + 1, 0x7FFFFFFF, -2, static_cast<std::int32_t>(0x80000000)}) {
		SCOPED_TRACE(stale);
		// Read as if there were no cursor: a failed start is retried one unit later.
		// U+00FF begins no word and goes on from none, so the scan ends at the root.
		const WordScan scan = FixtureTrie().MatchBadWords(stale, 0, L"xcat\x00FF");
		EXPECT_EQ(scan.matches, (WordMatches{{1, 4}}));
		EXPECT_EQ(scan.cursor, NO_WORD_CURSOR);
		EXPECT_EQ(FixtureTrie().MatchBadWords(stale, 0, L"").cursor, NO_WORD_CURSOR);
	}
}

// Random texts built from the fixture's characters, filler, jamo, elongation syllables and
// random units, scanned from random starts with random cursors (none, a real cell, a stale
// index): every range lies inside the scanned part, ranges are in order and apart, a range
// that began at the root is found whole when its text is scanned alone, and the returned
// cursor is none or a cell.
TEST(WordFilter, RandomTextsGiveRangesInsideTheText)
{
	const WordTrie& trie = FixtureTrie();
	const WordCursor cellCount = static_cast<WordCursor>(trie.Cells().size());
	std::wstring pool = L" !1.,|~Zz\x3131\x3163";
	for (const std::wstring& word : FixtureWords())
		pool += word;
	pool += std::wstring{A, AS, EO, L'C', L'A', L'T'};

	std::mt19937 rng(20261226);
	WordCursor carried = NO_WORD_CURSOR;
	for (int round = 0; round < 20000; ++round) {
		std::wstring text(rng() % 24, L' ');
		for (wchar_t& unit : text)
			unit = rng() % 8 == 0 ? static_cast<wchar_t>(rng() & 0xFFFF) : pool[rng() % pool.size()];
		const std::uint32_t start = static_cast<std::uint32_t>(rng() % (text.size() + 3));
		WordCursor cursor = carried;
		switch (rng() % 4) {
		case 0: cursor = NO_WORD_CURSOR; break;
		case 1: cursor = static_cast<WordCursor>(rng() % static_cast<std::uint32_t>(cellCount)); break;
		case 2: cursor = static_cast<WordCursor>(rng()); break;
		default: break;  // the cursor of the previous line
		}
		const bool cursorValid = cursor >= 0 && cursor < cellCount;

		const WordScan scan = trie.MatchBadWords(cursor, start, R(text));
		SCOPED_TRACE(testing::Message() << "round " << round);
		ASSERT_TRUE(scan.cursor == NO_WORD_CURSOR || (scan.cursor >= 0 && scan.cursor < cellCount));
		std::uint32_t floor = start;
		for (const WordMatch& m : scan.matches) {
			ASSERT_LE(floor, m.start);
			ASSERT_LT(m.start, m.end);
			ASSERT_LE(m.end, text.size());
			floor = m.end;
			if (cursorValid && m.start == start)
				continue;  // may continue the previous line's word
			const std::wstring alone = text.substr(m.start, m.end - m.start);
			EXPECT_EQ(trie.MatchBadWords(NO_WORD_CURSOR, 0, R(alone)).matches, (WordMatches{{0, m.end - m.start}}));
		}
		carried = scan.cursor;
	}
}

TEST(WordFilter, TheShippedListFindsEachOfItsWordsWhole)
{
	const auto words = ShippedWordList();
	ASSERT_FALSE(words.empty());
	EXPECT_EQ(&BuildWordFilter(), &BuildWordFilter());
	EXPECT_GT(BuildWordFilter().Cells().size(), WordTrie::NODE_CELLS);
	for (std::size_t n = 0; n < words.size(); ++n) {
		const std::wstring text(words[n]);
		SCOPED_TRACE(testing::Message() << "word " << n);
		// Upper-case entries could never match a folded text.
		EXPECT_EQ(std::count_if(text.begin(), text.end(), [](wchar_t ch) { return ch >= L'A' && ch <= L'Z'; }), 0);
		EXPECT_EQ(FindBadWords(R(text)), (WordMatches{{0, static_cast<std::uint32_t>(text.size())}}));
		EXPECT_EQ(FindBadWords(R(L"> " + text + L" <")),
			(WordMatches{{2, static_cast<std::uint32_t>(text.size() + 2)}}));
	}
}

TEST(WordFilter, ChatLinesCarryTheSendersCursor)
{
	// Any shipped word of two or more units, split after its first unit.
	const auto words = ShippedWordList();
	const auto it = std::find_if(words.begin(), words.end(), [](const wchar_t* w) { return std::wstring(w).size() >= 2; });
	ASSERT_NE(it, words.end());
	const std::wstring word(*it);

	WordCursor cursor = NO_WORD_CURSOR;
	EXPECT_TRUE(FindBadWordsInChat(cursor, 2, R(L"> " + word.substr(0, 1))).empty());
	EXPECT_NE(cursor, NO_WORD_CURSOR);
	const WordMatches second = FindBadWordsInChat(cursor, 2, R(L"> " + word.substr(1)));
	EXPECT_EQ(second, (WordMatches{{2, static_cast<std::uint32_t>(word.size() + 1)}}));
}
