#pragma once

#include <windows.h>

#include <list>
#include <string>

namespace nbase {

// The module that holds the runtime's own code (the executable in this program).
HMODULE CodeModuleHandle();
// GetModuleFileNameW with a MAX_PATH buffer; longer paths come back truncated.
std::wstring ModuleFileName(HMODULE module);
// The folder part of a path with its trailing separator; false when the path has none
// (the first character is never taken as a separator).
bool ParentFolder(const std::wstring& path, std::wstring& folder);
// The executable's folder, always ending with a separator; ".\" when it cannot be found.
std::wstring ModuleFolder();
// Splits at '\' and '/', each component but the last keeping one '\'.
bool SplitPathComponents(const wchar_t* path, std::list<std::wstring>& components);
// Creates a folder and every missing parent.
bool CreateFolderTree(const wchar_t* path);

}  // namespace nbase
