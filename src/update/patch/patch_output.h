#pragma once

// Pieces shared by the two patcher variants: reading a patch file from a path, and writing the
// new file under a temporary name (beside it, the one every rewrite uses: TemporaryFile, so a
// kill mid-patch leaves nothing the start-up sweep does not know) that replaces the final name
// only once it is complete.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/files/replace_file.h"
#include "update/patch/patch_file.h"

// Opens the patch file and reads it with ReadPackedPatch. Returns 1 on success; 0 when the file
// does not open (error: the Win32 error); else the negative code of ReadPackedPatch.
int32_t LoadPatchFile(const std::wstring& path, PatchBytes* patch, int32_t* length,
                      uint32_t* error);

// The new file of one patch run.
class PatchOutput {
 public:
  // An output that was not committed is removed: the final name keeps what it had.
  explicit PatchOutput(const std::wstring& finalPath) : temporary_(finalPath) {}
  PatchOutput(const PatchOutput&) = delete;
  PatchOutput& operator=(const PatchOutput&) = delete;

  // Creates the temporary file (read/write, share read), retrying passing errors.
  bool Create(DWORD* error);
  HANDLE handle() const { return temporary_.handle(); }
  // Moves the temporary file over the final name (retrying passing errors).
  bool Commit(DWORD* error);

 private:
  TemporaryFile temporary_;
};

// ANSI (system code page) path to wide, as the A file functions would read it.
std::wstring AnsiPathToWide(const char* path);
// Wide path to UTF-8, for the patcher's messages.
std::string PathForMessage(const std::wstring& path);
