#include "app/registry/registry.h"

#include <cstring>

namespace {

// The readers for reports look at the 64-bit view whatever the process's bitness.
constexpr REGSAM kReportReadAccess = KEY_READ | KEY_WOW64_64KEY;
// The comparison read of the writer holds at most 129 characters and the terminator.
constexpr DWORD kCompareBytes = 260;
constexpr DWORD kNarrowValueBytes = 260;

bool OpenWithFallback(RegistryKey& key, const std::wstring& path, const std::wstring& fallback, REGSAM access) {
  if (key.Open(HKEY_LOCAL_MACHINE, path, access)) return true;
  return !fallback.empty() && key.Open(HKEY_LOCAL_MACHINE, fallback, access);
}

bool ValueEquals(const RegistryKey& key, const std::wstring& name, const std::wstring& text) {
  wchar_t stored[kCompareBytes / sizeof(wchar_t)] = {};
  DWORD type = 0;
  DWORD bytes = sizeof(stored);
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(stored), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  // The stored data may or may not carry its terminator; it ends at the first zero either way.
  size_t length = bytes / sizeof(wchar_t);
  size_t end = 0;
  while (end < length && stored[end] != L'\0') ++end;
  return text.compare(0, std::wstring::npos, stored, end) == 0;
}

}  // namespace

bool RegistryKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
  Close();
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return false;
  key_ = key;
  return true;
}

void RegistryKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

int WriteHklmString(const std::wstring& key, const std::wstring& fallback_key, const std::wstring& name,
                    const std::wstring& text) {
  {
    RegistryKey reader;
    if (OpenWithFallback(reader, key, fallback_key, KEY_READ) && ValueEquals(reader, name, text)) return 0;
  }
  RegistryKey writer;
  if (!OpenWithFallback(writer, key, fallback_key, KEY_SET_VALUE)) return -1;
  DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  LONG status = RegSetValueExW(writer.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  return status == ERROR_SUCCESS ? 1 : -1;
}

std::string ReadHklmStringA(std::wstring key, std::string name) {
  RegistryKey reader;
  if (!reader.Open(HKEY_LOCAL_MACHINE, key, kReportReadAccess)) return std::string();
  char value[kNarrowValueBytes] = {};
  DWORD bytes = sizeof(value);
  if (RegQueryValueExA(reader.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  // A value that fills the buffer without a terminator still ends inside it.
  return std::string(value, strnlen(value, sizeof(value)));
}

std::string ReadHklmDwordText(std::wstring key, std::string name) {
  DWORD value = 0;
  RegistryKey reader;
  if (reader.Open(HKEY_LOCAL_MACHINE, key, kReportReadAccess)) {
    DWORD read = 0;
    DWORD bytes = sizeof(read);
    if (RegQueryValueExA(reader.get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &bytes) ==
        ERROR_SUCCESS) {
      value = read;
    }
  }
  return std::to_string(value);
}
