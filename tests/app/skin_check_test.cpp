// The check of a publisher's resources.zip against the launcher's own skin: a layout, language
// file or presentation settings file that cannot be used, or the archive itself, is named and
// costs the skin; an image that is missing or does not load is only named; what the launcher
// can use passes, as editors and earlier launchers leave it.
#include "app/context/skin_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context/skin_archive.h"
#include "app/context/skin_item_check.h"
#include "app/files/file_util.h"
#include "support/context_fixture.h"
#include "support/encoded_images.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"
#include "ui/core/global_resources.h"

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

  // What the check finds in the built skin's items as the test changed them.
  SkinCheckResult Check(const Items& items) {
    const std::wstring path = PathOf(L"resources.zip");
    SkinCheckResult result;
    if (!testing_support::WriteZip(path, items)) {
      result.unusableItem = "<not written>";
      return result;
    }
    std::unique_ptr<SkinArchive> candidate = SkinArchive::OpenFile(path);
    if (!candidate) {
      result.unusableItem = "<not opened>";
      return result;
    }
    return CheckSkinArchive(*candidate, builtIn_.get());
  }

  // The item that costs the skin; "" when it is used.
  std::string Broken(const Items& items) { return Check(items).unusableItem; }

  // The images drawn from the built-in skin, while the skin is used.
  std::vector<std::string> Missing(const Items& items) {
    const SkinCheckResult result = Check(items);
    EXPECT_EQ(result.unusableItem, "");
    return result.missingImages;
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

TEST_F(SkinCheckTest, TheBuiltSkinPasses) {
  const SkinCheckResult result = Check(built_);
  EXPECT_EQ(result.unusableItem, "");
  EXPECT_TRUE(result.missingImages.empty());
}

// A publisher's upload that stopped a third of the way through each file: the files the
// windows cannot do without are named and cost the skin; an image is only named.
TEST_F(SkinCheckTest, EachKindOfFileCutToAThirdIsNamed) {
  for (const char* name : {kSettings, "resources/themes/default/global.xml", "resources/themes/default/main/skin.xml"}) {
    SCOPED_TRACE(name);
    const std::string& whole = built_.at(name);
    EXPECT_EQ(BrokenWith(name, whole.substr(0, whole.size() / 3)), name);
  }
  for (const char* name :
       {"resources/themes/default/main/bk_main.png", "resources/themes/default/menu/link_faq_normal.png"}) {
    SCOPED_TRACE(name);
    Items items = items_;
    items[name] = items[name].substr(0, items[name].size() / 3);
    EXPECT_EQ(Missing(items), std::vector<std::string>{name});
  }
  // The formats the built skin does not use, as a publisher's own images.
  for (const testing_support::EncodedImage& image : testing_support::EncodedImages(64, 48)) {
    const std::string name = std::string("resources/themes/default/main/poster") + image.extension;
    SCOPED_TRACE(name);
    ASSERT_GT(image.bytes.size(), 300u);
    Items items = items_;
    items[name] = image.bytes;
    EXPECT_TRUE(Missing(items).empty());
    items[name] = image.bytes.substr(0, image.bytes.size() / 3);
    EXPECT_EQ(Missing(items), std::vector<std::string>{name});
  }
}

// A language file is used whenever the launcher can read texts from it: the texts it lacks (made
// for an earlier launcher, or cut short) come from the built-in file, whatever its last byte.
TEST_F(SkinCheckTest, ALanguageFileIsUsedWhenItHoldsTextsAndNamedWhenItDoesNot) {
  const std::string whole = items_.at(kEnglish);
  const size_t lastLine = whole.rfind('\n', whole.size() - 2);
  ASSERT_NE(lastLine, std::string::npos);
  // More texts than the launcher's own, in another order, with CR LF line ends.
  std::string reordered = "STRING_PUBLISHER_EXTRA = Extra\r\n";
  for (size_t start = 0, end; start < whole.size(); start = end + 1) {
    end = whole.find('\n', start);
    if (end == std::string::npos) end = whole.size();
    reordered.insert(0, whole.substr(start, end - start) + "\r\n");
  }
  const struct {
    const char* what;
    std::string bytes;
    bool used;
  } cases[] = {
      {"ending its last line", whole.substr(0, lastLine + 1), true},
      {"without a line break after its last line", whole.substr(0, whole.size() - 1), true},
      {"lacking its last texts and the break after them", whole.substr(0, lastLine), true},
      {"cut inside a line", whole.substr(0, lastLine + 10), true},
      {"cut to a third", whole.substr(0, whole.size() / 3), true},
      {"as Notepad saves it: a byte-order mark, CR LF, no break at the end",
       "\xEF\xBB\xBF" + reordered.substr(0, reordered.size() - 2), true},
      {"reordered with more texts and CR LF", reordered, true},
      {"UTF-16", std::string("\xFF\xFES\0T\0R\0=\0a\0", 12), false},
      {"a byte that is not UTF-8", "STRING_A = caf\xE9\n", false},
      {"no entries", "; texts to come\nnothing here\n", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BrokenWith(kEnglish, c.bytes), c.used ? "" : kEnglish);
  }
}

// The images the built skin's layouts name, and what a publisher's skin may do with them: one
// that is not there is named, the skin kept.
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
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"the main window's background removed", {{theme + "main/bk_main.png", ""}}, {theme + "main/bk_main.png"}},
      {"a background that names no file of the skin",
       {{theme + "main/skin.xml", replaced(skin, "bk_main.png", "no_such_image.png")}},
       {theme + "main/no_such_image.png"}},
      {"a state image of a global class", {{theme + "main/btn_close_hot.png", ""}}, {theme + "main/btn_close_hot.png"}},
      {"an image string of a global class", {{theme + "public/radio_normal.png", ""}}, {theme + "public/radio_normal.png"}},
      {"a window class's list", {{extra, "<Window><Class name=\"c\" value=\"bkimage=&quot;gone.png&quot;\"/><Box/></Window>"}},
       {theme + "main/gone.png"}},
      {"an event's attributes",
       {{extra, "<Window><Box><Event type=\"click\" receiver=\"b\" applyattribute=\"forehotimage=&quot;file='../x/"
                "gone.png' fade='9'&quot;\"/></Box></Window>"}},
       {theme + "x/gone.png"}},
      {"a slider's thumb", {{extra, "<Window><Slider thumbhotimage=\"a.png\"/></Window>"}}, {theme + "main/a.png"}},
      {"a global class's plain name that one window's folder has",
       {{theme + "global.xml", replaced(global, "</Global>", "<Class name=\"p\" bkimage=\"bk_main.png\"/></Global>")}},
       {}},
      {"a global class's plain name that no window's folder has",
       {{theme + "global.xml", replaced(global, "</Global>", "<Class name=\"p\" bkimage=\"none.png\"/></Global>")}},
       {theme + "main/none.png"}},
      {"an image no layout names removed", {{theme + "main/bk_webview@1.5x.png", ""}}, {}},
      {"an image string that its attribute refuses", {{extra, "<Window><Box bkimage=\"file='x.png' fade='z'\"/></Window>"}},
       {}},
      {"two images removed, and one named twice",
       {{theme + "main/btn_close_disabled.png", ""},
        {theme + "main/bk_main.png", ""},
        {extra, "<Window><Box bkimage=\"bk_main.png\"/></Window>"}},
       {theme + "main/btn_close_disabled.png", theme + "main/bk_main.png"}},
      {"an image cut short that a layout names", {{theme + "main/bk_main.png", "\x89PNG\r\n\x1a\n"}},
       {theme + "main/bk_main.png"}},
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
    EXPECT_EQ(Missing(items), c.missing);
  }
}

