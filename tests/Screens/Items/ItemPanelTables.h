#pragma once
// Fills the client's text and string tables with the slots the item panels read, for the
// panels' tests: each named slot gets the given UTF-8 text, every other slot stays empty.
#include <cstdio>
#include <map>
#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"

namespace item_panel_tables {

// Text-table slots from "slot TAB text" lines (the table's own file format) through a
// temporary stream.
inline void SetTextSlots(const std::map<int, std::string>& slots)
{
	std::FILE* stream = std::tmpfile();
	if (stream == nullptr)
		return;
	for (const auto& [slot, text] : slots)
		std::fprintf(stream, "%d\t%s\n", slot, text.c_str());
	std::rewind(stream);
	GameTextTable.Read(stream);
	std::fclose(stream);
}

// String-table slots 0 to 273 (numbered across the groups) as NUL-separated UTF-8 texts.
inline void SetStringSlots(const std::map<int, std::string>& slots)
{
	std::string bytes;
	for (int i = 0; i < static_cast<int>(StringTable::SLOT_COUNT); ++i) {
		const auto it = slots.find(i);
		if (it != slots.end())
			bytes += it->second;
		bytes += '\0';
	}
	GameStringTableText.Decode(kr::RangeA(bytes.data(), bytes.size()));
	GameStringTableText.Rewind();
	GameStringTable.Assign(GameStringTableText);
}

}  // namespace item_panel_tables
