#pragma once
// The text tables the room list and room user tests read: every string-table slot n reads
// "s<n>" unless given, the listed text-table slots their given texts, written as the real
// files are and read by the real loaders; both are emptied again when it goes.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "Core/Data/StringTable.h"
#include "Core/Data/TextTable.h"

class RoomListTables {
public:
	// strings: string-table slots that read otherwise (UTF-8); texts: text-table slots.
	explicit RoomListTables(const std::map<std::uint32_t, std::string>& texts,
		const std::map<std::uint32_t, std::string>& strings = {})
	{
		std::string bytes;
		for (std::uint32_t n = 0; n < StringTable::SLOT_COUNT; ++n) {
			const auto given = strings.find(n);
			bytes += given != strings.end() ? given->second : "s" + std::to_string(n);
			bytes.push_back('\0');
		}
		GameStringTableText.Decode(kr::RangeA(bytes.data(), bytes.size()));
		GameStringTableText.Rewind();
		GameStringTable.Assign(GameStringTableText);
		std::string lines;
		for (const auto& [slot, text] : texts)
			lines += std::to_string(slot) + "\t" + text + "\n";
		ReadTextTable(lines);
	}
	~RoomListTables()
	{
		ReadTextTable("");
		GameStringTable.Clear();
		GameStringTableText.Free();
	}
	RoomListTables(const RoomListTables&) = delete;
	RoomListTables& operator=(const RoomListTables&) = delete;

private:
	static void ReadTextTable(const std::string& lines)
	{
		// Named after the process: tests run side by side in one folder.
		const std::string name = "roomlist-zttext-" + std::to_string(GetCurrentProcessId()) + ".dat";
		const char* path = name.c_str();
		if (std::FILE* out = std::fopen(path, "wb")) {
			std::fwrite(lines.data(), 1, lines.size(), out);
			std::fclose(out);
		}
		if (std::FILE* in = std::fopen(path, "r")) {
			GameTextTable.Read(in);
			std::fclose(in);
		}
		std::remove(path);
	}
};
