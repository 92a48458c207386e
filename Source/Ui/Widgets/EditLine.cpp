/*
 * Edits one line of text while keeping its width, anchor and caret in step with the units.
 * Insertions and deletions go through Replace, which changes only the units; each caller adjusts
 * width and places the ends itself. Typed and composed text is first measured against Budget,
 * which counts the columns of the selection about to go as free. Assign and Clear set the text
 * directly. The filter is a copyable value whose behaviour lies wholly in its operations table,
 * and the edits here do not consult it.
 */
#include "Ui/Widgets/EditLine.h"

#include <cstring>

namespace {

bool AnyUnit(const void*, wchar_t)
{
	return true;
}
bool DigitUnit(const void*, wchar_t unit)
{
	return unit >= L'0' && unit <= L'9';
}
bool NoUnit(const void*, wchar_t)
{
	return false;
}
void NothingToRelease(void*) {}
void NothingToCopy(void*, const void*) {}

// These filters keep nothing in storage, so release and copy have no work; the choice of table is
// the whole difference between them.
constexpr CharFilter::Operations EMPTY_FILTER = {&NoUnit, &NothingToRelease, &NothingToCopy};
constexpr CharFilter::Operations ANY_FILTER = {&AnyUnit, &NothingToRelease, &NothingToCopy};
constexpr CharFilter::Operations DIGIT_FILTER = {&DigitUnit, &NothingToRelease, &NothingToCopy};

}  // namespace

CharFilter::CharFilter() : operations(&EMPTY_FILTER) {}

CharFilter::CharFilter(const CharFilter& other) : operations(other.operations)
{
	operations->copy(storage, other.storage);
}

CharFilter& CharFilter::operator=(const CharFilter& other)
{
	if (this != &other) {
		// The old table must release the storage before the new table copies into it. Without the
		// self check a filter would release its storage and then copy from it.
		operations->release(storage);
		operations = other.operations;
		operations->copy(storage, other.storage);
	}
	return *this;
}

CharFilter::~CharFilter()
{
	operations->release(storage);
}

CharFilter CharFilter::AcceptAnyChar()
{
	return CharFilter(&ANY_FILTER);
}

CharFilter CharFilter::AcceptDigit()
{
	return CharFilter(&DIGIT_FILTER);
}

kr::RangeW EditLine::Selection() const
{
	const wchar_t* data = text.Data();
	const std::uint32_t count = Count();
	// The ends may lie beyond the text, so both are clamped: with 3 units, anchor 1 and caret 5
	// give the units [1, 3).
	const std::uint32_t from = SelectionStart() < count ? SelectionStart() : count;
	const std::uint32_t to = SelectionEnd() < count ? SelectionEnd() : count;
	return kr::RangeW(data + from, data + to);
}

void EditLine::MoveLeft(bool extend, bool byWord)
{
	if (extend) {
		if (byWord)
			caret = WordStartBefore(caret, Text());
		else if (caret > 0)
			--caret;
		return;
	}
	// Collapsing is the whole move: from a selection [2, 5) the caret lands on 2, without a
	// further step and whatever byWord says.
	if (anchor != caret) {
		anchor = caret = SelectionStart();
		return;
	}
	if (caret == 0)
		return;
	anchor = caret = byWord ? WordStartBefore(caret, Text()) : caret - 1;
}

void EditLine::MoveRight(bool extend, bool byWord)
{
	const std::uint32_t count = Count();
	if (extend) {
		if (byWord)
			caret = WordStartAfter(caret, Text());
		else if (caret < count)
			++caret;
		return;
	}
	if (anchor != caret) {
		anchor = caret = SelectionEnd();
		return;
	}
	if (caret >= count)
		return;
	anchor = caret = byWord ? WordStartAfter(caret, Text()) : caret + 1;
}

void EditLine::Home(bool extend)
{
	caret = 0;
	if (!extend)
		anchor = caret;
}

void EditLine::End(bool extend)
{
	caret = Count();
	if (!extend)
		anchor = caret;
}

void EditLine::SelectAll()
{
	anchor = 0;
	caret = Count();
}

void EditLine::OrderEnds()
{
	const std::uint32_t count = Count();
	// Both ends are read before either field is written, since each is computed from anchor and
	// caret together. With 5 units, anchor 7 and caret 2 become anchor 2 and caret 5.
	const std::uint32_t low = SelectionStart();
	const std::uint32_t high = SelectionEnd();
	anchor = low < count ? low : count;
	caret = high < count ? high : count;
}

void EditLine::DeleteSelection()
{
	if (anchor == caret)
		return;
	OrderEnds();
	// Measured before Replace, because Selection is a view of the units that are about to go.
	width -= DisplayColumns(Selection());
	Replace(anchor, caret, kr::RangeW());
	caret = anchor;
}

void EditLine::Backspace()
{
	if (anchor != caret) {
		DeleteSelection();
		return;
	}
	if (caret == 0)
		return;
	if (caret > Count())
		caret = Count();
	anchor = caret = caret - 1;
	// The unit's columns come off while it is still in place; Replace moves the tail over it.
	width -= ColumnsOf(text[caret]);
	Replace(caret, caret + 1, kr::RangeW());
}

