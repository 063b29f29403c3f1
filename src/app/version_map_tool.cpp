/*
 * Writes the version maps that list the launcher's own files and the dependence folder's files
 * with their MD5 and size. Each public function gathers candidate paths, partly by walking a
 * folder with ListFilesBelow, and WriteVersionMap hashes them and writes the result. Paths are
 * read and the map is written relative to the current folder, so that must be the folder to
 * describe before either is called.
 */
#include "app/version_map_tool.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/file_util.h"
#include "app/md5.h"
#include "app/scoped_file_handle.h"
#include "app/version_map.h"
#include "ui/core/text_util.h"

namespace {

// Relative to the current folder, as the map's keys are: "cef\locales\de.pak".
using RelativePaths = std::vector<std::wstring>;

// Every file below `folder`, wide so that names outside the ANSI code page are found too (the
// map's keys are UTF-8). A missing folder adds nothing.
void ListFilesBelow(const std::wstring& folder, RelativePaths& files) {
  std::vector<std::wstring> subFolders;
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!search.valid()) return;
  do {
    std::wstring name = entry.cFileName;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // The folder is kept in front of the name, so each path can be opened from the current
      // folder and also serves as the source of the map key.
      files.push_back(folder + L"\\" + name);
    } else if (name != L"." && name != L"..") {
      // Following "." or ".." would walk the same folders again without end.
      subFolders.push_back(folder + L"\\" + name);
    }
  } while (FindNextFileW(search.get(), &entry));
  // Subfolders are walked only after this search is closed, so one search handle is open at a time
  // however deep the tree goes.
  search.Close();
  for (const std::wstring& subFolder : subFolders) ListFilesBelow(subFolder, files);
}

// "cef\locales\de.pak" -> "cef/locales/de.pak" in UTF-8.
std::string MapKey(const std::wstring& relativePath) {
  std::string key;
  ui::TextUtil::WideToUtf8(relativePath, key);
  for (char& c : key) {
    if (c == '\\') c = '/';
  }
  return key;
}

bool WriteVersionMap(const RelativePaths& candidates, const std::wstring& version, const char* fileName) {
  VersionMap map;
  for (const std::wstring& path : candidates) {
    VersionMapEntry entry;
    // A candidate that cannot be hashed is left out and does not fail the run; the return value
    // tells only whether the map was written.
    if (ComputeFileMd5W(path, entry.md5, entry.size)) map[MapKey(path)] = entry;
  }
  std::string versionText;
  ui::TextUtil::WideToUtf8(version, versionText);
  // The version travels in the md5 field of the pseudo entry; an empty text is replaced by the
  // default version.
  map[kVersionPseudoEntry].md5 = versionText.empty() ? kDefaultLauncherVersion : versionText;
  std::wstring mapPath;
  ui::TextUtil::Utf8ToWide(std::string(".\\") + fileName, mapPath);
  return WriteVersionMapFile(mapPath, map, VersionMapShape::kList);
}

}  // namespace

bool WriteLauncherVersionMap(const std::wstring& version) {
  RelativePaths candidates = {L"launcher.exe", L"resources.zip", L"SourceHanSansCNRegular.ttf",
                              L"SourceHanSansCNBold.ttf", L"LomaN.ttf", L"LomaB.ttf"};
  ListFilesBelow(L"cef", candidates);
  return WriteVersionMap(candidates, version, kLauncherVersionMapFile);
}

bool WriteDependenceVersionMap(const std::wstring& version) {
  RelativePaths candidates;
  ListFilesBelow(L"dependence", candidates);
  return WriteVersionMap(candidates, version, kDependenceVersionMapFile);
}
