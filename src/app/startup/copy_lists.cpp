/*
 * Copies waiting update files into place and maintains the JSON lists that name them. Both public
 * appliers run the same loop, ApplyCopyList, and differ only in the callable that copies one
 * entry. The lists on disk carry what is pending from one call to the next: each operation reads a
 * list whole, works on it in memory and writes it back or deletes it.
 */
#include "app/startup/copy_lists.h"

#include <windows.h>

#include <algorithm>

#include "app/files/file_util.h"
#include "app/startup/fonts.h"
#include "app/json/json_util.h"
#include "app/files/working_folders.h"
#include "update/apply/apply_paths.h"
#include "app/files/file_retry.h"

const char kCefCopyListName[] = "cef_update.txt";
const char kFontCopyListName[] = "font_update.txt";

namespace {

std::string CopyListPath(const char* listName) {
  return NormalizeFolderPathA(GetUpdateFolderA(), true) + listName;
}

bool CopyInto(const std::wstring& source, const std::wstring& targetFolder, const std::wstring& entry) {
  std::wstring target = NormalizeFolderPathW(targetFolder, true) + entry;
  std::wstring folder, name;
  // CopyFileW does not create folders, so an entry in a subfolder needs its parents made first. A
  // failure here is not checked because the copy then fails too and sets the error.
  if (SplitPathW(target, folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
  return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

// Applies one list; `copy` puts one entry in place (leaving the Win32 error when it fails).
// Returns whether nothing is left pending.
template <typename Copy>
bool ApplyCopyList(const char* listName, DWORD* error, Copy copy) {
  std::string listPath = CopyListPath(listName);
  std::vector<std::string> entries;
  // A missing or unreadable list counts as nothing pending, and *error stays untouched.
  if (!ReadJsonStringList(listPath, entries)) return true;

  std::wstring updateFolder = NormalizeFolderPathW(GetUpdateFolderW(), true);
  std::vector<std::string> failed;
  DWORD deciding = 0;
  for (const std::string& entry : entries) {
    // Entries come from version maps: UTF-8 paths that must stay inside their folder.
    std::wstring relative;
    // A skipped entry is not added to `failed`, so it leaves the list. With one unsafe entry, one
    // whose source is gone and one locked, the rewritten list holds only the locked one.
    if (!IsSafeRelativePath(entry) || !Utf8PathToWide(entry, &relative)) continue;
    std::wstring source = updateFolder + relative;
    if (!FileExistsW(source)) continue;
    if (copy(source, relative)) {
      DeleteFileW(source.c_str());
    } else {
      // The error is read before anything else runs, since a later call could overwrite it.
      deciding = DecidingFileError(deciding, GetLastError());
      failed.push_back(entry);
    }
  }
  if (failed.empty()) {
    DeleteFileA(listPath.c_str());
    return true;
  }
  WriteJsonStringList(listPath, failed);
  if (error != nullptr) *error = deciding;
  return false;
}

}  // namespace

bool ApplyCefUpdateList(DWORD* error) {
  return ApplyCopyList(kCefCopyListName, error, [](const std::wstring& source, const std::wstring& relative) {
    // "." is the current directory, so the process must be running in the launcher's folder.
    return CopyInto(source, L".", relative);
  });
}

bool ApplyFontUpdateList(DWORD* error) {
  std::wstring fontsFolder = SystemFontsFolder();
  return ApplyCopyList(kFontCopyListName, error, [&](const std::wstring& source, const std::wstring& relative) {
    // Both copies must succeed before the source may go.
    return CopyInto(source, fontsFolder, relative) && CopyInto(source, L".", relative);
  });
}

bool AddToCopyList(const char* listName, const std::vector<std::string>& entries) {
  const std::string listPath = CopyListPath(listName);
  std::vector<std::string> merged;
  ReadJsonStringList(listPath, merged);  // none yet, or unreadable: start afresh
  for (const std::string& entry : entries) {
    // The match is exact, so spellings differing in case are separate entries. Adding b and c to a
    // list of a and b gives a, b, c.
    if (std::find(merged.begin(), merged.end(), entry) == merged.end()) merged.push_back(entry);
  }
  return WriteJsonStringList(listPath, merged);
}

namespace {

bool CopyListExists(const char* listName) { return FileExistsA(CopyListPath(listName)); }

}  // namespace

bool HasPendingCopyLists() { return CopyListExists(kCefCopyListName) || CopyListExists(kFontCopyListName); }

bool FontCopyListPending() { return CopyListExists(kFontCopyListName); }
