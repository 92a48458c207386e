#pragma once
// What the shell calls of the game objects and the battle: the per-frame replay tick and
// object update, the battle's window input, removing every object, the battle result
// scene and the battle's per-game set-up.
#include <windows.h>

#include <cstdint>

class ReplayRecorder {
public:
	static constexpr std::int32_t MODE_RECORDING = 0;
	// Per drawn frame: records or plays back the replay.
	static void Tick();
	static std::int32_t mode;   // MODE_RECORDING while a battle is recorded
	static std::int32_t state;  // 0 when idle
	static std::uint32_t battleStartTick;  // GetTickCount at the battle's start
};

// Per drawn frame: every object's update; dead objects are removed.
void UpdateObjects();
// Removes and deletes every game object (under the object-list lock).
void DestroyAllObjects();
// The fourth stage of the game window's chain: true when the battle took the message.
bool HandleBattleInput(UINT message, WPARAM wParam, LPARAM lParam);
// Deletes the battle result scene when one exists and forgets it.
void DeleteDisplayResult();
void InitCommandLabels();
void ResetBattleSelection();
// Clears the per-battle state blocks when a battle or the guild square is left.
void ClearBattleState();
