/*
 * Finds the folder this code's module lies in and builds folder trees with Win32 calls.
 * ModuleFolder chains the lookups: an address gives the module, the module its file name, the name
 * its parent folder. CreateFolderTree splits a path and creates the growing prefixes from the root
 * down.
 */
#include "runtime/module_path.h"

namespace nbase {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

HMODULE CodeModuleHandle() {
  MEMORY_BASIC_INFORMATION info = {};
  // An image is mapped as one allocation, so the allocation base of an address in this function is
  // the module's handle.
  VirtualQuery(reinterpret_cast<const void*>(&CodeModuleHandle), &info, sizeof(info));
  return static_cast<HMODULE>(info.AllocationBase);
}

std::wstring ModuleFileName(HMODULE module) {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  return std::wstring(buffer, length);
}

bool ParentFolder(const std::wstring& path, std::wstring& folder) {
  if (path.size() < 2) return false;
  for (size_t i = path.size() - 1; i >= 1; --i) {
    if (!IsSeparator(path[i])) continue;
    // "C:\app\run.exe" gives "C:\app\"; a path that already ends in a separator comes back whole.
    folder = (i + 1 < path.size()) ? path.substr(0, i + 1) : path;
    return true;
  }
  return false;
}

std::wstring ModuleFolder() {
  std::wstring folder;
  if (!ParentFolder(ModuleFileName(CodeModuleHandle()), folder)) return L".\\";
  return folder;
}

bool SplitPathComponents(const wchar_t* path, std::list<std::wstring>& components) {
  components.clear();
  if (!path) return false;
  const wchar_t* p = path;
  while (*p) {
    const wchar_t* start = p;
    while (*p && !IsSeparator(*p)) ++p;
    std::wstring component(start, p);
    // A run of separators becomes one backslash: "C:\a//b" gives "C:\", "a\" and "b".
    if (*p) component += L'\\';
    components.push_back(component);
    while (*p && IsSeparator(*p)) ++p;
  }
  return true;
}

bool CreateFolderTree(const wchar_t* path) {
  if (!path) return false;
  if (IsFolder(path)) return true;
  std::list<std::wstring> components;
  if (!SplitPathComponents(path, components) || components.empty()) return false;
  std::wstring prefix;
  for (const std::wstring& component : components) {
    prefix += component;
    if (IsFolder(prefix)) continue;
    if (CreateDirectoryW(prefix.c_str(), nullptr)) continue;
    // Another process may create the folder after the check above; the second IsFolder tells that
    // from a file of the same name, which fails.
    if (GetLastError() != ERROR_ALREADY_EXISTS || !IsFolder(prefix)) return false;
  }
  return true;
}

}  // namespace nbase
