// The string table and the text table: every input is decoded and assigned as
// "strtbl.dat" and read as "zttext.dat" (a text-mode stream, as the loader opens it), its
// bytes also decoded as one text-table line; the text lookups by id take words of the input.
#include <cstdio>
#include <memory>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"
#include "Core/Util/KrArray.h"
#include "FuzzHarness.h"

namespace {

constexpr std::size_t MAX_DECODED_LINE = 2000;

void CheckStringTable(const StringTable& table, const StringTableText& text)
{
	const kr::RangeW buffer = text.Text();
	for (std::uint32_t group = 0; group < StringTable::GROUP_COUNT; ++group) {
		for (std::uint32_t index = 0; index < StringTable::GROUP_SIZES[group]; ++index) {
			const kr::RangeW slot = table.Text(group, index);
			FuzzCheck(slot.from <= slot.to, "a string-table text ends before it begins");
			if (slot.IsEmpty())
				continue;
			FuzzCheck(slot.from >= buffer.from && slot.to <= buffer.to, "a string-table text lies outside its buffer");
			FuzzCheck(*slot.to == 0, "a string-table text is not NUL-terminated");
		}
	}
	FuzzCheck(table.Text(StringTable::GROUP_COUNT, 0).IsEmpty() && table.Text(0, 118).IsEmpty(),
		"a string-table text out of range is not empty");
}

void CheckTextTable(const TextTable& table)
{
	for (std::uint32_t n = 0; n < TextTable::SLOT_COUNT; ++n) {
		const kr::RangeW slot = table.Text(n);
		FuzzCheck(slot.from != nullptr && slot.from <= slot.to, "a text-table slot is broken");
		FuzzCheck(*slot.to == 0, "a text-table text is not NUL-terminated");
	}
	FuzzCheck(table.Text(TextTable::SLOT_COUNT).IsEmpty(), "a text-table slot out of range is not empty");
}

}  // namespace

const FuzzDriverInfo& FuzzDriver()
{
	static const FuzzDriverInfo info = [] {
		FuzzDriverInfo d;
		d.name = "strings";
		d.maxInput = 8192;
		d.dictionary = {std::string(1, '\0'), "\t", "\n", "\r\n", "\\", "\\n", "\\v", "\\m", "3499\t", "3500\t",
			"-1\t", "4294967296\t", " +12\t", "\xEA\xB0\x80", "\xED\x95", "\xB0\xA1", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF"};
		return d;
	}();
	return info;
}

void FuzzOne(const std::uint8_t* data, std::size_t size)
{
	const char* bytes = reinterpret_cast<const char*>(data);

	// "strtbl.dat": decoded, assigned, then freed as at exit.
	static StringTableText text;
	static StringTable strings;
	text.Decode(kr::RangeA(bytes, bytes + size));
	strings.Assign(text);
	CheckStringTable(strings, text);
	text.Free();
	strings.Clear();

	// "zttext.dat": read as a text-mode stream.
	FuzzWriteFile(L"zttext.dat", data, size);
	static const std::unique_ptr<TextTable> table = std::make_unique<TextTable>();
	std::FILE* stream = _wfopen(L"zttext.dat", L"rt");
	FuzzCheck(stream != nullptr, "the text table's file cannot be opened");
	table->Read(stream);
	std::fclose(stream);
	CheckTextTable(*table);

	// One line's escapes, on the whole input.
	kr::WString decoded;
	TextTable::DecodeLine(kr::RangeA(bytes, bytes + (size < MAX_DECODED_LINE ? size : MAX_DECODED_LINE)), decoded);

	// The lookups by text id and type id.
	for (std::size_t i = 0; i + 4 <= size && i < 64; i += 4) {
		const std::uint32_t id = data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<std::uint32_t>(data[i + 3]) << 24;
		FuzzCheck(TextSlotOfMessage(id) < TextTable::SLOT_COUNT, "a text id leads to no slot");
		const kr::RangeW name = TypeText(id % 8000);
		FuzzCheck(name.from <= name.to, "a type text is broken");
	}
}
