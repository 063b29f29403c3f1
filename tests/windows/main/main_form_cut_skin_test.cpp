// A publisher's resources.zip with one file cut to a third of its length, of each kind the
// launcher reads from it: the main window opens whole on the built-in skin, its headline and its
// link bar (Help and FAQ included) as the built-in skin has them, and a notice names the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/context/common_config.h"
#include "app/startup/fonts.h"
#include "main_form_test_kit.h"
#include "support/encoded_images.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/zip_writer.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"

namespace main_form_test {
namespace {

const char kSettings[] = "resources/themes/default/common_config.json";

struct CutFile {
  const char* name;       // the item of resources.zip cut short
  const char* extension;  // an image format the built skin lacks, added as the item; "" for none
  const char* language;   // the window's language
  // A face of the test machine with the language's script (the launcher's own merged face has
  // them all).
  const wchar_t* face;
};

std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.size() / 3); }

// The case's name: the file's and the language's, such as common_config_json_en.
std::string CaseName(const CutFile& file) {
  std::string name = file.name;
  name = name.substr(name.rfind('/') + 1) + "_" + file.language;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

void PrintTo(const CutFile& file, std::ostream* out) { *out << CaseName(file); }

class CutSkinFileTest : public MainFormTest, public testing::WithParamInterface<CutFile> {
 protected:
  void SetUp() override {
    std::map<std::string, std::string> items;
    ASSERT_TRUE(testing_support::ReadBuiltSkinItems(items));
    builtInSettings_ = items.at(kSettings);
    std::string& item = items[GetParam().name];
    for (const testing_support::EncodedImage& image : testing_support::EncodedImages(64, 48)) {
      if (image.extension == std::string(GetParam().extension)) item = image.bytes;
    }
    ASSERT_FALSE(item.empty());
    item = Cut(item);
    ASSERT_TRUE(testing_support::WriteZip(skin_.Join(L"resources.zip"), items));
    MainFormTest::SetUp();
  }

  std::wstring SkinArchive() const override { return skin_.Join(L"resources.zip"); }

  // The built-in skin's title lines in the language.
  std::map<std::string, std::wstring> BuiltInTitles(const std::string& code) const {
    CommonConfig config;
    EXPECT_TRUE(ParseCommonConfig(builtInSettings_, code, config));
    return config.titles;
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

  std::wstring NoticeText(HWND notice) {
    std::wstring text;
    OnUi([&] {
      ui::Window* box = FindFrameworkWindow(notice);
      auto* content = box ? dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->FindControlByName(L"content")) : nullptr;
      if (content) text = content->GetText();
    });
    return text;
  }

  testing_support::TempDir skin_;
  std::string builtInSettings_;
};

TEST_P(CutSkinFileTest, TheWindowOpensWholeOnTheBuiltInSkinAndTheNoticeNamesTheFile) {
  const std::string code = GetParam().language;
  OnUi([&] {
    SystemFontFaces = {GetParam().face, GetParam().face, GetParam().face};
    context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
    context_.SwitchUiLanguage(std::wstring(code.begin(), code.end()));
  });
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

  const HWND notice = WaitForNotice();
  ASSERT_NE(notice, nullptr);
  const std::string name = GetParam().name;
  std::wstring text = NoticeText(notice);
  // The path may break after each folder.
  text.erase(std::remove(text.begin(), text.end(), L'\u200B'), text.end());
  EXPECT_NE(text.find(std::wstring(name.begin(), name.end())), std::wstring::npos) << "notice: " << text.size();
  // Not the bare key: the text is the language's own.
  EXPECT_EQ(text.find(L"STRING_"), std::wstring::npos);

  // What the player sees: the window with the notice over it.
  Settle();
  const std::string shot = "cut_" + CaseName(GetParam()) + ".png";
  SaveScreenshot(ScreenAt(ContentRect()), std::wstring(shot.begin(), shot.end()));
}

constexpr wchar_t kFace[] = L"WenQuanYi Micro Hei";

INSTANTIATE_TEST_SUITE_P(
    Files, CutSkinFileTest,
    testing::Values(CutFile{kSettings, "", "en", kFace}, CutFile{kSettings, "", "ar", L"DejaVu Sans"},
                    CutFile{kSettings, "", "th", L"Loma"}, CutFile{kSettings, "", "ja", kFace},
                    CutFile{kSettings, "", "ru", kFace},
                    CutFile{"resources/themes/default/main/skin.xml", "", "en", kFace},
                    CutFile{"resources/themes/default/global.xml", "", "en", kFace},
                    CutFile{"resources/lang/en.ini", "", "en", kFace},
                    CutFile{"resources/themes/default/menu/link_faq_normal.png", "", "en", kFace},
                    CutFile{"resources/themes/default/main/poster.jpg", ".jpg", "en", kFace},
                    CutFile{"resources/themes/default/main/poster.gif", ".gif", "en", kFace},
                    CutFile{"resources/themes/default/main/poster.bmp", ".bmp", "en", kFace},
                    CutFile{"resources/themes/default/main/poster.ico", ".ico", "en", kFace}),
    [](const testing::TestParamInfo<CutFile>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace main_form_test
