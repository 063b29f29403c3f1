// The check of a publisher's resources.zip against the launcher's own skin: every kind of file
// the launcher reads from it, cut short or missing, is named; the whole files pass.
#include "app/context/skin_check.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/context/skin_archive.h"
#include "app/context/skin_item_check.h"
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
    // The images are no file a skin must have: without them the archives write and check fast.
    for (const auto& item : built_) {
      if (SkinItemCheck::KindOf(item.first) != SkinItemCheck::Kind::kImage) items_.insert(item);
    }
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
  Items items_;  // the built skin's files without its images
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

// A language file without a text the launcher shows would show its key instead: one made for an
// older launcher, or cut at a line's end.
TEST_F(SkinCheckTest, ALanguageFileLackingATextOfTheBuiltInOneIsNamed) {
  const std::string whole = items_.at(kEnglish);
  const size_t lastLine = whole.rfind('\n', whole.size() - 2);
  ASSERT_NE(lastLine, std::string::npos);
  EXPECT_EQ(BrokenWith(kEnglish, whole.substr(0, lastLine + 1)), kEnglish);
  // More texts than the launcher's own, in another order, and CR LF line ends: a good file.
  std::string reordered = "STRING_PUBLISHER_EXTRA = Extra\r\n";
  for (size_t start = 0, end; start < whole.size(); start = end + 1) {
    end = whole.find('\n', start);
    if (end == std::string::npos) end = whole.size();
    reordered.insert(0, whole.substr(start, end - start) + "\r\n");
  }
  EXPECT_EQ(BrokenWith(kEnglish, reordered), "");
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
