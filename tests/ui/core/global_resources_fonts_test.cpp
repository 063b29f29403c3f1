/*
 * Tests the font table: fonts kept under ids, the default font, sizes scaled by DPI, pseudo face
 * names resolved to real faces, and fonts loaded from memory; a last test covers the render
 * factory's lifetime. The table, the probed faces and the DPI scaler are shared by the whole
 * process, so the fixture resets them around the tests. GDI+ is started before any font is added,
 * because a record holds a GDI+ font beside the GDI one. Where pseudo faces matter, the faces are
 * set first, then probed, and only then are fonts added.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/gdiplus_session.h"
#include "support/test_paths.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/memory_fonts.h"
#include "ui/render/gdiplus_headers.h"

namespace {

using ui::GlobalResources;

class FontTableTest : public ::testing::Test {
 protected:
  // Starts from an empty table and an unscaled DPI, so a size passed to AddFont is the size found
  // in the record, such as 14 in the first test.
  FontTableTest() {
    testing_support::EnsureGdiplus();
    GlobalResources::RemoveAllFonts();
    ui::DpiScaler::Instance().SetForTesting(100, false);
  }
  // Faces 1 to 6 are reset as well, since a face set by one test would otherwise still be there
  // when a later one resolves "system".
  ~FontTableTest() override {
    GlobalResources::RemoveAllFonts();
    for (int i = 1; i <= 6; ++i) GlobalResources::SetProbedFontFace(i, L"");
    ui::DpiScaler::Instance().SetForTesting(100, false);
  }
};

TEST_F(FontTableTest, AnIdKeepsItsFirstFont) {
  // The four flags stand for bold, underline, italic and default, in that order.
  HFONT first = GlobalResources::AddFont(L"title", L"DejaVu Sans", 14, false, false, false, false);
  ASSERT_NE(first, nullptr);
  HFONT second = GlobalResources::AddFont(L"title", L"DejaVu Sans", 30, true, false, false, false);
  EXPECT_EQ(second, first) << "the kept font is handed out, not a new one";
  ui::FontRecord* record = GlobalResources::GetFont(L"title");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->font, first);
  EXPECT_EQ(record->size, 14);
  EXPECT_FALSE(record->bold);
  ASSERT_NE(record->gdiplus_font, nullptr);
  EXPECT_EQ(record->gdiplus_font->GetLastStatus(), Gdiplus::Ok);
}

// A font added with an empty id is filed under a running number, "0" and then "1" here. Looking up
// the empty id means asking for the default, which is null until a font is marked as such and null
// again after the table is emptied.
TEST_F(FontTableTest, EmptyIdsCountAndTheDefaultAnswersTheEmptyId) {
  EXPECT_EQ(GlobalResources::GetFont(L""), nullptr) << "no default marked";
  GlobalResources::AddFont(L"", L"DejaVu Sans", 12, false, false, false, false);
  GlobalResources::AddFont(L"", L"DejaVu Sans", 13, false, true, false, true);
  ASSERT_NE(GlobalResources::GetFont(L"0"), nullptr);
  ASSERT_NE(GlobalResources::GetFont(L"1"), nullptr);
  EXPECT_EQ(GlobalResources::GetFont(L""), GlobalResources::GetFont(L"1"));
  EXPECT_TRUE(GlobalResources::GetFont(L"1")->underline);
  EXPECT_EQ(GlobalResources::GetFont(L"missing"), nullptr);
  GlobalResources::RemoveAllFonts();
  EXPECT_EQ(GlobalResources::GetFont(L"1"), nullptr);
  EXPECT_EQ(GlobalResources::GetFont(L""), nullptr);
}

// 12 at 150 percent gives 18. GDI takes a negative lfHeight as the height of the characters rather
// than of the whole cell, hence -18.
TEST_F(FontTableTest, SizesFollowTheDpiScale) {
  ui::DpiScaler::Instance().SetForTesting(150, true);
  GlobalResources::AddFont(L"scaled", L"DejaVu Sans", 12, true, false, true, false);
  ui::FontRecord* record = GlobalResources::GetFont(L"scaled");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->size, 18);
  LOGFONTW description = {};
  GetObjectW(record->font, sizeof(description), &description);
  EXPECT_EQ(description.lfHeight, -18);
  EXPECT_GE(description.lfWeight, FW_BOLD);
  EXPECT_TRUE(description.lfItalic);
}

// "system" picks a probed face by style: 1 for regular, 2 for bold, 3 for italic. A style without
// a probed face gets the fallback, and an ordinary face name passes through unchanged.
TEST_F(FontTableTest, PseudoFacesUseProbedFacesWhenAvailable) {
  GlobalResources::SetProbedFontFace(1, L"Loma");
  GlobalResources::SetProbedFontFace(2, L"DejaVu Sans");
  // 0 and 7 lie just outside the valid range of 1 to 6 and must have no effect.
  GlobalResources::SetProbedFontFace(0, L"ignored");
  GlobalResources::SetProbedFontFace(7, L"ignored");
  GlobalResources::ProbeFontFaces();
  const struct {
    const wchar_t* id;
    const wchar_t* face;
    bool bold, italic;
    const wchar_t* resolved;  // null: the fallback face
  } cases[] = {
      {L"s_regular", L"system", false, false, L"Loma"},
      {L"s_bold", L"system", true, false, L"DejaVu Sans"},
      {L"s_italic", L"system", false, true, nullptr},  // face 3 was never given
      {L"b_regular", L"button", false, false, nullptr},
      {L"plain", L"WenQuanYi Micro Hei", false, false, L"WenQuanYi Micro Hei"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(GlobalResources::AddFont(c.id, c.face, 12, c.bold, false, c.italic, false), nullptr) << c.id;
    // The fallback depends on the system: the first name on Vista or later, otherwise Arial.
    const std::wstring expected = c.resolved ? c.resolved : (ui::IsWindowsVersionAtLeast(0) ? L"\u5FAE\u8F6F\u96C5\u9ED1" : L"Arial");
    EXPECT_EQ(GlobalResources::GetFont(c.id)->face_name, expected) << c.id;
  }
}

// The launcher's own font files, given from memory, make fonts of their faces at once, GDI's and
// GDI+'s alike; bytes that are no font are refused.
TEST_F(FontTableTest, FontFilesFromMemoryAreUsableByTheirFaceNames) {
  // Static, so the bytes stay in place after the test ends and anything still using the font can
  // rely on them.
  static const std::string bytes =
      testing_support::ReadFileBytes(testing_support::BinaryPath(L"src\\fonts\\SourceHanSansCNRegular.ttf"));
  // Without this check a font file that could not be read would look like a valid font being
  // refused.
  ASSERT_FALSE(bytes.empty());
  const std::string junk(4096, 'x');
  EXPECT_FALSE(GlobalResources::AddMemoryFont(junk.data(), junk.size()));
  ASSERT_TRUE(GlobalResources::AddMemoryFont(bytes.data(), bytes.size()));
  const std::wstring face = L"\u601D\u6E90\u9ED1\u4F53 CN Regular";
  ASSERT_NE(ui::MemoryFonts::Instance().FindFamily(face), nullptr);
  EXPECT_EQ(ui::MemoryFonts::Instance().FindFamily(L"No Such Face"), nullptr);

  // Giving the new face as number 1 makes "system" resolve to it, so the record below has to come
  // from the memory font.
  GlobalResources::SetProbedFontFace(1, face);
  GlobalResources::ProbeFontFaces();
  ASSERT_NE(GlobalResources::AddFont(L"own", L"system", 14, false, false, false, false), nullptr);
  ui::FontRecord* record = GlobalResources::GetFont(L"own");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->face_name, face);
  Gdiplus::FontFamily family;
  ASSERT_EQ(record->gdiplus_font->GetFamily(&family), Gdiplus::Ok);
  wchar_t name[LF_FACESIZE] = {};
  family.GetFamilyName(name);
  EXPECT_EQ(std::wstring(name), face);
  // GDI selects the same face by its name.
  HDC dc = CreateCompatibleDC(nullptr);
  // The font is taken out of the device context again before the fixture deletes it, because GDI
  // objects should not be deleted while selected.
  HGDIOBJ previous = SelectObject(dc, record->font);
  wchar_t selected[LF_FACESIZE] = {};
  // GDI silently substitutes a similar font when it does not know a name. This asks for the face
  // really selected, so a substitution would be noticed.
  GetTextFaceW(dc, LF_FACESIZE, selected);
  SelectObject(dc, previous);
  DeleteDC(dc);
  EXPECT_EQ(std::wstring(selected), face);
}

// Creating twice must leave a usable factory; whether the first one is kept or replaced is left
// open. After the release the getter returns null.
TEST_F(FontTableTest, RenderFactoryIsOwnedHere) {
  GlobalResources::CreateRenderFactory();
  ui::IRenderFactory* first = GlobalResources::GetRenderFactory();
  ASSERT_NE(first, nullptr);
  GlobalResources::CreateRenderFactory();
  EXPECT_NE(GlobalResources::GetRenderFactory(), nullptr);
  GlobalResources::ReleaseRenderFactory();
  EXPECT_EQ(GlobalResources::GetRenderFactory(), nullptr);
  GlobalResources::ReleaseRenderFactory();  // twice is harmless
}

}  // namespace
