// The shadow casters, the view test and the picking of frame trees.
#include "Render/Scene/G3DFrame.h"

void G3DFrame::ComputeViewBounds(float*, float*) {}

void G3DFrame::RenderShadowCaster() {}

bool G3DFrame::IsInView() const { return false; }

void G3DFrame::ClearPicked() {}

bool G3DFrame::PickTraverse(PickCallback) { return false; }

bool G3DVisualObject::HitTest() const { return false; }
