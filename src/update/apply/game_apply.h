#pragma once

// The game pass of the apply-update state: puts the downloaded game files and patches into the
// game folder, a slice of about one second at a time, recording each file in the apply list so
// that an interrupted apply resumes. A file whose installed copy already is the new one (say,
// moved just before the launcher was killed, and not yet recorded) is recognised and not patched
// again. The new version map is committed only when every file is in place and checked.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "update/apply/apply_file.h"
#include "update/apply/apply_services.h"

struct GameApplyPlan {
  std::wstring gameFolder;
  std::wstring updateFolder;
  // The update map: relative path (UTF-8, "/") -> the new file. "launcher.exe" is left out.
  std::map<std::string, NewFileInfo> files;
  PatchSettings patching;
  // Listed name -> name on disk, both relative to the game folder ("/" or "\").
  std::map<std::wstring, std::wstring> renamed;
  // The remote game version the files belong to.
  std::string version;
};

class GameApply {
 public:
  GameApply(GameApplyPlan plan, ApplyServices* services);

  // Reads the apply list (emptied when it is for another version) and lists the pending files.
  void Begin();
  // One slice. 0: files remain; 1: every file is in place and the version map is committed;
  // -1: failed (errorDetail lists each failing path with its number); 2: every file was tried,
  // and the patches of fetchWhole() failed: those files must be fetched whole first.
  int32_t RunSlice();

  int filesTotal() const { return filesTotal_; }
  const std::vector<std::string>& appliedFiles() const { return applied_; }
  const std::vector<std::string>& fetchWhole() const { return fetchWhole_; }
  const std::string& errorText() const { return errorText_; }
  const std::string& errorDetail() const { return errorDetail_; }
  // The first file that failed with a Win32 error (its path in the game folder), and that error;
  // empty and 0 when none did. A disk that refuses it is the player's to look at.
  const std::wstring& firstFailedFile() const { return firstFailedFile_; }
  uint32_t firstFailedError() const { return firstFailedError_; }

 private:
  enum class Outcome { kInPlace, kFailed, kFetchWhole };
  // kFailed comes with the entry to report ("path(number)" or "path" when only the copy to its
  // on-disk name failed); kFetchWhole when the file's patch failed and was discarded.
  Outcome ApplyFile(const std::string& path, std::string* failure);
  void DeleteAppliedPatches();
  int32_t Finish();

  GameApplyPlan plan_;
  ApplyServices* services_;
  int filesTotal_ = 0;
  std::deque<std::string> pending_;
  std::vector<std::string> failed_;
  std::vector<std::string> applied_;
  std::vector<std::string> fetchWhole_;
  // Records a failure with a Win32 error unless one is recorded already.
  void NoteFailure(const std::wstring& file, uint32_t error);

  std::string errorText_;
  std::string errorDetail_;
  std::wstring firstFailedFile_;
  uint32_t firstFailedError_ = 0;
};

// Names in the game folder.
constexpr wchar_t kGameVersionMapName[] = L"version_map.txt";
constexpr wchar_t kGameTemporaryMapName[] = L"tmp_version_map.txt";
