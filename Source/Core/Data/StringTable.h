#pragma once
// The string table: 274 UTF-16 texts from "strtbl.dat" (UTF-8 texts separated by NUL bytes)
// in 9 fixed groups; group 0 holds the start-up, dialog and screen messages. A text is named
// by its group and its index in the group.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

// One text: [begin, end) UTF-16 units; begin = end for an empty text. Every slot of both
// tables is also NUL-terminated at end.
struct TextSlot {
	const wchar_t* begin;
	const wchar_t* end;

	kr::RangeW Range() const { return kr::RangeW(begin, end); }
	bool IsEmpty() const { return begin == end; }
};

// The decoded "strtbl.dat": one heap UTF-16 string that the slots point into.
class StringTableText {
public:
	// Frees any previous buffer and converts the UTF-8 bytes (no byte-order mark is removed)
	// into a new one of exactly the needed size plus a closing NUL.
	void Decode(kr::RangeA bytes);
	// Gives the next pieces of the buffer, cut at every U+0000, to the slots in order; the
	// pieces continue from where the previous call stopped (Rewind starts over). Slots left
	// when the pieces are used up get an empty text.
	void Split(TextSlot* slots, std::uint32_t count);
	void Rewind()
	{
		next = 0;
		exhausted = false;
	}
	// Frees the buffer; slots pointing into it must not be read afterwards.
	void Free();
	kr::RangeW Text() const { return kr::RangeW(buffer.Data(), buffer.Data() + buffer.Count()); }

private:
	kr::WString buffer;
	std::uint32_t next = 0;  // start of the next piece
	bool exhausted = false;  // the last piece has been handed out
};

class StringTable {
public:
	static constexpr std::uint32_t GROUP_COUNT = 9;
	static constexpr std::uint32_t GROUP_SIZES[GROUP_COUNT] = {118, 5, 10, 14, 10, 4, 5, 54, 54};
	static constexpr std::uint32_t SLOT_COUNT = 274;

	StringTable();
	// Fills the groups in order from the text's pieces.
	void Assign(StringTableText& text);
	// Text `index` of `group`; empty for a group or index out of range.
	kr::RangeW Text(std::uint32_t group, std::uint32_t index) const;
	// The same as a NUL-terminated text.
	const wchar_t* CText(std::uint32_t group, std::uint32_t index) const { return Text(group, index).from; }
	const TextSlot& Slot(std::uint32_t n) const { return slots[n]; }
	// Every slot empty again (after StringTableText::Free).
	void Clear();

private:
	TextSlot slots[SLOT_COUNT];
};

// The client's string table and its buffer.
extern StringTableText GameStringTableText;
extern StringTable GameStringTable;

// Start-up step: reads "strtbl.dat" through the data-file lookup, decodes and assigns it.
// When no place holds the file, shows "String table file missing" and throws
// kr::QuitException with code 0. An empty file gives an empty table.
void LoadStringTable();
// Frees the string table at exit; every text reads empty afterwards.
void FreeStringTable();
