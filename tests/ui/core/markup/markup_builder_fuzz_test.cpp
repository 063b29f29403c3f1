// Mutated skins through the whole builder: parse, resources, classes, includes (of themselves
// too), events and controls. Every input builds or fails cleanly, within the builder's limits.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/context_fixture.h"
#include "support/gdiplus_session.h"
#include "support/markup_fuzz.h"
#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace {

// The shared skin seeds, and pieces that reach what only the builder does.
std::vector<std::string> Seeds() {
  std::vector<std::string> seeds = testing_support::SkinSeeds();
  seeds.insert(seeds.end(), {
    "<?xml version=\"1.0\"?><Window size=\"300,200\"><Class name=\"c\" width=\"40\" _value=\"x\"/>"
    "<VBox name=\"root\" class=\"c\"><HBox height=\"30\"><Control name=\"a\" class=\"c k\"/>"
    "<Include source=\"part.xml\" count=\"3\"/></HBox>"
    "<Event type=\"buttonup mouseenter\" receiver=\"./a root\" applyattribute=\"width=&quot;7&quot;\"/>"
    "<BubbledEvent type=\"buttonup\" receiver=\"./a\" applyattribute=\"visible=&quot;false&quot;\"/>"
    "<Label name=\"l\"><Control/></Label><TileBox><Control/><Control/></TileBox></VBox>"
    "<Control name=\"second\"/></Window>",
    "<Global defaultfontcolor=\"white\"><Font id=\"f\" name=\"system\" size=\"12\" default=\"true\"/>"
    "<TextColor name=\"white\" value=\"#ffffffff\"/><Class name=\"k\" value=\"height=&quot;3&quot;\"/></Global>",
    "<Window><Box><Include source=\"self.xml\" count=\"100000\"/><Include source=\"part.xml\"/></Box></Window>",
  });
  return seeds;
}

size_t CountControls(ui::Control* control) {
  size_t count = 1;
  if (auto* box = dynamic_cast<ui::Box*>(control)) {
    for (ui::Control* child : box->children()) count += CountControls(child);
  }
  return count;
}

class MarkupBuilderFuzzTest : public WorkingFolderTest {
 protected:
  void TearDown() override {
    // Child boxes cached the files of this test's folder.
    testing_support::ForgetBuiltSkins();
    WorkingFolderTest::TearDown();
  }
};

TEST_F(MarkupBuilderFuzzTest, MutatedSkinsBuildOrFailCleanly) {
  testing_support::EnsureGdiplus();
  ui::GlobalResources::SetResourcePath(folder_.path());
  WriteFile(L"part.xml", "<Window><HBox><Control name=\"p\"/><Include source=\"self.xml\"/></HBox></Window>");
  WriteFile(L"self.xml", "<Window><VBox><Include source=\"self.xml\"/><Include source=\"part.xml\"/></VBox></Window>");

  ui::Window window;
  size_t built = 0;
  size_t tried = 0;
  testing_support::RunMarkupFuzz(Seeds(), 5000, [&](const std::string& input) {
    std::wstring text;
    ui::TextUtil::Utf8ToWide(input.c_str(), text);
    // A byte-order mark goes as it does when a file loads.
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    // Only markup text: anything else would be read as a file name.
    if (text.empty() || text[0] != L'<') return;
    const bool with_window = ++tried % 2 != 0;
    const bool with_parent = tried % 3 == 0;

    ui::MarkupBuilder builder;
    ui::VBox parent;
    ui::Control* first = builder.Create(text, nullptr, with_window ? &window : nullptr, with_parent ? &parent : nullptr, nullptr);
    EXPECT_LE(builder.notes().size(), ui::MarkupBuilder::kMaxNotes);
    if (first && !with_parent) {
      EXPECT_EQ(first->GetParent(), nullptr);
      EXPECT_LE(CountControls(first), ui::MarkupBuilder::kMaxControls);
      delete first;
    }
    EXPECT_LE(CountControls(&parent), ui::MarkupBuilder::kMaxControls + 1);
    built += first != nullptr;

    // The same text into a box.
    ui::VBox box;
    ui::Control* filled = builder.Create(text, nullptr, nullptr, nullptr, &box);
    EXPECT_TRUE(filled == nullptr || filled == &box);
  });
  // The mutations left many inputs buildable.
  EXPECT_GT(built, tried / 10);
}

}  // namespace
