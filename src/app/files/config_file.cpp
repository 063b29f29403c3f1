/*
 * Reads small JSON files and tells an absent file from an unreadable and a damaged one.
 * ReadConfigObject checks in a fixed order, existence, size, content and then parsing, and the
 * first check that fails decides the result. The other functions are the steps and path helpers
 * around it.
 */
#include "app/files/config_file.h"

#include <windows.h>

#include <cstdint>

#include "app/files/file_util.h"
#include "app/json/json_text_encoding.h"
#include "app/json/json_util.h"
#include "app/files/working_folders.h"

bool IsMissingFile(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // Errors other than these two, such as denied access, do not count as missing.
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool ReadSmallFile(const std::wstring& path, std::string& content) {
  uint64_t size = 0;
  if (!GetFileSize64W(path, size) || size > kMaxConfigFileBytes) return false;
  return ReadTextFileW(path, content);
}

ConfigRead ReadConfigObject(const std::wstring& path, Json::Value& root, UINT code_page) {
  if (IsMissingFile(path)) return ConfigRead::kMissing;
  uint64_t size = 0;
  // A folder standing at the path ends up here too, because GetFileSize64W refuses folders.
  if (!GetFileSize64W(path, size)) return ConfigRead::kUnreadable;
  if (size > kMaxConfigFileBytes) return ConfigRead::kInvalid;
  std::string text;
  if (!ReadTextFileW(path, text)) return ConfigRead::kUnreadable;
  return ParseJsonObject(JsonTextAsUtf8(text, code_page, false), root) ? ConfigRead::kObject : ConfigRead::kInvalid;
}

bool KeepCorruptFileAside(const std::wstring& path) { return CopyFileContentsW(path, path + L".corrupt"); }

bool CanOpenForReading(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring SaveFolderFile(const wchar_t* name) {
  // The folder is normalised to end in a separator, so the name can be appended directly.
  return NormalizeFolderPathW(GetSaveFolderW(), true) + name;
}
