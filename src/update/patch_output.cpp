/*
 * Loads packed patches, and builds a new file under a temporary name before moving it into place.
 * A PatchOutput goes through Create, writes to its handle, then Commit; destroyed without a
 * successful Commit, it deletes the temporary file. Two converters turn ANSI paths into wide ones
 * and wide paths into UTF-8 for messages.
 */
#include "update/patch_output.h"

#include <cstring>
#include <utility>

namespace {

// Beside the final name, in the same folder, so that the final move is a rename.
constexpr wchar_t kTempSuffix[] = L".patching~";

std::string WideToCodePage(const std::wstring& text, UINT codePage) {
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  std::string out(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace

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
  // Done whatever the result, so patch owns any buffer handed back.
  patch->reset(bytes);
  return result;
}

// tempPath_ is built from finalPath_, as the parameter is already moved from, so finalPath_ must
// be declared first.
PatchOutput::PatchOutput(std::wstring finalPath)
    : finalPath_(std::move(finalPath)), tempPath_(finalPath_ + kTempSuffix) {}

PatchOutput::~PatchOutput() {
  // The handle does not share delete access, so DeleteFileW would fail while it is open.
  file_.Close();
  if (created_ && !committed_) DeleteFileW(tempPath_.c_str());
}

bool PatchOutput::Create(DWORD* error) {
  file_.Reset(OpenFileWithRetries(tempPath_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  CREATE_ALWAYS, error));
  created_ = file_.valid();
  return created_;
}

bool PatchOutput::Commit(DWORD* error) {
  if (!file_.Close()) {  // a close can report a delayed write failure
    *error = GetLastError();
    return false;
  }
  // Stays false when the move fails, and the destructor then deletes the finished temporary file.
  committed_ = RetryFileOperation(
      [&] {
        return MoveFileExW(tempPath_.c_str(), finalPath_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      },
      error);
  return committed_;
}

std::wstring AnsiPathToWide(const char* path) {
  const int length = static_cast<int>(strlen(path));
  if (length == 0) return std::wstring();
  // The explicit length keeps the terminator out of size.
  int size = MultiByteToWideChar(CP_ACP, 0, path, length, nullptr, 0);
  std::wstring out(size > 0 ? size : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_ACP, 0, path, length, &out[0], size);
  return out;
}

std::string PathForMessage(const std::wstring& path) { return WideToCodePage(path, CP_UTF8); }
