// The child box: its file built once through the markup cache when it is bound, nothing for no
// file, an empty box for a file that cannot be built, and no file built inside itself however the
// child boxes reach it.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/ascii_text.h"
#include "support/context_fixture.h"
#include "support/control_dump.h"
#include "support/nested_markup.h"
#include "ui/controls/virtual_list/child_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/global_resources_markup.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window.h"
#include "ui/core/window/window_test_kit.h"

namespace {

using testing_support::Narrow;
using Kind = ui::MarkupBuildNote::Kind;

// name[children,...], with "ChildBox:" before the names of child boxes.
std::string Dump(const ui::Control* control) {
  return testing_support::DumpControls(control, [](const ui::Control& at) {
    return (dynamic_cast<const ui::ChildBox*>(&at) ? "ChildBox:" : "") + Narrow(at.GetName());
  });
}

// Gives one line per note in the builder's order, so an empty string means the build left no
// notes. A note of another kind than kRefused prints as "other" and makes the comparison fail.
std::string Notes(const ui::MarkupBuilder& builder) {
  std::string text;
  for (const ui::MarkupBuildNote& note : builder.notes()) {
    text += (note.kind == Kind::kRefused ? "refused " : "other ") + Narrow(note.element + L": " + note.message) + "\n";
  }
  return text;
}

// Records whether the initialisation hook ran.
class ProbedChildBox : public ui::ChildBox {
 public:
  // Does not call the base method, so the flag only shows whether a bind reached this override.
  // BindingAgainBuildsOnce expects it to stay false.
  void DoInit() override { init_hook_ran = true; }
  bool init_hook_ran = false;
};

class ChildBoxTest : public WorkingFolderTest {
 protected:
  // The base runs first because the files go into its folder. The cache is emptied so that a file
  // of the same name parsed by an earlier test is not reused. The root gets its window here, since
  // a child box without one builds nothing.
  void SetUp() override {
    WorkingFolderTest::SetUp();
    ui::GlobalResources::SetResourcePath(folder_.path());
    ui::ClearMarkupCache();
    root_.SetName(L"root");
    root_.SetWindow(&window_);
    WriteFile(L"item.xml", "<Window><VBox name=\"item\"><Control name=\"inner\"/></VBox></Window>");
    // The VBox is not closed, so parsing fails; control.xml below parses, but its root is a plain
    // Control. Both must end as an empty box with the same message.
    WriteFile(L"broken.xml", "<Window><VBox name=\"item\"></Window>");
    WriteFile(L"control.xml", "<Window><Control name=\"not_a_box\"/></Window>");
    WriteFile(L"self.xml", "<Window><VBox name=\"self\"><ChildBox name=\"again\" xmlfile=\"self.xml\"/></VBox></Window>");
    WriteFile(L"a.xml", "<Window><VBox name=\"a\"><ChildBox name=\"to_b\" xmlfile=\"b.xml\"/></VBox></Window>");
    // The upper case is deliberate: the cycle a, b, a is caught only if file names are compared
    // without regard to case.
    WriteFile(L"b.xml", "<Window><VBox name=\"b\"><ChildBox name=\"to_a\" xmlfile=\"A.XML\"/></VBox></Window>");
  }
  // Undoes SetUp in reverse: the controls go first, then the parsed files, then the resource path,
  // and the folder's own teardown comes last.
  void TearDown() override {
    root_.RemoveAll();
    ui::ClearMarkupCache();
    ui::GlobalResources::SetResourcePath(L"");
    WorkingFolderTest::TearDown();
  }

  // Builds source into the root, as a window's file is built.
  std::string Build(const std::wstring& source) {
    // A test builds several sources into the same root, so what the case before left must go
    // first. The builder is reused as well, and the expected notes hold just those of the latest
    // Create.
    root_.RemoveAll();
    builder_.Create(source, nullptr, &window_, &root_, nullptr);
    return Dump(&root_);
  }

