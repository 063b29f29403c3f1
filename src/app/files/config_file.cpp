#include "app/files/config_file.h"

#include <windows.h>

#include <cstdint>
#include <exception>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/files/working_folders.h"

namespace {

bool IsMissing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool ReadSmallFile(const std::wstring& path, std::string& content) {
  uint64_t size = 0;
  if (!GetFileSize64W(path, size) || size > kMaxConfigFileBytes) return false;
  return ReadTextFileW(path, content);
}

ConfigRead ReadConfigObject(const std::wstring& path, Json::Value& root) {
  if (IsMissing(path)) return ConfigRead::kMissing;
  uint64_t size = 0;
  if (!GetFileSize64W(path, size)) return ConfigRead::kUnreadable;
  if (size > kMaxConfigFileBytes) return ConfigRead::kInvalid;
  std::string text;
  if (!ReadTextFileW(path, text)) return ConfigRead::kUnreadable;
  Json::Value parsed;
  std::string error;
  try {
    if (!ParseJsonText(text, parsed, error) || !parsed.isObject()) return ConfigRead::kInvalid;
  } catch (const std::exception&) {
    return ConfigRead::kInvalid;  // the reader gives up on absurdly deep nesting by throwing
  }
  root.swap(parsed);
  return ConfigRead::kObject;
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
  return NormalizeFolderPathW(GetSaveFolderW(), true) + name;
}
