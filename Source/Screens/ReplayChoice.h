#pragma once
// The replay a replay room's master chose for the room: its file name and whether its
// description has been loaded. The replay dialog and the replay request write them.
#include <cstddef>
#include <cstdint>

// The chosen replay file name in code page 949, NUL-terminated; empty: none chosen.
constexpr std::size_t REPLAY_CHOICE_BYTES = 256;
extern char ChosenReplayName[REPLAY_CHOICE_BYTES];
// Non-zero once the chosen replay's description has been loaded.
extern std::int32_t ReplayDescriptionLoaded;
