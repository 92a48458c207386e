// The shadow map: the casters drawn into the shadow target from the light.
#include "Render/Device/G3D.h"

float LightOffset[4] = {-2.0f, 10.0f, -2.0f, 0.0f};

void G3D::RenderShadowMap() {}

bool G3D::BeginShadowTarget(G3DTexture*, G3DRect&) { return false; }

void G3D::EndShadowTarget(const G3DRect&) {}
