#include "browser/browser_engine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/test_paths.h"

namespace {

using testing_support::TempDir;

std::wstring Environment(const wchar_t* name) {
  wchar_t value[8192] = {};
  DWORD length = GetEnvironmentVariableW(name, value, 8192);
  return length == 0 ? L"<unset>" : std::wstring(value, length);
}

struct EnvironmentSnapshot {
  std::wstring path = Environment(L"path");
  std::wstring comSpec = Environment(L"ComSpec");
};

// An engine folder without a usable engine library changes nothing: the launcher runs as if the
// folder were not there.
TEST(BrowserEngine, WithoutAUsableEngineNothingChanges) {
  TempDir without;
  TempDir emptyFolder;
  ASSERT_TRUE(CreateDirectoryW(emptyFolder.Join(L"cef").c_str(), nullptr));
  TempDir notAnEngine;  // a library that loads but is no engine
  ASSERT_TRUE(CreateDirectoryW(notAnEngine.Join(L"cef").c_str(), nullptr));
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\version.dll").c_str(),
                        notAnEngine.Join(L"cef\\qor_libcef.dll").c_str(), FALSE));

  qor_comp::CefManager& engine = qor_comp::CefManager::GetInstance();
  for (const TempDir* folder : {&without, &emptyFolder, &notAnEngine}) {
    EnvironmentSnapshot before;
    EXPECT_FALSE(engine.AddEngineFolderToPath(folder->path())) << folder->path();
    EnvironmentSnapshot after;
    EXPECT_EQ(after.path, before.path);
    EXPECT_EQ(after.comSpec, before.comSpec);
  }
  qor_comp::EngineSettings settings = {};
  settings.size = sizeof(settings);
  EXPECT_FALSE(engine.Initialize(without.path() + L"cef_temp\\", settings));
  EXPECT_FALSE(engine.engineInitialized());
  engine.Shutdown();  // nothing loaded: nothing to call
}

}  // namespace
