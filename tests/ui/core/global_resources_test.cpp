// The resource manager's start-up, reload, skin archive reading and markup cache, on a skin in a
// temporary working folder: as files on disk and as a resources.zip.
#include "ui/core/global_resources.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/context/skin_archive.h"
#include "support/context_fixture.h"
#include "support/zip_writer.h"
#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/image_info.h"
#include "ui/core/language/language_table.h"

namespace {

// The UTF-8 byte order mark, put in front of archive items to show that it does not disturb the
// parsing.
const char kBom[] = "\xEF\xBB\xBF";
// ExpectGlobalXmlLoaded checks these very values, so the two must be changed together.
const char kGlobalXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Global>\n"
    "  <Font id=\"body\" name=\"system\" size=\"14\" default=\"true\"/>\n"
    "  <TextColor name=\"white\" value=\"#ffffffff\"/>\n"
    "  <Class name=\"caption\" height=\"34\"/>\n"
    "</Global>\n";

// A 1 x 1 bitmap file.
std::string TinyBitmap() {
  // The file is 58 bytes: a 14-byte file header, a 40-byte info header and 4 bytes of pixel data
  // starting at offset 54. One 24-bit pixel needs 3 bytes, and bitmap rows are padded to a
  // multiple of 4. The numbers are appended as they lie in memory, which on Windows is the
  // little-endian order the format requires.
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) { bmp.append(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&bmp](uint16_t v) { bmp.append(reinterpret_cast<const char*>(&v), 2); };
  put32(14 + 40 + 4);
  put32(0);
  put32(14 + 40);
  put32(40);
  put32(1);
  put32(1);
  put16(1);
  put16(24);
  put32(0);
  put32(4);
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  // The length is given explicitly because the last byte is zero, and a plain C string would end
  // before it.
  bmp += std::string("\x10\x20\x30\x00", 4);
  return bmp;
}

// Each test sets up its skin as files, as an archive or as both, and then starts the resource
// manager on it. The helpers do not start it themselves, because the files have to exist first.
class GlobalResourcesTest : public WorkingFolderTest {
 protected:
  // Colors, classes and language texts are kept in static tables and would leak into the next
  // test. The base class comes last, so the resource manager is shut down before the working
  // folder is given up.
  void TearDown() override {
    ui::GlobalResources::Shutdown();
    ui::GlobalResources::RemoveAllColors();
    ui::GlobalResources::RemoveAllClasses();
    ui::GlobalResources::SetLanguageCode(L"zh_CN");
    ui::LanguageTable::Instance().Clear();
    WorkingFolderTest::TearDown();
  }

  // Parents are listed before their children, because CreateDirectoryW creates only the last
  // folder of a path.
  void MakeFolders() {
    for (const wchar_t* folder : {L"resources", L"resources\\lang", L"resources\\themes",
                                  L"resources\\themes\\default", L"resources\\themes\\default\\img"}) {
      CreateDirectoryW(PathOf(folder).c_str(), nullptr);
    }
  }

  // A resources.zip beside the program, opened as the skin archive.
  void OpenArchive(const std::map<std::string, std::string>& items) {
    // The zip has to be written before the archive is opened. The check after it makes sure that
    // this file, and no other source, was picked up.
    ASSERT_TRUE(testing_support::WriteZip(PathOf(L"resources.zip"), items));
    OpenSkinArchive();
    ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  }

  void Start(const wchar_t* language = L"en") {
    ui::GlobalResources::Startup(L"resources\\", nullptr, L"themes\\default", language);
  }

  // The empty id has to give the same record as "body", since the markup marks that font as the
  // default.
  void ExpectGlobalXmlLoaded() {
    EXPECT_EQ(ui::GlobalResources::GetColor(L"white"), 0xFFFFFFFFu);
    EXPECT_EQ(ui::GlobalResources::GetClassAttributes(L"caption"), L"height=\"34\"");
    ui::FontRecord* font = ui::GlobalResources::GetFont(L"");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, ui::GlobalResources::GetFont(L"body"));
  }
};

// Backslashes become slashes, and empty and "." parts disappear. Each ".." removes the part before
// it: "a/b/../../c" drops b, then a, and leaves "c". With nothing left to remove it is simply
// dropped, so "../a" gives "a". A closing slash is kept.
TEST(NormalizeZipPathTest, GivesArchiveNames) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"resources\\themes\\default\\main\\..\\public\\bk_shadow.png", L"resources/themes/default/public/bk_shadow.png"},
      {L"resources\\lang\\ja.ini", L"resources/lang/ja.ini"},
      {L".\\resources\\\\lang/./ja.ini", L"resources/lang/ja.ini"},
      {L"/a//b///c", L"a/b/c"},
      {L"a/b/../../c", L"c"},
      {L"../a", L"a"},
      {L"a/b/", L"a/b/"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::GlobalResources::NormalizeZipPath(c.first), c.second) << c.first;
}

