#pragma once

#include <windows.h>

#include <string>

// An open registry key, closed when it goes out of scope.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Opens an existing key (never creates one); false when it cannot be opened with `access`.
  bool Open(HKEY root, const std::wstring& path, REGSAM access);
  void Close();
  bool is_open() const { return key_ != nullptr; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// Writes a REG_SZ value under HKEY_LOCAL_MACHINE unless it already holds exactly `text`.
// `key` is tried first and `fallback_key` (may be empty) when `key` cannot be opened.
// 0: the value already held the text (case-sensitive; a stored text of more than 129
// characters never counts as equal); 1: written; -1: no key could be opened or the write failed.
int WriteHklmString(const std::wstring& key, const std::wstring& fallback_key, const std::wstring& name,
                    const std::wstring& text);

// A value under HKEY_LOCAL_MACHINE's 64-bit view read with the narrow query (so a string arrives
// in the ANSI code page); "" when the key or value cannot be read or needs more than 260 bytes.
std::string ReadHklmStringA(std::wstring key, std::string name);

// The first four bytes of a value under HKEY_LOCAL_MACHINE's 64-bit view as an unsigned decimal
// text; "0" when the key or value cannot be read. The value's type is not checked.
std::string ReadHklmDwordText(std::wstring key, std::string name);
