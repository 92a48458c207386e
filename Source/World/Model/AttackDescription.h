#pragma once
// The weapon attack descriptions: one per attack id 32..129, each with its mode and a table
// of attack types (the missiles, explosions, lights and missile motions of one shot), read
// from "gxdesc.ini" by the model descriptions' reader and read by the weapon fire. Portable:
// no Windows header.
#include <cstdint>

// One attack type (76 bytes, the layout the description records were made for).
struct AttackType {
	std::int32_t missileModel;    // model id, -1 for none
	std::int32_t missileSound;    // sound id, -1 for none
	std::int32_t explosionModel;  // model id, -1 for none
	std::int32_t explosionSound;  // sound id, -1 for none
	std::uint32_t lightColour;    // ARGB; alpha 0 until "lightcolor"
	std::uint8_t lightKind;       // curve in the low bits, PILLAR
	float lightSize;              // 0 or less: no light
	float lightTime;              // seconds
	float lightParam1;
	float lightParam2;
	std::uint16_t missileCount;       // 1..255
	std::uint16_t attackDelay;        // ms of the shooter's attack animation
	float explosionRotation;          // radians
	float missileScale;
	std::uint8_t moveKind;    // 0..8
	std::uint8_t moveOption;  // 1 rolls, 7 homes in
	float missileSpeed;       // ms of flight per world unit of path
	float moveParam1;         // for move kind 8 the tangent of the launch angle
	float moveParam2;
	float moveParam3;
	float magazine;

	static constexpr std::uint8_t PILLAR = 0x80;
};
static_assert(sizeof(AttackType) == 76, "attack types keep the size of their records");

// The attack types of one attack.
class AttackTypeTable {
public:
	AttackTypeTable() = default;
	~AttackTypeTable() { delete[] entries; }
	AttackTypeTable(const AttackTypeTable&) = delete;
	AttackTypeTable& operator=(const AttackTypeTable&) = delete;

	// Record i modulo the count; null for an empty table, which has no type to choose:
	// callers check.
	AttackType* At(std::uint32_t i);
	const AttackType* At(std::uint32_t i) const;
	std::uint32_t Count() const { return count; }
	// Frees the records and makes n new zeroed ones (none for 0).
	void Resize(std::uint32_t n);

	std::uint32_t count = 0;
	AttackType* entries = nullptr;  // owned
};

// Modes of an attack, the words of "attacktypecount".
enum class AttackMode : std::uint16_t { Sync = 0, Location = 1, Sequence = 2, Transform = 3, Respective = 4 };

struct AttackDescription {
	std::uint32_t typeCount = 0;  // 1..255 once its section was read
	std::uint16_t mode = 0;       // an AttackMode
	std::uint16_t modeParam = 0;  // volley interval (ms) of Sequence, hand-over percent of Transform
	AttackTypeTable types;        // may hold fewer records than typeCount

	// Back to the unread state: no types, count, mode or parameter.
	void Clear();
};

constexpr std::int32_t FIRST_ATTACK_ID = 32;
constexpr std::int32_t ATTACK_DESCRIPTION_COUNT = 98;

// Section names in "gxdesc.ini", by attack id - 32.
extern const char* const AttackNames[ATTACK_DESCRIPTION_COUNT];
// The descriptions by attack id - 32.
extern AttackDescription AttackDescriptions[ATTACK_DESCRIPTION_COUNT];

// The description of an attack id, or null outside 32..129.
AttackDescription* GetAttackDescription(std::int32_t attackId);
