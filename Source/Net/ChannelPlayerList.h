#pragma once
// The channel's players as the server's user-information answers list them (at most 10),
// with the entry the invitation list has selected.
#include <cstdint>

#include "Core/Util/KrRange.h"

constexpr std::int32_t MAX_USER_INFO_ENTRIES = 10;

// The entries in order; names beyond MAX_USER_INFO_ENTRIES are not kept.
void ClearUserInfoEntries();
void AddUserInfoEntry(kr::RangeW name);
std::int32_t UserInfoEntryCount();
// The selected entry, written by the invitation list (any value; readers check it).
extern std::int32_t SelectedUserInfoEntry;
// The name of entry `index`, or null outside the entries.
const kr::RangeW* GetUserInfoName(std::int32_t index);
// Draws the names one under another, 18 pixels apart, from (x, y) with font 0 in the
// current text colour.
void DrawUserInfoEntries(std::int32_t x, std::int32_t y);
