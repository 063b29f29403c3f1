#pragma once

#include <string>

// The sound of a balloon notice. Its path comes from another program, so only a file that
// already exists on a local drive is played, and never on the UI thread.

// Whether `path` names an existing plain file on a local drive: an absolute drive path
// ("C:\..." or "C:/..."); not a UNC or device path ("\\server\share", "\\?\", "\\.\"), not on a
// network drive, not a folder, a device or a link (which could lead anywhere).
bool IsLocalSoundFile(const std::wstring& path);

// Starts playing the WAV file on the system's own sound thread and returns at once (a sound
// still playing is cut short); false when the system refuses the file. The caller checks the
// path first.
bool StartPlayingSoundFile(const std::wstring& path);