  // Declared before root_, which keeps a pointer to it: members are destroyed in reverse order, so
  // the root goes first.
  ui::Window window_;
  ui::VBox root_;
  ui::MarkupBuilder builder_;
};

TEST_F(ChildBoxTest, BuildsItsFileOrStaysEmpty) {
  struct Case {
    const char* markup;
    const char* tree;
    const char* notes;
  };
  // Without xmlfile the children written in the markup stay, as "kept" does. With xmlfile they are
  // replaced even when the file gives no box, so "dropped" is gone. The path in a note counts
  // elements from 1 within the source given to Build.
  const Case cases[] = {
      {"<Window><ChildBox name=\"c\"><Control name=\"kept\"/></ChildBox></Window>", "root[ChildBox:c[kept]]", ""},
      {"<Window><ChildBox name=\"c\" xmlfile=\"item.xml\"/></Window>", "root[ChildBox:c[item[inner]]]", ""},
      {"<Window><ChildBox name=\"c\" xmlfile=\"missing.xml\"><Control name=\"dropped\"/></ChildBox></Window>",
       "root[ChildBox:c]", "refused Window[1]/ChildBox[1]: ChildBox: missing.xml gives no box; the box stays empty\n"},
      {"<Window><ChildBox name=\"c\" xmlfile=\"broken.xml\"/></Window>", "root[ChildBox:c]",
       "refused Window[1]/ChildBox[1]: ChildBox: broken.xml gives no box; the box stays empty\n"},
      {"<Window><ChildBox name=\"c\" xmlfile=\"control.xml\"/></Window>", "root[ChildBox:c]",
       "refused Window[1]/ChildBox[1]: ChildBox: control.xml gives no box; the box stays empty\n"},
      // Cached: the second copy is built from the parsed file.
      {"<Window><VBox name=\"v\"><ChildBox name=\"c1\" xmlfile=\"item.xml\"/><ChildBox name=\"c2\" xmlfile=\"item.xml\"/></VBox></Window>",
       "root[v[ChildBox:c1[item[inner]],ChildBox:c2[item[inner]]]]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(Build(testing_support::Wide(c.markup)), c.tree);
    EXPECT_EQ(Notes(builder_), c.notes);
  }
}

TEST_F(ChildBoxTest, AFileIsNeverBuiltInsideItself) {
  struct Case {
    const wchar_t* source;
    const char* tree;
    const char* notes;
  };
  // For a.xml: its to_b builds b.xml, whose to_a asks for A.XML while a.xml is still being built,
  // so to_a stays empty and the outer boxes remain. In the last case the refusal happens inside
  // self.xml, yet the note names the child box of the outer markup.
  const Case cases[] = {
      {L"self.xml", "root[self[ChildBox:again]]",
       "refused Window[1]/VBox[1]/ChildBox[1]: self.xml is being built already and is not built inside itself\n"},
      {L"a.xml", "root[a[ChildBox:to_b[b[ChildBox:to_a]]]]",
       "refused Window[1]/VBox[1]/ChildBox[1]: A.XML is being built already and is not built inside itself\n"},
      // Markup text names no file: the child box builds self.xml once, which refuses itself.
      {L"<Window><ChildBox name=\"c\" xmlfile=\"self.xml\"/></Window>", "root[ChildBox:c[self[ChildBox:again]]]",
       "refused Window[1]/ChildBox[1]: self.xml is being built already and is not built inside itself\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.source));
    EXPECT_EQ(Build(c.source), c.tree);
    EXPECT_EQ(Notes(builder_), c.notes);
  }
}

TEST_F(ChildBoxTest, ChildBoxesMadeInCodeRefuseCyclesToo) {
  auto* outer = new ui::ChildBox();
  outer->SetName(L"outer");
  // Set before Add, because adding to a root that has a window binds the box, and binding builds
  // the file.
  outer->SetAttribute(L"xmlfile", L"b.xml");
  ASSERT_TRUE(root_.Add(outer));
  // outer builds b.xml, to_a builds a.xml, and to_b asks for b.xml again and stays empty. builder_
  // takes no part here, so the tree alone is checked.
  EXPECT_EQ(Dump(&root_), "root[ChildBox:outer[b[ChildBox:to_a[a[ChildBox:to_b]]]]]");
}

TEST_F(ChildBoxTest, NestedChildBoxesStopAtTheLimit) {
  // Three files more than the limit, so the chain is stopped by the limit and not by a file that
  // does not exist. With a limit of 8 the files are level0 to level10.
  const int files = ui::MarkupBuilder::kMaxNestedBuilds + 3;
  for (int i = 0; i < files; ++i) {
    WriteFile(testing_support::Wide("level" + std::to_string(i) + ".xml"),
              "<Window><VBox name=\"l" + std::to_string(i) + "\"><ChildBox xmlfile=\"level" + std::to_string(i + 1) +
                  ".xml\"/></VBox></Window>");
  }
  Build(L"<Window><ChildBox xmlfile=\"level0.xml\"/></Window>");
  int depth = 0;
  const ui::Box* box = &root_;
  // Each round steps from a box to its child box and on to the root box of the built file. The
  // refused child box is empty and ends the walk uncounted: level0 to level7 give 8.
  while (box && !box->children().empty()) {
    const auto* child_box = dynamic_cast<const ui::ChildBox*>(box->children()[0]);
    if (!child_box) break;
    if (child_box->children().empty()) break;
    ++depth;
    box = dynamic_cast<const ui::Box*>(child_box->children()[0]);
  }
  EXPECT_EQ(depth, ui::MarkupBuilder::kMaxNestedBuilds);
  // The text spells out the limit and the first refused file, so a new kMaxNestedBuilds needs new
  // numbers here.
  EXPECT_EQ(Notes(builder_), "refused Window[1]/ChildBox[1]: level8.xml is not built: builds nested more than 8 deep\n");
}

TEST_F(ChildBoxTest, BindingAgainBuildsOnce) {
  auto* child = new ProbedChildBox();
  child->SetAttribute(L"xmlfile", L"item.xml");
  ASSERT_TRUE(root_.Add(child));
  // Add has already bound the box and built the file. This bind and the next, which comes down
  // from the root, must not add a second copy of item.
  child->SetWindowAndParent(&window_, &root_, true);
  root_.SetWindowAndParent(&window_, nullptr, true);
  EXPECT_EQ(Dump(&root_), "root[ChildBox:[item[inner]]]");
  EXPECT_FALSE(child->init_hook_ran) << "the box's own initialisation replaces the hook";

  auto* empty = new ProbedChildBox();
  ASSERT_TRUE(root_.Add(empty));
  EXPECT_TRUE(empty->children().empty());
  EXPECT_FALSE(empty->init_hook_ran) << "no file: nothing at all";
}

TEST_F(ChildBoxTest, NotBuiltWithoutAWindow) {
  ui::VBox loose;
  auto* child = new ui::ChildBox();
  child->SetAttribute(L"xmlfile", L"item.xml");
  ASSERT_TRUE(loose.Add(child));
  // Neither setting xmlfile nor adding to a parent without a window builds anything.
  EXPECT_TRUE(child->children().empty());
  // Bound to a window later with the tree: built then.
  loose.SetWindowAndParent(&window_, &root_, true);
  EXPECT_EQ(Dump(&loose), "[ChildBox:[item[inner]]]");
}

// The deepest tree the limits allow (every nested file as deep as a build may go) is laid out and
// painted in a real window.
TEST_F(ChildBoxTest, TheDeepestAllowedTreeLaysOutAndPaints) {
  // With a limit of 8 these are deep0 to deep8: the first eight are built and deep8 is the one
  // refused.
  const int files = ui::MarkupBuilder::kMaxNestedBuilds + 1;
  for (int i = 0; i < files; ++i) {
    const std::string next = "<ChildBox xmlfile=\"deep" + std::to_string(i + 1) + ".xml\"/>";
    // Window and the closing ChildBox take two levels, so kMaxDepth - 2 boxes between them fill a
    // file to the permitted depth.
    WriteFile(testing_support::Wide("deep" + std::to_string(i) + ".xml"),
              "<Window>" + testing_support::NestedVBoxes(ui::MarkupBuilder::kMaxDepth - 2, next) + "</Window>");
  }
  window_test::TestWindow window;
  auto* root = new ui::VBox();
  auto* child = new ui::ChildBox();
  // The tree has no window yet, so the nested builds run when Open binds it.
  child->SetAttribute(L"xmlfile", L"deep0.xml");
  root->Add(child);
  window.shadow().SetAttached(false);
  ASSERT_TRUE(window.Open(root, RECT{100, 100, 300, 300}, false));
  int depth = 0;
  // Follows first children down to the innermost control and counts each one. Every built file
  // adds its VBoxes and one ChildBox, so the count exceeds the VBoxes of all the permitted files
  // together.
  for (ui::Control* at = child; at;) {
    auto* box = dynamic_cast<ui::Box*>(at);
    at = box && !box->children().empty() ? box->children()[0] : nullptr;
    ++depth;
  }
  EXPECT_GT(depth, ui::MarkupBuilder::kMaxNestedBuilds * (ui::MarkupBuilder::kMaxDepth - 2));
  window.Destroy();
}

}  // namespace
