/*
 * Defines the shared replay choice, which starts empty and not loaded.
 */
#include "Screens/ReplayChoice.h"

char ChosenReplayName[REPLAY_CHOICE_BYTES] = {};
std::int32_t ReplayDescriptionLoaded = 0;
