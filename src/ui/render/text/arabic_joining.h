#pragma once

#include <string>
#include <vector>

namespace ui {

// The units of one Arabic line in storage order: letters that join each other form one unit
// (so they are drawn, and shaped, together); everything else stands alone. Transparent marks
// (harakat) stay with the letter before them and letters look past them for their neighbours.
std::vector<std::wstring> ArabicJoiningUnits(const std::wstring& line);

// Whether the text holds any character of the Arabic blocks U+0600-U+06FF or U+0750-U+077F.
bool IsArabicText(const std::wstring& text);

}  // namespace ui
