#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "app/files/scoped_file_handle.h"

// Writes the new content of a file into a temporary file in the same folder and moves it over
// the original only after the writer succeeded and the data reached the disk; on any failure the
// temporary file is removed and the original is left as it was. Returns whether the new content
// is in place; on failure GetLastError tells why (a read-only original: ERROR_ACCESS_DENIED).
using FileContentWriter = std::function<bool(HANDLE file)>;
bool ReplaceFileContents(const std::wstring& path, const FileContentWriter& write);

// The temporary file a rewrite of a file goes through: path.<process id>-<thread id>-<n>.tmp in
// the same folder, unique among the rewrites under way. Its writer holds it open without delete
// sharing from its creation until it has been moved over the final name (through the open handle)
// or removed. So a temporary that another handle can open for delete has no writer left: a kill
// cut its rewrite short. (A process id cannot tell that: the restarted launcher may get the id of
// the killed one.)
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::wstring& finalPath);
  // A temporary that was not moved over the final name is removed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the temporary for reading and writing, shared for reading only; passing errors are
  // tried again. False with the Win32 error.
  bool Create(DWORD* error);
  HANDLE handle() const { return file_.get(); }
  const std::wstring& path() const { return path_; }
  // One try to rename the open temporary over the final name, replacing it. On success the
  // handle is closed; on failure it stays open (a later try may succeed) and GetLastError() holds
  // the error.
  bool MoveOverFinal();

 private:
  std::wstring finalPath_;
  std::wstring path_;
  ScopedFileHandle file_;
  bool moved_ = false;
};

// A kill between the write and the move leaves the temporary file behind. Removes those in the
// folder (and, with recursive, below it) that no writer holds open any more; any other name stays,
// whatever it looks like.
void RemoveStaleTemporaryFiles(const std::wstring& folder, bool recursive);
// The same for the temporaries of one file only (in a folder shared with other programs).
void RemoveStaleTemporaryFilesOf(const std::wstring& path);

// Writes every byte in pieces of at most `piece_limit` bytes (0: as large as WriteFile takes);
// false on any error or short write.
bool WriteAllBytes(HANDLE file, const char* data, size_t size, DWORD piece_limit = 0);
