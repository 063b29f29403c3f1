// What the player sees of the main window: screenshots of the built-in skin and of a replacing
// resources.zip against small goldens, and a language switch that redraws every text.
#include "windows/main/main_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/startup/fonts.h"
#include "main_form_test_kit.h"
#include "support/test_paths.h"
#include "ui/controls/label/label.h"
#include "ui/core/language/language_table.h"

namespace main_form_test {
namespace {

using testing_support::GoldenTolerance;
using testing_support::MatchesGolden;
using testing_support::PixelImage;

// A quarter of the size keeps layout, colours and text blocks, not glyph edges.
constexpr int kShrink = 4;
// The desktop the screenshots for people are composed on.
constexpr uint32_t kDesktop = 0x202428;

std::wstring GoldenPath(const std::wstring& name) { return L"tests\\windows\\main\\goldens\\" + name; }

// The built-in skin in a language: the golden to compare with (none: only a screenshot for
// people to look at).
struct SkinLanguage {
  const char* code;
  const wchar_t* golden;
  // A face of the test machine with the language's script (the launcher's own merged face has
  // them all).
  const wchar_t* face;
};

class BuiltInSkinTest : public MainFormTest, public testing::WithParamInterface<SkinLanguage> {};

TEST_P(BuiltInSkinTest, LooksAsItsGolden) {
  const std::string code = GetParam().code;
  OnUi([&] {
    SystemFontFaces = {GetParam().face, GetParam().face, GetParam().face};
    context_.settings.Update([&](LauncherSettings& s) { s.languageCode = code; });
    context_.SwitchUiLanguage(std::wstring(code.begin(), code.end()));
  });
  ASSERT_TRUE(Open());
  const PixelImage image = Screenshot();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  // The window is opaque everywhere: no holes where the desktop would show through.
  EXPECT_EQ(image.At(kWidth / 2, 5) >> 24, 0xFFu);
  EXPECT_EQ(image.At(kWidth / 2, kHeight - 5) >> 24, 0xFFu);
  const std::wstring name = std::wstring(GetParam().golden).empty()
                                ? L"main_window_" + std::wstring(code.begin(), code.end()) + L".png"
                                : GetParam().golden;
  SaveScreenshot(OverBackground(image, kDesktop), name);
  if (std::wstring(GetParam().golden).empty()) return;
  EXPECT_TRUE(MatchesGolden(GoldenPath(GetParam().golden), Shrink(image, kShrink), GoldenTolerance{12, 60}));
}

INSTANTIATE_TEST_SUITE_P(Languages, BuiltInSkinTest,
                         testing::Values(SkinLanguage{"en", L"main_window.png", L"WenQuanYi Micro Hei"},
                                         SkinLanguage{"ar", L"main_window_ar.png", L"DejaVu Sans"},
                                         SkinLanguage{"th", L"", L"Loma"},
                                         SkinLanguage{"ja", L"", L"WenQuanYi Micro Hei"}),
                         [](const testing::TestParamInfo<SkinLanguage>& info) { return std::string(info.param.code); });

// A publisher's resources.zip with a poster carousel and news tabs (the content fixture).
class ContentSkinLookTest : public MainFormTest {
 protected:
  std::wstring SkinArchive() const override {
    return testing_support::BinaryPath(L"fixtures\\content_skin\\resources.zip");
  }
  ManualCarouselTimer timer_;
};

TEST_F(ContentSkinLookTest, TheCarouselAndTheNewsLookAsTheirGolden) {
  context_.posters = {{"fixture_poster_1.png", "FAQ"}, {"fixture_poster_2.png", "FAQ"}, {"fixture_poster_3.png", "FAQ"}};
  context_.news = {{"Notices",
                    {{"Maintenance on Thursday", "05-02", "", "FAQ"},
                     {"New season begins", "05-09", "", "FAQ"},
                     {"Patch notes 1.0.7", "05-12", "", "FAQ"}}},
                   {"Events", {{"Summer festival", "06-01", "", "FAQ"}}}};
  ASSERT_TRUE(Open());
  const PixelImage image = Screenshot();
  SaveScreenshot(OverBackground(image, kDesktop), L"main_window_content.png");
  // The content row: news on the left, the carousel beside it.
  PixelImage row;
  row.width = 1000;
  row.height = 305;
  for (int y = 0; y < row.height; ++y) {
    const uint8_t* from = &image.bgra[(static_cast<size_t>(y + 240) * image.width + 20) * 4];
    row.bgra.insert(row.bgra.end(), from, from + row.width * 4);
  }
  EXPECT_TRUE(MatchesGolden(GoldenPath(L"content_row.png"), Shrink(row, 2), GoldenTolerance{12, 60}));
}

// A resources.zip beside the program replaces the built-in skin: the same layout in its colours.
class RecolouredSkinTest : public MainFormTest {
 protected:
  std::wstring SkinArchive() const override {
    return testing_support::BinaryPath(L"fixtures\\skin\\resources.zip");
  }
};

TEST_F(RecolouredSkinTest, AReplacingSkinArchiveLooksAsItsGolden) {
  ASSERT_TRUE(Open());
  const PixelImage image = Screenshot();
  SaveScreenshot(OverBackground(image, kDesktop), L"main_window_recoloured.png");
  EXPECT_TRUE(
      MatchesGolden(GoldenPath(L"main_window_recoloured.png"), Shrink(image, kShrink), GoldenTolerance{12, 60}));
}

// Every label and button of the window with its language id, the names it goes by in the skin.
struct ShownText {
  std::wstring name;
  std::wstring id;
  std::wstring text;
  RECT rect;
};

class LanguageSwitchTest : public MainFormTest {
 protected:
  std::vector<ShownText> Texts() {
    std::vector<ShownText> texts;
    OnUi([&] {
      // In the screenshot's coordinates.
      const RECT content = ContentRect();
      for (const wchar_t* name :
           {L"wnd_title", L"text_version", L"text_title_main", L"text_title_sub", L"btn_game"}) {
        auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(Find(name));
        if (!label) continue;
        RECT rect = label->GetPos();
        OffsetRect(&rect, -content.left, -content.top);
        texts.push_back({name, label->GetTextId(), label->GetText(), rect});
      }
    });
    return texts;
  }

