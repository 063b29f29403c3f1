// Text that needs shaping (Arabic, Thai) is laid out by Uniscribe and drawn as glyphs: joined
// letters, right-to-left order, Thai broken only between words, measuring as drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "render_test_kit.h"
#include "ui/core/global_resources.h"
#include "ui/render/text/complex_layout.h"
#include "ui/render/text/line_breaker.h"
#include "ui/render/text/line_start_rules.h"
#include "ui/render/text/script_classes.h"
#include "ui/render/text/shaping_font.h"
#include "ui/render/text/thai_word_breaker.h"

namespace {

using render_test::RenderTest;

// "مرحبا" (hello), "بك" (with you)
const std::wstring kMarhaba = L"\u0645\u0631\u062D\u0628\u0627";
const std::wstring kBika = L"\u0628\u0643";
const std::wstring kBeh = L"\u0628";
// "การดาวน์โหลดหยุดลง" (the download stopped): การ | ดาวน์โหลด | หยุด | ลง
const std::wstring kDownloadStopped =
    L"\u0E01\u0E32\u0E23\u0E14\u0E32\u0E27\u0E19\u0E4C\u0E42\u0E2B\u0E25\u0E14\u0E2B\u0E22\u0E38\u0E14\u0E25\u0E07";

class ShapedTextTest : public RenderTest {
 protected:
  ui::ComplexTextLayout Lay(const std::wstring& text, const wchar_t* font_id, int wrap_width = 0) {
    const ui::FontRecord* record = ui::GlobalResources::GetFont(font_id);
    ui::ShapingFont font(record->font, font_id);
    EXPECT_TRUE(font.valid());
    return ui::ComplexTextLayout(text, font, wrap_width);
  }
  std::vector<UINT16> Glyphs(const std::wstring& text, const wchar_t* font_id) {
    return Lay(text, font_id).lines().at(0).glyphs;
  }
};

TEST(ScriptClasses, OnlyComplexScriptsAndRightToLeftTextNeedShaping) {
  const struct {
    std::wstring text;
    bool shaped;
  } cases[] = {
      {L"Start game", false},
      {L"\u5F00\u59CB\u6E38\u620F", false},         // Chinese
      {L"\u0418\u0433\u0440\u0430\u0442\u044C", false},  // Russian
      {L"Ti\u1EBFng Vi\u1EC7t", false},             // Vietnamese
      {L"50% " + kMarhaba, true},
      {kDownloadStopped, true},
      {L"\u05E9\u05DC\u05D5\u05DD", true},          // Hebrew
      {L"abc\u200Fdef", true},                       // a right-to-left mark
      {L"\uFEFB", true},                             // an Arabic presentation form
      {L"themes/\u200Bdefault", true},               // a zero-width space, where a line may break
  };
  for (const auto& c : cases) EXPECT_EQ(ui::NeedsShaping(c.text), c.shaped) << testing::PrintToString(c.text);
}

TEST(ScriptClasses, AParagraphTakesTheDirectionOfItsFirstStrongCharacter) {
  const struct {
    std::wstring text;
    bool right_to_left;
  } cases[] = {
      {kMarhaba + L" abc", true}, {L"50% " + kMarhaba, true}, {L"abc " + kMarhaba, false}, {L"123", false}, {L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::IsRightToLeftParagraph(c.text.c_str(), static_cast<int>(c.text.size())), c.right_to_left)
        << testing::PrintToString(c.text);
  }
}

// Each BEH of three takes its own form (initial, medial, final), none the isolated one.
TEST_F(ShapedTextTest, ArabicLettersTakeTheirJoiningForms) {
  const std::vector<UINT16> isolated = Glyphs(kBeh, render_test::kArabicFont);
  const std::vector<UINT16> joined = Glyphs(kBeh + kBeh + kBeh, render_test::kArabicFont);
  ASSERT_EQ(isolated.size(), 1u);
  ASSERT_EQ(joined.size(), 3u);
  const std::set<UINT16> distinct(joined.begin(), joined.end());
  EXPECT_EQ(distinct.size(), 3u);
  EXPECT_EQ(distinct.count(isolated[0]), 0u);
}

// In a right-to-left paragraph the first word stands rightmost and a Latin word after it at the
// left; inside each word the letters keep their reading order.
TEST_F(ShapedTextTest, RightToLeftRunsAreOrderedForDisplay) {
  const std::vector<UINT16> marhaba = Glyphs(kMarhaba, render_test::kArabicFont);
  const std::vector<UINT16> bika = Glyphs(kBika, render_test::kArabicFont);
  const std::vector<UINT16> abc = Glyphs(L"abc", render_test::kArabicFont);
  const ui::GlyphLine line = Lay(kMarhaba + L" " + kBika + L" abc", render_test::kArabicFont).lines().at(0);
  // Left to right on screen: "abc", a space, "بك", a space, "مرحبا".
  ASSERT_EQ(line.glyphs.size(), abc.size() + bika.size() + marhaba.size() + 2);
  auto at = line.glyphs.begin();
  EXPECT_TRUE(std::equal(abc.begin(), abc.end(), at));
  at += static_cast<long>(abc.size()) + 1;
  EXPECT_TRUE(std::equal(bika.begin(), bika.end(), at));
  at += static_cast<long>(bika.size()) + 1;
  EXPECT_TRUE(std::equal(marhaba.begin(), marhaba.end(), at));
  for (size_t i = 1; i < line.positions.size(); ++i) EXPECT_GE(line.positions[i].X, line.positions[i - 1].X);
  // A left-to-right paragraph keeps the Latin word first.
  const ui::GlyphLine ltr = Lay(L"abc " + kMarhaba, render_test::kArabicFont).lines().at(0);
  EXPECT_TRUE(std::equal(abc.begin(), abc.end(), ltr.glyphs.begin()));
  EXPECT_TRUE(std::equal(marhaba.begin(), marhaba.end(), ltr.glyphs.end() - static_cast<long>(marhaba.size())));
}

TEST(ThaiWordBreaker, FindsTheWordsOfThaiText) {
  ASSERT_TRUE(ui::ThaiWordBreaker::Instance().HasDictionary());
  const struct {
    std::wstring text;
    std::vector<int> starts;
  } cases[] = {
      {kDownloadStopped, {3, 12, 16}},
      {L"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22", {4}},  // ภาษา | ไทย
      {L"\u0E44\u0E17\u0E22", {}},                           // one word
      {L"\u0E01", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::ThaiWordBreaker::Instance().WordStarts(c.text.c_str(), static_cast<int>(c.text.size())), c.starts)
        << testing::PrintToString(c.text);
  }
}

// At every width a Thai line starts only where a word starts (or where the text does).
TEST_F(ShapedTextTest, ThaiLinesBreakOnlyBetweenWords) {
  const std::set<int> word_starts = {0, 3, 12, 16};
  const int full = Lay(kDownloadStopped, render_test::kThaiFont).width();
  // From the longest word's width on, no word needs cutting.
  const int longest = Lay(kDownloadStopped.substr(3, 9), render_test::kThaiFont).width();
  ASSERT_GT(full, longest + 20);
  for (int wrap = longest; wrap <= full + 5; wrap += 3) {
    const ui::ComplexTextLayout layout = Lay(kDownloadStopped, render_test::kThaiFont, wrap);
    for (const ui::GlyphLine& line : layout.lines()) {
      EXPECT_EQ(word_starts.count(line.start), 1u) << "width " << wrap << ", line at " << line.start;
    }
    EXPECT_EQ(layout.lines().back().end, static_cast<int>(kDownloadStopped.size()));
    EXPECT_EQ(layout.lines().size() == 1, wrap >= full) << "width " << wrap;
  }
}

// A path with a zero-width space after each folder breaks there, not inside a name.
TEST_F(ShapedTextTest, APathBreaksAfterAFolderAtAZeroWidthSpace) {
  const std::wstring path = L"resources/\u200Bthemes/\u200Bdefault/\u200Bcommon_config.json";
  const size_t name = path.rfind(L'\u200B') + 1;
  const int folders = Lay(path.substr(0, name), render_test::kLatinFont).width();
  const ui::ComplexTextLayout layout = Lay(path, render_test::kLatinFont, folders + 2);
  ASSERT_EQ(layout.lines().size(), 2u);
  EXPECT_EQ(layout.lines()[1].start, static_cast<int>(name));
}

// A word wider than the line is cut between clusters: a vowel or tone mark never starts a line.
TEST_F(ShapedTextTest, AWordTooWideIsCutBetweenClustersOnly) {
  const std::wstring word = L"\u0E14\u0E32\u0E27\u0E19\u0E4C\u0E42\u0E2B\u0E25\u0E14";  // ดาวน์โหลด
  for (int wrap : {1, 10, 20, 30}) {
    const ui::ComplexTextLayout layout = Lay(word, render_test::kThaiFont, wrap);
    EXPECT_GT(layout.lines().size(), 1u);
    for (const ui::GlyphLine& line : layout.lines()) {
      EXPECT_NE(word[static_cast<size_t>(line.start)], L'\u0E4C') << "width " << wrap;
      EXPECT_FALSE(line.glyphs.empty());
    }
  }
}

// Japanese breaks between any two characters, but a line never starts with "。", "、", "ー",
// small kana or a closing bracket: where one would, the break moves a character back. A narrow
// label measures (and so draws) the same lines.
TEST_F(ShapedTextTest, JapaneseLinesKeepTheLineStartRules) {
  const struct {
    std::wstring text;
    size_t forbidden;  // the character that would start the second line at the tightest width
  } cases[] = {
      {L"\u8A2D\u5B9A\u304C\u58CA\u308C\u307E\u3057\u305F\u3002", 8},             // 設定が壊れました。
      {L"\u30D5\u30A9\u30EB\u30C0\u3001\u30D5\u30A1\u30A4\u30EB", 4},             // フォルダ、ファイル
      {L"\u30B2\u30FC\u30E0\u30D5\u30A9\u30EB\u30C0\u30FC", 7},                     // ゲームフォルダー
      {L"\u65B0\u3057\u3044\u30D0\u30C3\u30C1", 4},                                     // 新しいバッチ
      {L"\u300C\u958B\u59CB\u300D\u3092\u62BC\u3059", 3},                             // 「開始」を押す
  };
  ui::RenderContext_GdiPlus measuring;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // Everything before the forbidden character fits; it does not.
    const int wrap = Lay(c.text.substr(0, c.forbidden), render_test::kCjkFont).width();
    const ui::ComplexTextLayout layout = Lay(c.text, render_test::kCjkFont, wrap);
    ASSERT_GE(layout.lines().size(), 2u);
    EXPECT_EQ(layout.lines()[1].start, static_cast<int>(c.forbidden) - 1);
    for (const ui::GlyphLine& line : layout.lines()) {
      EXPECT_FALSE(ui::MayNotStartLine(c.text[static_cast<size_t>(line.start)])) << "line at " << line.start;
    }
    const RECT measured = measuring.MeasureText(c.text, render_test::kCjkFont, 0, wrap);
    EXPECT_EQ(measured.right - 1, layout.width());
    EXPECT_EQ(measured.bottom - 1, layout.height());
  }
  // Without a forbidden character the line breaks where it fills up.
  const std::wstring plain = L"\u65E5\u672C\u8A9E\u306E\u6587\u5B57";  // 日本語の文字
  const int wrap = Lay(plain.substr(0, 4), render_test::kCjkFont).width();
  EXPECT_EQ(Lay(plain, render_test::kCjkFont, wrap).lines().at(1).start, 4);
}

