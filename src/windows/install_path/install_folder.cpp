/*
 * Builds the install folder in a local string and hands it out once its length fits.
 */
#include "windows/install_path/install_folder.h"

const wchar_t kGameFolderName[] = L"Vornak Game";

bool MakeInstallFolder(const std::wstring& parent, std::wstring& folder) {
  std::wstring made = parent;
  if (!made.empty() && made.back() != L'\\' && made.back() != L'/') made += L'\\';
  made += kGameFolderName;
  // The name adds 11 characters and the separator 1, so a parent of 247 without one just fits.
  if (made.size() > kMaxInstallFolderLength) return false;
  folder = made;
  return true;
}
