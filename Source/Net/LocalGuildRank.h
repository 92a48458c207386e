#pragma once
// The local player's standing in its guild (0 to 9), set by the user-information message
// and the guild result messages; the chat user menu offers the guild actions by it.
#include <cstdint>

extern std::int32_t LocalGuildRank;
