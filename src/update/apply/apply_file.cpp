#include "update/apply/apply_file.h"

#include <windows.h>

#include "app/files/file_util.h"
#include "app/files/replace_file.h"
#include "update/apply/apply_paths.h"
#include "app/files/file_retry.h"
#include "update/patch/patcher.h"

std::string FailedFileEntry(const std::string& path, uint32_t number) {
  return path + "(" + std::to_string(static_cast<int32_t>(number)) + ")";
}

bool FileMatches(const std::wstring& path, const NewFileInfo& info, ApplyServices* services) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  const int64_t size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::string md5;
  // The size is free to read; only a file of the right size is worth hashing.
  return size == info.size && services->FileMd5(path, &md5) && md5 == info.md5;
}

NewFileJob MakeNewFileJob(const PatchSettings& patching, const std::string& path,
                          const std::wstring& source, const std::wstring& base,
                          const NewFileInfo& expected) {
  NewFileJob job;
  job.source = source;
  job.base = base;
  job.inMemory = patching.inMemory;
  job.expected = expected;
  std::wstring suffix;
  if (patching.patched.count(path) && Utf8PathToWide(patching.suffix, &suffix)) {
    job.patch = source + suffix;
  }
  return job;
}

bool ResolveMapPath(const std::string& path, std::wstring* relative) {
  return IsSafeRelativePath(path) && Utf8PathToWide(path, relative);
}

uint32_t PrepareNewFile(const NewFileJob& job, ApplyServices* services) {
  if (!job.patch.empty() && !FileMatches(job.source, job.expected, services)) {
    if (job.inMemory) {
      if (PatchFileInMemoryW(job.base.c_str(), job.source.c_str(), job.patch.c_str()) != 0) {
        return kPatchInMemoryFailed;
      }
    } else {
      uint32_t error = 0;
      if (PatchFileStreamedW(job.base.c_str(), job.source.c_str(), job.patch.c_str(), &error) != 0) {
        return error;
      }
    }
  }
  return FileMatches(job.source, job.expected, services) ? 0 : kApplyDigestMismatch;
}

bool DiscardFailedPatch(const NewFileJob& job) {
  if (job.patch.empty() || patchCancelRequested.load()) return false;
  DiscardLeftoversOf(job.source, {job.patch.substr(job.source.size())});
  return true;
}

void DiscardLeftoversOf(const std::wstring& source, const std::vector<std::wstring>& patchSuffixes) {
  std::vector<std::wstring> paths = {source};
  for (const std::wstring& suffix : patchSuffixes) paths.push_back(source + suffix);
  for (const std::wstring& path : paths) {
    DeleteFileW(path.c_str());
    DeleteFileW((path + L".cfg").c_str());  // a resume file left beside it
  }
  RemoveStaleTemporaryFilesOf(source);
}

void MakeParentFolders(const std::wstring& filePath) {
  std::wstring folder, name;
  if (SplitPathW(filePath, folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
}

uint32_t MoveIntoPlace(const std::wstring& source, const std::wstring& target) {
  DWORD error = 0;
  RetryFileOperation(
      [&] {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) return false;
        DeleteFileW(source.c_str());
        return true;
      },
      &error);
  return error;
}

uint32_t CommitVersionMap(const std::wstring& temporaryMap, const std::wstring& committedMap) {
  // One rename in the same folder: a kill or a full disk never leaves half a map in place.
  DWORD error = 0;
  RetryFileOperation(
      [&] {
        return MoveFileExW(temporaryMap.c_str(), committedMap.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
      },
      &error);
  return error;
}
