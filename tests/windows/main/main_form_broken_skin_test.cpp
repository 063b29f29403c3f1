// A publisher's resources.zip with a broken or missing file, of each kind the launcher reads from
// it (a file cut to a third, presentation settings with values of other types, an image a layout
// names that is not there, the archive itself cut in half or of other bytes): the main window
// opens whole on the built-in skin, its background, headline and link bar (Help and FAQ included)
// as the built-in skin has them, and a notice names the file. A language file made for an
// earlier launcher keeps the publisher's skin, with the built-in texts it lacks.
#include <windows.h>

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/context/common_config.h"
#include "app/context/skin_archive.h"
#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/startup/fonts.h"
#include "main_form_test_kit.h"
#include "support/dialog_card.h"
#include "support/encoded_images.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace main_form_test {
namespace {

using Items = std::map<std::string, std::string>;

const char kTheme[] = "resources/themes/default/";
const char kSettings[] = "resources/themes/default/common_config.json";
const char kBackground[] = "resources/themes/default/main/bk_main.png";

// A face of the test machine with the language's script (the launcher's own merged face has them
// all).
constexpr wchar_t kFace[] = L"WenQuanYi Micro Hei";

struct Language {
  const char* code;
  const wchar_t* face;
};
const Language kEnglish{"en", kFace};
const Language kArabic{"ar", L"DejaVu Sans"};
const Language kThai{"th", L"Loma"};
const Language kJapanese{"ja", kFace};
const Language kRussian{"ru", kFace};

void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.size() / 3); }

