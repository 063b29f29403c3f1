/*
 * Classifies Win32 write errors and tests whether a folder takes new files. The test creates the
 * missing folders from the outside in, writes and flushes a one-byte file, then removes what it
 * made from the inside out. The list of folders it created itself drives that removal, so folders
 * that were there before are left alone.
 */
#include "app/files/disk_errors.h"

#include <windows.h>

#include <vector>

#include "app/files/file_util.h"
#include "app/files/scoped_file_handle.h"

namespace {

// Codes the headers of older Windows versions lack.
constexpr uint32_t kDiskQuotaExceeded = 1295;
constexpr uint32_t kFileReadOnly = 6009;

}  // namespace

// Codes not listed, such as ERROR_SHARING_VIOLATION, do not count as a refusal by the disk.
bool IsDiskWriteError(uint32_t error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:  // a folder on the way could not be made
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_READY:
    case ERROR_WRITE_FAULT:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_CANNOT_MAKE:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded:
    case kFileReadOnly:
      return true;
    default:
      return false;
  }
}

namespace {

// The folders of path that do not exist yet, outermost first.
std::vector<std::wstring> MissingFolders(const std::wstring& folder) {
  std::vector<std::wstring> missing;
  std::wstring path = NormalizeFolderPathW(folder, false);
  // Climbs until a folder exists. For a\b\c with only a present the result is a\b, then a\b\c. On
  // a drive that is not there the drive itself is listed first, so creating it fails and supplies
  // the error.
  while (!path.empty() && !IsDirectoryW(path)) {
    missing.insert(missing.begin(), path);
    std::wstring parent, name;
    if (!SplitPathW(path, parent, name) || parent == path) break;
    path = parent;
  }
  return missing;
}

// Goes backwards because a folder must be empty to be removed. One that received something else
// meanwhile stays for the same reason.
void RemoveFolders(const std::vector<std::wstring>& created) {
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) RemoveDirectoryW(folder->c_str());
}

}  // namespace

bool CanWriteFolder(const std::wstring& folder, uint32_t* error) {
  uint32_t ignored = 0;
  if (!error) error = &ignored;
  *error = 0;
  if (folder.empty()) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  std::vector<std::wstring> created;
  for (const std::wstring& missing : MissingFolders(folder)) {
    // A folder that appeared since the listing is accepted but not recorded, so it is not removed
    // later.
    if (CreateDirectoryW(missing.c_str(), nullptr)) {
      created.push_back(missing);
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      *error = GetLastError();
      // The error has been stored before this, since the removals may change the last error.
      RemoveFolders(created);
      return false;
    }
  }
  // The process id keeps two running launchers from using the same probe file.
  const std::wstring probe = NormalizeFolderPathW(folder, true) + L"launcher_write_probe." +
                             std::to_wstring(GetCurrentProcessId()) + L".tmp";
  bool written = false;
  {
    ScopedFileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    const char byte = 0;
    DWORD count = 0;
    // The flush makes the system write the byte out now, so a refusal shows here and not after the
    // probe has reported success.
    written = file.valid() && WriteFile(file.get(), &byte, 1, &count, nullptr) && count == 1 &&
              FlushFileBuffers(file.get());
    // Read while the handle is still open, as closing it could change the last error. A failure
    // that left no code is reported as a write fault, so the caller does not see 0 with a false
    // result.
    if (!written) *error = GetLastError() != 0 ? GetLastError() : static_cast<uint32_t>(ERROR_WRITE_FAULT);
  }
  DeleteFileW(probe.c_str());  // a system without delete-on-close
  // Runs after the probe file is gone; a folder still holding it could not be removed.
  RemoveFolders(created);
  return written;
}
