#include "app/startup/version_map_tool.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "app/files/file_util.h"
#include "app/digest/md5.h"
#include "app/files/scoped_file_handle.h"
#include "app/versions/version_map.h"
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
      files.push_back(folder + L"\\" + name);
    } else if (name != L"." && name != L"..") {
      subFolders.push_back(folder + L"\\" + name);
    }
  } while (FindNextFileW(search.get(), &entry));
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

struct HashedFile {
  bool hashed = false;
  VersionMapEntry entry;
};

// Hashes the files on a few threads: with thousands of small files the time goes into opening
// and reading them one after the other. Each result lands in its own slot, so the map does not
// depend on the order in which the threads finish.
std::vector<HashedFile> HashFiles(const RelativePaths& paths) {
  std::vector<HashedFile> results(paths.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) {
      results[i].hashed = ComputeFileMd5W(paths[i], results[i].entry.md5, results[i].entry.size);
    }
  };
  unsigned threadCount = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < threadCount && i < paths.size(); ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return results;
}

bool WriteVersionMap(const RelativePaths& candidates, const std::wstring& version, const char* fileName) {
  std::vector<HashedFile> hashed = HashFiles(candidates);
  VersionMap map;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (hashed[i].hashed) map[MapKey(candidates[i])] = hashed[i].entry;
  }
  std::string versionText;
  ui::TextUtil::WideToUtf8(version, versionText);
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
