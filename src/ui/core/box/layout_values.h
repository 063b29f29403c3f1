#pragma once

#include <string>
#include <vector>

namespace ui {

// Up to count base-10 integers, each followed by exactly one separator character, as the skin
// writes "4,6,4,6". Numbers the text does not hold are 0; nothing past the end is read.
std::vector<int> ReadLayoutNumbers(const std::wstring& text, int count);

// One integer as atoi reads it: optional sign, digits up to the first other character, 0 when
// there are none.
int ReadLayoutNumber(const std::wstring& text);

}  // namespace ui
