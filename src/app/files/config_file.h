#pragma once

#include <windows.h>

#include <json/json.h>

#include <string>

// Reading the launcher's small JSON files (settings, download record, gate and extra
// configuration). None of them is ever larger than a few kilobytes; a bigger file is not one of
// ours and is not read into memory.
constexpr unsigned long long kMaxConfigFileBytes = 1024 * 1024;

enum class ConfigRead {
  kObject,      // root holds the file's top-level object
  kMissing,     // no such file
  kUnreadable,  // the file exists but cannot be opened or read (locked, no access)
  kInvalid,     // too large, not JSON, or not an object
};

// A file saved as UTF-16 with its byte-order mark is read as such, and one saved in `code_page`
// (the system's, an editor's "ANSI") in that code page (json_text_encoding.h); CP_UTF8 takes no
// other code page. Texts that are still not UTF-8 are refused where they are taken (TakeExactText).
ConfigRead ReadConfigObject(const std::wstring& path, Json::Value& root, UINT code_page = CP_UTF8);

// True when nothing stands at the path (not when it cannot be looked at).
bool IsMissingFile(const std::wstring& path);

// Copies a file that could not be used to "<path>.corrupt" (replacing an older one), so that what
// is written in its place does not destroy what the player had. The file itself stays until its
// replacement is written over it: a failure or a kill at any step leaves it, or its replacement,
// in place. False when the copy could not be written (the file must not be replaced then).
bool KeepCorruptFileAside(const std::wstring& path);

// The whole content of a small file; false when it is missing, unreadable or too large.
bool ReadSmallFile(const std::wstring& path, std::string& content);

// True when the file exists and can be opened for reading (shared read and write).
bool CanOpenForReading(const std::wstring& path);

// A file of the save folder: .\save\<name>.
std::wstring SaveFolderFile(const wchar_t* name);
