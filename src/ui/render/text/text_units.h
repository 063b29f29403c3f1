#pragma once

#include <string>
#include <vector>

namespace ui {

using TextUnits = std::vector<std::wstring>;

// The text cut into lines at "\n" (empty lines dropped) and each line into the units the text
// effect places one by one. Arabic text (any character in U+0600-U+06FF or U+0750-U+077F): its
// joining units, last first. Other text: one unit per code point, together with the Thai
// combining marks that follow it.
std::vector<TextUnits> SplitIntoUnitLines(const std::wstring& text);

// One unit per code point (a surrogate pair is one), each followed by the Thai combining marks
// after it (U+0E31, U+0E33-U+0E3A, U+0E47-U+0E4E); a mark with nothing before it stands alone.
TextUnits SplitIntoClusters(const std::wstring& line);

}  // namespace ui
