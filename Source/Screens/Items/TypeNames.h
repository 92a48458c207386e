#pragma once
// The display names of game object and part type ids: a fixed map from type id to the
// text-table slot that names it, and the part name with its rune tag that the battle's
// status panel shows. Portable: no Windows header.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Core/Util/KrRange.h"

struct TextSlot;

// Type id -> its slot of the game's text table. It holds the slot, not a copy of its text,
// so a lookup gives what the slot holds when it is made; it never changes.
const std::unordered_map<std::int32_t, const TextSlot*>& ObjectTypeNameMap();

// The text of a type id's slot; empty for an id without one.
kr::RangeW LookupTypeText(std::int32_t typeId);
// The name of a type id (empty for an id without one) followed, for a rune code of 1 to 12
// or 74 to 86, by that code's rune tag; other codes add nothing.
std::wstring FormatTypedName(std::int32_t typeId, std::int32_t runeCode);
