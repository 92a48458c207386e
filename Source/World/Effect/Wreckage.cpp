#include "World/Effect/Wreckage.h"

// A stand-in until the wreckage is built: debris that shows nothing and finishes at once.
G3DEWreckage::G3DEWreckage(G3DFrame*, const float*, const float*, float, float) { owner = DETACHED; }
G3DEWreckage::~G3DEWreckage() = default;
void G3DEWreckage::Update() { owner = nullptr; }
