#include "Net/Chat/WordFilter.h"

#include <cassert>
#include <utility>

#include "Core/Util/KrExceptions.h"

namespace {

constexpr std::uint32_t NIBBLE_BITS = 4;
constexpr std::uint32_t NIBBLE_MASK = 0xF;

// Hangul syllables U+AC00..U+D7A3: index = initial * 588 + vowel * 28 + final.
constexpr std::uint32_t SYLLABLE_FIRST = 0xAC00;
constexpr std::uint32_t SYLLABLE_LAST = 0xD7A3;
constexpr std::uint32_t SYLLABLES_PER_INITIAL = 588;
constexpr std::uint32_t FINAL_COUNT = 28;
constexpr std::uint32_t VOWEL_COUNT = 21;
constexpr std::uint32_t SILENT_INITIAL = 11;  // the initial that only carries the vowel
// The compatibility consonants and vowels that people type alone between syllables.
constexpr std::uint32_t JAMO_FIRST = 0x3131;
constexpr std::uint32_t JAMO_LAST = 0x3163;

// Characters below 256 take two nibbles, the rest four; the trie holds them that way.
constexpr std::uint32_t NibbleCount(std::uint32_t ch) { return ch < 0x100 ? 2 : 4; }

// Filler put between the letters of a word to slip it past a filter: the blank and every
// printable ASCII punctuation character but the vertical bar.
constexpr bool IsIgnorable(std::uint32_t ch)
{
	return (ch >= 0x20 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60) || ch == 0x7B ||
		ch == 0x7D || ch == 0x7E;
}

constexpr bool IsLatinLower(std::uint32_t ch) { return ch >= 'a' && ch <= 'z'; }
constexpr bool IsSyllable(std::uint32_t ch) { return ch >= SYLLABLE_FIRST && ch <= SYLLABLE_LAST; }

// A syllable that only drags out the vowel of the one before it (as in "시이발"): the silent
// initial, the same vowel, no final consonant.
constexpr bool IsElongation(std::uint32_t ch, std::uint32_t previous)
{
	if (!IsSyllable(ch) || !IsSyllable(previous))
		return false;
	const std::uint32_t index = ch - SYLLABLE_FIRST;
	const std::uint32_t previousIndex = previous - SYLLABLE_FIRST;
	return index / SYLLABLES_PER_INITIAL == SILENT_INITIAL && index % FINAL_COUNT == 0 &&
		(index / FINAL_COUNT) % VOWEL_COUNT == (previousIndex / FINAL_COUNT) % VOWEL_COUNT;
}

// Whether ch, met inside a match after the accepted character previous, is passed over:
// filler, digits, lone jamo, Latin letters inside a word that did not begin in Latin, and
// elongation syllables.
constexpr bool IsSkippedInsideWord(std::uint32_t ch, std::uint32_t previous)
{
	return IsIgnorable(ch) || (IsLatinLower(ch) && !IsLatinLower(previous)) || (ch >= '0' && ch <= '9') ||
		(ch >= JAMO_FIRST && ch <= JAMO_LAST) || IsElongation(ch, previous);
}

}  // namespace

void WordTrie::InitWordTrie()
{
	cells.assign(NODE_CELLS, NO_CHILD);
}

WordCursor WordTrie::TrieChild(WordCursor cell, std::uint32_t nibble)
{
	assert(cell == NO_WORD_CURSOR || (cell >= 0 && static_cast<std::uint32_t>(cell) < cells.size()));
	std::uint32_t child = cell == NO_WORD_CURSOR ? 0 : cells[cell] & NO_CHILD;
	if (child == NO_CHILD) {
		if (cells.size() > MAX_CELLS - NODE_CELLS)
			throw kr::TooBigException();
		child = static_cast<std::uint32_t>(cells.size());
		cells.insert(cells.end(), NODE_CELLS, NO_CHILD);
		cells[cell] = (cells[cell] & TERMINAL) | child;
	}
	return static_cast<WordCursor>(child + (nibble & NIBBLE_MASK));
}

void WordTrie::AddWordToTrie(kr::RangeW word)
{
	WordCursor cell = NO_WORD_CURSOR;
	for (const wchar_t unit : word) {
		const std::uint32_t ch = static_cast<std::uint16_t>(unit);
		for (std::uint32_t k = 0; k < NibbleCount(ch); ++k)
			cell = TrieChild(cell, ch >> (k * NIBBLE_BITS));
	}
	if (cell != NO_WORD_CURSOR)
		cells[cell] |= TERMINAL;
}

