// Opening the skin archive: resources.zip through its copy, else the embedded archive.
#include "app/context/skin_archive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/skin_notice.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/gdiplus_session.h"
#include "support/golden_image.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"

namespace {

class SkinArchiveTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    CloseSkinArchive();
    WorkingFolderTest::TearDown();
  }

  void PlaceFixture(const wchar_t* fixture, const wchar_t* relative) {
    std::wstring source = testing_support::SourcePath(L"tests\\fixtures\\skin\\") + fixture;
    ASSERT_TRUE(CopyFileW(source.c_str(), PathOf(relative).c_str(), FALSE));
  }

  std::string OpenedSource() {
    std::string text;
    SkinArchive* archive = CurrentSkinArchive();
    if (!archive || !archive->ReadItem("resources/source.txt", text)) return "<none>";
    return text;
  }
};

TEST_F(SkinArchiveTest, WithoutResourcesZipTheEmbeddedArchiveIsRead) {
  OpenSkinArchive();
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
  EXPECT_EQ(OpenedSource(), "embedded");
  std::string ini;
  EXPECT_TRUE(CurrentSkinArchive()->ReadItem("resources/lang/en.ini", ini));
  EXPECT_EQ(ini, "STRING_A = A\n");
  EXPECT_FALSE(CurrentSkinArchive()->ReadItem("resources/lang/xx.ini", ini));
}

TEST_F(SkinArchiveTest, FirstStartWithoutUpdateFolderStillReadsResourcesZipThroughItsCopy) {
  PlaceFixture(L"resources.zip", L"resources.zip");
  ASSERT_FALSE(Exists(L"update"));
  OpenSkinArchive();
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(OpenedSource(), "resources.zip");
  EXPECT_EQ(ReadFile(L"update\\tmp_resources.zip"), ReadFile(L"resources.zip"));
  // The original stays free for an update to replace it while the archive is open.
  EXPECT_TRUE(DeleteFileW(PathOf(L"resources.zip").c_str()));
}

TEST_F(SkinArchiveTest, ReopeningReplacesTheOpenCopy) {
  PlaceFixture(L"resources.zip", L"resources.zip");
  OpenSkinArchive();
  OpenSkinArchive();  // the open copy is overwritten by the new one
  EXPECT_EQ(OpenedSource(), "resources.zip");
  DeleteFileW(PathOf(L"resources.zip").c_str());
  OpenSkinArchive();
  EXPECT_EQ(OpenedSource(), "embedded");
}

// The file itself is named: its items cannot be.
TEST_F(SkinArchiveTest, ResourcesZipThatIsNoArchiveFallsBackToTheEmbeddedOneAndIsNamed) {
  PlaceFixture(L"resources.zip", L"resources.zip");
  const std::string archive = ReadFile(L"resources.zip");
  for (const std::string& bytes : {std::string("this is not a zip archive"), archive.substr(0, archive.size() / 2),
                                   std::string()}) {
    SCOPED_TRACE(bytes.size());
    WriteFile(L"resources.zip", bytes);
    OpenSkinArchive();
    EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
    EXPECT_EQ(OpenedSource(), "embedded");
    EXPECT_EQ(BrokenSkinItem(), kResourcesZipName);
  }
}

TEST_F(SkinArchiveTest, DamagedItemIsNotReturned) {
  PlaceFixture(L"damaged.zip", L"resources.zip");
  OpenSkinArchive();
  ASSERT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(OpenedSource(), "<none>");
}

constexpr uint64_t kMiB = 1024 * 1024;

// Each kind of skin file is read up to what such a file can be: one whose directory declares
// more is refused without being inflated, and one that inflates past what it declares is cut at
// the bound and fails its checksum.
TEST_F(SkinArchiveTest, AnItemIsReadUpToTheBoundOfItsKind) {
  const struct {
    const char* name;
    uint64_t bound;
  } kinds[] = {
      {"resources/themes/default/main/skin.xml", 4 * kMiB},
      {"resources/lang/en.ini", 16 * kMiB},
      {"resources/themes/default/common_config.json", 16 * kMiB},
      {"resources/themes/default/main/poster.jpg", 64 * kMiB},
      {"resources/themes/default/main/poster.webp", 64 * kMiB},
  };
  const testing_support::DeflatedZipItem twoGiB = testing_support::DeflatedZeros(2048 * kMiB);
  ASSERT_EQ(twoGiB.size, 2048 * kMiB);
  ASSERT_LT(twoGiB.deflated.size(), 4 * kMiB);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    testing_support::DeflatedZipItem lying = twoGiB;
    lying.size = kind.bound;
    const struct {
      const char* what;
      testing_support::DeflatedZipItem item;
      bool read;
    } cases[] = {
        {"at the bound", testing_support::DeflatedZeros(kind.bound), true},
        {"a byte past it", testing_support::DeflatedZeros(kind.bound + 1), false},
        {"2 GiB", twoGiB, false},
        {"2 GiB declaring the bound", lying, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_TRUE(testing_support::WriteZip(PathOf(L"items.zip"), {}, {{kind.name, c.item}}));
      std::unique_ptr<SkinArchive> archive = SkinArchive::OpenFile(PathOf(L"items.zip"));
      ASSERT_NE(archive, nullptr);
      std::string content = "before";
      EXPECT_EQ(archive->ReadItem(kind.name, content), c.read);
      EXPECT_EQ(content.size(), c.read ? kind.bound : 6u);
    }
  }
}

