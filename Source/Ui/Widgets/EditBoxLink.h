#pragma once
// How the list, number and selector widgets hand a text or a column limit to a widget of
// the list that should be an edit box (the replay name box, the guild name box); a widget
// that is not one is left alone.
#include <cstdint>

#include "Core/Util/KrRange.h"

class CIS;

// Replaces the text of the edit box (CP949 bytes or UTF-16), cut to its limit; null, or a
// widget that is not an edit box, does nothing.
void SetEditBoxTextCp949(CIS* box, kr::RangeA text);
void SetEditBoxTextW(CIS* box, kr::RangeW text);
// Sets the column limit of the edit box; likewise.
void SetEditBoxColumnLimit(CIS* box, std::int32_t columns);
