#pragma once
// The entries into a field (battle, plaza or player-fight field, guild square) and the
// camera's per-frame scrolling by the screen edges and the held keys; the entries and the
// scrolling themselves are declared with the battle input (Fs/Input/BattleInput.h).
#include <cstdint>

#include "Core/Util/KrRange.h"

// EnterField, telling whether the map loaded and the battle screen was built.
bool EnterFieldLoaded(std::int32_t state, std::int32_t mode, kr::RangeW mapName);
// The last frame's time as the camera's per-frame steps scale with it (seconds).
float FrameTimeFactor();
