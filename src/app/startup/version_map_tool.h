#pragma once

#include <string>

// Build-time tool modes: describe files beside the executable (the current folder) in a version
// map, list form with a tab indentation, under the given version text ("1.0.0" when it is empty).
// Files that cannot be opened or read completely are left out. The map file is replaced only
// once it is completely written, so a failed run leaves an earlier map as it was.

// launcher_version_map.txt: launcher.exe, resources.zip, the four fonts and everything below cef.
bool WriteLauncherVersionMap(const std::wstring& version);
// dependence_version_map.txt: everything below dependence.
bool WriteDependenceVersionMap(const std::wstring& version);
