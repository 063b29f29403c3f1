#pragma once

namespace ui {

// Forgets the parsed markup of every file (a reload may bring other files).
void ClearMarkupCache();

}  // namespace ui
