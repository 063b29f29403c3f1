#pragma once
// The engine library, loaded at run time: its exported functions, found by name.

#include <windows.h>

#include <string>

#include "browser/capi/cef_capi.h"

struct EngineFunctions {
#define CEF_DECLARE_EXPORT_MEMBER(name, result, params) name##_fn name = nullptr;
  CEF_EXPORTS(CEF_DECLARE_EXPORT_MEMBER)
#undef CEF_DECLARE_EXPORT_MEMBER
};

class EngineLibrary {
 public:
  // Loads the library at `path` once per process; false (and nothing kept) when it is missing,
  // lacks any export or speaks another interface generation. A library already loaded stays.
  static bool Load(const std::wstring& path);
  static bool IsLoaded();
  // Whether the loaded library speaks this interface generation.
  static bool HashMatches();
  // The exports; only valid after a successful Load.
  static const EngineFunctions& Functions();
};
