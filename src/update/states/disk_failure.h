#pragma once

#include <cstdint>
#include <memory>
#include <string>

class State;

// A pass that fails because the disk refused a file (full, read-only, no access) is the player's
// disk to look at: its error box names the folder instead of blaming the network. These helpers
// find that folder and carry it from the failing state to the state that shows the box.

// The folder the player is told about for a file that could not be written: the game folder
// when the file lies in it, else the launcher's folder when it lies there, else the file's own
// folder; absolute, without a trailing separator.
std::wstring FolderToNameFor(const std::wstring& filePath);

// The folder to name for a failure, when its Win32 error is a disk one (IsDiskWriteError); empty
// otherwise.
std::wstring DiskFailureFolder(const std::wstring& filePath, uint32_t error);

// The same for a failure message of the download manager (update/download/file_failure.h);
// empty when the message holds no disk failure.
std::wstring DiskFailureFolderOf(const std::string& message);

// next (the state that will show the failure) takes over failed's disk folder; returned as given.
std::unique_ptr<State> WithFailedFolder(std::unique_ptr<State> next, const State& failed);
