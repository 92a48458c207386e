#pragma once
// The screen-wide rain and snow particles. Only construction exists so far: a new
// weather object has type 5 (none) and no wind, so it spawns and draws nothing.
#include <cstdint>

class G3DWeather {
public:
	static constexpr std::int32_t TYPE_NONE = 5;

	std::int32_t type = TYPE_NONE;
	float wind = 0;
};
