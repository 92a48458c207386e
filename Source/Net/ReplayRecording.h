#pragma once
// The replay recorder's state as the network layer sees it, and the per-line scrambling
// of recorded messages. The battle's recorder reads and sets the same globals.
#include <cstddef>
#include <cstdint>

struct ReplayRecorderState {
	std::int32_t state = 0;  // 0 idle, 1 starting, 2 running
	std::int32_t mode = 0;   // 0 recording, 1 playing back
	std::uint32_t startTick = 0;       // milliseconds
	std::uint32_t lastDecisecond = 0;
	std::int32_t battleStarted = 0;    // read by the battle input
};
extern ReplayRecorderState ReplayRecorder;

constexpr std::int32_t REPLAY_RECORDING = 0;
constexpr std::int32_t REPLAY_PLAYBACK = 1;

// Scrambles (direction 1) or restores (direction 0) one NUL-terminated line in place,
// keyed by the recorder's last decisecond; only printable bytes change, and stay printable.
void ScrambleReplayLine(char* line, int direction);

// True for the types recorded during a battle.
bool IsInBattleType(std::uint8_t type);

// Step 1 of the dispatcher: records a live message while recording; returns false when
// the message must be dropped (a live in-battle message during playback).
bool RecordInBattleMessage(const std::uint8_t* payload, std::size_t length);