TEST(LineBreaker, BreaksGreedilyAtOpportunitiesAndHangsBlanks) {
  // "ab cd ef": each character 10 wide; a line may start after each blank.
  ui::BreakableText text;
  const std::wstring chars = L"ab cd ef";
  for (wchar_t c : chars) {
    text.advance.push_back(10);
    text.cluster_start.push_back(true);
    text.white_space.push_back(c == L' ');
  }
  for (size_t i = 0; i < chars.size(); ++i) text.break_before.push_back(i > 0 && chars[i - 1] == L' ');
  const struct {
    int width;
    std::vector<std::pair<int, int>> lines;  // start, visible end
  } cases[] = {
      {0, {{0, 8}}},
      {80, {{0, 8}}},
      {50, {{0, 5}, {6, 8}}},  // the blank after "cd" hangs
      {20, {{0, 2}, {3, 5}, {6, 8}}},
      {10, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, int>> lines;
    for (const ui::TextLine& line : ui::BreakIntoLines(text, c.width)) lines.emplace_back(line.start, line.visible_end);
    EXPECT_EQ(lines, c.lines) << "width " << c.width;
  }
}

// What measuring says is what drawing covers: single-line and wrapped, Arabic and Thai.
TEST_F(ShapedTextTest, MeasuringAgreesWithDrawing) {
  const struct {
    std::wstring text;
    const wchar_t* font;
    UINT style;
    int width;
  } cases[] = {
      {kMarhaba + L" " + kBika, render_test::kArabicFont, DT_SINGLELINE, -1},
      {kDownloadStopped, render_test::kThaiFont, DT_SINGLELINE, -1},
      {kDownloadStopped, render_test::kThaiFont, 0, 90},
      {kMarhaba + L" " + kBika + L" " + kMarhaba, render_test::kArabicFont, 0, 80},
  };
  for (const auto& c : cases) {
    auto context = MakeContext(300, 200, 0xFFFFFFFFu);
    const RECT measured = context->MeasureText(c.text, c.font, c.style, c.width);
    const RECT rect = {10, 10, 10 + (c.width > 0 ? c.width : 280), 190};
    context->DrawText(rect, c.text, 0xFF000000u, c.font, c.style);
    const RECT ink = render_test::InkBounds(*context, 0xFFFFFFFFu);
    const int width = measured.right - measured.left, height = measured.bottom - measured.top;
    EXPECT_LE(ink.right, rect.left + width + 1) << testing::PrintToString(c.text);
    EXPECT_GE(ink.right - ink.left, width - 6) << testing::PrintToString(c.text);
    EXPECT_LE(ink.bottom, rect.top + height + 1) << testing::PrintToString(c.text);
    EXPECT_GE(ink.bottom - rect.top, height * 2 / 3) << testing::PrintToString(c.text);
  }
}

// Trimmed with an ellipsis, the text stays inside its rectangle, and cut at the end of its
// reading order: for Arabic the left end, where the ellipsis stands.
TEST_F(ShapedTextTest, EllipsisTrimsShapedTextToItsRectangle) {
  const std::wstring text = kMarhaba + L" " + kBika + L" " + kMarhaba + L" " + kBika;
  auto context = MakeContext(300, 40, 0xFFFFFFFFu);
  const RECT full = context->MeasureText(text, render_test::kArabicFont, DT_SINGLELINE);
  const RECT rect = {10, 5, 10 + (full.right - full.left) / 2, 35};
  context->DrawText(rect, text, 0xFF000000u, render_test::kArabicFont, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  const RECT ink = render_test::InkBounds(*context, 0xFFFFFFFFu);
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LE(ink.right, rect.right);
  EXPECT_GT(ink.right - ink.left, (rect.right - rect.left) / 2);
  // The first word is kept whole at the right end.
  auto alone = MakeContext(300, 40, 0xFFFFFFFFu);
  alone->DrawText(rect, kMarhaba, 0xFF000000u, render_test::kArabicFont, DT_SINGLELINE | DT_RIGHT);
  auto trimmed = MakeContext(300, 40, 0xFFFFFFFFu);
  trimmed->DrawText(rect, text, 0xFF000000u, render_test::kArabicFont, DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS);
  const RECT word = render_test::InkBounds(*alone, 0xFFFFFFFFu);
  for (int y = word.top; y < word.bottom; ++y) {
    for (int x = word.left; x < word.right; ++x) {
      ASSERT_EQ(render_test::PixelAt(*alone, x, y), render_test::PixelAt(*trimmed, x, y)) << x << "," << y;
    }
  }
}

// A text far taller than its place (a reply of megabytes in a box of a few lines) hands GDI+ only
// the glyphs its place can show: the surface gets the first lines as they draw alone. Wine's
// GDI+, given glyphs across millions of pixels, overflowed the size of its glyph mask and faulted.
TEST_F(ShapedTextTest, ATextFarTallerThanItsPlaceDrawsWhatItsPlaceShows) {
  std::wstring lines;
  for (int i = 0; i < 12; ++i) lines += kMarhaba + L" ";  // wraps to lines about the width
  const std::wstring tall = lines + std::wstring(600000, L'\n') + lines;
  const RECT place = {0, 0, 410, 60};
  auto alone = MakeContext(410, 60, 0xFFFFFFFFu);
  alone->DrawText(place, lines, 0xFF000000u, render_test::kArabicFont, 0);
  auto drawn = MakeContext(410, 60, 0xFFFFFFFFu);
  drawn->DrawText(place, tall, 0xFF000000u, render_test::kArabicFont, 0);
  EXPECT_GT(render_test::InkBounds(*drawn, 0xFFFFFFFFu).right, 300);
  EXPECT_TRUE(render_test::Snapshot(*drawn).bgra == render_test::Snapshot(*alone).bgra);
}

}  // namespace
