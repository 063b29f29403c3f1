#include "update/apply/game_apply.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "update/apply/apply_paths.h"
#include "runtime/step_points.h"
#include "update/patch/patcher.h"

namespace {

constexpr DWORD kSliceMs = 1000;

// The engine's millisecond clock: GetTickCount modulo 2^31 - 1, differences in 32 bits.
DWORD TickNow() { return GetTickCount() % 2147483647u; }

std::wstring WithBackslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

}  // namespace

GameApply::GameApply(GameApplyPlan plan, ApplyServices* services)
    : plan_(std::move(plan)), services_(services) {
  std::map<std::wstring, std::wstring> renamed;
  for (const auto& entry : plan_.renamed) {
    renamed[WithBackslashes(entry.first)] = WithBackslashes(entry.second);
  }
  plan_.renamed.swap(renamed);
}

void GameApply::Begin() {
  // Files recorded for this version were put in place by an earlier apply; a list of another
  // version, or one that does not read, counts for nothing. A recorded file that the plan lists
  // again was found not to be in place now: it counts only once this apply has put it there.
  std::string version;
  std::vector<std::string> recorded;
  applied_.clear();
  if (services_->ReadApplyList(&version, &recorded) && version == plan_.version) {
    for (std::string& file : recorded) {
      if (!plan_.files.count(file)) applied_.push_back(std::move(file));
    }
  } else {
    // Before the first file moves: after a kill the next pass knows an apply of this version
    // was under way, and looks for files already in place by their digests.
    services_->BeginApplyList(plan_.version);
    nbase::PassStep("apply list begun");
  }
  pending_.clear();
  for (const auto& file : plan_.files) pending_.push_back(file.first);
  filesTotal_ = static_cast<int>(pending_.size());
  failed_.clear();
  fetchWhole_.clear();
  firstFailedFile_.clear();
  firstFailedError_ = 0;
}

GameApply::Outcome GameApply::ApplyFile(const std::string& path, std::string* failure) {
  std::wstring relative;
  if (!ResolveMapPath(path, &relative)) {
    *failure = FailedFileEntry(path, kApplyUnsafePath);
    return Outcome::kFailed;
  }
  const NewFileInfo& expected = plan_.files.at(path);
  const std::wstring target = JoinPath(plan_.gameFolder, relative);
  const auto renamed = plan_.renamed.find(relative);
  const std::wstring onDisk =
      renamed == plan_.renamed.end() ? target : JoinPath(plan_.gameFolder, renamed->second);

  const std::wstring source = JoinPath(plan_.updateFolder, relative);
  if (FileMatches(target, expected, services_)) {
    // In place already (put there just before an interruption, and not yet recorded): a copy
    // fetched or built again since then is of no more use.
    DeleteFileW(source.c_str());
  } else {
    const NewFileJob job = MakeNewFileJob(plan_.patching, path, source, onDisk, expected);
    MakeParentFolders(target);
    uint32_t number = PrepareNewFile(job, services_);
    if (number != 0 && DiscardFailedPatch(job)) return Outcome::kFetchWhole;
    if (number == 0) {
      nbase::PassStep("apply file built");
      number = MoveIntoPlace(job.source, target);
    }
    if (number != 0) {
      *failure = FailedFileEntry(path, number);
      NoteFailure(target, number);
      return Outcome::kFailed;
    }
    nbase::PassStep("apply file moved");
  }
  if (onDisk != target && !CopyFileW(target.c_str(), onDisk.c_str(), FALSE)) {
    NoteFailure(onDisk, GetLastError());
    *failure = path;
    return Outcome::kFailed;
  }
  return Outcome::kInPlace;
}

void GameApply::NoteFailure(const std::wstring& file, uint32_t error) {
  if (firstFailedError_ != 0 || error == 0) return;
  firstFailedFile_ = file;
  firstFailedError_ = error;
}

int32_t GameApply::RunSlice() {
  const DWORD start = TickNow();
  // A closing launcher ends the slice at once; what is left waits for the next start.
  while (!pending_.empty() && TickNow() - start < kSliceMs && !patchCancelRequested.load()) {
    const std::string path = pending_.front();
    pending_.pop_front();
    std::string failure;
    const Outcome outcome = ApplyFile(path, &failure);
    if (outcome == Outcome::kFetchWhole) {
      fetchWhole_.push_back(path);
      continue;
    }
    if (outcome == Outcome::kFailed) {
      if (patchCancelRequested.load()) {
        pending_.push_front(path);  // cancelled, not failed
        break;
      }
      failed_.push_back(failure);
      continue;
    }
    if (std::find(applied_.begin(), applied_.end(), path) == applied_.end()) {
      applied_.push_back(path);
    }
    const float left = static_cast<float>(pending_.size()) * 100.0f / static_cast<float>(filesTotal_);
    services_->FileApplied(static_cast<int>(100.0f - left));
  }
  services_->WriteApplyList(plan_.version, applied_);
  nbase::PassStep("apply list written");
  if (!plan_.patching.patched.empty()) DeleteAppliedPatches();
  nbase::PassStep("apply slice ended");
  if (!pending_.empty()) return 0;
  return fetchWhole_.empty() ? Finish() : 2;
}

void GameApply::DeleteAppliedPatches() {
  for (const std::string& path : applied_) {
    std::wstring relative;
    if (!plan_.patching.patched.count(path) || !ResolveMapPath(path, &relative)) continue;
    const std::wstring source = JoinPath(plan_.updateFolder, relative);
    DeleteFileW(MakeNewFileJob(plan_.patching, path, source, source, NewFileInfo()).patch.c_str());
  }
}

int32_t GameApply::Finish() {
  if (failed_.empty()) {
    // The list goes before the map is committed: a kill in between can never leave a list naming
    // the installed version.
    services_->DeleteApplyList();
    nbase::PassStep("apply list deleted");
    const uint32_t error = CommitVersionMap(JoinPath(plan_.gameFolder, kGameTemporaryMapName),
                                            JoinPath(plan_.gameFolder, kGameVersionMapName));
    if (error == 0) {
      nbase::PassStep("apply map committed");
      return 1;
    }
    // The files are in place but the map is not: the apply list keeps them for the next try.
    if (applied_.empty()) {
      services_->BeginApplyList(plan_.version);
    } else {
      services_->WriteApplyList(plan_.version, applied_);
    }
    failed_.push_back(FailedFileEntry("version_map.txt", error));
    NoteFailure(JoinPath(plan_.gameFolder, kGameVersionMapName), error);
  }
  errorText_ = kApplyFailedText;
  errorDetail_ = " ";
  for (const std::string& entry : failed_) errorDetail_ += entry + " ";
  return -1;
}
