/*
 * Covers both file ends of a patch run. LoadPatchFile turns a path into inflated bytes, and
 * PatchOutput must be used in the order Create, writing through handle(), Commit.
 */
#include "update/patch/patch_output.h"

#include <utility>

#include "runtime/step_points.h"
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
  // Takes ownership of the malloc buffer. On failure ReadPackedPatch leaves bytes null, so the
  // caller's patch ends up empty.
  patch->reset(bytes);
  return result;
}

bool PatchOutput::Create(DWORD* error) {
  if (!temporary_.Create(error)) return false;
  nbase::PassStep("patch output created");
  return true;
}

bool PatchOutput::Commit(DWORD* error) {
  // The lambda repeats the whole move on each try.
  return RetryFileOperation([&] { return temporary_.MoveOverFinal(); }, error);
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
