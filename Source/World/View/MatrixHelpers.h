#pragma once
// The world view's matrix and rectangle helpers, shared with the interface toolkit.
#include <cstdint>

struct G3DRect;

// Clips rect (x, y, width, height, relative to area's top-left) to area and returns it in
// area's coordinates: x and y below 0 become 0 (the width is not shortened by the part cut
// off), the width becomes the smaller, compared unsigned, of rect's width and the room
// left right of x (0 when x lies beyond the area), likewise the height; then x and y are
// shifted by area's x and y. A width of 0xFFFFFFFF (-1) therefore takes all the room left.
void ClipRectToArea(const G3DRect& area, G3DRect& out, const G3DRect& rect);
