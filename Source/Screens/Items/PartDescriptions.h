#pragma once
// The part descriptions of "ztpartdesc.dat": up to two lines of text per item, keyed by the
// item's catalogue number and name, read once at start-up; the line reader and the line
// parser the loader runs; and the layout values of the description box. Portable: the
// file is opened and read at the loader's edge (PartDescriptions.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Core/Util/KrRange.h"

// The two lines of one entry; both empty when the entry is created.
struct PartDescription {
	std::wstring lines[2];
};

// An entry's key: the file's number minus 1 (the item's catalogNo) and the item's name.
struct PartDescriptionKey {
	std::int32_t number = 0;
	std::wstring name;

	bool operator==(const PartDescriptionKey& other) const = default;
};

struct PartDescriptionKeyHash {
	std::size_t operator()(const PartDescriptionKey& key) const;
};

class PartDescriptionTable {
public:
	// The room reserved before loading.
	static constexpr std::size_t RESERVED_ENTRIES = 100;

	// Empties the table and reserves room for RESERVED_ENTRIES entries.
	void Reset();
	// Applies one file line (CP949, without its line end): everything from the first "//"
	// is dropped; the fields are the number N, the line index (0: line 0, anything else:
	// line 1), the name and the text, separated by TAB. A line with N = 1 or an empty name
	// is skipped; otherwise the unescaped text is appended to the selected line of the entry
	// (N - 1, name), which is created when missing.
	void AddLine(kr::RangeA line);
	// The entry of (number, name), or null.
	const PartDescription* Find(std::int32_t number, kr::RangeW name) const;
	std::size_t Size() const { return entries.size(); }

private:
	std::unordered_map<PartDescriptionKey, PartDescription, PartDescriptionKeyHash> entries;
};

// The description text of a file line as UTF-16: the CP949 bytes with the escapes \n, \r,
// \t, \m (U+0011 U+0004), \v (U+0011 U+0001) and backslash + any other byte (that byte); a
// backslash that is the second byte of a two-byte character is no escape, and one at the
// very end gives nothing.
std::wstring DecodePartDescriptionText(kr::RangeA text);

// Reads lines out of a byte source through one buffer of 8192 bytes: when the end of a line
// is not in the buffer, the unread bytes move to the front and the rest is refilled. Lines
// end at CR, LF or CR LF; at the end of the source the remaining bytes form the last line.
class PartDescriptionLineReader {
public:
	static constexpr std::uint32_t BUFFER_SIZE = 8192;
	// Fills up to capacity bytes and returns how many (0 at the end of the source). May throw;
	// the exception passes through NextLine.
	using Refill = std::uint32_t (*)(void* context, char* buffer, std::uint32_t capacity);

	PartDescriptionLineReader(void* context, Refill refill) : context(context), refill(refill) {}
	PartDescriptionLineReader(const PartDescriptionLineReader&) = delete;
	PartDescriptionLineReader& operator=(const PartDescriptionLineReader&) = delete;

	// The next line, valid until the next call; false at the end. A line that fills the whole
	// buffer without a line end throws kr::TooBigException.
	bool NextLine(kr::RangeA& line);

private:
	void* context;
	Refill refill;
	char buffer[BUFFER_SIZE];
	std::uint32_t begin = 0;   // the first unread byte
	std::uint32_t end = 0;     // one past the last byte held
	bool sourceEnded = false;
	bool skipLineFeed = false;  // the last line ended at a CR: a LF right after belongs to it
};

// Every line of the reader into the table (which is not reset first).
void ReadPartDescriptions(PartDescriptionLineReader& reader, PartDescriptionTable& table);

// The description box's layout values, set when loading starts.
struct PartDescriptionLayout {
	std::int32_t values[4] = {20, 30, 17, 14};
	std::int32_t boxOffsetX = 0;
	std::int32_t boxOffsetY = 0;
	std::int32_t offset = -3;
	std::uint32_t colour1 = 0xFF87EE20;
	std::uint32_t colour2 = 0xFF5AF8E4;
};

extern PartDescriptionTable PartDescriptions;
extern PartDescriptionLayout DescriptionLayout;

// The string-table text the loader shows when the file cannot be opened (group 0).
constexpr std::uint32_t PART_DESCRIPTION_MISSING_TEXT = 11;

// The error shown for a line of the file too long for the reader.
constexpr const wchar_t* PART_DESCRIPTION_LINE_TOO_LONG =
	L"ztpartdesc.dat: a line of 8192 bytes or more; the descriptions after it are left out.";

// Start-up: empties the table, sets the layout values and reads "ztpartdesc.dat" from the
// language folder. A file that cannot be opened shows the error dialog with string-table
// text 11 and leaves the table empty. A line of 8192 bytes or more without a line end ends
// the reading with the error dialog PART_DESCRIPTION_LINE_TOO_LONG; the lines before it
// are kept (the exception never reaches the start-up, which would end the program on it).
void LoadPartDescriptions();
// The lines of (catalogue number, name), or null. Callers pass an item's catalogNo and name.
const PartDescription* FindPartDescription(std::int32_t number, kr::RangeW name);
// The two layout colours with red and blue exchanged (bytes B, G, R, A).
std::uint32_t DescriptionColour1();
std::uint32_t DescriptionColour2();
