#pragma once
// The texts and bar position a running download shows: the speed of the last measuring
// window, the size done out of the total, and the file bar's position. Portable.
#include <cstdint>
#include <string>

// A measuring window lasts until more than this many milliseconds have passed.
constexpr std::uint32_t SPEED_WINDOW_MS = 1000;

// "%d KB/s" with bytes / 1024 when more than 1024 bytes arrived in the window, else
// "%d Byte/s" with the bytes.
std::wstring FormatSpeed(std::uint32_t bytesInWindow);
// "%d KB / %d KB" of the bytes done and the total, each divided by 1024.
std::wstring FormatSize(std::uint32_t bytesDone, std::uint32_t total);
// (high - low) / total * done in floating point, cut toward zero; 0 for a zero total.
int BarPosition(int low, int high, std::uint32_t total, std::uint32_t done);
