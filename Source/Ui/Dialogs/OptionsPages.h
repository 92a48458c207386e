#pragma once
// The sliders of the options pages: how a pointer column turns into a setting's value, and
// where a value puts the slider's thumb. Positions are client pixels, measured from the
// dialog's x. Portable: no Windows header.
#include <cstdint>

#include "Core/Data/ClientConfig.h"

// The ranges the sliders produce. The brightness slider keeps to the values the start-up
// load keeps, so that a brightness chosen here is still there after a restart.
constexpr std::int32_t OPTIONS_VOLUME_MIN = -5000;
constexpr std::int32_t OPTIONS_VOLUME_MAX = 0;
constexpr std::int32_t OPTIONS_SCROLL_MIN = 0;
constexpr std::int32_t OPTIONS_SCROLL_MAX = 40;
constexpr float OPTIONS_ZOOM_MIN = 45.0f;
constexpr float OPTIONS_ZOOM_MAX = 120.0f;
constexpr std::int32_t OPTIONS_GAMMA_MIN = GAMMA_MIN;
constexpr std::int32_t OPTIONS_GAMMA_MAX = GAMMA_MAX;

// A volume (-5000 .. 0) from the pointer: 4 pixels a step of 100, 0 at x + 178.
std::int32_t VolumeFromPointer(std::int32_t pointerX, std::int32_t dialogX);
// The left edge of a volume thumb, from x - 22 (-5000) to x + 178 (0).
std::int32_t VolumeThumbLeft(std::int32_t volume, std::int32_t dialogX);
// The number shown beside a volume slider: 0 .. 50.
std::int32_t VolumeShown(std::int32_t volume);

// The scroll speed (0 .. 40) from the pointer: 5 pixels a step, 0 at x - 22.
std::int32_t ScrollSpeedFromPointer(std::int32_t pointerX, std::int32_t dialogX);
std::int32_t ScrollThumbLeft(std::int32_t speed, std::int32_t dialogX);

// The near camera distance (45 .. 120) from the pointer, in single precision.
float ZoomFromPointer(std::int32_t pointerX, std::int32_t dialogX);
// The thumb's left edge for the pointer test (fractional) and as drawn (whole pixels).
double ZoomThumbLeftExact(float zoom, std::int32_t dialogX);
std::int32_t ZoomThumbLeftDrawn(float zoom, std::int32_t dialogX);

// The gamma (70 .. 200) from the pointer: one pixel a step, g at x + g - 22.
std::int32_t GammaFromPointer(std::int32_t pointerX, std::int32_t dialogX);
std::int32_t GammaThumbLeft(std::int32_t gamma, std::int32_t dialogX);
