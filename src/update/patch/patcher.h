#pragma once

// Rebuilds a new file from an old file and a patch file (update/patch/patch_file.h). Two variants:
// streamed (two 50 MiB work buffers whatever the file sizes, cancellable) and in memory (the
// whole old and new file held at once). The A entry points take ANSI paths (the launcher's own
// files), the W entry points wide paths (the game files). Success is 0 for all four.
//
// The new file is built beside its final name and only replaces it once complete, so a failed
// or cancelled patch never leaves a partial file in place of what was there; the old file is
// never written.

#include <windows.h>

#include <atomic>
#include <cstdint>

// Set by the UI thread when the launcher exits and cleared when the worker starts; the streamed
// patcher gives up when it finds it, and the apply stops taking files.
extern std::atomic<bool> patchCancelRequested;

// The streamed patcher reads the old file and writes the new file in pieces of 50 MiB; it works
// through a piece in chunks of at most 4 MiB, the size of each of its two work buffers (well under
// the 50 MiB each that the memory bound allows): one gathers the new file's bytes between writes,
// the other holds the old file's bytes (the whole old file when it fits). It looks at
// patchCancelRequested after each piece and each full buffer it writes (the new file then holds
// every full buffer), and after each triple.
constexpr int64_t kPatchPieceSize = 52428800;
constexpr int64_t kPatchWorkChunk = 4 * 1024 * 1024;

// Failure numbers the callers report next to a path.
constexpr uint32_t kPatchUnreadable = 10001;  // the patch file cannot be read or inflated
constexpr uint32_t kPatchBadHeader = 10002;   // the inner patch header is wrong
constexpr uint32_t kPatchInMemoryFailed = 10000;

// Builds new_size bytes into the new file from the old file and the inner patch.
// 0 on success; -6 short patch, wrong magic or negative C, D or N; -8 32 + C beyond the patch;
// -9 32 + C + D beyond the patch; -10 / -11 no memory for a work buffer; -12 building failed,
// with detail: -1 a control triple cut short, -2 x or y negative, x past the new size, or the old
// position moved outside the 32-bit range, -3 the
// add step failed (diff bytes missing, old file read or new file write failed, or cancelled after
// a full buffer or piece), -4 y past the new size, -5 the copy step failed (or was cancelled after
// a full buffer), -6 cancelled after a triple.
int32_t ApplyPatchStreamed(HANDLE oldFile, int64_t oldSize, HANDLE newFile, int64_t newSize,
                           const uint8_t* patch, int32_t patchLength, int32_t* detail);

// 0 on success; -1 patch unreadable (error: the Win32 error, else 10001); -2 bad inner header
// (10002); -3 old file cannot be opened (Win32 error); -4 new file cannot be created or put in
// place (Win32 error); else the result of ApplyPatchStreamed (error: its detail).
int32_t PatchFileStreamedA(const char* oldPath, const char* newPath, const char* patchPath,
                           uint32_t* error);
int32_t PatchFileStreamedW(const wchar_t* oldPath, const wchar_t* newPath,
                           const wchar_t* patchPath, uint32_t* error);

// 0 on success, -1 on failure (with a message on the standard output).
int32_t ApplyPatchInMemory(const uint8_t* oldBytes, int64_t oldSize, uint8_t* newBytes,
                           int64_t newSize, const uint8_t* patch, int32_t patchLength);
int32_t PatchFileInMemoryA(const char* oldPath, const char* newPath, const char* patchPath);
int32_t PatchFileInMemoryW(const wchar_t* oldPath, const wchar_t* newPath,
                           const wchar_t* patchPath);
