/*
 * Collects notices of the permitted categories up to a fixed limit, and counts the flagged ones as
 * they are added.
 */
#include "Core/Data/CategoryEntryList.h"

CategoryEntryList* ReceivedNoticeList = nullptr;

CategoryEntryList::CategoryEntryList() : categories{32, 33, 34, 35, 100, 101, 102, 103}
{
}

bool CategoryEntryList::Add(const NoticeEntry& entry)
{
	if (categories.count(entry.category) == 0 || entries.size() >= MAX_ENTRIES)
		return false;
	entries.push_back(entry);
	if (entry.flag != 0)
		++flaggedCount;
	return true;
}
