// A publisher's resources.zip with a file the windows cannot do without that is broken, of each
// kind the launcher reads from it (a layout or presentation settings cut to a third, settings with
// values of other types, a language file that is not text, the archive itself cut in half, of
// other bytes or of more items than any skin has): the main window opens whole on the built-in
// skin, its background, headline and link bar (Help and FAQ included) as the built-in skin has
// them, and a notice names the file. What the launcher can use keeps the publisher's skin: a
// language file made for an earlier launcher, however it ends, with the built-in texts it lacks;
// images it lacks or that do not load, each drawn from the built-in skin and named; members of
// the presentation settings the launcher does not read; many files of its own before the skin's.
#include <windows.h>

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/context/common_config.h"
#include "app/context/skin_archive.h"
#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/startup/fonts.h"
#include "declared_layouts.h"
#include "main_form_test_kit.h"
#include "support/dialog_card.h"
#include "support/encoded_images.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_bounds.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"
#include "ui/render/render_context.h"

namespace main_form_test {
namespace {

using Items = std::map<std::string, std::string>;

const char kTheme[] = "resources/themes/default/";
const char kSettings[] = "resources/themes/default/common_config.json";
const char kBackground[] = "resources/themes/default/main/bk_main.png";
const char kEnglishFile[] = "resources/lang/en.ini";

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
const Language kGerman{"de", kFace};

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

// A file of the built skin cut to a third.
BrokenSkin CutFile(const std::string& name, Language language) {
  return {"cut_" + name.substr(name.rfind('/') + 1), [name](Items& items) { items.at(name) = Cut(items.at(name)); },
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

// Files a publisher's tool adds, named so that the archive lists them before the skin's own.
void AddItemsBefore(Items& items, size_t count) {
  for (size_t i = 0; i < count; ++i) items["extras/" + std::to_string(1000000 + i) + ".txt"] = "x";
}

// The main window on a publisher's resources.zip: the items of a skin archive (the build's, or
// the recoloured one that stands for a publisher's), changed, written and damaged as the test
// says.
class PublisherSkinTest : public MainFormTest {
 protected:
  void SetUpSkin(const std::function<void(Items& items)>& change,
                 const std::function<std::string(const std::string& archive)>& damage, bool recoloured = false) {
    ASSERT_TRUE(testing_support::ReadBuiltSkinItems(builtIn_));
    if (recoloured) {
      ASSERT_TRUE(testing_support::ReadSkinItems(testing_support::BinaryPath(L"fixtures\\skin\\resources.zip"),
                                                 publisher_));
    } else {
      publisher_ = builtIn_;
    }
    Items items = publisher_;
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
      notice = ShownNotice();
      return notice != nullptr;
    });
    return notice;
  }

  // The notice box shown now, null when there is none.
  static HWND ShownNotice() {
    const HWND notice = FindWindowW(L"MsgBox", nullptr);
    DWORD process = 0;
    if (notice) GetWindowThreadProcessId(notice, &process);
    return notice && process == GetCurrentProcessId() && IsWindowVisible(notice) ? notice : nullptr;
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

  // The notice's text once it shows, in the language's own words (not the bare key); empty when
  // none shows.
  std::wstring ShownNoticeText() {
    const HWND notice = WaitForNotice();
    EXPECT_NE(notice, nullptr);
    const std::wstring text = notice ? NoticeText(notice) : std::wstring();
    EXPECT_EQ(text.find(L"STRING_"), std::wstring::npos);
    return text;
  }

  static bool Names(const std::wstring& text, const std::string& name) {
    return text.find(std::wstring(name.begin(), name.end())) != std::wstring::npos;
  }

  // The link bar: its buttons' link keys, each button its 44 x 44 image.
  std::vector<std::string> LinkBar() {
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
    return keys;
  }

  // One pixel of a window-sized background image.
  uint32_t BackgroundAt(const std::string& png, int x, int y) {
    const std::wstring path = skin_.Join(L"background.png");
    testing_support::PixelImage image;
    EXPECT_TRUE(WriteTextFileW(path, png));
    EXPECT_TRUE(testing_support::LoadPng(path, image));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    return image.width == kWidth && image.height == kHeight ? PixelOf(image, x, y) : 0;
  }

  // The background the window shows where nothing covers it (between the logo and the headline).
  uint32_t ShownBackground() { return PixelOf(Screenshot(), 330, 200); }
  uint32_t BackgroundOf(const Items& items) { return BackgroundAt(items.at(kBackground), 330, 200); }

  static uint32_t PixelOf(const testing_support::PixelImage& image, int x, int y) {
    const uint8_t* pixel = &image.bgra[(y * image.width + x) * 4];
    return pixel[0] | pixel[1] << 8 | pixel[2] << 16 | static_cast<uint32_t>(pixel[3]) << 24;
  }

  // What the player sees: the window with the notice over it.
  void SaveShot(const std::string& name) {
    Settle();
    SaveScreenshot(ScreenAt(ContentRect()), std::wstring(name.begin(), name.end()));
  }

  testing_support::TempDir skin_;
  Items builtIn_;
  Items publisher_;  // the skin the test changed
};

const std::vector<std::string> kWholeLinkBar = {"Forum_website", "Forum_community", "FAQ"};

class BrokenSkinTest : public PublisherSkinTest, public testing::WithParamInterface<BrokenSkin> {
 protected:
  void SetUp() override { SetUpSkin(GetParam().change, GetParam().damage); }

  // The built-in skin's title lines in the language.
  std::map<std::string, std::wstring> BuiltInTitles(const std::string& code) const {
    CommonConfig config;
    EXPECT_TRUE(ParseCommonConfig(builtIn_.at(kSettings), code, config));
    return config.titles;
  }
};

TEST_P(BrokenSkinTest, TheWindowOpensWholeOnTheBuiltInSkinAndTheNoticeNamesTheFile) {
  const std::string code = GetParam().language.code;
  UseLanguage(GetParam().language);
  ASSERT_TRUE(Open());

  OnUi([] { EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kEmbedded); });
  // The headline of the built-in skin.
  const std::map<std::string, std::wstring> titles = BuiltInTitles(code);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(TextOf(L"text_title_main"), titles.at("title_main"));
  EXPECT_EQ(TextOf(L"text_title_sub"), titles.at("title_sub"));
  // The whole link bar: the two forum links and Help and FAQ.
  EXPECT_EQ(LinkBar(), kWholeLinkBar);
  EXPECT_EQ(ShownBackground(), BackgroundOf(builtIn_));
  const std::wstring notice = ShownNoticeText();
  EXPECT_TRUE(Names(notice, GetParam().named)) << "notice: " << notice.size();

  SaveShot("broken_skin_" + CaseName(GetParam()) + ".png");
}

std::vector<BrokenSkin> BrokenSkins() {
  const std::string theme = kTheme;
  std::vector<BrokenSkin> skins;
  for (Language language : {kEnglish, kArabic, kThai, kJapanese, kRussian}) skins.push_back(CutFile(kSettings, language));
  for (const char* name : {"main/skin.xml", "global.xml"}) skins.push_back(CutFile(theme + name, kEnglish));
  skins.push_back({"language_file_of_utf_16",
                   [](Items& items) { items.at(kEnglishFile) = std::string("\xFF\xFES\0T\0R\0=\0a\0", 12); }, nullptr,
                   kEnglishFile, kEnglish});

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

  // A document type whose internal subset never ends takes the whole layout with it.
  for (Language language : {kEnglish, kArabic, kThai, kJapanese}) {
    skins.push_back({"declaration_never_ends",
                     [theme](Items& items) {
                       std::string& layout = items.at(theme + "main/skin.xml");
                       layout = Replaced(layout, "<Window", "<!DOCTYPE Window [ <!ENTITY a \"b\">\n<Window");
                     },
                     nullptr, theme + "main/skin.xml", language});
  }

  for (Language language : {kEnglish, kArabic, kThai, kJapanese}) {
    skins.push_back(DamagedArchive("archive_cut_in_half", FirstHalf, language));
  }
  skins.push_back(DamagedArchive("archive_of_random_bytes", RandomBytes, kEnglish));
  skins.push_back({"archive_of_more_items_than_any_skin",
                   [](Items& items) { AddItemsBefore(items, SkinArchive::kMaxItems); }, nullptr, kResourcesZipName,
                   kEnglish});
  return skins;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenSkinTest, testing::ValuesIn(BrokenSkins()),
                         [](const testing::TestParamInfo<BrokenSkin>& info) { return CaseName(info.param); });

// A publisher's skin the launcher can use, with what the launcher cannot use of it: the images
// it draws from the built-in skin instead, and names.
struct KeptSkin {
  std::string what;
  std::function<void(Items& items)> change;
  Language language;
  std::vector<std::string> missing;  // the images named, in order; none: no skin notice
  bool builtInBackground;            // the window's background is the built-in one
  const wchar_t* imageLanguage;      // the launcher's image language for the run
  // Checks the texts of labels, by name, when given.
  std::function<void(const std::function<std::wstring(const wchar_t* label)>& textOf)> texts;
};

std::string CaseName(const KeptSkin& skin) {
  return CaseName(BrokenSkin{skin.what, nullptr, nullptr, std::string(), skin.language});
}

void PrintTo(const KeptSkin& skin, std::ostream* out) { *out << CaseName(skin); }

class KeptSkinTest : public PublisherSkinTest, public testing::WithParamInterface<KeptSkin> {
 protected:
  void SetUp() override {
    // As the launcher's start-up sets it, before the skin is opened.
    ui::GlobalResources::SetImageLanguageOverride(GetParam().imageLanguage);
    SetUpSkin(GetParam().change, nullptr, true);
  }
  void TearDown() override {
    PublisherSkinTest::TearDown();
    ui::GlobalResources::SetImageLanguageOverride(L"");
  }
};

// The publisher's skin stays, with the built-in image in the place of each that it lacks or
// that does not load, the whole link bar, and a notice that names the images, if any.
TEST_P(KeptSkinTest, ThePublishersSkinStaysAndTheNoticeNamesTheImagesItLacks) {
  UseLanguage(GetParam().language);
  ASSERT_TRUE(Open());

  const std::vector<std::string> missing = GetParam().missing;
  OnUi([&missing] {
    EXPECT_EQ(CurrentSkinArchiveSource(), SkinArchiveSource::kResourcesZip);
    EXPECT_EQ(BrokenSkinItem(), "");
    EXPECT_EQ(MissingSkinImages(), missing);
  });
  EXPECT_EQ(LinkBar(), kWholeLinkBar);
  if (GetParam().texts) GetParam().texts([this](const wchar_t* label) { return TextOf(label); });
  ASSERT_NE(BackgroundOf(builtIn_), BackgroundOf(publisher_));
  EXPECT_EQ(ShownBackground(), BackgroundOf(GetParam().builtInBackground ? builtIn_ : publisher_));
  if (missing.empty()) {
    Settle();
    EXPECT_EQ(ShownNotice(), nullptr);
  } else {
    // The first two, by their names below the theme folder, and that there are more.
    const std::wstring notice = ShownNoticeText();
    for (size_t i = 0; i < missing.size(); ++i) {
      EXPECT_EQ(Names(notice, missing[i].substr(strlen(kTheme))), i < 2) << missing[i] << " in " << notice.size();
    }
    EXPECT_EQ(notice.find(L'\u2026') != std::wstring::npos, missing.size() > 2);
  }

  SaveShot("kept_skin_" + CaseName(GetParam()) + ".png");
}

// The forum entries of the shipped settings, in every language, with members of their own.
void AddLinkMembers(Items& items) {
  items[kSettings] = EditedSettings(items.at(kSettings), [](Json::Value& root) {
    for (const std::string& code : root["Forum"].getMemberNames()) {
      for (Json::Value& entry : root["Forum"][code]) {
        entry["id"] = 5;
        entry["ja"] = "x";
      }
    }
  });
}

// However the layout is written or however long the titles are: a layout with a document type
// (its entities stay as written), presentation settings whose titles run to a megabyte or to
// tens of thousands of lines (cut to what a text may be).
KeptSkin Declared(const std::string& what, const std::string& declaration) {
  const std::string layout = std::string(kTheme) + "main/skin.xml";
  return {what,
          [layout, declaration](Items& items) {
            std::string& file = items.at(layout);
            const std::string changed = DeclaredLayout(file, declaration, "&lol9; &amp;");
            ASSERT_NE(changed, file);
            file = changed;
          },
          kEnglish, {}, false, L"",
          [](const auto& textOf) { EXPECT_EQ(textOf(L"marker"), L"&lol9; &"); }};
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  ui::TextUtil::Utf8ToWide(utf8, wide);
  return wide;
}

size_t LinesOf(const std::wstring& text) { return 1 + std::count(text.begin(), text.end(), L'\n'); }

// The language's own titles, the main one repeated to a megabyte, the other one line to 50,000 lines.
KeptSkin LongTitles(Language language) {
  const std::string code = language.code;
  auto written = std::make_shared<std::string>();  // the main title as the file has it
  auto lengthen = [code, written](Json::Value& root) {
    Json::Value& titles = root["Titles"][code];
    std::string main = titles["title_main"].asString(), sub = titles["title_sub"].asString(), lines;
    for (written->clear(); written->size() < 1024 * 1024;) *written += main + " ";
    for (int i = 0; i < 50000; ++i) lines += sub + "\n";
    titles["title_main"] = *written;
    titles["title_sub"] = lines;
  };
  return {"long_titles",
          [lengthen](Items& items) { items[kSettings] = EditedSettings(items.at(kSettings), lengthen); },
          language, {}, false, L"",
          [written](const auto& textOf) {
            const std::wstring main = textOf(L"text_title_main"), sub = textOf(L"text_title_sub");
            // Cut where the first bound falls: the length, or the lines of a title of two lines.
            EXPECT_LE(main.size(), ui::kMaxTextLength);
            EXPECT_LE(LinesOf(main), ui::kMaxTextLines);
            EXPECT_TRUE(main.size() > ui::kMaxTextLength - 64 || LinesOf(main) == ui::kMaxTextLines) << main.size();
            EXPECT_EQ(main, Wide(written->substr(0, 4 * ui::kMaxTextLength)).substr(0, main.size()));
            EXPECT_EQ(LinesOf(sub), ui::kMaxTextLines);
          }};
}

std::vector<KeptSkin> KeptSkins() {
  const std::string theme = kTheme;
  const std::string closeDisabled = theme + "main/btn_close_disabled.png";
  const std::string placeholder = theme + "main/poster_placeholder.png";
  std::vector<KeptSkin> skins;
  for (Language language : {kEnglish, kArabic, kThai, kJapanese}) {
    skins.push_back({"background_removed", [](Items& items) { items.erase(kBackground); }, language, {kBackground},
                     true, L""});
  }
  skins.push_back({"background_cut", [](Items& items) { items[kBackground] = Cut(items.at(kBackground)); }, kEnglish,
                   {kBackground}, true, L""});
  skins.push_back({"images_not_drawn_in_normal_use_removed",
                   [closeDisabled, placeholder](Items& items) {
                     items.erase(closeDisabled);
                     items.erase(placeholder);
                   },
                   kEnglish, {closeDisabled, placeholder}, false, L""});
  // More than the notice has room for.
  const std::vector<std::string> disabled = {closeDisabled, theme + "main/btn_min_disabled.png", placeholder};
  for (Language language : {kEnglish, kArabic, kThai, kJapanese, kRussian, kGerman}) {
    skins.push_back({"three_images_removed",
                     [disabled](Items& items) {
                       for (const std::string& name : disabled) items.erase(name);
                     },
                     language, disabled, false, L""});
  }
  // Where the skin's window adapts its background to the language, the variant is what it draws.
  for (Language language : {kEnglish, kJapanese}) {
    skins.push_back({"background_shipped_as_its_japanese_variant",
                     [theme](Items& items) {
                       items[theme + "main/bk_main_ja.png"] = items.at(kBackground);
                       items.erase(kBackground);
                       std::string& layout = items.at(theme + "main/skin.xml");
                       layout = Replaced(layout, "bkimage=\"bk_main.png\"",
                                         "bkimage=\"bk_main.png\" bkimageadaptlanguage=\"true\"");
                     },
                     language, {}, false, L"ja"});
  }
  for (Language language : {kEnglish, kJapanese}) {
    skins.push_back({"links_with_members_of_their_own", AddLinkMembers, language, {}, false, L""});
  }
  skins.push_back({"ten_thousand_files_before_the_skins_own", [](Items& items) { AddItemsBefore(items, 10000); },
                   kEnglish, {}, false, L""});
  skins.push_back(Declared("document_type", "<!DOCTYPE Window>"));
  skins.push_back(Declared("billion_laughs", BillionLaughs()));
  for (Language language : {kEnglish, kArabic, kThai, kJapanese}) skins.push_back(LongTitles(language));
  return skins;
}

INSTANTIATE_TEST_SUITE_P(Skins, KeptSkinTest, testing::ValuesIn(KeptSkins()),
                         [](const testing::TestParamInfo<KeptSkin>& info) { return CaseName(info.param); });
// A layout naming an image the archive lacks by a path of 328 characters: the notice shows its
// whole message with the image's name cut in its middle (its start and the file's name kept),
// inside its card with its button, in each of the launcher's scripts.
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
  // Read once it is laid out and painted whole.
  ASSERT_TRUE(WaitOnUi([&] {
    ui::Window* box = FindFrameworkWindow(notice);
    return box && !box->IsLayoutPending() && box->GetWindowAlpha() == 255;
  }));
  std::wstring message;
  std::optional<std::wstring> drawn;
  bool inCard = false, stacked = false;
  OnUi([&] {
    message = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_SKIN_IMAGES");
    ui::Window* box = FindFrameworkWindow(notice);
    const testing_support::DialogCard card(box);
    inCard = card.InCard(L"title") && card.InCard(L"content") && card.InCard(L"btn_yes");
    stacked = card.Place(L"title").bottom <= card.Place(L"content").top &&
              card.Place(L"content").bottom <= card.Place(L"btn_yes").top;
    ui::IRenderContext* surface = box->GetRenderContext();
    GdiFlush();
    const testing_support::PixelImage image = testing_support::CopyPixels(
        surface->GetBits(), surface->GetWidth(), surface->GetHeight(), surface->GetWidth() * 4);
    auto* content = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->FindControlByName(L"content"));
    if (content) drawn = card.DrawnText(L"content", image, testing_support::CutsOf(content->GetText()));
  });
  EXPECT_TRUE(inCard);
  EXPECT_TRUE(stacked);
  ASSERT_TRUE(drawn.has_value()) << "the notice drew none of the cuts of its message";
  const std::wstring shown = *drawn;
  const size_t slot = message.find(L"%ls");
  ASSERT_NE(slot, std::wstring::npos);
  const std::wstring before = message.substr(0, slot);
  const std::wstring after = message.substr(slot + 3);
  ASSERT_GT(shown.size(), before.size() + after.size());
  EXPECT_EQ(shown.substr(0, before.size()), before);
  EXPECT_EQ(shown.substr(shown.size() - after.size()), after);
  std::wstring named = shown.substr(before.size(), shown.size() - before.size() - after.size());
  named.erase(std::remove(named.begin(), named.end(), L'\u200B'), named.end());
  ASSERT_EQ(strlen(kTheme) + strlen("main/") + LongSkinImagePath().size(), 328u);
  const std::string path = "main/" + LongSkinImagePath();  // named below the theme folder
  const size_t cut = named.find(L'\u2026');
  ASSERT_NE(cut, std::wstring::npos) << "the path is cut";
  EXPECT_EQ(named.substr(0, cut), std::wstring(path.begin(), path.begin() + cut));
  const std::wstring end = named.substr(cut + 1);
  EXPECT_EQ(end, std::wstring(path.end() - end.size(), path.end()));
  EXPECT_GE(end.size(), 5u) << "the file's name shows";

