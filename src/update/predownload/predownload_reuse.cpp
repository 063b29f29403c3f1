#include "update/predownload/predownload_reuse.h"

#include <windows.h>

#include <cctype>
#include <cstdint>

#include "app/files/file_util.h"
#include "app/digest/md5.h"
#include "update/apply/apply_paths.h"
#include "update/download/resume_file.h"

namespace {

// A move that falls back to a copy (another drive, a locked source); the copy replaces the
// destination only once it is whole. False when neither put the file in place.
bool MoveOrCopy(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = WidePathOf(from);
  const std::wstring wideTo = WidePathOf(to);
  if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
  return CopyFileContentsW(wideFrom, wideTo);
}

bool CopyComplete(const std::string& source, const std::string& destination, const std::string& md5,
                  bool verifyMd5) {
  const std::wstring wideDestination = WidePathOf(destination);
  if (!CopyFileW(WidePathOf(source).c_str(), wideDestination.c_str(), FALSE)) return false;
  if (!verifyMd5) return true;
  std::string actual;
  int64_t size = 0;
  return CheckFileMd5W(wideDestination, md5, actual, size);
}

bool Exists(const std::string& path) { return FileExistsW(WidePathOf(path)); }

}  // namespace

bool IsMd5Text(const std::string& text) {
  if (text.size() != 32) return false;
  for (unsigned char c : text) {
    if (!isxdigit(c)) return false;
  }
  return true;
}

bool ReusePreDownloadedFile(const std::string& sourceFolder, const std::string& destinationFolder,
                            const std::string& jobName, const std::string& md5, bool verifyMd5) {
  if (!IsMd5Text(md5)) return false;
  const std::string source = NormalizeFolderPathA(sourceFolder, true) + md5;
  if (!Exists(source)) return false;
  const bool sourceComplete = !Exists(ResumeFilePath(source));
  // The normalising only swaps separator bytes, which never occur inside a UTF-8 character.
  const std::string destination = NormalizeFolderPathA(destinationFolder, true) + NormalizeFolderPathA(jobName, false);
  const std::string destinationResume = ResumeFilePath(destination);

  if (Exists(destination)) {
    if (!Exists(destinationResume)) return false;  // a finished file: the download checks it
    if (CheckResumeFileMd5(destination, md5)) {
      if (!sourceComplete) return false;  // both partial: the destination goes on from its own ranges
      DeleteFileAndResumeFile(destination);
      return CopyComplete(source, destination, md5, verifyMd5);
    }
    DeleteFileAndResumeFile(destination);
  }

  std::wstring folder, name;
  if (SplitPathW(WidePathOf(destination), folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
  DeleteFileW(WidePathOf(destinationResume).c_str());
  if (sourceComplete) return CopyComplete(source, destination, md5, verifyMd5);
  // The record follows only data that arrived: a partial file that stayed behind is fetched anew
  // (its destination, without a record, is started over), never resumed from ranges it lacks.
  if (MoveOrCopy(source, destination)) MoveOrCopy(ResumeFilePath(source), destinationResume);
  return false;
}
