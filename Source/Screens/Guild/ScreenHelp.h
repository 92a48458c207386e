#pragma once
// The help lines that the status bar's help button (20027) writes into the chat view: a
// fixed list of text slots for each screen state. Portable: no Windows header.
#include <cstdint>
#include <vector>

// The text slots of a screen state's help lines, in the order they are added; none for a
// state without help.
std::vector<std::uint32_t> ScreenHelpSlots(std::int32_t screenState);
// Adds the current screen's help lines to the chat view, as help lines (kind '+') without
// a sender.
void ShowScreenHelp();
