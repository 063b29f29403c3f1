#pragma once

// What applying an update needs from the rest of the launcher: file digests, the apply list on
// disk and a place to report progress. ApplyUpdateState gives the launcher's own; the tests give
// theirs.

#include <string>
#include <vector>

class ApplyServices {
 public:
  virtual ~ApplyServices() = default;

  // The MD5 text (32 lower-case hex characters) of the file; false when it cannot be read.
  virtual bool FileMd5(const std::wstring& path, std::string* md5) = 0;

  // The game files already in place for a version ("apply_list.txt" of the update folder).
  virtual bool ReadApplyList(std::string* version, std::vector<std::string>* files) = 0;
  // Writes nothing when the version or the list is empty.
  virtual void WriteApplyList(const std::string& version, const std::vector<std::string>& files) = 0;
  // Writes a list of the version with no file yet: an apply of it has begun.
  virtual void BeginApplyList(const std::string& version) = 0;
  // Once the new version map is committed.
  virtual void DeleteApplyList() = 0;

  // A game file is in place and recorded in memory; percent of the pass done.
  virtual void FileApplied(int percent) = 0;
};