  // Whether any pixel inside the rectangle differs between the two screenshots.
  static bool Differs(const PixelImage& a, const PixelImage& b, const RECT& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        if (a.At(x, y) != b.At(x, y)) return true;
      }
    }
    return false;
  }
};

TEST_F(LanguageSwitchTest, TheSettingsLanguageRedrawsEveryText) {
  context_.gameVersionLabel.Set("1.0.7");
  ASSERT_TRUE(Open());
  const std::vector<ShownText> before = Texts();
  ASSERT_EQ(before.size(), 5u);
  const PixelImage english = Screenshot();

  // What the settings window does on confirm; the window applies it once it is the newest
  // window again (3025).
  context_.settings.Update([](LauncherSettings& s) {
    s.languageType = 2;
    s.languageCode = "ja";
  });
  context_.languageChanged = true;
  EXPECT_EQ(Send(MSG_WINDOW_ON_TOP), 0);
  Settle();
  EXPECT_FALSE(context_.languageChanged);

  const std::vector<ShownText> after = Texts();
  const PixelImage japanese = Screenshot();
  SaveScreenshot(OverBackground(japanese, 0x202428), L"main_window_ja.png");
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(std::string(after[i].name.begin(), after[i].name.end()));
    std::wstring expected;
    OnUi([&] { expected = ui::LanguageTable::Instance().GetString(after[i].id); });
    if (!after[i].id.empty()) {
      EXPECT_EQ(after[i].text, expected);
    }
    if (after[i].name == L"text_version") {
      // No language of its own: the same text, drawn again.
      EXPECT_EQ(after[i].text, before[i].text);
      continue;
    }
    EXPECT_NE(after[i].text, before[i].text);
    EXPECT_TRUE(Differs(english, japanese, after[i].rect)) << "not redrawn";
  }
  EXPECT_EQ(after[2].text, L"\u5192\u967A\u306E\u6E96\u5099\u306F\u3067\u304D\u305F");

  // A second 3025 without a new choice changes nothing.
  EXPECT_EQ(Send(MSG_WINDOW_ON_TOP), 0);
  Settle();
  EXPECT_EQ(Texts()[2].text, after[2].text);
}

}  // namespace
}  // namespace main_form_test
