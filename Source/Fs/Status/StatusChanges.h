#pragma once
// The status updates after login: the outcome, shop and information messages' records
// applied to the profile, each change told as a system chat line. Main thread only.
#include <cstdint>

#include "Fs/Status/PlayerStatus.h"

// Sets statusLoaded and applies the fields that are not -1 in a fixed order (tallies,
// notice value, level with experience, field state, money, grade, shared points, second
// rating, luck, special rating), adding one chat line per announced change; notifyMode 0
// keeps the lines that always show (experience, field state, money, shared points, luck).
// A level change never stores the record's -1 as the experience. The special rating counts
// only in the special lobby (channel kind 19). Returns 0.
std::int32_t ApplyPlayerStatus(const STATUSINFO& record);
// Sets statusLoaded; a luck that is not -1 and differs from the profile's is told as
// "[INFO] Luck Bonus %d" with the difference, then stored. Returns 0.
std::int32_t ApplyLuckBonus(const STATUSINFO& record);