// The built-in presentation settings changed by edit, as JSON text.
std::string EditedSettings(const std::string& text, const std::function<void(Json::Value&)>& edit) {
  Json::Value root;
  std::string error;
  EXPECT_TRUE(ParseJsonText(text, root, error)) << error;
  edit(root);
  return FormatJsonText(root);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

struct BrokenSkin {
  std::string what;  // the case's name
  // What becomes of the built skin's items, and then of the archive's bytes (null: nothing).
  std::function<void(Items& items)> change;
  std::function<std::string(const std::string& archive)> damage;
  std::string named;  // what the notice names
  Language language;
};

// The case's name, such as cut_common_config_json_en.
std::string CaseName(const BrokenSkin& skin) {
  std::string name = skin.what + "_" + skin.language.code;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

void PrintTo(const BrokenSkin& skin, std::ostream* out) { *out << CaseName(skin); }

// A file of the built skin, or an image of a format the built skin lacks, cut to a third.
BrokenSkin CutFile(const std::string& name, Language language, const char* extension = "") {
  const std::string ext = extension;
  return {"cut_" + name.substr(name.rfind('/') + 1),
          [name, ext](Items& items) {
            std::string& item = items[name];
            for (const testing_support::EncodedImage& image : testing_support::EncodedImages(64, 48)) {
              if (image.extension == ext) item = image.bytes;
            }
            ASSERT_FALSE(item.empty());
            item = Cut(item);
          },
          nullptr, name, language};
}

BrokenSkin WrongSettings(const std::string& what, const std::function<void(Json::Value&)>& edit) {
  return {what, [edit](Items& items) { items[kSettings] = EditedSettings(items.at(kSettings), edit); }, nullptr,
          kSettings, kEnglish};
}

BrokenSkin DamagedArchive(const std::string& what, const std::function<std::string(const std::string&)>& damage,
                          Language language) {
  return {what, [](Items&) {}, damage, kResourcesZipName, language};
}

std::string RandomBytes(const std::string& archive) {
  std::mt19937 random(20261215);
  std::string bytes(archive.size(), '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string FirstHalf(const std::string& archive) { return archive.substr(0, archive.size() / 2); }

// The main window on a publisher's resources.zip: the built skin's items, changed, written and
// damaged as the test says.
class PublisherSkinTest : public MainFormTest {
 protected:
  void SetUpSkin(const std::function<void(Items& items)>& change,
                 const std::function<std::string(const std::string& archive)>& damage) {
    ASSERT_TRUE(testing_support::ReadBuiltSkinItems(builtIn_));
    Items items = builtIn_;
    change(items);
    const std::wstring archive = SkinArchive();
    ASSERT_TRUE(testing_support::WriteZip(archive, items));
    if (damage) {
      std::string bytes;
      ASSERT_TRUE(ReadTextFileW(archive, bytes));
      ASSERT_TRUE(WriteTextFileW(archive, damage(bytes)));
    }
    MainFormTest::SetUp();
  }

  std::wstring SkinArchive() const override { return skin_.Join(L"resources.zip"); }

  // The UI in the language, with a face that has its script.
  void UseLanguage(const Language& language) {
    const std::string code = language.code;
    OnUi([&] {
      SystemFontFaces = {language.face, language.face, language.face};
      context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
      context_.SwitchUiLanguage(std::wstring(code.begin(), code.end()));
    });
  }

  // The notice box once it shows, null when it does not.
  HWND WaitForNotice() {
    HWND notice = nullptr;
    WaitOnUi([&] {
      notice = FindWindowW(L"MsgBox", nullptr);
      DWORD process = 0;
      if (notice) GetWindowThreadProcessId(notice, &process);
      return notice && process == GetCurrentProcessId() && IsWindowVisible(notice);
    });
    return notice;
  }

  // Its text, without the places where a path may break.
  std::wstring NoticeText(HWND notice) {
    std::wstring text;
    OnUi([&] {
      ui::Window* box = FindFrameworkWindow(notice);
      auto* content = box ? dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->FindControlByName(L"content")) : nullptr;
      if (content) text = content->GetText();
    });
    text.erase(std::remove(text.begin(), text.end(), L'\u200B'), text.end());
    return text;
  }

  // What the player sees: the window with the notice over it.
  void SaveShot(const std::string& name) {
    Settle();
    SaveScreenshot(ScreenAt(ContentRect()), std::wstring(name.begin(), name.end()));
  }

  testing_support::TempDir skin_;
  Items builtIn_;
};

class BrokenSkinTest : public PublisherSkinTest, public testing::WithParamInterface<BrokenSkin> {
 protected:
  void SetUp() override { SetUpSkin(GetParam().change, GetParam().damage); }

  // The built-in skin's title lines in the language.
  std::map<std::string, std::wstring> BuiltInTitles(const std::string& code) const {
    CommonConfig config;
    EXPECT_TRUE(ParseCommonConfig(builtIn_.at(kSettings), code, config));
    return config.titles;
  }

  // One pixel of the built-in background, which is the window's size.
  uint32_t BuiltInBackgroundAt(int x, int y) {
    const std::wstring path = skin_.Join(L"bk_main.png");
    testing_support::PixelImage image;
    EXPECT_TRUE(WriteTextFileW(path, builtIn_.at(kBackground)));
    EXPECT_TRUE(testing_support::LoadPng(path, image));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image.width == kWidth && image.height == kHeight ? PixelOf(image, x, y) : 0;
  }

  static uint32_t PixelOf(const testing_support::PixelImage& image, int x, int y) {
    const uint8_t* pixel = &image.bgra[(y * image.width + x) * 4];
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | static_cast<uint32_t>(pixel[3]) << 24;
  }
};

TEST_P(BrokenSkinTest, TheWindowOpensWholeOnTheBuiltInSkinAndTheNoticeNamesTheFile) {
  const std::string code = GetParam().language.code;
  UseLanguage(GetParam().language);
  ASSERT_TRUE(Open());

  // The headline of the built-in skin.
  const std::map<std::string, std::wstring> titles = BuiltInTitles(code);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(TextOf(L"text_title_main"), titles.at("title_main"));
  EXPECT_EQ(TextOf(L"text_title_sub"), titles.at("title_sub"));
  // The whole link bar: the two forum links and Help and FAQ, each its 44 x 44 image.
  std::vector<std::string> keys;
  OnUi([&] {
    auto* bar = dynamic_cast<ui::Box*>(Find(L"jump_links"));
    ASSERT_NE(bar, nullptr);
    for (ui::Control* button : bar->children()) {
      keys.push_back(button->GetDataIdUtf8());
      const RECT rect = button->GetPos();
      EXPECT_EQ(rect.right - rect.left, 44) << keys.back();
      EXPECT_EQ(rect.bottom - rect.top, 44) << keys.back();
    }
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"Forum_website", "Forum_community", "FAQ"}));
  // The built-in background, where nothing covers it (between the logo and the headline).
  EXPECT_EQ(PixelOf(Screenshot(), 330, 200), BuiltInBackgroundAt(330, 200));

  const HWND notice = WaitForNotice();
  ASSERT_NE(notice, nullptr);
  const std::string& name = GetParam().named;
  const std::wstring text = NoticeText(notice);
  EXPECT_NE(text.find(std::wstring(name.begin(), name.end())), std::wstring::npos) << "notice: " << text.size();
  // Not the bare key: the text is the language's own.
  EXPECT_EQ(text.find(L"STRING_"), std::wstring::npos);

  SaveShot("broken_skin_" + CaseName(GetParam()) + ".png");
}

std::vector<BrokenSkin> BrokenSkins() {
  const std::string theme = kTheme;
  std::vector<BrokenSkin> skins;
  for (Language language : {kEnglish, kArabic, kThai, kJapanese, kRussian}) skins.push_back(CutFile(kSettings, language));
  for (const char* name : {"main/skin.xml", "global.xml", "menu/link_faq_normal.png"}) {
    skins.push_back(CutFile(theme + name, kEnglish));
  }
  skins.push_back(CutFile("resources/lang/en.ini", kEnglish));
  for (const char* extension : {".jpg", ".gif", ".bmp", ".ico"}) {
    skins.push_back(CutFile(theme + "main/poster" + extension, kEnglish, extension));
  }

  skins.push_back(WrongSettings("titles_a_number", [](Json::Value& root) { root["Titles"] = 12; }));
  skins.push_back(WrongSettings("faq_a_list", [](Json::Value& root) {
    root["FAQ"] = Json::Value(Json::arrayValue);
    root["FAQ"].append(1);
    root["FAQ"].append(2);
  }));
  skins.push_back(WrongSettings("title_a_list", [](Json::Value& root) {
    Json::Value list(Json::arrayValue);
    list.append("READY");
    root["Titles"]["en"]["title_main"] = list;
  }));
  skins.push_back(WrongSettings("link_url_a_number", [](Json::Value& root) { root["Forum"]["en"][0]["url"] = 5; }));

  skins.push_back({"background_removed", [](Items& items) { items.erase(kBackground); }, nullptr, kBackground, kEnglish});
  for (Language language : {kEnglish, kJapanese}) {
    skins.push_back({"background_named_wrong",
                     [theme](Items& items) {
                       std::string& layout = items.at(theme + "main/skin.xml");
                       layout = Replaced(layout, "bkimage=\"bk_main.png\"", "bkimage=\"no_such_image.png\"");
                     },
                     nullptr, theme + "main/no_such_image.png", language});
  }

  for (Language language : {kEnglish, kArabic, kThai, kJapanese}) {
    skins.push_back(DamagedArchive("archive_cut_in_half", FirstHalf, language));
  }
  skins.push_back(DamagedArchive("archive_of_random_bytes", RandomBytes, kEnglish));
  return skins;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenSkinTest, testing::ValuesIn(BrokenSkins()),
                         [](const testing::TestParamInfo<BrokenSkin>& info) { return CaseName(info.param); });

// A layout naming an image the archive lacks by a path of 328 characters: the notice shows its
// whole message with the path cut in its middle (its start and the file's name kept), inside its
// card with its button, in each of the launcher's scripts.
class LongPathNoticeTest : public PublisherSkinTest, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    SetUpSkin(
        [](Items& items) {
          std::string& layout = items.at(std::string(kTheme) + "main/skin.xml");
          layout = Replaced(layout, "bkimage=\"bk_main.png\"", "bkimage=\"" + LongSkinImagePath() + "\"");
        },
        nullptr);
  }
};

