/*
 * Moves the test process into a temporary folder and handles files there by relative path. SetUp
 * notes the old current folder before it leaves it, and TearDown goes back, because Windows does
 * not remove a folder that is a process's current one.
 */
#include "support/context_fixture.h"

#include <windows.h>

#include <fstream>
#include <iterator>

void WorkingFolderTest::SetUp() {
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  previous_folder_ = previous;
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.path().c_str()));
  ASSERT_TRUE(CreateDirectoryW(PathOf(L"save").c_str(), nullptr));
}

void WorkingFolderTest::TearDown() { SetCurrentDirectoryW(previous_folder_.c_str()); }

void WorkingFolderTest::WriteFile(const std::wstring& relative, const std::string& content) const {
  std::ofstream out(PathOf(relative).c_str(), std::ios::binary | std::ios::trunc);
  // A failed assertion leaves only this helper; the calling test runs on.
  ASSERT_TRUE(out.good());
  out << content;
}

std::string WorkingFolderTest::ReadFile(const std::wstring& relative) const {
  std::ifstream in(PathOf(relative).c_str(), std::ios::binary);
  if (!in.good()) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WorkingFolderTest::Exists(const std::wstring& relative) const {
  return GetFileAttributesW(PathOf(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}
