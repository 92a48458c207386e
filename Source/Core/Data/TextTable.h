#pragma once
// The text table: up to 3500 UTF-16 texts from "zttext.dat", one line per text in the form
// slot number, TAB, UTF-8 text with backslash escapes. The screens reach slots through
// TextSlotOfMessage, item and object names through the type-id map.
#include <cstdint>
#include <cstdio>

#include "Core/Data/StringTable.h"
#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

class TextTable {
public:
	static constexpr std::uint32_t SLOT_COUNT = 3500;
	// The longest line text the format allows; longer lines are not stored.
	static constexpr std::uint32_t LINE_BUFFER_SIZE = 1000;

	TextTable();
	TextTable(const TextTable&) = delete;
	TextTable& operator=(const TextTable&) = delete;

	// Reads "zttext.dat" (the language folder, then "kvaro/common/", then the bare name,
	// in text mode). False, with every slot as it was, when the file cannot be opened.
	bool Load();
	// Reads an open text-mode stream (the caller closes it): every slot is emptied first, then
	// each complete line sets its slot; a later line for a slot replaces the earlier one.
	void Read(std::FILE* stream);

	// Slot n's text, NUL-terminated at its end; empty for n out of range.
	kr::RangeW Text(std::uint32_t n) const;
	const wchar_t* CText(std::uint32_t n) const { return Text(n).from; }
	const TextSlot* Slots() const { return slots; }

	// Appends one line's text to out: UTF-8 decoded, with the escapes \n, \r, \t, \v (the
	// formatter's placeholder U+0011 U+0001), \m (U+0011 U+0004) and backslash + any other
	// ASCII byte (that byte); a backslash at the very end is dropped.
	static void DecodeLine(kr::RangeA line, kr::WString& out);

private:
	TextSlot slots[SLOT_COUNT];
	kr::WString pool;  // unit 0 is U+0000; every text is followed by one U+0000

	// Moves the pool into a block of twice its length when it holds far more room than that.
	void Compact();
};

// The client's text table.
extern TextTable GameTextTable;

// The TextTable slot of a screen text id (any id outside the known ranges gives slot 3).
std::uint32_t TextSlotOfMessage(std::uint32_t id);

// The slot of GameTextTable that names an item or object type id, or null when the id has
// none. The map holds slot addresses, so a lookup sees what the slot holds now.
const TextSlot* FindTypeTextSlot(std::uint32_t typeId);
// That slot's text, empty for an id without one.
kr::RangeW TypeText(std::uint32_t typeId);