TEST_P(LongPathNoticeTest, TheNoticeShowsItsWholeMessageAndItsButtonWithThePathCut) {
  UseLanguage(GetParam());
  ASSERT_TRUE(Open());
  const HWND notice = WaitForNotice();
  ASSERT_NE(notice, nullptr);
  std::wstring message, shown;
  bool inCard = false, stacked = false;
  OnUi([&] {
    message = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_SKIN_FILE");
    const testing_support::DialogCard card(FindFrameworkWindow(notice));
    inCard = card.InCard(L"title") && card.InCard(L"content") && card.InCard(L"btn_yes");
    stacked = card.Place(L"title").bottom <= card.Place(L"content").top &&
              card.Place(L"content").bottom <= card.Place(L"btn_yes").top;
    shown = card.ShownText(L"content");
  });
  EXPECT_TRUE(inCard);
  EXPECT_TRUE(stacked);
  const size_t slot = message.find(L"%ls");
  ASSERT_NE(slot, std::wstring::npos);
  const std::wstring before = message.substr(0, slot);
  const std::wstring after = message.substr(slot + 3);
  ASSERT_GT(shown.size(), before.size() + after.size());
  EXPECT_EQ(shown.substr(0, before.size()), before);
  EXPECT_EQ(shown.substr(shown.size() - after.size()), after);
  std::wstring named = shown.substr(before.size(), shown.size() - before.size() - after.size());
  named.erase(std::remove(named.begin(), named.end(), L'\u200B'), named.end());
  const std::string path = std::string(kTheme) + "main/" + LongSkinImagePath();
  ASSERT_EQ(path.size(), 328u);
  const size_t cut = named.find(L'\u2026');
  ASSERT_NE(cut, std::wstring::npos) << "the path is cut";
  EXPECT_EQ(named.substr(0, cut), std::wstring(path.begin(), path.begin() + cut));
  const std::wstring end = named.substr(cut + 1);
  EXPECT_EQ(end, std::wstring(path.end() - end.size(), path.end()));
  EXPECT_GE(end.size(), 5u) << "the file's name shows";

  SaveShot(std::string("long_path_notice_") + GetParam().code + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, LongPathNoticeTest, testing::Values(kEnglish, kArabic, kThai, kJapanese),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

// The texts the launcher gained since its previous release.
const char* const kAddedKeys[] = {"STRING_ERROR_UPDATE_IN_PROGRESS", "STRING_ERROR_GAME_RUNNING",
                                  "STRING_ERROR_SETTINGS_RESTORED"};

std::string LanguageFile(const std::string& code) { return "resources/lang/" + code + ".ini"; }

// A language file's text of a key, as written.
std::wstring TextIn(const std::string& file, const std::string& key) {
  const std::string head = "\n" + key + " = ";
  const size_t at = ("\n" + file).find(head);
  if (at == std::string::npos) return L"<missing>";
  const size_t start = at + head.size() - 1;
  const std::string text = file.substr(start, file.find('\n', start) - start);
  std::wstring wide;
  ui::TextUtil::Utf8ToWide(text, wide);
  return wide;
}

// A publisher's skin made for the launcher before it gained those texts.
class EarlierLanguageFileTest : public PublisherSkinTest, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    const std::string name = LanguageFile(GetParam().code);
    SetUpSkin(
        [name](Items& items) {
          std::string kept;
          std::string& file = items.at(name);
          for (size_t start = 0, end; start < file.size(); start = end + 1) {
            end = std::min(file.find('\n', start), file.size());
            const std::string line = file.substr(start, end - start);
            if (std::none_of(std::begin(kAddedKeys), std::end(kAddedKeys),
                             [&line](const char* key) { return line.compare(0, strlen(key) + 1, key + std::string(" ")) == 0; })) {
              kept += line + "\n";
            }
          }
          file = Replaced(kept, "STRING_GAME_TITLE = ", "STRING_GAME_TITLE = Publisher's ");
        },
        nullptr);
  }
};

