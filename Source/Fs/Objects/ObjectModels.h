#pragma once
// What bases and monsters read of their spawn record's model numbers: the model id a
// number names, the animation table index (style) of a weapon or monster attack type, the
// monster's body model and colour variant, and the spawn cell check every Init makes.
// Portable: no Windows header.
#include <cstdint>

#include "Fs/Objects/GameObject.h"

// The model id of a model number (through the text table's id map, as part catalogue
// numbers are), or -1 for no model (-1) and for a number whose id lies beyond the model
// descriptions: numbers come from the server and index the renderer's model tables.
std::int32_t ObjectModelId(std::int32_t modelNumber);

// The style of a robot weapon type; KEEP_STYLE for the types that leave it unchanged.
constexpr std::int32_t KEEP_STYLE = -1;
std::int32_t StyleOfWeaponType(std::int32_t weaponType);
// The style of a monster attack type (87 for a type outside the table).
std::int32_t StyleOfMonsterAttack(std::int32_t attackType);

// A monster's model number without its hundreds digit: (m / 1000) x 1000 + m mod 100.
std::int32_t MonsterBodyModel(std::int32_t modelNumber);
// The hundreds digit of a monster's first part model (0: no colour variant).
std::int32_t MonsterColourVariant(std::int32_t modelNumber);
// The team colour of variant v (1 and up); 0 for v of 0 or below.
std::uint32_t MonsterVariantColour(std::int32_t variant);

// The record with a cell whose world x or z, scaled by 1.2, is negative or above 512 put
// back to 0 (that axis's cell and position).
SPAWNINFO CheckedSpawnCell(const SPAWNINFO& record);

constexpr std::int32_t BASE_ID_FIRST = 260001;
constexpr std::int32_t BASE_ID_LAST = 310000;
constexpr std::int32_t MONSTER_ID_FIRST = 160001;
constexpr std::int32_t MONSTER_ID_LAST = 210000;
