#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/image/image_path.h"

#include <string>

#include <gtest/gtest.h>

#include "ui/core/scoped_dpi.h"

namespace {

using ui::ImageDrawAttributes;

struct ImageStringCase {
  const wchar_t* text;
  bool refused;
  const wchar_t* name;
  RECT dest;
  RECT source;
  RECT corner;
  int fade;
  bool x_tiled;
  int play_count;
};

constexpr RECT kNone = {-1, -1, -1, -1};
constexpr RECT kZero = {0, 0, 0, 0};

TEST(ImageString, KeysValuesAndRefusals) {
  ScopedDpi dpi(150);
  const ImageStringCase cases[] = {
      // A plain name keeps the whole string as the name.
      {L"a.png", false, L"a.png", kNone, kNone, kZero, 255, false, -1},
      {L"file='bg.png' corner='4,4,4,4' fade='200'", false, L"bg.png", kNone, kNone, {4, 4, 4, 4}, 200, false, -1},
      {L"res='r.png' source='0,0,10,20' xtiled='true' playcount='3'", false, L"r.png", kNone, {0, 0, 10, 20}, kZero, 255, true, 3},
      {L"file='a.png' dest='0,0,10,10'", false, L"a.png", {0, 0, 15, 15}, kNone, kZero, 255, false, -1},
      // destscale affects only a dest after it.
      {L"file='a.png' destscale='false' dest='0,0,10,10'", false, L"a.png", {0, 0, 10, 10}, kNone, kZero, 255, false, -1},
      {L"file='a.png' dest='0,0,10,10' destscale='false'", false, L"a.png", {0, 0, 15, 15}, kNone, kZero, 255, false, -1},
      // Blanks before a name are skipped; any other separator ends the walk.
      {L"file='a.png'  fade='100'", false, L"a.png", kNone, kNone, kZero, 100, false, -1},
      {L"file='a.png',fade='100'", false, L"a.png", kNone, kNone, kZero, 255, false, -1},
      // Double quotes are not accepted: the name stays the whole string.
      {L"file=\"a.png\"", false, L"file=\"a.png\"", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' fade='100", false, L"a.png", kNone, kNone, kZero, 255, false, -1},  // unclosed
      {L"file='a.png' unknown='1' fade=''", false, L"a.png", kNone, kNone, kZero, 255, false, -1},
      // An opacity out of range means the nearest end.
      {L"file='a.png' fade='300'", false, L"a.png", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' fade='-20'", false, L"a.png", kNone, kNone, kZero, 0, false, -1},
      // Malformed numbers refuse the whole string.
      {L"file='a.png' fade='12a'", true, L"", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' corner='1,2,,4'", true, L"", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' dest='1,2,3,4,5'", true, L"", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' playcount='99999999999'", true, L"", kNone, kNone, kZero, 255, false, -1},
      {L"file='a.png' source='x'", true, L"", kNone, kNone, kZero, 255, false, -1},
  };
  for (const ImageStringCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    ImageDrawAttributes record;
    record.image_string = record.image_name = c.text;
    if (c.refused) record.image_name.clear();
    const ui::AttributeResult result = record.Parse(c.text);
    EXPECT_EQ(result.refused(), c.refused);
    EXPECT_EQ(record.image_name, c.name);
    EXPECT_TRUE(EqualRect(&record.dest, &c.dest));
    EXPECT_TRUE(EqualRect(&record.source, &c.source));
    EXPECT_TRUE(EqualRect(&record.corner, &c.corner));
    EXPECT_EQ(record.fade, c.fade);
    EXPECT_EQ(record.x_tiled, c.x_tiled);
    EXPECT_EQ(record.play_count, c.play_count);
  }
}

TEST(ImageString, AModifierOverridesACopyOnly) {
  ImageDrawAttributes record;
  record.image_string = record.image_name = L"file='a.png' fade='80'";
  ASSERT_TRUE(record.Parse(record.image_string).applied());
  ImageDrawAttributes copy = record;
  ASSERT_TRUE(copy.Parse(L"fade='10' ytiled='true'").applied());
  EXPECT_EQ(copy.fade, 10);
  EXPECT_TRUE(copy.y_tiled);
  EXPECT_EQ(copy.image_name, L"a.png");
  EXPECT_EQ(record.fade, 80);
}

}  // namespace

// Names from the presentation settings and content lists: plain files inside the theme only.
TEST(ImageString, ContainedNamesStayInsideTheTheme) {
  const struct {
    const wchar_t* name;
    bool contained;
  } cases[] = {
      {L"poster.png", true},
      {L"posters/summer.png", true},
      {L"../menu/link_faq_normal.png", true},  // from main\ to the theme's menu\ folder
      {L"./poster.png", true},
      {L"..\\main\\poster.png", true},
      {L"../../resources.zip", false},  // above the theme
      {L"../x/../../poster.png", false},
      {L"C:\\Windows\\poster.png", false},
      {L"\\\\server\\share\\poster.png", false},
      {L"/etc/poster.png", false},
      {L"file:poster.png", false},
      {L"poster.png' dest='0,0,1,1", false},  // attribute syntax
      {L"poster\".png", false},
      {L".. /.. /poster.png", false},  // the system drops trailing blanks and dots
      {L"poster.png.", false},
      {L"..", false},
      {L"posters/", false},
      {L"", false},
      {L"a\tb.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name " << testing::PrintToString(std::wstring(c.name)));
    EXPECT_EQ(ui::IsContainedImageName(c.name, L"main\\"), c.contained);
  }
  // Without a window folder the names start at the theme itself.
  EXPECT_FALSE(ui::IsContainedImageName(L"../menu/a.png", L""));
  EXPECT_TRUE(ui::IsContainedImageName(L"menu/a.png", L""));
}