// No archive is opened, so the same start-up call reads loose files and archive mode stays off.
TEST_F(GlobalResourcesTest, StartupReadsTheSkinFromDisk) {
  MakeFolders();
  WriteFile(L"resources\\themes\\default\\global.xml", kGlobalXml);
  WriteFile(L"resources\\lang\\en.ini", "STRING_A = disk\n");
  Start();
  EXPECT_FALSE(ui::GlobalResources::IsArchiveMode());
  EXPECT_EQ(ui::GlobalResources::GetResourcePath(), L"resources\\themes\\default\\");
  EXPECT_EQ(ui::GlobalResources::GetLanguageCode(), L"en");
  ExpectGlobalXmlLoaded();
  EXPECT_EQ(ui::LanguageTable::Instance().GetString(L"STRING_A"), L"disk");
  EXPECT_NE(ui::GlobalResources::GetRenderFactory(), nullptr);
}

// No folders are created on disk, so the values checked can only have come from the zip.
TEST_F(GlobalResourcesTest, ArchiveFilesWithAByteOrderMarkLoadLikeFilesOnDisk) {
  OpenArchive({{"resources/themes/default/global.xml", std::string(kBom) + kGlobalXml},
               {"resources/lang/en.ini", std::string(kBom) + "STRING_A = archive\n"}});
  Start();
  EXPECT_TRUE(ui::GlobalResources::IsArchiveMode());
  ExpectGlobalXmlLoaded();
  EXPECT_EQ(ui::LanguageTable::Instance().GetString(L"STRING_A"), L"archive");
}

// The theme lies under "elsewhere" while the language files lie under "resources". On reload the
// texts are still found in resources/lang, although the resource path itself stays under
// "elsewhere".
TEST_F(GlobalResourcesTest, ReloadAfterALanguageChangeReadsTheFixedArchivePath) {
  OpenArchive({{"elsewhere/themes/default/global.xml", kGlobalXml},
               {"resources/lang/en.ini", "STRING_A = english\n"},
               {"resources/lang/ja.ini", "STRING_A = japanese\n"}});
  ui::GlobalResources::Startup(L"elsewhere\\", nullptr, L"themes\\default", L"xx");
  ExpectGlobalXmlLoaded();
  // There is no file for the language "xx", and English must not be loaded in its place.
  EXPECT_NE(ui::LanguageTable::Instance().GetString(L"STRING_A"), L"english");

  // A color that no markup defines. It has to be gone after the reload, which shows that the table
  // is emptied and not just added to.
  ui::GlobalResources::AddColor(L"stale", 1);
  ui::GlobalResources::SetLanguageCode(L"ja");
  bool completed = false;
  // The callback runs after the new texts are loaded and before Reload returns, which is why the
  // flag can be checked right afterwards. The empty theme argument keeps the current theme folder.
  ui::GlobalResources::Reload(L"", [&completed] {
    completed = true;
    // The presentation settings read the new texts here.
    EXPECT_EQ(ui::LanguageTable::Instance().GetString(L"STRING_A"), L"japanese");
  });
  EXPECT_TRUE(completed);
  EXPECT_EQ(ui::GlobalResources::GetResourcePath(), L"elsewhere\\themes\\default\\");
  EXPECT_EQ(ui::GlobalResources::GetColor(L"stale"), 0u);
  ExpectGlobalXmlLoaded();
}

