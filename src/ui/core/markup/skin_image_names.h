#pragma once

#include <string>
#include <vector>

namespace ui {

// The image names that the elements of a skin file give in "bkimage" attributes, in document
// order and each once, at most kMaxSkinImageNames of them: read before the window is built,
// its backgrounds (a window-sized one above all) can be decoded while the native window is
// made. Other images (those of classes, states and files built later) are found in the
// built tree. Empty when the file cannot be loaded. UI thread (the skin archive is read).
std::vector<std::wstring> SkinImageNames(const std::wstring& skin_file);

constexpr size_t kMaxSkinImageNames = 32;

}  // namespace ui
