/*
 * Holds the notice in one global buffer that a successful store replaces whole.
 */
#include "Screens/Guild/GuildNotice.h"

kr::FixedWString<GUILD_NOTICE_UNITS> GuildNotice;

void SetGuildNotice(const wchar_t* begin, const wchar_t* end)
{
	if (begin == end)
		return;
	GuildNotice.AssignRange(kr::RangeW(begin, end));
}
