#pragma once
// The renderer's model caches beside the frames: the named models (terrain props loaded by
// file name), and three small pieces of the effects that live with them: the polar form of
// a 2D vector, the attack-type tables and the default tail description.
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

// One table of attack-type descriptions (76 bytes each), filled by the model descriptions.
class AttackTypeTable {
public:
	static constexpr std::uint32_t ENTRY_BYTES = 76;
	struct Entry {
		std::uint8_t bytes[ENTRY_BYTES];
	};
	AttackTypeTable() = default;
	~AttackTypeTable() { delete[] entries; }
	AttackTypeTable(const AttackTypeTable&) = delete;
	AttackTypeTable& operator=(const AttackTypeTable&) = delete;

	// entries[i modulo count]; null for an empty table.
	Entry* At(std::uint32_t i);
	std::uint32_t Count() const { return count; }
	// The entries are freed, then n new ones made (zeroed).
	void Resize(std::uint32_t n);

	std::uint32_t unused[2] = {};
	std::uint32_t count = 0;
	Entry* entries = nullptr;  // owned
};
constexpr int ATTACK_TYPE_TABLES = 98;
extern AttackTypeTable AttackTypeTables[ATTACK_TYPE_TABLES];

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
