// The backgrounds a skin file names, read before its window is built, and every image it names,
// which a downloaded skin must hold.
#include "ui/core/markup/skin_image_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::wstring>;

// Only bkimage counts here: normalimage is left out, and bk.png, named twice, is listed where it
// first appears. An image string with a bad part is dropped whole, so corner='x' loses a.png as
// well, and an empty value names nothing.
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
  // The names must differ, since a repeated one is listed once and would not count towards the
  // limit. Ten more than the limit are written.
  for (size_t i = 0; i < ui::kMaxSkinImageNames + 10; ++i) {
    markup += L"<Control bkimage=\"image" + std::to_wstring(i) + L".png\"/>";
  }
  markup += L"</Window>";
  const Names names = ui::SkinImageNames(markup);
  ASSERT_EQ(names.size(), ui::kMaxSkinImageNames);
  // The list is cut at its end: the images named first in the document are kept.
  EXPECT_EQ(names.front(), L"image0.png");
}

// Every attribute that takes an image string, wherever the file gives one.
TEST(ImagesNamedBySkinFile, EveryImageAttributeOfElementsClassesAndEvents) {
  // The value of a class and the applyattribute of an event are attribute lists of their own, with
  // their quotes written as &quot;, and the images inside them count too. Three things must stay
  // out of the result: the text "image.png", which only looks like an image, refused.png, whose
  // fade='z' spoils its image string, and the empty bkimage.
  const std::string markup =
      "<?xml version=\"1.0\"?><Window shadowimage=\"file='../public/shadow.png' corner='9,9,9,9'\">"
      "<Class name=\"b\" value=\"hotimage=&quot;h.png&quot; width=&quot;4&quot;\" normalimage=\"n.png\"/>"
      "<VBox bkimage=\"bk.png\"><Button class=\"b\" pushedimage=\"p.png\" disabledimage=\"n.png\" "
      "forehotimage=\"fore.png\" selectednormalimage=\"sel.png\" text=\"image.png\" image=\"i.png\"/>"
      "<Slider thumbhotimage=\"thumb.png\" progressimage=\"file='bar.png' source='0,0,4,4'\"/>"
      "<Event type=\"click\" receiver=\"x\" applyattribute=\"bkimage=&quot;event.png&quot; text=&quot;y&quot;\"/>"
      "<Control bkimage=\"file='refused.png' fade='z'\"/><Control bkimage=\"\"/></VBox></Window>";
  // Names come in document order, inside an element as well: h.png from the class value stands
  // before n.png, which follows it. The later disabledimage repeats n.png and adds nothing, which
  // leaves eleven names.
  EXPECT_EQ(ui::ImagesNamedBySkinFile(markup),
            (Names{L"../public/shadow.png", L"h.png", L"n.png", L"bk.png", L"p.png", L"fore.png", L"sel.png", L"i.png",
                   L"thumb.png", L"bar.png", L"event.png"}));
  // A file with Global as its root is read the same way, and "../" stays in the name as written.
  EXPECT_EQ(ui::ImagesNamedBySkinFile("<Global><Class name=\"c\" bkimage=\"file='../main/c.png'\"/></Global>"),
            Names{L"../main/c.png"});
  EXPECT_TRUE(ui::ImagesNamedBySkinFile("<Window><VBox bkimage=bk.png/></Window>").empty());
  EXPECT_TRUE(ui::ImagesNamedBySkinFile("").empty());
}

// Wherever a file turns the language variants of images on, as the attribute reads its value.
TEST(AdaptsImagesToLanguage, OnAnElementInAClassOrInWhatAnEventApplies) {
  // Of the values tried only "true" turns it on; "false" and "yes" do not. The label holds the
  // attribute's name as its text, so a plain search of the bytes for that name would give the
  // wrong answer.
  const struct {
    const char* markup;
    bool adapts;
  } cases[] = {
      {"<Window><VBox bkimage=\"bk.png\" bkimageadaptlanguage=\"true\"/></Window>", true},
      {"<Global><Class name=\"c\" value=\"bkimageadaptlanguage=&quot;true&quot;\"/></Global>", true},
      {"<Window><Event type=\"click\" applyattribute=\"bkimageadaptlanguage=&quot;true&quot;\"/></Window>", true},
      {"<Window><VBox bkimage=\"bk.png\" bkimageadaptlanguage=\"false\"/><Label text=\"bkimageadaptlanguage\"/></Window>",
       false},
      {"<Window><VBox bkimageadaptlanguage=\"yes\"/></Window>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::AdaptsImagesToLanguage(c.markup), c.adapts) << c.markup;
}

}  // namespace
