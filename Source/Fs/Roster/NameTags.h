#pragma once
// What the name tags over the units draw besides the marks: the coloured title, the chat
// balloon and the title colour codes. DrawNameTag itself is declared with the roster.
// Main thread; every draw does nothing without a renderer that can draw text.
#include <cstdint>

// The text colours of the title colour codes '@' + digit: 1 red, 2 orange, 3 yellow,
// 4 green, 5 blue, 6 dark blue, 7 magenta, 8 pink, 9 black, 0 white.
constexpr std::uint32_t TITLE_COLOUR_COUNT = 10;
extern const std::uint32_t TitleColours[TITLE_COLOUR_COUNT];

// Sets the renderer's current text colour to the code's colour; an index outside 0..9
// changes nothing.
void SetTextColourByIndex(std::int32_t index);

// A title (CP949, at most 20 bytes) centred on x by its visible length, 6 pixels a byte:
// without colour codes in white; with codes, the part before the first code in the
// current colour and each code's part in the code's colour. A '@' as the last byte, or
// one not followed by a digit, is text. Nothing for an empty or longer text.
void DrawColouredTitle(std::int32_t x, std::int32_t y, const char* text);

// The chat balloon of the player with the id while it lasts: 5000 ms after its start the
// first draw clears it (flag and text) and draws nothing.
void DrawChatBalloon(std::int32_t x, std::int32_t y, std::int32_t id);
