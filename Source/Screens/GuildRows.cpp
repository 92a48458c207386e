/*
 * Holds the storage of both guild lists, resets the second one and reads fixed text fields without
 * running past their end.
 */
#include "Screens/GuildRows.h"

#include <cstring>

GuildInfoRecord GuildSquareRows[GUILD_SQUARE_ROWS];
GuildListRow GuildListRows[GUILD_LIST_CAPACITY];
std::size_t GuildListRowCount = 0;

void ClearGuildListRows()
{
	for (GuildListRow& row : GuildListRows)
		row = GuildListRow{};
	GuildListRowCount = 0;
}

std::string_view FieldText(const char* field, std::size_t capacity)
{
	// A field without a NUL gives all capacity bytes; the view points into the field, so it
	// changes with the row.
	return {field, ::strnlen(field, capacity)};
}
