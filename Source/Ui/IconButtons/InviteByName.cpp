/*
 * Defines the shared invitation flag, which starts in picked-player mode.
 */
#include "Ui/IconButtons/InviteByName.h"

std::int32_t InviteByName = 0;
