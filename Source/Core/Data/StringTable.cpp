/*
 * Loads the string table and serves its texts by group and index. LoadStringTable reads the bytes,
 * StringTableText decodes them into one buffer, and Assign cuts that buffer into slots. The slots
 * are bare pointers, so after the buffer is replaced or freed the table must be assigned again or
 * cleared.
 */
#include "Core/Data/StringTable.h"

#include "Core/Data/DataFile.h"
#include "Core/Shell/ErrorDialog.h"
#include "Core/Util/TextConv.h"

namespace {

const wchar_t EMPTY_TEXT[1] = {0};

constexpr std::uint32_t SumOfGroups()
{
	std::uint32_t sum = 0;
	for (std::uint32_t size : StringTable::GROUP_SIZES) sum += size;
	return sum;
}
// Assign and Text walk the flat slot array by these sizes, so a larger sum would run past its end.
static_assert(SumOfGroups() == StringTable::SLOT_COUNT);

TextSlot EmptySlot()
{
	return TextSlot{EMPTY_TEXT, EMPTY_TEXT};
}

}  // namespace

StringTableText GameStringTableText;
StringTable GameStringTable;

void StringTableText::Decode(kr::RangeA bytes)
{
	Free();
	kr::WString decoded;
	kr::Utf8View view(bytes);
	decoded.Resize(0, kr::ary::_pri_::CheckedCount(view.Length(), 1));
	view.AppendToString(decoded);
	// The NUL after the last unit makes the last piece a C string like the others.
	decoded.CStr();
	buffer = std::move(decoded);
}

void StringTableText::Split(TextSlot* slots, std::uint32_t count)
{
	const wchar_t* data = buffer.Data();
	const std::uint32_t length = buffer.Count();
	for (std::uint32_t i = 0; i < count; ++i) {
		if (exhausted || buffer.IsEmpty()) {
			slots[i] = EmptySlot();
			continue;
		}
		std::uint32_t stop = next;
		while (stop < length && data[stop] != 0) ++stop;
		slots[i] = TextSlot{data + next, data + stop};
		// Only reaching the end exhausts the text: "a", NUL, "b" gives "a", "b", then empty slots,
		// while a closing NUL still yields one last empty piece.
		if (stop == length) exhausted = true;
		else next = stop + 1;
	}
}

void StringTableText::Free()
{
	buffer = kr::WString();
	next = 0;
	exhausted = false;
}

StringTable::StringTable()
{
	Clear();
}

void StringTable::Clear()
{
	for (TextSlot& slot : slots) slot = EmptySlot();
}

void StringTable::Assign(StringTableText& text)
{
	text.Rewind();
	std::uint32_t first = 0;
	for (std::uint32_t size : GROUP_SIZES) {
		text.Split(slots + first, size);
		first += size;
	}
}

kr::RangeW StringTable::Text(std::uint32_t group, std::uint32_t index) const
{
	if (group >= GROUP_COUNT || index >= GROUP_SIZES[group]) return kr::RangeW(EMPTY_TEXT, EMPTY_TEXT);
	// Group 2, index 3 is slot 118 + 5 + 3 = 126.
	std::uint32_t first = 0;
	for (std::uint32_t g = 0; g < group; ++g) first += GROUP_SIZES[g];
	return slots[first + index].Range();
}

void LoadStringTable()
{
	kr::String bytes;
	try {
		bytes = ReadDataFileBytes(L"strtbl.dat");
	} catch (const kr::FileException&) {
		ShowErrorDialog(L"String table file missing");
		throw kr::QuitException{0};
	}
	GameStringTableText.Decode(bytes.Range());
	GameStringTable.Assign(GameStringTableText);
}

void FreeStringTable()
{
	// Cleared first, so that no slot is left pointing into the freed buffer.
	GameStringTable.Clear();
	GameStringTableText.Free();
}
