// The backgrounds a skin file names, read before its window is built.
#include "ui/core/markup/skin_image_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

TEST(SkinImageNames, EachBackgroundOnceInDocumentOrder) {
  const struct {
    const wchar_t* markup;
    Names names;
  } cases[] = {
      {L"<Window><VBox bkimage=\"bk.png\"><Control bkimage=\"file='icon.png' corner='2,2,2,2'\"/>"
       L"<HBox><Control bkimage=\"bk.png\"/><Button normalimage=\"btn.png\"/></HBox></VBox></Window>",
       {L"bk.png", L"icon.png"}},
      {L"<Window><Control bkimage=\"\"/><Control bkimage=\"file='a.png' corner='x'\"/></Window>", {}},
      {L"<Window><VBox bkimage=bk.png/></Window>", {}},  // unparsable: nothing
      {L"<Window/>", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::SkinImageNames(c.markup), c.names) << static_cast<const void*>(c.markup);
  }
}

TEST(SkinImageNames, AtMostTheLimit) {
  std::wstring markup = L"<Window>";
  for (size_t i = 0; i < ui::kMaxSkinImageNames + 10; ++i) {
    markup += L"<Control bkimage=\"image" + std::to_wstring(i) + L".png\"/>";
  }
  markup += L"</Window>";
  const Names names = ui::SkinImageNames(markup);
  ASSERT_EQ(names.size(), ui::kMaxSkinImageNames);
  EXPECT_EQ(names.front(), L"image0.png");
}

}  // namespace
