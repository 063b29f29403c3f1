/*
 * Connects the apply step to the launcher: file digests go through a cache of verified ones, the
 * apply list is kept at one path fixed at construction, and progress is posted to the main window.
 */
#include "update/states/apply_update_services.h"

#include <windows.h>

#include "app/records/apply_list.h"
#include "app/files/file_util.h"
#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "app/files/working_folders.h"
#include "update/download/verified_digests.h"

namespace {

class LauncherApplyServices : public ApplyServices {
 public:
  explicit LauncherApplyServices(LauncherContext* context)
      : context_(context),
        applyListPath_(NormalizeFolderPathA(GetUpdateFolderA(), true) + "apply_list.txt") {}

  // A file the download manager or an earlier check has hashed, unchanged since, is not read
  // again: the version check and the apply look at the same installed files.
  bool FileMd5(const std::wstring& path, std::string* md5) override {
    if (RecallVerifiedDigest(path, md5)) return true;
    int64_t size = 0;
    // A file that cannot be hashed returns false before anything is remembered, so the next call
    // reads it again.
    if (!ComputeFileMd5W(path, *md5, size)) return false;
    RememberVerifiedDigest(path, *md5);
    return true;
  }
  bool ReadApplyList(std::string* version, std::vector<std::string>* files) override {
    // The leading :: picks the free function; without it the name would find this method, whose
    // parameters differ.
    return ::ReadApplyList(applyListPath_, *version, *files);
  }
  void WriteApplyList(const std::string& version, const std::vector<std::string>& files) override {
    ::WriteApplyList(applyListPath_, version, files);
  }
  void BeginApplyList(const std::string& version) override { ::BeginApplyList(applyListPath_, version); }
  void DeleteApplyList() override { DeleteFileA(applyListPath_.c_str()); }
  void FileApplied(int percent) override {
    context_->PostToMainWindow(MSG_CHECK_PROGRESS, 0, percent);
  }

 private:
  // Not owned: the context must outlive these services, since FileApplied posts through it.
  LauncherContext* context_;
  std::string applyListPath_;
};

}  // namespace

std::unique_ptr<ApplyServices> MakeLauncherApplyServices(LauncherContext* context) {
  return std::make_unique<LauncherApplyServices>(context);
}
