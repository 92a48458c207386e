// The field's tests draw and read back through the renderer tests' fixture (device, window,
// temporary folder, dialog capture, BMP writer).
#include "Render/RenderTest_support.cpp"
