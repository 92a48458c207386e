#include "Screens/Items/RuneTable.h"

namespace {
constexpr std::int32_t HIGH_CODE_FIRST = 74;
constexpr std::int32_t HIGH_CODE_LAST = 86;
constexpr std::int32_t LOW_CODE_FIRST = 1;
constexpr std::int32_t LOW_CODE_LAST = 12;
// The low codes follow the thirteen high ones.
constexpr std::int32_t LOW_CODE_INDEX = HIGH_CODE_LAST - HIGH_CODE_FIRST + 1;
}  // namespace

RuneInfo RuneTable[RUNE_COUNT];

std::int32_t RuneIndexOfCode(std::int32_t code)
{
	if (code >= HIGH_CODE_FIRST && code <= HIGH_CODE_LAST)
		return code - HIGH_CODE_FIRST;
	if (code >= LOW_CODE_FIRST && code <= LOW_CODE_LAST)
		return code - LOW_CODE_FIRST + LOW_CODE_INDEX;
	return -1;
}
