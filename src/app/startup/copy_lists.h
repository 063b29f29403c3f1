#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Files of a launcher update that cannot be replaced while the launcher runs wait in the update
// folder, named in two pending copy lists there (JSON arrays of paths relative to the update
// folder): "cef_update.txt" for browser-engine files, copied into the launcher's folder, and
// "font_update.txt" for fonts, copied into the system fonts folder and the launcher's folder.
// A copied file's source is deleted. A list shrinks to the entries whose copy failed, which stay
// for the next application; it is deleted once nothing is left. An entry whose source is gone
// cannot be copied again and is dropped, and one that would leave its folder is never copied.
// Entries are UTF-8; the copies use wide paths.

extern const char kCefCopyListName[];   // "cef_update.txt"
extern const char kFontCopyListName[];  // "font_update.txt"

// True when every entry of the browser-engine list is in place (or there is no list). On false,
// *error (when given) receives the Win32 error of a failed copy, a passing one (a locked file)
// when there is such a failure (see DecidingFileError).
bool ApplyCefUpdateList(DWORD* error = nullptr);
// The same for the font list.
bool ApplyFontUpdateList(DWORD* error = nullptr);

// Adds entries to a list, after the ones it already holds (an entry it holds is not repeated):
// entries an earlier application could not copy stay for the next one. False when the list
// cannot be written.
bool AddToCopyList(const char* listName, const std::vector<std::string>& entries);

// Whether either list (or the font list) still waits in the update folder.
bool HasPendingCopyLists();
bool FontCopyListPending();
