// The pick of game objects in a screen rectangle.
#include "Render/Device/G3D.h"

void G3D::PickObjectsInRect(float, float, float, float, const float*, const float*) {}
