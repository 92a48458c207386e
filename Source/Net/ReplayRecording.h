#pragma once
// The dispatcher's first step: recording live in-battle messages into the replay being
// recorded (ReplayLineBuffer), and dropping them while a replay plays back.
#include <cstddef>
#include <cstdint>

// True for the types recorded during a battle.
bool IsInBattleType(std::uint8_t type);

// Records a live message while recording; returns false when the message must be dropped
// (a live in-battle message during playback).
bool RecordInBattleMessage(const std::uint8_t* payload, std::size_t length);