WordCursor WordTrie::Step(WordCursor cell, std::uint32_t nibble) const
{
	const std::uint32_t child = cell == NO_WORD_CURSOR ? 0 : cells[cell] & NO_CHILD;
	// A trie built here never points outside itself; the bound only keeps a walk inside
	// the array whatever it holds.
	if (child == NO_CHILD || child > cells.size() - NODE_CELLS)
		return NO_WORD_CURSOR;
	return static_cast<WordCursor>(child + (nibble & NIBBLE_MASK));
}

WordScan WordTrie::MatchBadWords(WordCursor cursor, std::uint32_t start, kr::RangeW text) const
{
	WordScan scan;
	const bool cursorGiven = cursor >= 0 && static_cast<std::uint32_t>(cursor) < cells.size();
	scan.cursor = cursorGiven ? cursor : NO_WORD_CURSOR;
	const std::uint32_t n = text.Size();
	if (start >= n)
		return scan;

	WordCursor cell = scan.cursor;  // NO_WORD_CURSOR: the virtual root
	std::uint32_t matchStart = start;
	// A continued word that fails is tried again from the line's start at the root.
	std::uint32_t retry = cursorGiven ? start : start + 1;
	bool ended = false;  // whether a list word ended in this attempt
	std::uint32_t matchEnd = 0;
	std::uint32_t previous = 0;
	std::uint32_t i = start;
	// The first attempt to reach the end of the text gives the cursor for the next line.
	bool reachedEnd = false;
	for (;;) {
		bool failed = i >= n;
		if (failed) {
			// An attempt still open at the end of the text is what the next line may
			// continue. The rest of the text is still scanned from where a failed attempt
			// would restart: the open attempt may have passed over a whole word (Latin
			// letters behind a non-letter, or anything after a character no word goes on
			// from), and "1fuck" or "> fuck" at the end of a line must not pass.
			if (!reachedEnd)
				scan.cursor = cell;
			reachedEnd = true;
		} else {
			std::uint32_t ch = static_cast<std::uint16_t>(text[i]);
			if (ch >= 'A' && ch <= 'Z')
				ch += 'a' - 'A';
			// The first character of an attempt is never passed over.
			if (i != matchStart && IsSkippedInsideWord(ch, previous)) {
				++i;
				continue;
			}

			// The walk starts at the virtual root (NO_WORD_CURSOR) or a cell; each nibble
			// step lands on a cell of the trie or fails.
			WordCursor next = cell;
			for (std::uint32_t k = 0; k < NibbleCount(ch) && !failed; ++k) {
				next = Step(next, ch >> (k * NIBBLE_BITS));
				failed = next == NO_WORD_CURSOR;
			}
			if (!failed) {
				cell = next;
				previous = ch;
				if ((cells[cell] & TERMINAL) != 0) {
					ended = true;
					matchEnd = i + 1;
				}
				++i;
				continue;
			}
		}

		// No list word goes on: keep the longest word of this attempt and go on right
		// behind it, or start over one character later.
		if (ended) {
			scan.matches.push_back({matchStart, matchEnd});
			matchStart = matchEnd;
		} else {
			matchStart = retry;
		}
		if (reachedEnd && matchStart >= n)
			break;
		i = matchStart;
		retry = matchStart + 1;
		ended = false;
		cell = NO_WORD_CURSOR;
	}
	return scan;
}

const WordTrie& BuildWordFilter()
{
	static const WordTrie filter = [] {
		WordTrie trie;
		for (const wchar_t* word : ShippedWordList())
			trie.AddWordToTrie(kr::RangeW(word));
		return trie;
	}();
	return filter;
}

WordMatches FindBadWords(kr::RangeW text)
{
	return BuildWordFilter().MatchBadWords(NO_WORD_CURSOR, 0, text).matches;
}

WordMatches FindBadWordsInChat(WordCursor& cursor, std::uint32_t start, kr::RangeW text)
{
	WordScan scan = BuildWordFilter().MatchBadWords(cursor, start, text);
	cursor = scan.cursor;
	return std::move(scan.matches);
}
