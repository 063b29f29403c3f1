#include "browser/wrapper/engine_library.h"

#include <cstring>

namespace {

EngineFunctions functions;
HMODULE library = nullptr;

template <typename Fn>
bool Find(HMODULE module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return out != nullptr;
}

}  // namespace

bool EngineLibrary::Load(const std::wstring& path) {
  if (library) return true;
  // The library's own dependencies are searched in its folder first.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  EngineFunctions found;
  bool complete = true;
#define CEF_FIND_EXPORT(name, result, params) complete = Find(module, #name, found.name) && complete;
  CEF_EXPORTS(CEF_FIND_EXPORT)
#undef CEF_FIND_EXPORT
  // A library of another interface generation is refused like one that is no engine.
  const char* hash = complete ? found.cef_api_hash(0) : nullptr;
  if (!hash || std::strcmp(hash, CEF_API_HASH_PLATFORM) != 0) {
    FreeLibrary(module);
    return false;
  }
  functions = found;
  // The engine's threads may run until the process ends: the library stays mapped.
  library = module;
  return true;
}

bool EngineLibrary::IsLoaded() { return library != nullptr; }

bool EngineLibrary::HashMatches() {
  if (!library) return false;
  const char* hash = functions.cef_api_hash(0);
  return hash && std::strcmp(hash, CEF_API_HASH_PLATFORM) == 0;
}

const EngineFunctions& EngineLibrary::Functions() { return functions; }
