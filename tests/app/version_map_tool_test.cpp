// The tool modes run in a real launcher.exe placed in a temporary folder.
#include "app/startup/version_map_tool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/digest/md5.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Each test gets two fresh folders: folder_ holds a copy of the launcher and the files to list,
// elsewhere_ is only the current folder of the run. A tool that worked from the current folder
// instead of its own would therefore find nothing and write its map in the wrong place.
class VersionMapToolTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFileW(testing_support::BinaryPath(L"bin\\launcher.exe").c_str(), folder_.Join(L"launcher.exe").c_str(),
                          FALSE));
  }

  // Runs the launcher with the arguments from another current folder; returns its exit code.
  DWORD RunTool(const std::wstring& arguments) {
    ChildProcess tool;
    EXPECT_TRUE(tool.Start(L"\"" + folder_.Join(L"launcher.exe") + L"\" " + arguments, elsewhere_.path()));
    // EXPECT is used because googletest's fatal ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(tool.Wait(120000));
    return tool.ExitCode();
  }

  std::string Entry(const std::string& key, const std::string& bytes) {
    return "\t\t\"" + key + "\" : \n\t\t{\n\t\t\t\"md5\" : \"" + Md5OfMemory(bytes.data(), bytes.size()) +
           "\",\n\t\t\t\"size\" : " + std::to_string(bytes.size()) + "\n\t\t}";
  }
  // Entries must be joined with ",\n" by the caller. An empty map has another layout, "list" : {}
  // on one line, which this cannot produce.
  static std::string Map(const std::string& entries, const std::string& version) {
    return "{\n\t\"list\" : \n\t{\n" + entries + "\n\t},\n\t\"version\" : \"" + version + "\"\n}";
  }
  // Creates the parent folders on the way: for cef\locales\de.pak it makes cef at the first
  // backslash and cef\locales at the second. A folder that exists already makes CreateDirectoryW
  // fail, which is harmless here; a real failure shows when the file is written.
  void MakeFile(const std::wstring& relative, const std::string& bytes) {
    std::wstring path = folder_.path();
    for (wchar_t c : relative) {
      if (c == L'\\') CreateDirectoryW(path.c_str(), nullptr);
      path += c;
    }
    ASSERT_TRUE(WriteFileBytes(path, bytes));
  }

  TempDir folder_;
  TempDir elsewhere_;
};

// The launcher lists itself, read while it is running, but not the map file it writes.
TEST_F(VersionMapToolTest, AFolderWithOnlyTheExecutableGivesItsSingleEntry) {
  EXPECT_EQ(RunTool(L"make_version 2.0.1"), 0u);
  std::string launcher = ReadFileBytes(folder_.Join(L"launcher.exe"));
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"launcher_version_map.txt")), Map(Entry("launcher.exe", launcher), "2.0.1"));
  EXPECT_FALSE(FileExists(elsewhere_.Join(L"launcher_version_map.txt")));
}

TEST_F(VersionMapToolTest, TheLauncherMapListsItsFilesTheFontsAndTheEngineFolder) {
  MakeFile(L"resources.zip", "skin");
  MakeFile(L"LomaB.ttf", "loma bold");
  MakeFile(L"cef\\locales\\de.pak", "german");
  MakeFile(L"cef\\\u65E5\u672C.pak", "japanese");
  MakeFile(L"cef\\empty.bin", "");
  MakeFile(L"unlisted.txt", "not the launcher's");
  MakeFile(L"dependence\\dep.dll", "not in this map");
  // An empty quoted version falls back to "1.0.0".
  EXPECT_EQ(RunTool(L"make_version \"\""), 0u);

  std::string launcher = ReadFileBytes(folder_.Join(L"launcher.exe"));
  // The order is by bytes: the capital L of LomaB.ttf comes before every lower-case name, and the
  // Japanese name follows the ASCII ones inside cef.
  std::string expected = Map(Entry("LomaB.ttf", "loma bold") + ",\n" + Entry("cef/empty.bin", "") + ",\n" +
                                 Entry("cef/locales/de.pak", "german") + ",\n" +
                                 Entry("cef/\\u65e5\\u672c.pak", "japanese") + ",\n" + Entry("launcher.exe", launcher) +
                                 ",\n" + Entry("resources.zip", "skin"),
                             "1.0.0");
  std::string first = ReadFileBytes(folder_.Join(L"launcher_version_map.txt"));
  EXPECT_EQ(first, expected);
  // The second run finds the first map in the folder, so it also shows that the map does not list
  // itself.
  EXPECT_EQ(RunTool(L"make_version \"\""), 0u);
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"launcher_version_map.txt")), first) << "two runs differ";
}

TEST_F(VersionMapToolTest, TheDependenceMapListsOnlyTheDependenceFolder) {
  MakeFile(L"dependence\\a.dll", "a");
  MakeFile(L"dependence\\sub\\b.dat", "bb");
  MakeFile(L"cef\\c.pak", "not in this map");
  EXPECT_EQ(RunTool(L"make_dependence_version \"\""), 0u);
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"dependence_version_map.txt")),
            Map(Entry("dependence/a.dll", "a") + ",\n" + Entry("dependence/sub/b.dat", "bb"), "1.0.0"));
}

TEST_F(VersionMapToolTest, WithoutItsFolderTheDependenceMapIsWrittenEmpty) {
  EXPECT_EQ(RunTool(L"make_dependence_version 3.1"), 0u);
  // The text is spelled out because Map() would put line breaks inside the empty list.
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"dependence_version_map.txt")), "{\n\t\"list\" : {},\n\t\"version\" : \"3.1\"\n}");
}

TEST_F(VersionMapToolTest, ALockedFileIsLeftOutAndAMapThatCannotBeReplacedStaysWhole) {
  MakeFile(L"resources.zip", "skin");
  // A share mode of 0 keeps every other program from opening the file, so the tool cannot read it.
  // The run still ends with 0 and only this entry is missing.
  HANDLE locked = CreateFileW(folder_.Join(L"resources.zip").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunTool(L"make_version 1.1"), 0u);
  std::string launcher = ReadFileBytes(folder_.Join(L"launcher.exe"));
  std::string good = Map(Entry("launcher.exe", launcher), "1.1");
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"launcher_version_map.txt")), good);
  CloseHandle(locked);

  // The old map is held open by another program: the new one cannot take its place, and the old
  // one must not be left truncated or half-written.
  HANDLE reader = CreateFileW(folder_.Join(L"launcher_version_map.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The exit code is 0 although no new map could be put in place, so a caller cannot tell this
  // from the code. A new map would differ in its version and in the resources.zip entry, which is
  // readable again.
  EXPECT_EQ(RunTool(L"make_version 1.2"), 0u);
  CloseHandle(reader);
  EXPECT_EQ(ReadFileBytes(folder_.Join(L"launcher_version_map.txt")), good);
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(folder_.Join(L"*.tmp*").c_str(), &entry);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

}  // namespace