// The publisher's skin stays, with its own texts, and the built-in ones where it has none: the
// settings restored from their copy are told in the built-in words. No skin notice.
TEST_P(EarlierLanguageFileTest, ThePublishersSkinIsKeptWithTheBuiltInTextsItLacks) {
  const std::string name = LanguageFile(GetParam().code);
  UseLanguage(GetParam());
  context_.settingsRestored = true;
  ASSERT_TRUE(Open());

  OnUi([] {
    EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
    EXPECT_EQ(BrokenSkinItem(), "");
  });
  EXPECT_EQ(TextOf(L"wnd_title").compare(0, 11, L"Publisher's"), 0) << "title: " << TextOf(L"wnd_title").size();
  for (const char* key : kAddedKeys) {
    std::wstring shown;
    OnUi([&] { shown = ui::LanguageTable::Instance().GetString(std::wstring(key, key + strlen(key))); });
    EXPECT_EQ(shown, TextIn(builtIn_.at(name), key)) << key;
  }
  const HWND notice = WaitForNotice();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(NoticeText(notice), TextIn(builtIn_.at(name), "STRING_ERROR_SETTINGS_RESTORED"));

  SaveShot(std::string("earlier_language_file_") + GetParam().code + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, EarlierLanguageFileTest, testing::Values(kEnglish, kJapanese),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace main_form_test
