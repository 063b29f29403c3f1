#include "app/startup/fonts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/system/command_line.h"
#include "app/startup/copy_lists.h"
#include "app/json/json_util.h"
#include "app/records/language_tables.h"
#include "app/registry/registry.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

std::wstring FontsRegistryValue(const wchar_t* name) {
  wchar_t data[260] = {};
  DWORD size = sizeof(data);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kFontsRegistryKey, name, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return data;
}

std::string ResourceBytes(HMODULE module, int id) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), L"FONTS");
  if (resource == nullptr) return "";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, resource)));
  return std::string(bytes, SizeofResource(module, resource));
}

FILETIME LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// Installs the fonts embedded in the real launcher.exe into the system fonts folder and the
// registry of the test machine, and removes them again at the end.
class FontsTest : public testing::Test {
 protected:
  void SetUp() override {
    launcher_ = LoadLibraryExW(testing_support::BinaryPath(L"bin\\launcher.exe").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(launcher_, nullptr);
    savedOverrides_ = GetCommandLineOverrides();
    TextAntiAliasEnabled = false;
    std::map<std::wstring, DWORD> undeleted;
    UninstallFonts(undeleted);  // a launcher run by another test may have installed them
  }
  void TearDown() override {
    std::map<std::wstring, DWORD> undeleted;
    UninstallFonts(undeleted);
    GetCommandLineOverrides() = savedOverrides_;
    TextAntiAliasEnabled = false;
    FreeLibrary(launcher_);
  }
  std::wstring FontPath(int row) { return SystemFontsFolder() + L"\\" + kFontFileNames[row]; }
  void SetTextOption(const wchar_t* option) {
    CommandLineOverrides& overrides = GetCommandLineOverrides();
    wcscpy(overrides.textOption, option);
    overrides.textOptionSet = true;
  }

  HMODULE launcher_ = nullptr;
  CommandLineOverrides savedOverrides_ = {};
};

TEST_F(FontsTest, InstallsTheEmbeddedFontsIntoTheSystemFontsFolderAndRegistry) {
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(lstrcmpiW(SystemFontsFolder().c_str(), (std::wstring(windows) + L"\\Fonts").c_str()), 0);

  ASSERT_TRUE(InstallFontsFrom(launcher_));
  for (int row = 0; row < kFontCount; ++row) {
    std::string embedded = ResourceBytes(launcher_, kFontResourceIds[row]);
    ASSERT_FALSE(embedded.empty()) << kFontResourceIds[row];
    EXPECT_TRUE(ReadFileBytes(FontPath(row)) == embedded) << row;
    EXPECT_EQ(FontsRegistryValue(kFontRegistryValueNames[row]), kFontFileNames[row]);
  }
  EXPECT_TRUE(TextAntiAliasEnabled);
  EXPECT_EQ(SystemFontFaces.regular, L"\u601D\u6E90\u9ED1\u4F53 CN Regular");
  EXPECT_EQ(SystemFontFaces.bold, L"\u601D\u6E90\u9ED1\u4F53 CN Bold");
  EXPECT_EQ(SystemFontFaces.italic, SystemFontFaces.regular);
  EXPECT_EQ(ButtonFontFaces.regular, SystemFontFaces.regular);

  // Present fonts are left alone.
  FILETIME before = LastWrite(FontPath(0));
  ASSERT_TRUE(InstallFontsFrom(launcher_));
  FILETIME after = LastWrite(FontPath(0));
  EXPECT_EQ(CompareFileTime(&before, &after), 0);

  std::map<std::wstring, DWORD> undeleted;
  UninstallFonts(undeleted);
  EXPECT_TRUE(undeleted.empty());
  for (int row = 0; row < kFontCount; ++row) {
    EXPECT_FALSE(FileExists(FontPath(row)));
    EXPECT_EQ(FontsRegistryValue(kFontRegistryValueNames[row]), L"<missing>");
  }
  // Removing fonts that are not installed finds nothing to do.
  UninstallFonts(undeleted);
  EXPECT_TRUE(undeleted.empty());
}

TEST_F(FontsTest, TheTextOptionDecidesAntiAliasing) {
  struct Case {
    const wchar_t* option;
    bool antiAlias;
  } cases[] = {{L"taa", true}, {L"text_anti_alias", true}, {L"off", false}, {L"TAA", false}};
  for (const Case& c : cases) {
    SetTextOption(c.option);
    ASSERT_TRUE(InstallFontsFrom(launcher_));
    EXPECT_EQ(TextAntiAliasEnabled, c.antiAlias) << c.option;
  }
}

TEST_F(FontsTest, AnExecutableWithoutTheFontsInstallsNothingAndKeepsAntiAliasingOff) {
  EXPECT_FALSE(InstallFontsFrom(GetModuleHandleW(nullptr)));
  EXPECT_FALSE(TextAntiAliasEnabled);
  EXPECT_FALSE(FileExists(FontPath(0)));
}

TEST_F(FontsTest, TheFontCopyListKeepsWhatCouldNotBeCopied) {
  TempDir folder;
  testing_support::ScopedCurrentFolder current(folder.path());
  std::wstring suffix = std::to_wstring(GetCurrentProcessId());
  std::wstring good = L"CopyListGood" + suffix + L".ttf";
  std::wstring blocked = L"CopyListBlocked" + suffix + L".ttf";
  ASSERT_TRUE(CreateDirectoryW(folder.Join(L"update").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\" + good), "good font"));
  ASSERT_TRUE(WriteFileBytes(folder.Join(L"update\\" + blocked), "blocked font"));
  // A folder of the font's name in the fonts folder makes its copy fail.
  std::wstring blocker = SystemFontsFolder() + L"\\" + blocked;
  ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
  std::string goodName(good.begin(), good.end()), blockedName(blocked.begin(), blocked.end());
  ASSERT_TRUE(WriteJsonStringList(".\\update\\font_update.txt", {goodName, blockedName}));

  EXPECT_FALSE(ApplyFontUpdateList());
  RemoveDirectoryW(blocker.c_str());

  EXPECT_EQ(ReadFileBytes(SystemFontsFolder() + L"\\" + good), "good font");
  EXPECT_EQ(ReadFileBytes(folder.Join(good)), "good font");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\" + good)));
  EXPECT_TRUE(FileExists(folder.Join(L"update\\" + blocked)));
  std::vector<std::string> pending;
  ASSERT_TRUE(ReadJsonStringList(".\\update\\font_update.txt", pending));
  EXPECT_EQ(pending, std::vector<std::string>{blockedName});

  EXPECT_TRUE(ApplyFontUpdateList());
  EXPECT_EQ(ReadFileBytes(SystemFontsFolder() + L"\\" + blocked), "blocked font");
  EXPECT_FALSE(FileExists(folder.Join(L"update\\font_update.txt")));
  DeleteFileW((SystemFontsFolder() + L"\\" + good).c_str());
  DeleteFileW((SystemFontsFolder() + L"\\" + blocked).c_str());
}

}  // namespace