// The embedded fixture's language file, byte for byte.
const char kEnglish[] = "STRING_A = A\n";

// A PNG header declaring width x height, without pixels.
std::string DeclaredPng(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(value >> shift));
  }
  return png + std::string("\x08\x06\0\0\0", 5);
}

class SkinArchiveCheckTest : public SkinArchiveTest {
 protected:
  std::string SmallPng() {
    testing_support::EnsureGdiplus();
    testing_support::PixelImage image;
    image.width = image.height = 2;
    image.bgra.assign(16, 0xFF);
    EXPECT_TRUE(testing_support::SavePng(PathOf(L"small.png"), image));
    return ReadFile(L"small.png");
  }
  void OpenZip(const std::map<std::string, std::string>& items) {
    ASSERT_TRUE(testing_support::WriteZip(PathOf(L"resources.zip"), items));
    OpenSkinArchive();
  }
};

TEST_F(SkinArchiveCheckTest, ItemsThatLoadKeepResourcesZip) {
  OpenZip({{"resources/source.txt", "resources.zip"},
           {"resources/lang/en.ini", kEnglish},
           {"resources/lang/ja.ini", "STRING_A = \xE3\x81\x82\n"},
           {"resources/themes/default/main/skin.xml", "<Window size=\"10,10\"><VBox/></Window>"},
           {"resources/themes/default/common_config.json", "{\"Titles\": {\"title_main\": \"A\"},}"},
           {"resources/themes/default/public/bg.png", SmallPng()}});
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(OpenedSource(), "resources.zip");
  EXPECT_EQ(BrokenSkinItem(), "");
  EXPECT_TRUE(MissingSkinImages().empty());
  // A language file that lacks the built-in one's texts, without a break after its last line.
  OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", "STRING_B = B"}});
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(BrokenSkinItem(), "");
}

// An image that does not load costs only itself: resources.zip stays, the image is named.
TEST_F(SkinArchiveCheckTest, AnImageThatDoesNotLoadKeepsResourcesZipAndIsNamed) {
  const std::string image = "resources/themes/default/public/bg.png";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"image that is no image", "these bytes are not a picture"},
      {"image cut short", SmallPng().substr(0, 60)},
      {"20000 x 20000 image", DeclaredPng(20000, 20000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}, {image, c.bytes}});
    EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
    EXPECT_EQ(OpenedSource(), "resources.zip");
    EXPECT_EQ(BrokenSkinItem(), "");
    EXPECT_EQ(MissingSkinImages(), std::vector<std::string>{image});
  }
  // The next opening of a sound archive forgets it.
  OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}});
  EXPECT_TRUE(MissingSkinImages().empty());
}

// Any layout, language file or presentation settings file of resources.zip that does not load
// makes the launcher use its built-in skin, and names the item.
TEST_F(SkinArchiveCheckTest, AnItemThatDoesNotLoadFallsBackToTheEmbeddedArchive) {
  const std::string layout = "resources/themes/default/main/skin.xml";
  const std::string language = "resources/lang/ja.ini";
  const std::string settings = "resources/themes/default/common_config.json";
  const struct {
    const char* what;
    std::string name;
    std::string bytes;
  } cases[] = {
      {"cut layout", layout, "<?xml version=\"1.0\"?><Window size=\"10,10\"><VBox><Lab"},
      {"empty layout", layout, ""},
      {"language file that is not text", language, std::string("\xFF\xFE\x00\x01\x9C", 5)},
      {"language file without entries", language, "nothing here\n"},
      {"presentation settings cut short", settings, "{\"Titles\": {\"en\": {\"title_main\": \"REA"},
      {"presentation settings that are no object", settings, "[\"Titles\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> items = {{"resources/source.txt", "resources.zip"},
                                                {"resources/lang/en.ini", kEnglish}};
    items[c.name] = c.bytes;
    OpenZip(items);
    EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
    EXPECT_EQ(OpenedSource(), "embedded");
    EXPECT_EQ(BrokenSkinItem(), c.name);
  }
  // The next opening of a sound archive forgets the broken one.
  OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}});
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
  EXPECT_EQ(BrokenSkinItem(), "");
}

