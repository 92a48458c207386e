#pragma once
// Where the standard dialog openers of the widget list place their dialogs.
#include <cstdint>

struct DialogOrigin {
	std::int32_t x;
	std::int32_t y;
};

// The place of the yes/no confirmation asked for at x, y: moved on the waiting room while
// a room-option flag is set and on the two exchange shops.
DialogOrigin ConfirmDialogOrigin(std::int32_t x, std::int32_t y);
