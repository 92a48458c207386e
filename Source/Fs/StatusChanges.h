#pragma once
// The status record's way into the player's profile for the messages that report a
// player's outcome and luck. Main thread only.
#include "Fs/PlayerStatus.h"

// Sets the profile's loaded flag and copies the record's words that are not -1 into the
// profile words UserProfileWords::Apply uses: words 0 to 10 and 15; word 20 only while
// profile word 30 is 19; the experience (word 1) only together with the level (word 0).
void ApplyPlayerStatus(const STATUSINFO& record);
// Sets the profile's loaded flag; when the record's word 10 is not -1 and differs from
// the luck value, tells the difference as an information chat line and takes it.
void ApplyLuckBonus(const STATUSINFO& record);
