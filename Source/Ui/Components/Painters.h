#pragma once
// The stateless painters of the component tree: the dialog frame, the scroll bar, and the
// scroll-bar drawing that the menu screens' list panels call directly.
#include <cstdint>

#include "Ui/Components/Component.h"

// A dialog's backdrop and border from "popup-1.BMP", over width x height.
class DialogFrame : public Paintable {
public:
	void Paint(std::uint32_t width, std::uint32_t height) override;
};

// A vertical scroll bar at the component's left edge; brighter when hovered or pressed.
class ScrollBar : public PaintableSet {
public:
	void Paint(std::uint32_t state, std::uint32_t width, std::uint32_t height) override;
};

// The one instance of each, living from start-up to exit; components point at them.
extern DialogFrame DialogFramePainter;
extern ScrollBar ScrollBarPainter;

// A scroll bar from "waitingroom-bt.BMP" with its top at (x, y), height pixels long, in
// state 0 normal, 1 hover, 2 pressed (alpha 151, 203, 255).
void PaintScrollBar(std::int32_t x, std::int32_t y, std::int32_t height, std::uint32_t state);
