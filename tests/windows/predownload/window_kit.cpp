// The window tests' kit (GDI+ and the render factory for the whole program, X input through
// xdotool) serves these tests as it is.
#include "ui/core/window/window_test_kit.cpp"