void EditLine::DeleteForward()
{
	if (anchor != caret) {
		DeleteSelection();
		return;
	}
	if (anchor >= Count())
		return;
	width -= ColumnsOf(text[anchor]);
	Replace(anchor, anchor + 1, kr::RangeW());
}

std::uint32_t EditLine::Budget(std::uint32_t selectionColumns) const
{
	// In 64 bits: a limit lowered below the text's width after it was set leaves no room,
	// where the 32-bit sum would wrap into a huge one.
	const std::int64_t budget = static_cast<std::int64_t>(limit) + selectionColumns - width;
	// With limit 8, width 8 and a selection of 2 columns the budget is 2; with limit 4, width 10
	// and no selection the sum is -6, so nothing fits.
	if (budget <= 0)
		return 0;
	return budget > UNLIMITED_COLUMNS ? UNLIMITED_COLUMNS : static_cast<std::uint32_t>(budget);
}

bool EditLine::InsertChar(wchar_t unit)
{
	OrderEnds();
	const std::uint32_t selectionColumns = DisplayColumns(Selection());
	if (ColumnsOf(unit) > Budget(selectionColumns))
		return false;
	Replace(anchor, caret, kr::RangeW(&unit, &unit + 1));
	width = width - selectionColumns + ColumnsOf(unit);
	anchor = caret = anchor + 1;
	return true;
}

std::uint32_t EditLine::InsertText(kr::RangeW range)
{
	OrderEnds();
	const std::uint32_t selectionColumns = DisplayColumns(Selection());
	// With limit 8, width 5 and no selection the budget is 3: of two double-column units only the
	// first fits, width becomes 7 and the result is 1. When nothing fits, or the range is empty,
	// the selected text stays.
	const ColumnCut prefix = CutToColumns(Budget(selectionColumns), range.from, range.to);
	const auto length = static_cast<std::uint32_t>(prefix.end - range.from);
	if (length == 0)
		return 0;
	Replace(anchor, caret, kr::RangeW(range.from, prefix.end));
	width = width + prefix.columns - selectionColumns;
	// The anchor stays at the start of the insertion, so the next InsertText replaces this one.
	caret = anchor + length;
	return length;
}

void EditLine::Assign(kr::RangeW range)
{
	const ColumnCut prefix = CutToColumns(limit, range.from, range.to);
	// The range may be our own text: copied out before the text changes.
	kr::WString fresh = kr::WString::FromRange(kr::RangeW(range.from, prefix.end));
	text = std::move(fresh);
	width = prefix.columns;
	anchor = caret = Count();
}

void EditLine::Append(kr::RangeW range)
{
	// The test keeps the unsigned subtraction from wrapping when the limit was lowered below the
	// width.
	const std::uint32_t budget = limit > width ? limit - width : 0;
	const ColumnCut prefix = CutToColumns(budget, range.from, range.to);
	Replace(Count(), Count(), kr::RangeW(range.from, prefix.end));
	width += prefix.columns;
	anchor = caret = Count();
}

void EditLine::Clear()
{
	text.Clear();
	width = 0;
	anchor = caret = 0;
}

// Out-of-range ends are clamped rather than refused. Width, anchor and caret are left to the
// caller.
void EditLine::Replace(std::uint32_t from, std::uint32_t to, kr::RangeW range)
{
	const std::uint32_t count = Count();
	if (to > count)
		to = count;
	if (from > to)
		from = to;
	const std::uint32_t inserted = range.Size();
	const std::uint32_t removed = to - from;
	if (inserted == 0 && removed == 0)
		return;
	// The range may lie in our own text, which a growth moves.
	kr::WString copy;
	const bool own = range.from >= text.Data() && range.from < text.Data() + count;
	if (own) {
		copy = kr::WString::FromRange(range);
		range = copy.Range();
	}
	const std::uint32_t tail = count - to;
	const std::uint32_t newCount = kr::ary::_pri_::CheckedCount(count - removed, inserted);
	if (newCount > text.Capacity()) {
		const std::uint32_t capacity = text.Capacity();
		// A capacity of 10 grows to 10 + 5 + 1 = 16 when 11 units are needed, but straight to 20
		// when 20 are. The 64-bit sum cannot wrap.
		const std::uint64_t grown = static_cast<std::uint64_t>(capacity) + capacity / 2 + 1;
		const std::uint32_t room = grown > newCount && grown <= UNLIMITED_COLUMNS ? static_cast<std::uint32_t>(grown) : newCount;
		text.Resize(count, room);
	}
	// Growth comes before the tail moves and shrinking after it, so both the old and the new place
	// of the tail lie inside the text. Replacing [1, 3) of "abcde" by "X" moves "de" to index 2,
	// writes "X" at 1 and cuts to 4 units: "aXde".
	if (newCount > count)
		text.Resize(newCount, newCount);
	wchar_t* data = text.Data();
	if (tail != 0)
		std::memmove(data + from + inserted, data + to, tail * sizeof(wchar_t));
	if (inserted != 0)
		std::memcpy(data + from, range.from, inserted * sizeof(wchar_t));
	if (newCount < count)
		text.Resize(newCount, 0);
}
