#pragma once

#include <string>

// The folder the game is installed into, inside the parent folder the player picked.

// The name of the game's folder inside the picked one.
extern const wchar_t kGameFolderName[];

// The longest install folder a Windows path buffer holds (MAX_PATH less its terminator).
constexpr size_t kMaxInstallFolderLength = 259;

// parent + "\" + kGameFolderName, without a second separator after one that ends parent (a drive
// root "D:\" gives "D:\Vornak Game"; "D:" gives the same). False, folder untouched, when the
// result is longer than kMaxInstallFolderLength: a cut path would name another folder.
bool MakeInstallFolder(const std::wstring& parent, std::wstring& folder);
