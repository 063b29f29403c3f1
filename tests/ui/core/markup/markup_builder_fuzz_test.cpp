// Mutated skins through the whole builder: parse, resources, classes, includes (of themselves
// too), events and controls. Every input builds or fails cleanly, within the builder's limits.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/context_fixture.h"
#include "support/gdiplus_session.h"
#include "support/markup_mutator.h"
#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

namespace {

const char* const kSeeds[] = {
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
};

size_t Iterations() {
  const char* value = getenv("LAUNCHER_FUZZ_ITERATIONS");
  return value ? strtoul(value, nullptr, 10) / 10 : 5000;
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
    ui::GlobalResources::RemoveAllFonts();
    ui::GlobalResources::RemoveAllColors();
    ui::GlobalResources::RemoveAllClasses();
    ui::GlobalResources::SetResourcePath(L"");
    WorkingFolderTest::TearDown();
  }
};

TEST_F(MarkupBuilderFuzzTest, MutatedSkinsBuildOrFailCleanly) {
  testing_support::EnsureGdiplus();
  ui::GlobalResources::SetResourcePath(folder_.path());
  WriteFile(L"part.xml", "<Window><HBox><Control name=\"p\"/><Include source=\"self.xml\"/></HBox></Window>");
  WriteFile(L"self.xml", "<Window><VBox><Include source=\"self.xml\"/><Include source=\"part.xml\"/></VBox></Window>");

  testing_support::MarkupMutator mutator(20261213);
  ui::Window window;
  size_t built = 0;
  const size_t iterations = Iterations();
  for (size_t i = 0; i < iterations && !HasFailure(); ++i) {
    SCOPED_TRACE("input " + std::to_string(i));
    std::string input = mutator.Mutate(kSeeds[i % std::size(kSeeds)]);
    std::wstring text;
    ui::TextUtil::Utf8ToWide(input.c_str(), text);
    // Only markup text: anything else would be read as a file name.
    if (text.empty() || text[0] != L'<') continue;

    ui::MarkupBuilder builder;
    ui::VBox parent;
    ui::Control* first = builder.Create(text, nullptr, i % 2 ? &window : nullptr, i % 3 ? nullptr : &parent, nullptr);
    EXPECT_LE(builder.notes().size(), ui::MarkupBuilder::kMaxNotes);
    if (first && first != &parent && !first->GetParent()) {
      EXPECT_LE(CountControls(first), ui::MarkupBuilder::kMaxControls);
      delete first;
    }
    EXPECT_LE(CountControls(&parent), ui::MarkupBuilder::kMaxControls + 1);
    built += first != nullptr;

    // The same text into a box.
    ui::VBox box;
    ui::Control* filled = builder.Create(text, nullptr, nullptr, nullptr, &box);
    EXPECT_TRUE(filled == nullptr || filled == &box);
  }
  // The mutations left many inputs buildable.
  EXPECT_GT(built, iterations / 10);
}

}  // namespace
