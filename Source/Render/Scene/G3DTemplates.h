#pragma once
// The renderer's model caches beside the frames: the named models (terrain props loaded by
// file name), and the polar form of a 2D vector that the effects use. The attack-type
// tables are the attack descriptions' (World/Model/AttackDescription.h).
#include <cstdint>

class G3DFrame;

struct NamedModelEntry {
	static constexpr std::uint32_t NAME_BYTES = 256;
	G3DFrame* frame = nullptr;
	char name[NAME_BYTES] = {};  // CP949, zero-padded
};

// length = |v|; angle in degrees from +X towards +Y, 0 up to but not 360; 0 and 0 for a
// zero vector.
void Vector2ToPolar(const float vector[2], float& angle, float& length);

