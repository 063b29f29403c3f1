// The check of a publisher's resources.zip against the launcher's own skin: every kind of file
// the launcher reads from it, cut short or missing, is named; the whole files pass.
#include "app/context/skin_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/context/skin_archive.h"
#include "app/context/skin_item_check.h"
#include "app/files/file_util.h"
#include "support/context_fixture.h"
#include "support/encoded_images.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"

namespace {

using Items = std::map<std::string, std::string>;

const char kSettings[] = "resources/themes/default/common_config.json";
const char kChannelSettings[] = "resources/themes/default/common_config_CHANNEL_JP.json";
const char kEnglish[] = "resources/lang/en.ini";

class SkinCheckTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    builtIn_ = SkinArchive::OpenFile(testing_support::BinaryPath(L"skin\\skin.zip"));
    ASSERT_NE(builtIn_, nullptr);
    ASSERT_TRUE(testing_support::ReadBuiltSkinItems(built_));
    items_ = built_;
  }

  // What the check names in the built skin's items as the test changed them.
  std::string Broken(const Items& items) {
    const std::wstring path = PathOf(L"resources.zip");
    if (!testing_support::WriteZip(path, items)) return "<not written>";
    std::unique_ptr<SkinArchive> candidate = SkinArchive::OpenFile(path);
    if (!candidate) return "<not opened>";
    return FindBrokenSkinItem(*candidate, builtIn_.get());
  }

  std::string BrokenWith(const std::string& name, const std::string& bytes) {
    Items items = items_;
    items[name] = bytes;
    return Broken(items);
  }

  std::unique_ptr<SkinArchive> builtIn_;
  Items built_;
  Items items_;  // the built skin's files, as the tests change them
};

TEST_F(SkinCheckTest, TheBuiltSkinPasses) { EXPECT_EQ(Broken(built_), ""); }

// A publisher's upload that stopped a third of the way through each file.
TEST_F(SkinCheckTest, EachKindOfFileCutToAThirdIsNamed) {
  for (const char* name : {kSettings, kEnglish, "resources/lang/ar.ini", "resources/themes/default/global.xml",
                           "resources/themes/default/main/skin.xml", "resources/themes/default/main/bk_main.png",
                           "resources/themes/default/menu/link_faq_normal.png"}) {
    SCOPED_TRACE(name);
    const std::string& whole = built_.at(name);
    EXPECT_EQ(BrokenWith(name, whole.substr(0, whole.size() / 3)), name);
  }
  // The formats the built skin does not use, as a publisher's own images.
  for (const testing_support::EncodedImage& image : testing_support::EncodedImages(64, 48)) {
    const std::string name = std::string("resources/themes/default/main/poster") + image.extension;
    SCOPED_TRACE(name);
    ASSERT_GT(image.bytes.size(), 300u);
    EXPECT_EQ(BrokenWith(name, image.bytes), "");
    EXPECT_EQ(BrokenWith(name, image.bytes.substr(0, image.bytes.size() / 3)), name);
  }
}

// A language file made for an earlier launcher lacks the texts added since, which the built-in
// file gives; one cut short lacks texts too, but ends inside a line.
TEST_F(SkinCheckTest, ALanguageFileCutInsideALineIsNamedOneThatEndsItsLastLineIsNot) {
  const std::string whole = items_.at(kEnglish);
  const size_t lastLine = whole.rfind('\n', whole.size() - 2);
  ASSERT_NE(lastLine, std::string::npos);
  EXPECT_EQ(BrokenWith(kEnglish, whole.substr(0, lastLine + 1)), "");
  EXPECT_EQ(BrokenWith(kEnglish, whole.substr(0, lastLine + 10)), kEnglish);
  EXPECT_EQ(BrokenWith(kEnglish, whole.substr(0, whole.size() / 3)), kEnglish);
  // Every text, without a line break after the last one, is whole.
  EXPECT_EQ(BrokenWith(kEnglish, whole.substr(0, whole.size() - 1)), "");
  // More texts than the launcher's own, in another order, and CR LF line ends: a good file.
  std::string reordered = "STRING_PUBLISHER_EXTRA = Extra\r\n";
  for (size_t start = 0, end; start < whole.size(); start = end + 1) {
    end = whole.find('\n', start);
    if (end == std::string::npos) end = whole.size();
    reordered.insert(0, whole.substr(start, end - start) + "\r\n");
  }
  EXPECT_EQ(BrokenWith(kEnglish, reordered), "");
}

