/*
 * Gives tests their paths: files of the source and build trees as Wine sees them, temporary
 * folders that are deleted with their owner, and folder names of an exact length.
 */
#include "support/test_paths.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <stdexcept>

namespace testing_support {
namespace {

std::wstring UnixToWindows(const char* unix_path, const std::wstring& relative) {
  std::wstring path = L"Z:";
  for (const char* p = unix_path; *p; ++p) path += (*p == '/') ? L'\\' : static_cast<wchar_t>(*p);
  if (!relative.empty()) path += L'\\' + relative;
  return path;
}

void RemoveTree(const std::wstring& folder) {
  // TempDir paths end with a backslash, which is taken off so that the list names the folder
  // itself.
  std::wstring from = folder;
  if (!from.empty() && from.back() == L'\\') from.pop_back();
  from.push_back(L'\0');  // SHFileOperation takes a double-terminated list.
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

}  // namespace

std::wstring SourcePath(const std::wstring& relative) {
  return UnixToWindows(LAUNCHER_TEST_SOURCE_DIR, relative);
}

std::wstring BinaryPath(const std::wstring& relative) {
  return UnixToWindows(LAUNCHER_TEST_BINARY_DIR, relative);
}

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The process id keeps parallel test programs apart and the shared counter the objects within
    // one. A name that already exists makes CreateDirectoryW fail, and the next number is tried.
    std::wstring candidate = std::wstring(base) + L"lt" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                             std::to_wstring(counter++) + L"\\";
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() { RemoveTree(path_); }

// For "C:\T" and 40, seasons are added up to 31 characters, cut to 28 ("...\Season 2\Seaso"), and
// the 12 of "\Vornak Game" make 40. A cut ending in a backslash or space gets an x, as Windows
// path handling could drop that character and shorten the path.
std::wstring LongFolder(const std::wstring& start, size_t length) {
  const std::wstring game = L"\\Vornak Game";
  std::wstring folder = start;
  for (int season = 1; folder.size() + game.size() < length; ++season) {
    folder += L"\\Season " + std::to_wstring(season);
  }
  folder.resize(length - game.size());
  if (folder.back() == L'\\' || folder.back() == L' ') folder.back() = L'x';
  return folder + game;
}

}  // namespace testing_support
