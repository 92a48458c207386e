// The render pass of a frame tree and the immediate draw of one model.
#include "Render/Device/G3D.h"
#include "Render/Scene/G3DFrame.h"

void G3DFrame::Render(std::uint32_t, G3DModelInfo*) {}

void G3DFrame::RenderImmediate(std::uint32_t, std::uint32_t, std::uint32_t, float) {}

void G3DColorAnim::Evaluate(float, float, float, std::uint32_t, std::uint32_t) {}
