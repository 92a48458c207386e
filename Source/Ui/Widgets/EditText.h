#pragma once
// The small text utilities of the edit boxes, shared with the chat and the menu screens:
// display columns (a UTF-16 unit up to 127 takes one column, any other unit two), cuts to
// a column budget, word boundaries, the first word, a bracketed word, safe cuts of code
// page 949 text, and the search and token primitives under them. Portable.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Core/Util/KrRange.h"

// A column limit that never stops anything.
constexpr std::uint32_t UNLIMITED_COLUMNS = 0xFFFFFFFF;

// 1 for a unit up to 127, else 2.
constexpr std::uint32_t ColumnsOf(wchar_t unit)
{
	return static_cast<std::uint16_t>(unit) <= 127 ? 1 : 2;
}

// The columns of the units of [first, last). Counted in 32 bits: a text is far shorter.
std::uint32_t DisplayColumns(const wchar_t* first, const wchar_t* last);
inline std::uint32_t DisplayColumns(kr::RangeW text)
{
	return DisplayColumns(text.from, text.to);
}

// The longest prefix of [first, last) whose columns fit the budget, and those columns.
struct ColumnCut {
	const wchar_t* end;
	std::uint32_t columns;
};
ColumnCut CutToColumns(std::uint32_t budget, const wchar_t* first, const wchar_t* last);

// Space, tab, CR and LF.
constexpr bool IsEditWhitespace(wchar_t unit)
{
	return unit == L' ' || unit == L'\t' || unit == L'\r' || unit == L'\n';
}

// The start of the word before pos (Ctrl+Left): the unit after the last whitespace that
// precedes the last non-whitespace unit before pos; 0 when there is none. pos beyond the
// text counts as its end.
std::uint32_t WordStartBefore(std::uint32_t pos, kr::RangeW text);
// The start of the word after pos (Ctrl+Right): the first non-whitespace unit after the
// first whitespace at or after pos; the unit count when either is missing.
std::uint32_t WordStartAfter(std::uint32_t pos, kr::RangeW text);

// The units after the leading whitespace up to the next whitespace or the end; empty
// (at the end of the range) when the range holds only whitespace.
kr::RangeW FirstWord(kr::RangeW range);
// FirstWord of what follows the first '[' up to the next ']' (or the end); none when the
// range has no '['.
std::optional<kr::RangeW> ExtractBracketed(kr::RangeW range);

// How many bytes of a code page 949 text may be cut off its start, at most 40, without
// splitting a double-byte character (a byte with the top bit set begins one). Never more
// than the text holds; a lead byte at the very end is left out.
std::size_t Cp949SafeCut40(kr::RangeA text);

// Search primitives over a set of units; each returns null when nothing matches.
const wchar_t* FindFirstNotOf(kr::RangeW text, kr::RangeW set);
const wchar_t* FindLastOf(kr::RangeW text, kr::RangeW set);
const wchar_t* FindLastNotOf(kr::RangeW text, kr::RangeW set);

// A token and what follows it.
struct TokenSplit {
	kr::RangeW token;
	kr::RangeW rest;
};
// Skips the leading units of the set; the token runs up to the next unit of the set, the
// rest starts after that unit (empty at the end).
TokenSplit SplitToken(kr::RangeW text, kr::RangeW separators);
// The units before the first unit equal to separator and those after it; without one, the
// whole text and an empty rest.
TokenSplit SplitAtChar(kr::RangeW text, wchar_t separator);
