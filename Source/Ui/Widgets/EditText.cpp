/*
 * Measures, cuts and splits text without copying or changing it: the results are counts, indexes,
 * or pointers and ranges into the caller's own units, valid only while that text stays put. The
 * word and token functions are built on the three set searches, whose null result each of them
 * turns into an index or an empty range.
 */
#include "Ui/Widgets/EditText.h"

namespace {

constexpr std::size_t CP949_CUT = 40;
constexpr wchar_t WHITESPACE[] = {L' ', L'\t', L'\r', L'\n'};
// Must hold the same units as IsEditWhitespace, since WordStartAfter and FirstWord use both tests
// in one search.
const kr::RangeW WHITESPACE_SET(WHITESPACE, WHITESPACE + 4);

bool InSet(wchar_t unit, kr::RangeW set)
{
	return set.FindFirst(unit) != nullptr;
}

}  // namespace

std::uint32_t DisplayColumns(const wchar_t* first, const wchar_t* last)
{
	std::uint32_t columns = 0;
	for (const wchar_t* p = first; p < last; ++p)
		columns += ColumnsOf(*p);
	return columns;
}

ColumnCut CutToColumns(std::uint32_t budget, const wchar_t* first, const wchar_t* last)
{
	std::uint32_t columns = 0;
	const wchar_t* p = first;
	for (; p < last; ++p) {
		const std::uint32_t need = ColumnsOf(*p);
		// Stops at the first unit that does not fit, even if a narrower one follows: with budget
		// 2, a one-column unit and then a two-column one give a cut after the first, columns 1.
		if (need > budget)
			break;
		budget -= need;
		columns += need;
	}
	return {p, columns};
}

std::uint32_t WordStartBefore(std::uint32_t pos, kr::RangeW text)
{
	if (pos > text.Size())
		pos = text.Size();
	// In "ab  cd", position 6 finds 'd' at 5, then the space at 3, and returns 4. Position 4 skips
	// both spaces back to 'b', finds no gap before it and returns 0.
	const wchar_t* word = FindLastNotOf(kr::RangeW(text.from, text.from + pos), WHITESPACE_SET);
	if (word == nullptr)
		return 0;
	const wchar_t* gap = FindLastOf(kr::RangeW(text.from, word), WHITESPACE_SET);
	return gap == nullptr ? 0 : static_cast<std::uint32_t>(gap + 1 - text.from);
}

std::uint32_t WordStartAfter(std::uint32_t pos, kr::RangeW text)
{
	const std::uint32_t count = text.Size();
	if (pos > count)
		return count;
	const wchar_t* gap = nullptr;
	// In "ab  cd", position 0 finds the gap at 2 and the next word at 4. Starting on whitespace,
	// that unit is itself the gap.
	for (const wchar_t* p = text.from + pos; p < text.to && gap == nullptr; ++p) {
		if (IsEditWhitespace(*p))
			gap = p;
	}
	if (gap == nullptr)
		return count;
	const wchar_t* word = FindFirstNotOf(kr::RangeW(gap + 1, text.to), WHITESPACE_SET);
	return word == nullptr ? count : static_cast<std::uint32_t>(word - text.from);
}

kr::RangeW FirstWord(kr::RangeW range)
{
	const wchar_t* start = FindFirstNotOf(range, WHITESPACE_SET);
	if (start == nullptr)
		return kr::RangeW(range.to, range.to);
	const wchar_t* end = start;
	while (end < range.to && !IsEditWhitespace(*end))
		++end;
	return kr::RangeW(start, end);
}

std::optional<kr::RangeW> ExtractBracketed(kr::RangeW range)
{
	const wchar_t* open = range.FindFirst(L'[');
	if (open == nullptr)
		return std::nullopt;
	const kr::RangeW inside(open + 1, range.to);
	const wchar_t* close = inside.FindFirst(L']');
	return FirstWord(kr::RangeW(inside.from, close != nullptr ? close : inside.to));
}

std::size_t Cp949SafeCut40(kr::RangeA text)
{
	const std::size_t size = text.Size();
	std::size_t pos = 0;
	while (pos < size) {
		const std::size_t length = (static_cast<unsigned char>(text.from[pos]) & 0x80) != 0 ? 2 : 1;
		// After 39 single bytes a double-byte character would end at 41, so the cut stays at 39.
		if (pos + length > CP949_CUT || pos + length > size)
			break;
		pos += length;
	}
	return pos;
}

const wchar_t* FindFirstNotOf(kr::RangeW text, kr::RangeW set)
{
	for (const wchar_t* p = text.from; p < text.to; ++p) {
		if (!InSet(*p, set))
			return p;
	}
	return nullptr;
}

const wchar_t* FindLastOf(kr::RangeW text, kr::RangeW set)
{
	// p starts one past the end and is lowered before each read, so an empty range reads nothing.
	for (const wchar_t* p = text.to; p > text.from;) {
		if (InSet(*--p, set))
			return p;
	}
	return nullptr;
}

const wchar_t* FindLastNotOf(kr::RangeW text, kr::RangeW set)
{
	for (const wchar_t* p = text.to; p > text.from;) {
		if (!InSet(*--p, set))
			return p;
	}
	return nullptr;
}

TokenSplit SplitToken(kr::RangeW text, kr::RangeW separators)
{
	const wchar_t* start = FindFirstNotOf(text, separators);
	if (start == nullptr)
		return {kr::RangeW(text.to, text.to), kr::RangeW(text.to, text.to)};
	const wchar_t* end = start;
	while (end < text.to && !InSet(*end, separators))
		++end;
	// Only one separator is consumed here: "a,,b" split at commas leaves ",b", and the next call
	// skips that leading comma.
	const wchar_t* rest = end < text.to ? end + 1 : end;
	return {kr::RangeW(start, end), kr::RangeW(rest, text.to)};
}

TokenSplit SplitAtChar(kr::RangeW text, wchar_t separator)
{
	// Unlike SplitToken this keeps empty fields: ",b" gives an empty token and the rest "b".
	const wchar_t* at = text.FindFirst(separator);
	if (at == nullptr)
		return {text, kr::RangeW(text.to, text.to)};
	return {kr::RangeW(text.from, at), kr::RangeW(at + 1, text.to)};
}