// A background shipped only as its language variant is there for the controls that draw the
// variant: where the skin turns bkimageadaptlanguage on, for the image language.
TEST_F(SkinCheckTest, AnImageShippedAsItsLanguageVariantIsThereWhereTheVariantIsDrawn) {
  const std::string theme = "resources/themes/default/";
  const std::string background = theme + "main/bk_main.png";
  const std::string skin = items_.at(theme + "main/skin.xml");
  const std::string adapting = skin.substr(0, skin.find("bkimage=\"bk_main.png\"")) +
                               "bkimageadaptlanguage=\"true\" " + skin.substr(skin.find("bkimage=\"bk_main.png\""));
  ASSERT_NE(adapting, skin);
  const std::wstring oldOverride = ui::GlobalResources::GetImageLanguageOverride();
  const std::wstring oldLanguage = ui::GlobalResources::GetLanguageCode();
  struct Case {
    const char* what;
    const wchar_t* imageLanguage;
    const wchar_t* language;
    bool adapts;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"the launcher's own image language", L"ja", L"en", true, {}},
      {"the UI language without an image language", L"", L"ja", true, {}},
      {"another language", L"", L"en", true, {background}},
      {"a skin that does not adapt its images", L"ja", L"ja", false, {background}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::GlobalResources::SetImageLanguageOverride(c.imageLanguage);
    ui::GlobalResources::SetLanguageCode(c.language);
    Items items = items_;
    items[theme + "main/bk_main_ja.png"] = items.at(background);
    items.erase(background);
    if (c.adapts) items[theme + "main/skin.xml"] = adapting;
    EXPECT_EQ(Missing(items), c.missing);
  }
  ui::GlobalResources::SetImageLanguageOverride(oldOverride);
  ui::GlobalResources::SetLanguageCode(oldLanguage);
}

// The resource manager reads an image the archive lacks from the same path on disk.
TEST_F(SkinCheckTest, AnImageOnDiskStandsInForOneTheArchiveLacks) {
  const std::string name = "resources/themes/default/main/bk_main.png";
  Items items = items_;
  items.erase(name);
  ASSERT_TRUE(MakeDirectoryPathW(PathOf(L"resources\\themes\\default\\main")));
  const std::string whole = items_.at(name);
  WriteFile(L"resources\\themes\\default\\main\\bk_main.png", whole.substr(0, whole.size() / 3));
  EXPECT_EQ(Missing(items), std::vector<std::string>{name});
  WriteFile(L"resources\\themes\\default\\main\\bk_main.png", whole);
  EXPECT_TRUE(Missing(items).empty());
}

// Files a publisher's tool put before the skin's own do not hide them, however many; an archive
// of more items than any skin has is named itself, never one of its good files.
TEST_F(SkinCheckTest, ManyItemsBeforeTheSkinsOwnAreNoFault) {
  Items items = items_;
  for (int i = 0; i < 10000; ++i) items["extras/" + std::to_string(100000 + i) + ".txt"] = "x";
  const SkinCheckResult result = Check(items);
  EXPECT_EQ(result.unusableItem, "");
  EXPECT_TRUE(result.missingImages.empty());

  for (size_t i = 10000; i <= SkinArchive::kMaxItems - items_.size(); ++i) {
    items["extras/" + std::to_string(100000 + i) + ".txt"] = "x";
  }
  ASSERT_GT(items.size(), SkinArchive::kMaxItems);
  EXPECT_EQ(Broken(items), kResourcesZipName);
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
  EXPECT_EQ(CheckSkinArchive(*candidate, builtIn_.get()).unusableItem, kResourcesZipName);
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
