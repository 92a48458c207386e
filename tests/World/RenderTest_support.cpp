// The renderer tests' fixture, window, dialog capture and BMP writer, shared as they are.
#include "Render/RenderTest_support.cpp"
