/*
 * Checks the nbase path helpers, from cutting strings to creating folders on disk. The string
 * helpers run on literal paths, while the folder tests work in a TempDir of their own and ask
 * Windows for file attributes, so the disk is checked as well as the return value. The failure
 * cases also pin down what must stay untouched.
 */
#include "runtime/module_path.h"

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

TEST(ParentFolder, Cases) {
  struct Case {
    const wchar_t* path;
    bool ok;
    const wchar_t* folder;
  } cases[] = {
      {L"C:\\dir\\app.exe", true, L"C:\\dir\\"},
      {L"C:/dir/app.exe", true, L"C:/dir/"},
      {L"C:\\dir\\", true, L"C:\\dir\\"},  // a trailing separator keeps the whole path
      {L"app.exe", false, L"unchanged"},
      {L"\\app", false, L"unchanged"},  // the first character is never a separator
      {L"a", false, L"unchanged"},
      {L"", false, L"unchanged"},
  };
  for (const Case& c : cases) {
    // The marker shows that a failed call leaves its output alone: "app.exe" gives false and the
    // marker is still there.
    std::wstring folder = L"unchanged";
    EXPECT_EQ(nbase::ParentFolder(c.path, folder), c.ok) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
  }
}

TEST(ModuleFolder, IsTheTestProgramsFolder) {
  std::wstring folder = nbase::ModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  std::wstring file = nbase::ModuleFileName(nbase::CodeModuleHandle());
  EXPECT_EQ(file.compare(0, folder.size(), folder), 0);
  // With the folder a prefix of the file name, no further separator after it proves that it is the
  // direct parent and not a higher ancestor.
  EXPECT_EQ(file.find(L'\\', folder.size()), std::wstring::npos);
}

TEST(SplitPathComponents, MixedAndDoubledSeparators) {
  // The old entry must vanish, since the list is replaced and not appended to.
  std::list<std::wstring> parts{L"stale"};
  ASSERT_TRUE(nbase::SplitPathComponents(L"C:/a\\\\b", parts));
  // Each part but the last keeps one backslash, whichever separators stood there, so joining the
  // parts gives a usable path again.
  EXPECT_EQ(parts, (std::list<std::wstring>{L"C:\\", L"a\\", L"b"}));
  ASSERT_TRUE(nbase::SplitPathComponents(L"a\\b\\", parts));
  EXPECT_EQ(parts, (std::list<std::wstring>{L"a\\", L"b\\"}));
  ASSERT_TRUE(nbase::SplitPathComponents(L"", parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_FALSE(nbase::SplitPathComponents(nullptr, parts));
}

TEST(CreateFolderTree, CreatesEveryMissingLevel) {
  testing_support::TempDir temp;
  std::wstring target = temp.path() + L"a//b\\c";
  ASSERT_TRUE(nbase::CreateFolderTree(target.c_str()));
  DWORD attributes = GetFileAttributesW(temp.Join(L"a\\b\\c").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(nbase::CreateFolderTree(target.c_str()));  // already there
  EXPECT_FALSE(nbase::CreateFolderTree(nullptr));
}

TEST(CreateFolderTree, FileInTheMiddleFailsAndCreatesNothingBelow) {
  testing_support::TempDir temp;
  HANDLE file = CreateFileW(temp.Join(L"file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Closed first, so that the failure below comes from a file standing where a folder is needed
  // and not from an open handle.
  CloseHandle(file);
  EXPECT_FALSE(nbase::CreateFolderTree(temp.Join(L"file\\sub\\deeper").c_str()));
  EXPECT_EQ(GetFileAttributesW(temp.Join(L"file\\sub").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
