#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A byte count (or a speed, without its "/S") as the player sees it: "%5.2fG" of n / 2^30 from
// 2^30 bytes on, "%5.2fM" of n / 2^20 from 2^20 on, else "%5.2fKB" of n / 2^10; the quotient in
// single precision. Returns the characters written without the terminator, or -1 when the text
// does not fit in `size` characters.
int FormatByteSize(uint64_t bytes, wchar_t* buffer, size_t size);
std::wstring FormatByteSize(uint64_t bytes);
