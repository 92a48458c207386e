#pragma once
// The notice board's list of entries, filled by the notice-board message and shown (then
// deleted) by the scrolling notice dialog. Portable: no Windows header.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "Core/Util/KrArray.h"

// One notice-board entry.
struct NoticeEntry {
	NoticeEntry() = default;
	NoticeEntry(std::int32_t category, bool flag, kr::String text)
		: category(category), flag(flag ? 1 : 0), text(std::move(text)) {}

	std::int32_t category = 0;
	std::uint8_t flag = 0;
	kr::String text;  // CP949 bytes, owned by the entry
};

class CategoryEntryList {
public:
	// The board holds at most this many entries; the message announces no more either.
	static constexpr int MAX_ENTRIES = 50;

	// Valid, with no entries and the allowed categories {32..35, 100..103}.
	CategoryEntryList();
	~CategoryEntryList() = default;
	CategoryEntryList(const CategoryEntryList&) = delete;
	CategoryEntryList& operator=(const CategoryEntryList&) = delete;

	// Appends a copy of `entry` and counts it when flagged. False, with the list
	// unchanged, when the category is not allowed or MAX_ENTRIES entries are held.
	bool Add(const NoticeEntry& entry);

	std::uint8_t valid = 1;         // cleared by the reader when the message is cut short
	std::int32_t announcedCount = 0;  // how many entries the message said it brings (0..50)
	std::int32_t flaggedCount = 0;    // the flagged entries added, each counted once
	std::vector<NoticeEntry> entries;
	std::set<std::int32_t> categories;
};

// The list of the last notice-board message, or null. The dialog that shows it deletes
// it and clears the pointer; a new message simply replaces it.
extern CategoryEntryList* ReceivedNoticeList;
