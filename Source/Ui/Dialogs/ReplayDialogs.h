#pragma once
// What the replay dialogs and information boxes show that can be checked without drawing:
// the cycling colour of the exchange lobby's highlighted line, and the notice a refused
// replay name gets.
#include <cstdint>

// The ARGB colour of line 5 of the exchange lobby's information box at a tick: it walks
// red, yellow, green, cyan, blue and magenta over 600 ms.
std::uint32_t CyclingLineColour(std::uint32_t tick);

// The notice of a replay name that cannot be a file name inside "replays/".
extern const wchar_t* const REFUSED_REPLAY_NAME_NOTICE;
constexpr std::uint32_t REFUSED_REPLAY_NAME_MS = 1500;