TEST_F(GlobalResourcesTest, ArchiveItemsAndResourceTexts) {
  MakeFolders();
  WriteFile(L"resources\\themes\\default\\only_on_disk.json", "{\"disk\":1}");
  OpenArchive({{"resources/themes/default/common_config.json", "{\"archive\":1}"},
               {"resources/themes/default/empty.txt", ""}});
  ui::GlobalResources::SetResourcePath(L"resources\\themes\\default");

  // The detour through "main\.." works only if the path is normalized before the archive is
  // searched.
  HGLOBAL block = ui::GlobalResources::ReadZipItem(L"resources\\themes\\default\\main\\..\\common_config.json");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 13u);
  // The block belongs to the caller, who has to free it.
  GlobalFree(block);
  EXPECT_EQ(ui::GlobalResources::ReadZipItem(L"resources\\themes\\default\\missing.json"), nullptr);
  // An item of zero bytes gives null, just like a missing one, so callers cannot tell the two
  // apart.
  EXPECT_EQ(ui::GlobalResources::ReadZipItem(L"resources\\themes\\default\\empty.txt"), nullptr);
  EXPECT_EQ(ui::GlobalResources::ReadZipItem(L""), nullptr);

  std::string text;
  // The archive is asked first and the disk second: the first name exists only in the zip, the
  // second only on disk, and the third in neither.
  EXPECT_TRUE(ui::GlobalResources::ReadResourceText(L"common_config.json", text));
  EXPECT_EQ(text, "{\"archive\":1}");
  EXPECT_TRUE(ui::GlobalResources::ReadResourceText(L"only_on_disk.json", text));
  EXPECT_EQ(text, "{\"disk\":1}");
  EXPECT_FALSE(ui::GlobalResources::ReadResourceText(L"missing.json", text));

  // After closing, even an item that was in the archive is no longer found.
  ui::GlobalResources::CloseZip();
  EXPECT_FALSE(ui::GlobalResources::IsArchiveMode());
  EXPECT_EQ(ui::GlobalResources::ReadZipItem(L"resources\\themes\\default\\common_config.json"), nullptr);
}

TEST_F(GlobalResourcesTest, ImagesFromTheArchiveAreCachedAndDiskFillsItsGaps) {
  MakeFolders();
  WriteFile(L"resources\\themes\\default\\img\\disk.bmp", TinyBitmap());
  OpenArchive({{"resources/themes/default/global.xml", kGlobalXml},
               {"resources/themes/default/img/dot.bmp", TinyBitmap()}});
  Start();

  const std::wstring in_archive = ui::GlobalResources::GetResourcePath() + L"img\\dot.bmp";
  std::shared_ptr<ui::ImageInfo> image = ui::GlobalResources::GetImage(in_archive);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(ui::GlobalResources::FindCachedImage(in_archive), image);
  // The same file spelled with slashes and a detour gives the same object, so the cache key is the
  // normalized path.
  EXPECT_EQ(ui::GlobalResources::GetImage(L"resources/themes/default/main/../img/dot.bmp"), image);

  std::shared_ptr<ui::ImageInfo> from_disk = ui::GlobalResources::GetImage(ui::GlobalResources::GetResourcePath() + L"img\\disk.bmp");
  EXPECT_NE(from_disk, nullptr);
  // The cache does not keep images alive. This was the last owner, so the entry is gone at once.
  image.reset();
  EXPECT_EQ(ui::GlobalResources::FindCachedImage(in_archive), nullptr);
}

// The cache keeps the parsed markup, not the controls: each call builds a new box that belongs to
// the caller. A change to the file is therefore not seen until Reload drops the cache.
TEST_F(GlobalResourcesTest, MarkupCacheParsesAFileOnceUntilReload) {
  MakeFolders();
  WriteFile(L"resources\\themes\\default\\item.xml", "<Window><HBox name=\"old\"><Control/></HBox></Window>");
  Start();
  std::unique_ptr<ui::Box> first(ui::GlobalResources::CreateBoxCached(L"item.xml", nullptr));
  ASSERT_NE(first, nullptr);
  WriteFile(L"resources\\themes\\default\\item.xml", "<Window><HBox name=\"new\"/></Window>");
  std::unique_ptr<ui::Box> second(ui::GlobalResources::CreateBoxCached(L"item.xml", nullptr));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->GetName(), L"old");
  // The one child comes from the old markup; the rewritten file has none.
  EXPECT_EQ(second->GetCount(), 1);

  // Filling an existing box applies the attributes of the markup's first box to it, so it takes
  // over the name. The cached variant still gives "old", while plain FillBox reads the file again
  // and gives "new".
  ui::VBox filled;
  ui::GlobalResources::FillBoxCached(&filled, L"item.xml", nullptr);
  EXPECT_EQ(filled.GetName(), L"old");
  ui::VBox uncached;
  ui::GlobalResources::FillBox(&uncached, L"item.xml", nullptr);
  EXPECT_EQ(uncached.GetName(), L"new");

  // A null callback is allowed.
  ui::GlobalResources::Reload(L"", nullptr);
  std::unique_ptr<ui::Box> third(ui::GlobalResources::CreateBoxCached(L"item.xml", nullptr));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetName(), L"new");

  // A file whose first control is no box gives nothing, and is not cached.
  WriteFile(L"resources\\themes\\default\\plain.xml", "<Window><Control/></Window>");
  EXPECT_EQ(ui::GlobalResources::CreateBoxCached(L"plain.xml", nullptr), nullptr);
  EXPECT_EQ(ui::GlobalResources::CreateBoxCached(L"missing.xml", nullptr), nullptr);
}

}  // namespace
