#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// File and folder helpers shared by both application threads. The A forms take paths in the
// system ANSI code page, the W forms UTF-16; both behave the same. Failures are reported only
// by the result; nothing throws and nothing is shown.

// Slashes become backslashes; then with add_separator one trailing backslash is ensured (an
// empty path becomes "\"), without it every trailing separator is removed.
std::string NormalizeFolderPathA(const std::string& path, bool add_separator);
std::wstring NormalizeFolderPathW(const std::wstring& path, bool add_separator);

// Splits at the last separator (slash or backslash, reported as backslashes). False, with the
// outputs untouched, for an empty path, a bare name or a name after a single leading separator.
bool SplitPathA(const std::string& path, std::string& folder, std::string& name);
bool SplitPathW(const std::wstring& path, std::wstring& folder, std::wstring& name);

// Appends every file below the folder (its own files first, then each sub-folder depth first),
// each as the normalised folder text followed by the relative path. Sub-folders whose bare name
// is in excluded_folders are skipped at every depth. Returns the size of files afterwards, or -1
// (files untouched) when the folder cannot be opened.
int ListFilesRecursive(const std::string& folder, std::vector<std::string>& files,
                       std::vector<std::string> excluded_folders);
// The same with wide paths, for names outside the ANSI code page.
int ListFilesRecursiveW(const std::wstring& folder, std::vector<std::wstring>& files,
                        std::vector<std::wstring> excluded_folders);
// Replaces names with the bare names of the folder's immediate sub-folders; -1 when the folder
// cannot be opened.
int ListSubFolders(const std::string& folder, std::vector<std::string>& names);

// The whole file as bytes (binary: nothing translated). False, with content untouched, when the
// file cannot be opened or read.
bool ReadTextFileA(const std::string& path, std::string& content);
bool ReadTextFileW(const std::wstring& path, std::string& content);
// At most the first `limit` bytes; *whole (when given) tells whether they are all the file holds.
bool ReadFileStartW(const std::wstring& path, uint64_t limit, std::string& content, bool* whole);

// Writes the bytes to a temporary file in the same folder and puts it in place of the original
// only after the complete write, so a full disk or a failed write leaves the old file as it was.
// True only when the new content is in place.
bool WriteTextFileA(const std::string& path, const std::string& content);
bool WriteTextFileW(const std::wstring& path, const std::string& content);
// Copies a file's bytes the same way: `to` is replaced only once the whole copy is written.
bool CopyFileContentsW(const std::wstring& from, const std::wstring& to);

// Reads count bytes from an open file into a new buffer (one byte longer, zero-terminated) and
// closes the handle in every case. Null when the read fails or comes up short. On success *size
// (when given) receives count. Release the buffer with free().
char* ReadWholeFile(HANDLE file, uint64_t count, uint64_t* size = nullptr);

// Creates every missing folder of the path; individual failures are ignored. False only for an
// empty path.
bool MakeDirectoryPathA(const std::string& path);
bool MakeDirectoryPathW(const std::wstring& path);

// Deletes the folder and everything below it, read-only files included; what cannot be removed
// stays in place.
void DeleteFolderTreeA(const std::string& path);
void DeleteFolderTreeW(const std::wstring& path);

// Appends the bare names of the folder's files (not its sub-folders) that match the pattern
// ("*.tmp", say). Returns the size of names afterwards, or -1 when the folder cannot be opened.
int ListFileNamesW(const std::wstring& folder, const std::wstring& pattern, std::vector<std::wstring>& names);

// Removes every sub-folder below the folder that holds no file, however deep (the folder itself
// stays). Sub-folders of the folder itself whose name is in kept are left alone, and so are links.
void RemoveEmptyFoldersW(const std::wstring& folder, const std::vector<std::wstring>& kept);

// True when the path (relative ones against the current folder) names an existing directory.
bool IsDirectoryA(const std::string& path);
bool IsDirectoryW(const std::wstring& path);

// True when the path names an existing file (not a directory).
bool FileExistsA(const std::string& path);
bool FileExistsW(const std::wstring& path);

// The size of an existing file in bytes, 64-bit so files of 4 GiB and more are reported right.
bool GetFileSize64A(const std::string& path, uint64_t& size);
bool GetFileSize64W(const std::wstring& path, uint64_t& size);
