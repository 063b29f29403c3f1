#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// Writes the new content of a file into a temporary file in the same folder and moves it over
// the original only after the writer succeeded and the data reached the disk; on any failure the
// temporary file is removed and the original is left as it was. Returns whether the new content
// is in place.
using FileContentWriter = std::function<bool(HANDLE file)>;
bool ReplaceFileContents(const std::wstring& path, const FileContentWriter& write);

// Writes every byte (in pieces small enough for WriteFile); false on any error or short write.
bool WriteAllBytes(HANDLE file, const char* data, size_t size);
