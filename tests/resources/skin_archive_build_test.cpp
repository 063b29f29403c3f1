// The skin archive made at build time: the launcher carries it as resource "RESOURCES" 129, and
// the archive reader finds the skin under the names the resource manager asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "app/files/file_util.h"
#include "app/records/language_tables.h"
#include "app/context/skin_archive.h"
#include "support/test_paths.h"

namespace {

// Opens a PE file as data only: with these flags Windows runs no entry point and loads no imports,
// so launcher.exe can be examined without starting its code. The destructor frees the handle,
// which is why copying is forbidden: a copy would free it twice.
class ModuleData {
 public:
  explicit ModuleData(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ModuleData() {
    if (module_) FreeLibrary(module_);
  }
  ModuleData(const ModuleData&) = delete;
  ModuleData& operator=(const ModuleData&) = delete;

  HMODULE get() const { return module_; }

  // The bytes of a resource; empty when there is none.
  std::string Resource(int id, const wchar_t* type) const {
    // Each step runs only if the one before succeeded, so a file that failed to open, an id that
    // is not there and a failed load all end as the empty string.
    HRSRC found = module_ ? FindResourceW(module_, MAKEINTRESOURCEW(id), type) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    // The length comes from SizeofResource because a zip holds zero bytes, at which a plain C
    // string would stop. The copy stays valid after the module is freed.
    return bytes ? std::string(bytes, SizeofResource(module_, found)) : std::string();
  }

 private:
  HMODULE module_;
};

const std::wstring& ArchivePath() {
  static const std::wstring path = testing_support::BinaryPath(L"skin\\skin.zip");
  return path;
}

TEST(SkinArchiveBuildTest, TheLauncherCarriesTheArchive) {
  std::string archive;
  ASSERT_TRUE(ReadTextFileW(ArchivePath(), archive));
  // Resource() returns an empty string for a missing resource, so an empty archive file would
  // compare equal to it and the test would pass for nothing.
  ASSERT_FALSE(archive.empty());
  ModuleData launcher(testing_support::BinaryPath(L"bin\\launcher.exe"));
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary archives into the
  // log.
  EXPECT_TRUE(launcher.Resource(129, L"RESOURCES") == archive);
}

// The window and tray icon: resource 107, with the small and large sizes the system asks for.
TEST(SkinArchiveBuildTest, TheLauncherCarriesItsIcon) {
  ModuleData launcher(testing_support::BinaryPath(L"bin\\launcher.exe"));
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // Loaded without LR_SHARED, the icon belongs to the caller and has to be destroyed in each
    // round.
    std::unique_ptr<std::remove_pointer_t<HICON>, decltype(&DestroyIcon)> icon(
        static_cast<HICON>(LoadImageW(launcher.get(), MAKEINTRESOURCEW(107), IMAGE_ICON, size, size, 0)), DestroyIcon);
    ASSERT_TRUE(icon);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    // GetIconInfo creates both bitmaps for the caller, so both need an owner, though only the
    // colour one is measured.
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, decltype(&DeleteObject)> colour(info.hbmColor, DeleteObject);
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, decltype(&DeleteObject)> mask(info.hbmMask, DeleteObject);
    BITMAP bitmap = {};
    ASSERT_TRUE(GetObjectW(colour.get(), sizeof(bitmap), &bitmap));
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmBitsPixel, 32);
  }
}

TEST(SkinArchiveBuildTest, TheSkinIsFoundUnderItsArchiveNames) {
  std::unique_ptr<SkinArchive> archive = SkinArchive::OpenFile(ArchivePath());
  ASSERT_TRUE(archive);
  std::string content;
  for (const char* code : kLanguageCodes) {
    EXPECT_TRUE(archive->ReadItem(std::string("resources/lang/") + code + ".ini", content)) << code;
    EXPECT_NE(content.find("STRING_CONFIRM = "), std::string::npos) << code;
  }
  const char* const items[] = {
      "resources/themes/default/global.xml",        "resources/themes/default/main/skin.xml",
      "resources/themes/default/msgbox/skin.xml",   "resources/themes/default/common_config.json",
      "resources/themes/default/public/bk_shadow.png", "resources/themes/default/msgbox/bg.png",
      "resources/themes/default/main/btn_game_disabled.png", "resources/themes/default/optionsbox/skin.xml",
  };
  for (const char* item : items) {
    // content is reused by all the reads, so a missing item ends the test before the next check
    // can look at what an earlier read left there.
    ASSERT_TRUE(archive->ReadItem(item, content)) << item;
    EXPECT_FALSE(content.empty()) << item;
  }
  ASSERT_TRUE(archive->ReadItem("resources/themes/default/public/bk_shadow.png", content));
  // The PNG signature holds a CR LF pair and a lone LF, so a line-end conversion on the way into
  // or out of the archive would show here.
  EXPECT_EQ(content.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  ASSERT_TRUE(archive->ReadItem("resources/themes/default/global.xml", content));
  // With start position 0, rfind can match only at index 0. Behind a three-byte UTF-8 mark the
  // text would begin at index 3 and the result would be npos.
  EXPECT_EQ(content.rfind("<?xml", 0), 0u) << "the markup reader does not skip a byte-order mark in the archive";
}

// The fixture that stands in for a downloaded resources.zip is the same skin in another palette.
TEST(SkinArchiveBuildTest, TheRecolouredFixtureChangesTheImagesOnly) {
  std::unique_ptr<SkinArchive> builtIn = SkinArchive::OpenFile(ArchivePath());
  std::unique_ptr<SkinArchive> fixture = SkinArchive::OpenFile(testing_support::BinaryPath(L"fixtures\\skin\\resources.zip"));
  ASSERT_TRUE(builtIn && fixture);
  struct Item {
    const char* name;
    bool same;
  };
  const Item items[] = {
      {"resources/themes/default/main/skin.xml", true},
      {"resources/lang/ja.ini", true},
      {"resources/themes/default/main/bk_main.png", false},
      {"resources/themes/default/main/btn_game_normal.png", false},
  };
  for (const Item& item : items) {
    std::string a, b;
    // Both reads must succeed before the comparison, or two missing items could pass as equal.
    ASSERT_TRUE(builtIn->ReadItem(item.name, a) && fixture->ReadItem(item.name, b)) << item.name;
    EXPECT_EQ(a == b, item.same) << item.name;
  }
}

}  // namespace
