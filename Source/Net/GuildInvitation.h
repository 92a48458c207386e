#pragma once
// The guild invitation waiting for the player's answer: the guild message handler stores the
// inviting guild's name here before it opens the invitation question (dialog 20057), which
// answers the server with it.
#include <cstddef>

constexpr std::size_t GUILD_INVITATION_NAME_SIZE = 128;
// CP949, NUL-ended, at most 127 bytes; empty while no invitation waits.
extern char PendingGuildInvitationName[GUILD_INVITATION_NAME_SIZE];
