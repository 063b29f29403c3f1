/*
 * Remembers the value a variable had before this process first changed it here, and rebuilds an
 * environment block from the current one with those values put back. SetProcessOnlyEnvironment
 * fills the shared map and ChildEnvironmentBlock reads it, both under originalsLock.
 */
#include "runtime/child_environment.h"

#include <windows.h>

#include <map>
#include <mutex>

namespace nbase {
namespace {

struct Original {
  bool wasSet = false;
  std::wstring value;
};

struct CaseInsensitiveLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_LESS_THAN;
  }
};

std::mutex originalsLock;
std::map<std::wstring, Original, CaseInsensitiveLess>& Originals() {
  static auto* originals = new std::map<std::wstring, Original, CaseInsensitiveLess>;
  return *originals;
}

}  // namespace

std::wstring EnvironmentValue(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::wstring();
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(name, &value[0], size);
  // The first size counts the terminator, the second length does not: "abc" gives 4, then 3. A
  // value that grew between the calls gives a length of at least size, and the result is empty.
  value.resize(length < size ? length : 0);
  return value;
}

void SetProcessOnlyEnvironment(const wchar_t* name, const std::wstring& value) {
  {
    std::lock_guard<std::mutex> hold(originalsLock);
    auto& originals = Originals();
    // Only the first change records; a later one would save this process's own value as the
    // original.
    if (originals.find(name) == originals.end()) {
      Original original;
      // A variable set to an empty text gives 1 here and so counts as set.
      original.wasSet = GetEnvironmentVariableW(name, nullptr, 0) > 0;
      original.value = EnvironmentValue(name);
      originals[name] = original;
    }
  }
  SetEnvironmentVariableW(name, value.c_str());
}

std::wstring ChildEnvironmentBlock() {
  std::lock_guard<std::mutex> hold(originalsLock);
  const auto& originals = Originals();
  if (originals.empty()) return std::wstring();
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; entry && *entry; entry += wcslen(entry) + 1) {
    std::wstring text = entry;
    // "=C:=C:\\..." entries keep their leading '='.
    size_t equals = text.find(L'=', 1);
    if (equals != std::wstring::npos && originals.count(text.substr(0, equals))) continue;
    block += text;
    block += L'\0';
  }
  if (strings) FreeEnvironmentStringsW(strings);
  for (const auto& entry : originals) {
    if (!entry.second.wasSet) continue;
    block += entry.first + L"=" + entry.second.value;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace nbase
