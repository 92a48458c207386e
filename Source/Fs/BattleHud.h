#pragma once
// What the battle console reads each battle frame of the battle state: the pick and the
// resource amount.
#include <cstdint>

// The object the battle pick holds (0: none) and that object's owner id.
extern std::int32_t PickedObjectId;
extern std::uint32_t PickedObjectOwner;
// The battle's resource amount and its maximum, set by the base object's state changes.
extern std::int32_t ResourceAmount;
extern std::int32_t ResourceMaximum;
