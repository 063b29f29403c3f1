#pragma once

// Relative paths that come from the update service (version-map keys, patch names) name files
// inside the game or launcher folder. They are UTF-8 with "/" separators; before one becomes a
// path on disk it must be shown to stay inside its folder.

#include <string>

// True when path is a plain relative path: not empty, no leading separator, no drive letter or
// other ":", no "." or ".." component, no empty component, no component that Windows would
// change or read as a device (trailing dot or space, CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or
// without extension), no control characters and none of < > " | ? *.
bool IsSafeRelativePath(const std::string& path);

// True when name is one such component alone: a file or folder name without any separator.
bool IsSafeFileName(const std::string& name);

// The UTF-8 path as a wide path with "\" separators. False for bytes that are not UTF-8.
bool Utf8PathToWide(const std::string& path, std::wstring* wide);
// The same for the wide file calls of paths kept as UTF-8 texts: empty, which names no file, for
// bytes that are not UTF-8, so such a path fails every file call instead of naming another file.
std::wstring WidePathOf(const std::string& path);

// folder + "\" + relative (a separator is added only when folder lacks one).
std::wstring JoinPath(const std::wstring& folder, const std::wstring& relative);
