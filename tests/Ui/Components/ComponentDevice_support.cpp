// The renderer test helpers (window, live device, read-back), shared with the renderer's
// own tests.
#include "Render/RenderTest_support.cpp"
