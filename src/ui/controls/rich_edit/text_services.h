#pragma once

// The windowless rich-edit interfaces (ITextServices, ITextHost) with what their header needs
// before it: COM and the rich-edit formats.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <richedit.h>
#include <textserv.h>
// clang-format on
