#pragma once
// How the list, number and selector widgets hand a text to an edit box of the widget list
// (the replay name box, the guild name box) without knowing the edit box class.
#include <cstdint>

#include "Core/Util/KrRange.h"

class CIS;

// Replaces the text of the edit box widget (CP949 bytes or UTF-16); null does nothing.
void SetEditBoxTextCp949(CIS* box, kr::RangeA text);
void SetEditBoxTextW(CIS* box, kr::RangeW text);
// Sets the column limit of the edit box widget; null does nothing.
void SetEditBoxColumnLimit(CIS* box, std::int32_t columns);

// Where the texts go until the edit box class takes them (tests install their own; null
// restores the default, which drops them). cp949 is set for the CP949 form, wide otherwise.
using EditBoxTextHook = void (*)(CIS* box, const kr::RangeA* cp949, const kr::RangeW* wide);
void SetEditBoxTextHook(EditBoxTextHook hook);
