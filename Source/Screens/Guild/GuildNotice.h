#pragma once
// The guild notice that the guild screen shows, as the chat's guild-notice lines set it.
#include <cstdint>

#include "Core/Util/KrArray.h"
#include "Core/Util/KrRange.h"

constexpr std::uint32_t GUILD_NOTICE_UNITS = 128;

extern kr::FixedWString<GUILD_NOTICE_UNITS> GuildNotice;

// Stores [begin, end) as the guild notice. An empty range changes nothing; a range of
// more than 128 units throws kr::NotEnoughSpaceException and stores nothing.
void SetGuildNotice(const wchar_t* begin, const wchar_t* end);
