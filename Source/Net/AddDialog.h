#pragma once
// Opening a dialog of the widget list with a text of its own.
#include <cstdint>

#include "Core/Util/KrRange.h"

class CIS;

// Creates a widget of the type code with the id, appends it, places it at x, y with
// 64 x 32, hands it the CP949 text and returns it (null when the code makes nothing).
CIS* AddDialog(std::int32_t id, std::int32_t code, std::int32_t x, std::int32_t y, kr::RangeA text);
