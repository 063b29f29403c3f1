#include "update/patch/patch_output.h"

#include <utility>

#include "app/files/replace_file.h"
#include "ui/core/text_util.h"
#include "app/files/file_retry.h"

int32_t LoadPatchFile(const std::wstring& path, PatchBytes* patch, int32_t* length,
                      uint32_t* error) {
  ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    *error = GetLastError();
    return 0;
  }
  uint8_t* bytes = nullptr;
  const int32_t result = ReadPackedPatch(file.get(), &bytes, length, error);
  patch->reset(bytes);
  return result;
}

PatchOutput::PatchOutput(std::wstring finalPath)
    : finalPath_(std::move(finalPath)), tempPath_(TemporaryPathFor(finalPath_)) {}

PatchOutput::~PatchOutput() {
  file_.reset();
  if (created_ && !committed_) DeleteFileW(tempPath_.c_str());
}

bool PatchOutput::Create(DWORD* error) {
  file_ = std::make_unique<ScopedFileHandle>(OpenFileWithRetries(
      tempPath_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, error));
  created_ = file_->valid();
  return created_;
}

bool PatchOutput::Commit(DWORD* error) {
  if (!file_ || !file_->Close()) {  // a close can report a delayed write failure
    *error = GetLastError();
    return false;
  }
  committed_ = RetryFileOperation(
      [&] {
        return MoveFileExW(tempPath_.c_str(), finalPath_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      },
      error);
  return committed_;
}

std::wstring AnsiPathToWide(const char* path) {
  std::wstring wide;
  ui::TextUtil::CodePageToWide(path, wide, CP_ACP);
  return wide;
}

std::string PathForMessage(const std::wstring& path) {
  std::string text;
  ui::TextUtil::WideToUtf8(path, text);
  return text;
}
