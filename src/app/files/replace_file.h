#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// Writes the new content of a file into a temporary file in the same folder and moves it over
// the original only after the writer succeeded and the data reached the disk; on any failure the
// temporary file is removed and the original is left as it was. Returns whether the new content
// is in place; on failure GetLastError tells why (a read-only original: ERROR_ACCESS_DENIED).
using FileContentWriter = std::function<bool(HANDLE file)>;
bool ReplaceFileContents(const std::wstring& path, const FileContentWriter& write);

// The temporary file a rewrite of path goes through: path.<process id>-<thread id>-<n>.tmp in the
// same folder, unique per process, thread and call.
std::wstring TemporaryPathFor(const std::wstring& path);

// A kill between the write and the move leaves the temporary file behind. Removes those in the
// folder (and, with recursive, below it) whose process no longer runs; a temporary of a running
// process, or of one that cannot be told, stays.
void RemoveStaleTemporaryFiles(const std::wstring& folder, bool recursive);
// The same for the temporaries of one file only (in a folder shared with other programs).
void RemoveStaleTemporaryFilesOf(const std::wstring& path);

// Writes every byte (in pieces small enough for WriteFile); false on any error or short write.
bool WriteAllBytes(HANDLE file, const char* data, size_t size);
