#pragma once
// The vertical bar of the chat panel sheet that the chat window's scroll thumb and the
// replay list's thumb are drawn with.
#include <cstdint>

// A bar from (x - 1, y) over `length` pixels, white when highlighted, else 0x96FFFFFF;
// nothing without the sheet.
void DrawChatPanelFrame(std::int32_t x, std::int32_t y, std::int32_t length, bool highlighted);