  SaveShot(std::string("long_path_notice_") + GetParam().code + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, LongPathNoticeTest, testing::Values(kEnglish, kArabic, kThai, kJapanese, kRussian),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

// The texts the launcher gained since its previous release.
const char* const kAddedKeys[] = {"STRING_ERROR_UPDATE_IN_PROGRESS", "STRING_ERROR_GAME_RUNNING",
                                  "STRING_ERROR_SETTINGS_RESTORED", "STRING_ERROR_SETTINGS_DAMAGED",
                                  "STRING_ERROR_SKIN_IMAGES", "STRING_ERROR_SETTINGS_UNREADABLE",
                                  "STRING_ERROR_SETTINGS_NOT_REPAIRED", "STRING_ERROR_SETTINGS_NOT_SAVED"};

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

// How an editor may have left a language file.
struct FileForm {
  const char* name;
  std::function<std::string(const std::string& lines)> shape;  // from LF lines, each ended
};

const FileForm kEndingItsLastLine{"ending_its_last_line", [](const std::string& lines) { return lines; }};
// Notepad: a byte-order mark, CR LF, no line break after the last line.
const FileForm kAsNotepadSavesIt{"as_notepad_saves_it", [](const std::string& lines) {
                                   std::string saved = "\xEF\xBB\xBF";
                                   for (char c : lines) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                   return saved.substr(0, saved.size() - 2);
                                 }};
// Cut inside its last line, at a character's start.
const FileForm kCutInsideItsLastLine{"cut_inside_its_last_line", [](const std::string& lines) {
                                       size_t end = lines.size() - 6;
                                       while (end > 0 && (static_cast<unsigned char>(lines[end]) & 0xC0) == 0x80) --end;
                                       return lines.substr(0, end);
                                     }};

struct EarlierLanguageFile {
  Language language;
  FileForm form;
};

void PrintTo(const EarlierLanguageFile& file, std::ostream* out) { *out << file.language.code << "_" << file.form.name; }

// A publisher's skin made for the launcher before it gained those texts.
class EarlierLanguageFileTest : public PublisherSkinTest, public testing::WithParamInterface<EarlierLanguageFile> {
 protected:
  void SetUp() override {
    const std::string name = LanguageFile(GetParam().language.code);
    const FileForm form = GetParam().form;
    SetUpSkin(
        [name, form](Items& items) {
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
          file = form.shape(Replaced(kept, "STRING_GAME_TITLE = ", "STRING_GAME_TITLE = Publisher's "));
        },
        nullptr);
  }
};

// The publisher's skin stays, with its own texts, and the built-in ones where it has none: the
// settings restored from their copy are told in the built-in words. No skin notice.
TEST_P(EarlierLanguageFileTest, ThePublishersSkinIsKeptWithTheBuiltInTextsItLacks) {
  const std::string name = LanguageFile(GetParam().language.code);
  UseLanguage(GetParam().language);
  context_.settingsRepair = SettingsRepair::kRestored;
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

  SaveShot(std::string("earlier_language_file_") + GetParam().language.code + "_" + GetParam().form.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Files, EarlierLanguageFileTest,
                         testing::Values(EarlierLanguageFile{kEnglish, kEndingItsLastLine},
                                         EarlierLanguageFile{kJapanese, kEndingItsLastLine},
                                         EarlierLanguageFile{kEnglish, kAsNotepadSavesIt},
                                         EarlierLanguageFile{kJapanese, kAsNotepadSavesIt},
                                         EarlierLanguageFile{kEnglish, kCutInsideItsLastLine},
                                         EarlierLanguageFile{kJapanese, kCutInsideItsLastLine}),
                         [](const testing::TestParamInfo<EarlierLanguageFile>& info) {
                           return std::string(info.param.language.code) + "_" + info.param.form.name;
                         });

}  // namespace
}  // namespace main_form_test
