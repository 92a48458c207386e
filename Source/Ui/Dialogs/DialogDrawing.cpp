// The frame, group box, colour tag, centred text and buttons the dialog kinds draw with.
#include "Ui/Dialogs/CDlgBox.h"

void DrawDialogFrame(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) {}

void DrawGroupBox(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) {}

void DrawColourTag(std::int32_t, std::int32_t, std::int32_t) {}

void DrawCentredText(const char*, std::int32_t) {}

void DrawDialogButton(DialogButton, std::int32_t, std::int32_t, bool, bool) {}

bool InDialogButton(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y)
{
	return px >= x && px <= x + 40 && py >= y && py <= y + 20;
}
