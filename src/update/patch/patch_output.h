#pragma once

// Pieces shared by the two patcher variants: reading a patch file from a path, and writing the
// new file under a temporary name (beside it, the one every rewrite uses: TemporaryPathFor, so a
// kill mid-patch leaves nothing the start-up sweep does not know) that replaces the final name
// only once it is complete.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/files/scoped_file_handle.h"
#include "update/patch/patch_file.h"

// Opens the patch file and reads it with ReadPackedPatch. Returns 1 on success; 0 when the file
// does not open (error: the Win32 error); else the negative code of ReadPackedPatch.
int32_t LoadPatchFile(const std::wstring& path, PatchBytes* patch, int32_t* length,
                      uint32_t* error);

// The new file of one patch run.
class PatchOutput {
 public:
  explicit PatchOutput(std::wstring finalPath);
  // An output that was not committed is removed: the final name keeps what it had.
  ~PatchOutput();
  PatchOutput(const PatchOutput&) = delete;
  PatchOutput& operator=(const PatchOutput&) = delete;

  // Creates the temporary file (read/write, share read), retrying passing errors.
  bool Create(DWORD* error);
  HANDLE handle() const { return file_ ? file_->get() : INVALID_HANDLE_VALUE; }
  // Closes the temporary file and moves it over the final name (retrying passing errors).
  bool Commit(DWORD* error);

 private:
  std::wstring finalPath_;
  std::wstring tempPath_;
  std::unique_ptr<ScopedFileHandle> file_;
  bool created_ = false;
  bool committed_ = false;
};

// ANSI (system code page) path to wide, as the A file functions would read it.
std::wstring AnsiPathToWide(const char* path);
// Wide path to UTF-8, for the patcher's messages.
std::string PathForMessage(const std::wstring& path);
