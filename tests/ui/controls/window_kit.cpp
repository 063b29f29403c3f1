// The window tests' kit (a real window, GDI+ and the render factory for the whole program)
// serves the control tests as it is.
#include "ui/core/window/window_test_kit.cpp"
