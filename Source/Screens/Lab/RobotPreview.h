#pragma once
// The lab's turning 3D previews: a design's robot assembled from its owned parts on a robot
// visual, and the drawing of one model frame into a small screen rectangle under its own
// perspective view. Main thread only; drawing needs the renderer.
#include <cstdint>

class cBUVisual;
class G3DFrame;

// How RenderPreview frames a model.
enum class PreviewFraming : std::int32_t {
	Part,   // a single part: narrower view, centred on the middle of its bounding box
	Robot,  // an assembled robot: wider view, centred 1.3 units up
};

// Builds a design's robot (index 0 to 29) from its ' ', '!' and '"' parts in the own
// inventory: without a ' ' part the preview's frames are released. False when the design
// is outside the table or shows nothing.
bool BuildDesignPreview(std::int32_t design, cBUVisual& preview);
// The model of a part's catalogue number (its text slot), the template the previews load.
std::int32_t PartModelId(std::int32_t catalogNo);
// Draws a frame tree turned by angle (radians) about the vertical axis into the screen
// rectangle, then gives the whole client area back as the viewport. Nothing without a frame
// or a renderer that can draw.
void RenderPreview(G3DFrame* frame, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
	PreviewFraming framing, float angle);
