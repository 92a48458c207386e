/*
 * Defines the shared remodel choice, which starts with no question pending.
 */
#include "Screens/RemodelSelection.h"

std::int32_t RemodelConfirmMode = 1;
RemodelSelection CurrentRemodelSelection;
