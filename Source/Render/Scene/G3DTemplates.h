#pragma once
// The renderer's model caches beside the frames: the named models (terrain props loaded by
// file name), and two small pieces of the effects that live with them: the polar form of
// a 2D vector and the default tail description. The attack-type tables are the attack
// descriptions' (World/Model/AttackDescription.h).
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

// The parameters of a tail effect.
struct G3DETailDesc {
	void* pointer = nullptr;
	std::uint32_t words[2] = {};
	float scale[3] = {1.0f, 1.0f, 1.0f};
	std::uint32_t more[8] = {};
	std::uint8_t flag = 1;
	std::uint8_t flag2 = 0;
	// The defaults above.
	void Init() { *this = G3DETailDesc{}; }
};
