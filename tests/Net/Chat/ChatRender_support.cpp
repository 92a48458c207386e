// The renderer tests' fixture (window, live device, read-back), shared as it is.
#include "Render/RenderTest_support.cpp"
