#pragma once
// Engine event flags for window input: from a mouse message's key bits, and from a key
// message's key with the keyboard's state (pad keys, left and right modifier keys).

#include <windows.h>

#include <cstdint>

namespace qor_comp {

uint32_t MouseEventFlags(WPARAM wparam);
uint32_t KeyEventFlags(WPARAM key, LPARAM lparam);

}  // namespace qor_comp
