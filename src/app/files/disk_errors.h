#pragma once

#include <cstdint>
#include <string>

// Whether a Win32 error of creating, opening or writing a file or a folder means that the disk or
// the folder refused: the disk is full or over quota, the medium or the file is read-only, access
// is denied, or the folder could not be made. Such a failure is the player's disk to look at, not
// the network.
bool IsDiskWriteError(uint32_t error);

// Whether a folder takes new files: every missing folder of it is created, and a file is
// created, written and removed in it. Folders it created are removed again, so the probe leaves
// the disk as it found it. False with the Win32 error of the step that failed.
bool CanWriteFolder(const std::wstring& folder, uint32_t* error);
