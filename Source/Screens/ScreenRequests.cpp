/*
 * Keeps the ranking popup's page position, starting at rank 1.
 */
#include "Screens/ScreenRequests.h"

std::int32_t ListPopupPageStart = 1;