// A skin file larger than its kind can be (a deflate stream of zeros that inflates to 2 GiB):
// an image costs only itself, a layout, language file or presentation settings file the skin.
TEST_F(SkinArchiveCheckTest, AnItemTooLargeForItsKindIsRefusedAsOneThatDoesNotLoad) {
  const testing_support::DeflatedZipItem twoGiB = testing_support::DeflatedZeros(2048 * kMiB);
  const struct {
    std::string name;
    bool image;
  } cases[] = {
      {"resources/themes/default/main/skin.xml", false},
      {"resources/lang/ja.ini", false},
      {"resources/themes/default/common_config.json", false},
      {"resources/themes/default/public/bg.png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testing_support::WriteZip(
        PathOf(L"resources.zip"), {{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}},
        {{c.name, twoGiB}}));
    OpenSkinArchive();
    EXPECT_EQ(CurrentSkinArchiveSource(), c.image ? SkinArchiveSource::kResourcesZip : SkinArchiveSource::kEmbedded);
    EXPECT_EQ(BrokenSkinItem(), c.image ? "" : c.name);
    EXPECT_EQ(MissingSkinImages(), c.image ? std::vector<std::string>{c.name} : std::vector<std::string>());
  }
}

TEST_F(SkinArchiveCheckTest, ALanguageFileOfTheBuiltInSkinMissingFromResourcesZipFallsBack) {
  OpenZip({{"resources/source.txt", "resources.zip"}});
  EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded);
  EXPECT_EQ(BrokenSkinItem(), "resources/lang/en.ini");
}

// The player is told which file was bad, in the UI language, once per opening of the archive.
TEST_F(SkinArchiveCheckTest, TheNoticeNamesTheBadFile) {
  AppThreads threads;
  LauncherContext context;
  std::vector<MessageBoxRequest> boxes;
  UiHooks hooks;
  hooks.languageString = [](const std::wstring& key) {
    if (key == L"STRING_ERROR_SKIN_ARCHIVE") return std::wstring(L"Bad archive: %ls.");
    if (key == L"STRING_ERROR_SKIN_IMAGES") return std::wstring(L"Images: %ls.");
    return key == L"STRING_ERROR_SKIN_FILE" ? std::wstring(L"Bad file: %ls.") : std::wstring();
  };
  hooks.showMessageBox = [&boxes](const MessageBoxRequest& request, HWND, BoxAnswerCallback) {
    boxes.push_back(request);
    return true;
  };
  context.SetUiHooks(hooks);
  context.mainWindow = threads.window();

  OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish}});
  PostBrokenSkinNotice(context);
  threads.Drain();
  EXPECT_TRUE(boxes.empty());

  OpenZip({{"resources/source.txt", "resources.zip"}, {"resources/lang/en.ini", kEnglish},
           {"resources/themes/default/main/skin.xml", ""}});
  PostBrokenSkinNotice(context);
  threads.Drain();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].titleKey, L"STRING_ERROR_NOTICE");
  // A line may break after each folder of the path; the path is what gives way to the room.
  EXPECT_EQ(boxes[0].contentText,
            L"Bad file: \u2068resources/\u200Bthemes/\u200Bdefault/\u200Bmain/\u200Bskin.xml\u2069.");
  EXPECT_EQ(boxes[0].yesKey, L"STRING_CONFIRM");
  EXPECT_TRUE(boxes[0].noKey.empty());
  // Not an update error: an unfinished download still continues by itself.
  EXPECT_FALSE(context.messageBoxRequested);

  WriteFile(L"resources.zip", "not an archive");
  OpenSkinArchive();
  PostBrokenSkinNotice(context);
  threads.Drain();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].contentText, L"Bad archive: \u2068resources.zip\u2069.");

  // Images that do not load: the first two, by their names below the theme folder, and that
  // there are more.
  auto imagesNotice = [&](std::initializer_list<const char*> images) {
    std::map<std::string, std::string> items = {{"resources/source.txt", "resources.zip"},
                                                {"resources/lang/en.ini", kEnglish}};
    for (const char* name : images) items[name] = "no image";
    OpenZip(items);
    PostBrokenSkinNotice(context);
    threads.Drain();
    return boxes.back();
  };
  EXPECT_EQ(imagesNotice({"resources/a.png", "resources/themes/default/main/b.png", "resources/x.png"}).contentText,
            L"Images: \u2068resources/\u200Ba.png, main/\u200Bb.png, \u2026\u2069.");
  const MessageBoxRequest two = imagesNotice({"resources/a.png", "resources/themes/default/main/b.png"});
  EXPECT_EQ(two.contentText, L"Images: \u2068resources/\u200Ba.png, main/\u200Bb.png\u2069.");
  EXPECT_EQ(two.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(boxes.size(), 4u);
}

TEST(SkinArchiveMemoryTest, TruncatedArchiveInMemoryIsRefused) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(129), L"RESOURCES");
  ASSERT_NE(found, nullptr);
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  DWORD size = SizeofResource(nullptr, found);
  EXPECT_NE(SkinArchive::OpenMemory(bytes, size), nullptr);
  EXPECT_EQ(SkinArchive::OpenMemory(bytes, size / 2), nullptr);
  EXPECT_EQ(SkinArchive::OpenMemory(bytes, 0), nullptr);
}

}  // namespace
