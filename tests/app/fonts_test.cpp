#include "app/startup/fonts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/system/command_line.h"
#include "app/startup/copy_lists.h"
#include "app/json/json_util.h"
#include "app/records/language_tables.h"
#include "app/registry/registry.h"
#include "ui/render/gdiplus_headers.h"
#include "support/child_process.h"
#include "support/gdiplus_session.h"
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

// Every character of a language file's texts.
std::wstring LanguageTextCharacters(const std::wstring& code) {
  std::istringstream lines(ReadFileBytes(testing_support::SourcePath(L"resources\\lang\\" + code + L".ini")));
  std::string all, line;
  while (std::getline(lines, line)) {
    size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
    all += line.substr(equals + 1);
  }
  std::wstring wide(all.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, all.data(), static_cast<int>(all.size()), &wide[0],
                                  static_cast<int>(wide.size())));
  std::wstring printable;
  for (wchar_t c : wide) {
    if (c >= L' ' && c != 0xFEFF) printable += c;
  }
  return printable;
}

// A font held by this process only, from memory.
class PrivateFont {
 public:
  explicit PrivateFont(const std::string& bytes) {
    DWORD count = 0;
    handle_ = AddFontMemResourceEx(const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), nullptr, &count);
  }
  ~PrivateFont() {
    if (handle_ != nullptr) RemoveFontMemResourceEx(handle_);
  }
  bool loaded() const { return handle_ != nullptr; }

 private:
  HANDLE handle_ = nullptr;
};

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

// The launcher's text asks GDI and GDI+ for the CJK sans by the table's face names; a font file
// with another family name is never chosen, and every CJK text then shows as empty boxes in
// whatever font GDI falls back to. Every language's text is drawn in that face, so it must hold
// Thai and Arabic too (Wine's GDI+ takes no glyph from another font).
// GDI+ is asked through a private collection of the embedded files, as the launcher asks for the
// fonts it carries. Its installed collection is made once per process, at the first look-up, which
// an earlier test of this program (one that builds a window) has made: fonts installed or added
// after it are never in it.
TEST_F(FontsTest, TheEmbeddedCjkSansIsFoundByItsFaceNamesAndDrawsEveryLanguagesTexts) {
  testing_support::EnsureGdiplus();
  const wchar_t* languages[] = {L"ja", L"zh_CN", L"zh_TW", L"ko", L"vi", L"th", L"ar", L"ru", L"en",
                                L"de", L"fr", L"es", L"it", L"pt_BR", L"pl", L"tr", L"id", L"ms"};
  // A launcher run by another test may have installed these fonts before this process started,
  // which then knows the faces by the files SetUp removed: they are put back first.
  ASSERT_TRUE(InstallFontsFrom(launcher_));
  const std::string files[] = {ResourceBytes(launcher_, kFontResourceIds[2]),
                               ResourceBytes(launcher_, kFontResourceIds[3])};
  PrivateFont regular(files[0]);
  PrivateFont bold(files[1]);
  ASSERT_TRUE(regular.loaded());
  ASSERT_TRUE(bold.loaded());
  Gdiplus::PrivateFontCollection collection;
  for (const std::string& file : files) {
    ASSERT_EQ(collection.AddMemoryFont(file.data(), static_cast<INT>(file.size())), Gdiplus::Ok);
  }
  for (int row : {2, 3}) {
    SCOPED_TRACE(row);
    Gdiplus::FontFamily family(kFontFaceNames[row], &collection);
    EXPECT_EQ(family.GetLastStatus(), Gdiplus::Ok);

    HDC dc = CreateCompatibleDC(nullptr);
    HFONT face = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, kFontFaceNames[row]);
    HGDIOBJ previous = SelectObject(dc, face);
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, chosen);
    EXPECT_STREQ(chosen, kFontFaceNames[row]);
    for (const wchar_t* language : languages) {
      std::wstring text = LanguageTextCharacters(language);
      ASSERT_FALSE(text.empty()) << language;
      std::vector<WORD> glyphs(text.size());
      GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
      std::wstring missing;
      for (size_t i = 0; i < text.size(); ++i) {
        if (glyphs[i] == 0xFFFF && missing.find(text[i]) == std::wstring::npos) missing += text[i];
      }
      EXPECT_TRUE(missing.empty()) << testing::PrintToString(language) << " has no glyph for "
                                   << testing::PrintToString(missing);
    }
    SelectObject(dc, previous);
    DeleteObject(face);
    DeleteDC(dc);
  }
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

// The start-up adds the embedded fonts as memory fonts only for faces the system lacks.
TEST_F(FontsTest, SystemHasFontFaceKnowsInstalledAndAddedFacesOnly) {
  EXPECT_FALSE(SystemHasFontFace(L"No Such Face Anywhere 7f3a"));
  PrivateFont regular(ResourceBytes(launcher_, kFontResourceIds[2]));
  ASSERT_TRUE(regular.loaded());
  EXPECT_TRUE(SystemHasFontFace(kFontFaceNames[2]));
}
