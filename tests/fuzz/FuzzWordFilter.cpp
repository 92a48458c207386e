// Any UTF-16 text through the word filter: the program's filter from any start with any
// cursor, continued over a second line, and a trie built from words of the input itself.
// Every range must lie inside the scanned part of the text, in order and apart, and every
// cursor must be none or a cell of the trie it came from.
//
// Input: 4 bytes of cursor (little-endian), 2 bytes of start, then UTF-16 units
// (little-endian). The units up to the first U+000A are also split at U+0009 into the
// words of the input's own trie.
#include <cstdint>
#include <vector>

#include "FuzzHarness.h"
#include "Net/Chat/WordFilter.h"

namespace {

constexpr std::size_t HEADER_BYTES = 6;
constexpr std::size_t MAX_OWN_WORDS = 16;

void CheckScan(const WordTrie& trie, const WordScan& scan, std::uint32_t start, std::size_t textSize)
{
	const std::size_t cells = trie.Cells().size();
	FuzzCheck(scan.cursor == NO_WORD_CURSOR || (scan.cursor >= 0 && static_cast<std::size_t>(scan.cursor) < cells),
		"the cursor is no cell of the trie");
	std::uint32_t floor = start;
	for (const WordMatch& m : scan.matches) {
		FuzzCheck(floor <= m.start, "a range begins before the start or the previous range's end");
		FuzzCheck(m.start < m.end, "a range is empty or reversed");
		FuzzCheck(m.end <= textSize, "a range ends behind the text");
		floor = m.end;
	}
}

// Scans text from start with cursor, then the rest of the text as the next line with the
// cursor returned.
void ScanTwoLines(const WordTrie& trie, WordCursor cursor, std::uint32_t start, const std::vector<wchar_t>& text)
{
	const kr::RangeW whole(text.data(), text.size());
	const WordScan first = trie.MatchBadWords(cursor, start, whole);
	CheckScan(trie, first, start, text.size());
	const std::size_t half = text.size() / 2;
	const std::vector<wchar_t> secondLine(text.begin() + half, text.end());
	const WordScan second =
		trie.MatchBadWords(first.cursor, start % 8, kr::RangeW(secondLine.data(), secondLine.size()));
	CheckScan(trie, second, start % 8, secondLine.size());
}

std::vector<FuzzBytes> Seeds()
{
	std::vector<FuzzBytes> seeds;
	for (const wchar_t* word : ShippedWordList()) {
		FuzzBytes seed = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, '>', 0, ' ', 0};
		for (const wchar_t* p = word; *p != 0; ++p) {
			seed.push_back(static_cast<std::uint8_t>(*p & 0xFF));
			seed.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(*p) >> 8));
			seed.push_back('1');  // a digit between the letters
			seed.push_back(0);
		}
		seeds.push_back(seed);
	}
	return seeds;
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "wordfilter";
		d.maxInput = 2048;
		d.seeds = Seeds;
		// UTF-16LE: filler, an elongation syllable (이), a lone jamo, the line and word
		// separators of the input's own trie, and units that walk as halves of others.
		d.dictionary = {std::string(" \0", 2), std::string("!\0", 2), std::string("|\0", 2), std::string("\x74\xC7", 2),
			std::string("\x31\x31", 2), std::string("\t\0", 2), std::string("\n\0", 2), std::string("\xFC\0\xAC\0", 4),
			std::string("\xFF\xFF\xFF\xFF", 4)};
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	if (size < HEADER_BYTES)
		return;
	const WordCursor cursor = static_cast<WordCursor>(data[0] | data[1] << 8 | data[2] << 16 |
		static_cast<std::uint32_t>(data[3]) << 24);
	const std::uint32_t start = data[4] | data[5] << 8;
	std::vector<wchar_t> text;
	for (std::size_t i = HEADER_BYTES; i + 1 < size; i += 2)
		text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));

	// The program's filter, and its two entries.
	ScanTwoLines(BuildWordFilter(), cursor, start, text);
	const kr::RangeW whole(text.data(), text.size());
	const WordMatches all = FindBadWords(whole);
	CheckScan(BuildWordFilter(), WordScan{all, NO_WORD_CURSOR}, 0, text.size());
	WordCursor chatCursor = cursor;
	const WordMatches chat = FindBadWordsInChat(chatCursor, start, whole);
	CheckScan(BuildWordFilter(), WordScan{chat, chatCursor}, start, text.size());

	// A trie of the input's own words.
	WordTrie own;
	std::size_t wordStart = 0;
	std::size_t words = 0;
	for (std::size_t i = 0; i <= text.size() && words < MAX_OWN_WORDS; ++i) {
		const bool lineEnd = i == text.size() || text[i] == L'\n';
		if (lineEnd || text[i] == L'\t') {
			own.AddWordToTrie(kr::RangeW(text.data() + wordStart, text.data() + i));
			++words;
			wordStart = i + 1;
		}
		if (lineEnd)
			break;
	}
	ScanTwoLines(own, cursor, start, text);
}