// The images the built skin's layouts name, and what a publisher's skin may do with them.
TEST_F(SkinCheckTest, AnImageALayoutNamesThatIsNotThereIsNamed) {
  const std::string theme = "resources/themes/default/";
  const std::string skin = items_.at(theme + "main/skin.xml");
  const std::string global = items_.at(theme + "global.xml");
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string extra = theme + "main/extra.xml";
  struct Case {
    const char* what;
    Items changed;  // an empty text removes the item
    std::string broken;
  };
  const Case cases[] = {
      {"the main window's background removed", {{theme + "main/bk_main.png", ""}}, theme + "main/bk_main.png"},
      {"a background that names no file of the skin",
       {{theme + "main/skin.xml", replaced(skin, "bk_main.png", "no_such_image.png")}},
       theme + "main/no_such_image.png"},
      {"a state image of a global class", {{theme + "main/btn_close_hot.png", ""}}, theme + "main/btn_close_hot.png"},
      {"an image string of a global class", {{theme + "public/radio_normal.png", ""}}, theme + "public/radio_normal.png"},
      {"a window class's list", {{extra, "<Window><Class name=\"c\" value=\"bkimage=&quot;gone.png&quot;\"/><Box/></Window>"}},
       theme + "main/gone.png"},
      {"an event's attributes",
       {{extra, "<Window><Box><Event type=\"click\" receiver=\"b\" applyattribute=\"forehotimage=&quot;file='../x/"
                "gone.png' fade='9'&quot;\"/></Box></Window>"}},
       theme + "x/gone.png"},
      {"a slider's thumb", {{extra, "<Window><Slider thumbhotimage=\"a.png\"/></Window>"}}, theme + "main/a.png"},
      {"a global class's plain name that one window's folder has",
       {{theme + "global.xml", replaced(global, "</Global>", "<Class name=\"p\" bkimage=\"bk_main.png\"/></Global>")}},
       ""},
      {"a global class's plain name that no window's folder has",
       {{theme + "global.xml", replaced(global, "</Global>", "<Class name=\"p\" bkimage=\"none.png\"/></Global>")}},
       theme + "main/none.png"},
      {"an image no layout names removed", {{theme + "main/bk_webview@1.5x.png", ""}}, ""},
      {"an image string that its attribute refuses", {{extra, "<Window><Box bkimage=\"file='x.png' fade='z'\"/></Window>"}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Items items = items_;
    for (const auto& change : c.changed) {
      if (change.second.empty()) {
        items.erase(change.first);
      } else {
        items[change.first] = change.second;
      }
    }
    EXPECT_EQ(Broken(items), c.broken);
  }
}

// The resource manager reads an image the archive lacks from the same path on disk.
TEST_F(SkinCheckTest, AnImageOnDiskStandsInForOneTheArchiveLacks) {
  const std::string name = "resources/themes/default/main/bk_main.png";
  Items items = items_;
  items.erase(name);
  ASSERT_TRUE(MakeDirectoryPathW(PathOf(L"resources\\themes\\default\\main")));
  const std::string whole = items_.at(name);
  WriteFile(L"resources\\themes\\default\\main\\bk_main.png", whole.substr(0, whole.size() / 3));
  EXPECT_EQ(Broken(items), name);
  WriteFile(L"resources\\themes\\default\\main\\bk_main.png", whole);
  EXPECT_EQ(Broken(items), "");
}

// A resources.zip whose directory cannot be read is named itself.
TEST_F(SkinCheckTest, AnArchiveWhoseDirectoryIsDamagedIsNamed) {
  const std::wstring path = PathOf(L"resources.zip");
  ASSERT_TRUE(testing_support::WriteZip(path, items_));
  std::string bytes = ReadFile(L"resources.zip");
  // The first entry of the central directory (where the end record says it starts) loses its
  // signature.
  const size_t end = bytes.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  ASSERT_LE(end + 20, bytes.size());
  uint32_t directory = 0;
  memcpy(&directory, bytes.data() + end + 16, sizeof(directory));
  ASSERT_LT(directory, end);
  ASSERT_EQ(bytes.compare(directory, 4, "PK\x01\x02"), 0);
  bytes[directory] = 'X';
  WriteFile(L"resources.zip", bytes);
  std::unique_ptr<SkinArchive> candidate = SkinArchive::OpenFile(path);
  ASSERT_NE(candidate, nullptr);
  EXPECT_EQ(FindBrokenSkinItem(*candidate, builtIn_.get()), kResourcesZipName);
}

TEST_F(SkinCheckTest, PresentationSettingsThatAreNoObjectOrMissingAreNamed) {
  for (const char* bytes : {"", "[{\"Titles\": {}}]", "\"READY\"", "null", "{\"Titles\": {\"en\": {\"title_main\"]}}"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(BrokenWith(kSettings, bytes), kSettings);
  }
  // An object without titles or links is a publisher's choice.
  EXPECT_EQ(BrokenWith(kSettings, "{}"), "");

  Items without = items_;
  without.erase(kSettings);
  EXPECT_EQ(Broken(without), kSettings);
  // A channel's settings are read before the plain ones and stand in for them; cut short, they
  // are named.
  const std::string settings = items_.at(kSettings);
  without[kChannelSettings] = settings;
  EXPECT_EQ(Broken(without), "");
  without[kChannelSettings] = settings.substr(0, settings.size() / 3);
  EXPECT_EQ(Broken(without), kChannelSettings);
}

}  // namespace
