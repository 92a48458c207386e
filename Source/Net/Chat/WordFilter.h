#pragma once
// The chat's word filter: a nibble trie of offensive words and the matcher that finds them
// in a UTF-16 text, tolerating filler characters inside a word, so that the chat model and
// the menu screens can mask what it finds. Portable: no Windows header.
#include <cstdint>
#include <span>
#include <vector>

#include "Core/Util/KrRange.h"

// One found word: [start, end) UTF-16 unit indices into the scanned text.
struct WordMatch {
	std::uint32_t start = 0;
	std::uint32_t end = 0;

	bool operator==(const WordMatch&) const = default;
};
using WordMatches = std::vector<WordMatch>;

// Where a word left unfinished at the end of one line goes on in the next line of the same
// sender: the index of a trie cell, or NO_WORD_CURSOR for the root. An index, not a
// pointer, so a cursor kept by a chat user can never dangle; the matcher checks it against
// the trie it runs over and takes an index outside it for NO_WORD_CURSOR.
using WordCursor = std::int32_t;
constexpr WordCursor NO_WORD_CURSOR = -1;

struct WordScan {
	WordMatches matches;
	WordCursor cursor = NO_WORD_CURSOR;
};

// The trie: one array of 32-bit cells in nodes of 16. Bits 0..30 of a cell hold the index
// of the first cell of its child node (NO_CHILD when it has none); bit 31 marks the end of
// a word. A character goes in as nibbles, least significant first: two below 256, four
// from 256. Node 0 is the root, the child of a virtual root cell that is no cell at all.
// The nibble paths do not mark where a character ends, so two characters below 256 can walk
// the path of one from 256 and the other way round (U+00FC U+00AC walks as U+ACFC): a rare
// pair of Latin-1 characters, or one CJK character, can stand for part of a list word.
class WordTrie {
public:
	static constexpr std::uint32_t NODE_CELLS = 16;
	static constexpr std::uint32_t NO_CHILD = 0x7FFFFFFF;
	static constexpr std::uint32_t TERMINAL = 0x80000000;
	// Cell indices must stay below NO_CHILD and fit a WordCursor.
	static constexpr std::uint32_t MAX_CELLS = 0x7FFFFFF0;

	// An empty trie (the root node only).
	WordTrie() { InitWordTrie(); }

	// Drops every word: the array becomes the 16 empty cells of the root.
	void InitWordTrie();
	// Adds a word unchanged (no case folding). An empty word adds nothing: it would end on
	// the virtual root, which has no terminal bit. Throws kr::TooBigException when the
	// trie would outgrow 31-bit cell indices.
	void AddWordToTrie(kr::RangeW word);
	// The cell at nibble (0..15) in the child node of cell (NO_WORD_CURSOR: the virtual
	// root, whose child is node 0), making that node when it is absent. cell must be
	// NO_WORD_CURSOR or a cell of this trie.
	WordCursor TrieChild(WordCursor cell, std::uint32_t nibble);

	// Scans text from start for the longest list words and returns their ranges, in order
	// and never overlapping, with the cell to continue from on the sender's next line: that
	// of the first attempt to reach the end of the text (NO_WORD_CURSOR when it ended at the
	// root). The text behind that attempt is still scanned for words wholly inside it. A
	// cursor outside this trie counts as none. An empty text, or start at or beyond its
	// end, returns no ranges and the cursor as given (none when it was outside the trie).
	// Allocates only the ranges.
	WordScan MatchBadWords(WordCursor cursor, std::uint32_t start, kr::RangeW text) const;

	std::span<const std::uint32_t> Cells() const { return cells; }

private:
	// The cell reached from cell by one nibble, or NO_WORD_CURSOR when cell has no child.
	WordCursor Step(WordCursor cell, std::uint32_t nibble) const;

	std::vector<std::uint32_t> cells;
};

// The program's word list, in list order (WordList.cpp).
std::span<const wchar_t* const> ShippedWordList();

// The program's one filter: the trie of ShippedWordList, built on the first call (a
// function-local static, so any caller on any thread may be first) and freed at exit.
const WordTrie& BuildWordFilter();

// The filter's ranges in text from index 0 without a cursor.
WordMatches FindBadWords(kr::RangeW text);
// The filter's ranges in text from start, continuing from cursor (the sender's own, kept
// between lines); cursor becomes the one to continue with on the next line.
WordMatches FindBadWordsInChat(WordCursor& cursor, std::uint32_t start, kr::RangeW text);
