#pragma once
// The guild messages (type ':'): notices about the player's guild membership with the
// membership state they imply, invitations into a guild, one guild's house record (shown in
// the chat or kept as a house of the guild square, Screens/Guild/GuildRecords.h) and the
// members of the player's guild. OnGuildMessage itself is declared with the other handlers (Net/MessageHandlers.h).
// Main thread only.
#include <cstdint>

// The number of members a guild of the grade may take: grades 1..8 give 30, 25, 20, 15, 12,
// 10, 8 and 3; any other grade 0.
std::int32_t GradeQuota(std::int32_t grade);
