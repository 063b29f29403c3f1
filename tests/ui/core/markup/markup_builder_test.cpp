// The skin builder on small markup: the tree each text gives, what it skips, refuses and frees
// with the element it names, includes, classes, resources and markup events.
#include "ui/core/markup/markup_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ascii_text.h"
#include "support/context_fixture.h"
#include "support/control_dump.h"
#include "support/nested_markup.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/global_resources.h"
#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/layout_check.h"
#include "ui/core/window/window.h"

namespace {

using testing_support::Narrow;
using Kind = ui::MarkupBuildNote::Kind;

// A control type the application makes through its create-control callback.
class Custom : public ui::Control {};

// Boxes are told apart by the layout object they hold, not by their class, so a box given an
// HLayout prints as HBox whatever made it. Custom is tested first because it is no box and would
// otherwise print as Control, as a Label does.
std::string TypeOf(const ui::Control& control) {
  if (dynamic_cast<const Custom*>(&control)) return "Custom";
  auto* box = dynamic_cast<const ui::Box*>(&control);
  if (!box) return "Control";
  if (dynamic_cast<ui::TileLayout*>(box->GetLayout())) return "TileBox";
  if (dynamic_cast<ui::HLayout*>(box->GetLayout())) return "HBox";
  if (dynamic_cast<ui::VLayout*>(box->GetLayout())) return "VBox";
  return "Box";
}

// Type:name[children,...]
std::string Dump(const ui::Control* control) {
  // DumpControls walks the tree and the lambda only labels one control: a VBox named a gives
  // "VBox:a", an unnamed one just "VBox". A null tree prints as "null", which is how the tables
  // below expect an empty result.
  return testing_support::DumpControls(control, [](const ui::Control& at) {
    return TypeOf(at) + (at.GetName().empty() ? "" : ":" + Narrow(at.GetName()));
  });
}

// Joins the notes into one string, a line for each, so that order and number are compared along
// with the wording. A note's file and kind are not part of it; tests that depend on those read
// notes() directly.
std::string Notes(const ui::MarkupBuilder& builder) {
  std::string text;
  for (const ui::MarkupBuildNote& note : builder.notes()) text += Narrow(note.element + L": " + note.message) + "\n";
  return text;
}

// Null for any other name tells the builder that this callback does not know the element. A
// control made here passes to whoever receives the built tree.
ui::Control* MakeCustom(const std::wstring& name) { return name == L"Custom" ? new Custom() : nullptr; }

// Points the global resource path at the test's own folder and clears the global tables
// afterwards, so each test writes its skin files there and builds them by relative name.
class MarkupBuilderTest : public WorkingFolderTest {
 protected:
  void SetUp() override {
    WorkingFolderTest::SetUp();
    // Relative names such as item.xml are looked up under this path, both as the source of a build
    // and in an Include, so what WriteFile puts in the folder is what the builder finds.
    ui::GlobalResources::SetResourcePath(folder_.path());
  }
  void TearDown() override {
    // Classes, colors, the callback and the path are held globally and outlive the fixture.
    // Without this a class or color from one test would still resolve in the next one.
    ui::GlobalResources::RemoveAllClasses();
    ui::GlobalResources::RemoveAllColors();
    ui::GlobalResources::SetCreateControlCallback(nullptr);
    ui::GlobalResources::SetResourcePath(L"");
    WorkingFolderTest::TearDown();
  }

  // Builds source without a parent; the tree is owned by the test.
  std::unique_ptr<ui::Control> Build(const std::wstring& source) {
    // After the source come the create-control callback, the window, the parent and the box to
    // fill. With the last three null nothing else takes the controls, so the returned pointer is
    // the sole owner's and can go into a unique_ptr.
    return std::unique_ptr<ui::Control>(builder_.Create(source, MakeCustom, nullptr, nullptr, nullptr));
  }

  // One builder serves several builds in a test. Its notes are those of the latest build, so they
  // must be read before the next call to Build or Create.
  ui::MarkupBuilder builder_;
};

// One row of a table: the markup, the Dump of its tree and the start of its Notes. Since notes is
// compared as a prefix, a row can leave out the end of a message whose exact wording does not
// matter to it.
struct TreeCase {
  const wchar_t* markup;
  const char* tree;
  const char* notes;  // element path and message of each note
};

// Positions in a note's element path count from 1, so the second of two Control elements under the
// root is Window[1]/Control[2].
TEST_F(MarkupBuilderTest, MarkupGivesItsTree) {
  const TreeCase cases[] = {
      {L"<Window><VBox name=\"a\"><HBox name=\"b\"><Control name=\"c\"/></HBox><Control name=\"d\"/></VBox></Window>",
       "VBox:a[HBox:b[Control:c],Control:d]", ""},
      {L"<Window><Box><TileBox/><Custom name=\"x\"/></Box></Window>", "Box[TileBox,Custom:x]", ""},
      // Resource elements are no controls; the first other child starts the tree.
      {L"<Window><Class name=\"k\" width=\"1\"/><Font id=\"9\" name=\"\"/><Image/><TextColor/><VBox/></Window>",
       "VBox", ""},
      {L"<Window><VBox><Mystery/><Control/></VBox></Window>", "VBox[Control]",
       "Window[1]/VBox[1]/Mystery[1]: no control type Mystery; skipped with its subtree\n"},
      // A control that is not a box keeps no children.
      {L"<Window><Control name=\"c\"><Control name=\"d\"/></Control></Window>", "Control:c",
       "Window[1]/Control[1]/Control[1]: the parent is not a box and cannot hold controls\n"},
      // A second top-level control has no owner without a parent: it is deleted.
      {L"<Window><Control name=\"one\"/><Control name=\"two\"/></Window>", "Control:one",
       "Window[1]/Control[2]: a second top-level control without a parent is deleted\n"},
      {L"<Window><VBox width=\"wide\"/></Window>", "VBox", "Window[1]/VBox[1]: width=\"wide\": "},
      {L"<Window/>", "null", ""},
      {L"<Window><Class name=\"only\"/></Window>", "null", ""},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    std::unique_ptr<ui::Control> tree = Build(c.markup);
    EXPECT_EQ(Dump(tree.get()), c.tree);
    // Cuts the real notes to the expected length before comparing. The row with width="wide" thus
    // fixes the element and the attribute but leaves the reason after the last colon open.
    EXPECT_EQ(Notes(builder_).substr(0, strlen(c.notes)), c.notes);
    // An expected text of length zero matches the start of any notes, so a row that expects none
    // needs this separate comparison.
    if (!*c.notes) {
      EXPECT_EQ(Notes(builder_), "");
    }
  }
}

// A type of the factory's names that is not built yet goes with its subtree; the build goes on.
// (Once every type is built there is no such element left to try.)
TEST_F(MarkupBuilderTest, ATypeNotBuiltYetIsSkippedWithItsSubtree) {
  std::wstring unbuilt;
  // Keeps the last name that has no maker registered; any of them would serve, as the test builds
  // its markup and its expected note from the name it finds.
  for (const std::wstring& name : ui::ControlFactory::FactoryNames()) {
    if (!ui::ControlFactory::IsRegistered(name)) unbuilt = name;
  }
  if (unbuilt.empty()) GTEST_SKIP() << "every control type of the factory is built";
  std::unique_ptr<ui::Control> tree = Build(L"<Window><VBox><" + unbuilt + L" name=\"l\"><Control name=\"in\"/></" +
                                            unbuilt + L"><Control name=\"after\"/></VBox></Window>");
  // The control named in has to vanish together with its unbuilt parent, while after, the next
  // sibling, shows that the build went on.
  EXPECT_EQ(Dump(tree.get()), "VBox[Control:after]");
  EXPECT_EQ(Notes(builder_), "Window[1]/VBox[1]/" + Narrow(unbuilt) + "[1]: control type " + Narrow(unbuilt) +
                                 " is not built yet; skipped with its subtree\n");
}

TEST_F(MarkupBuilderTest, UnparsableMarkupGivesNull) {
  // A parse failure is reported through the parser's error text, not through a note. The second
  // source does not begin with an angle bracket, so it is taken as a file name and fails on
  // opening.
  EXPECT_EQ(Build(L"<Window><VBox></Window>"), nullptr);
  EXPECT_STREQ(builder_.parser().GetErrorText(), L"Unmatched closing tag");
  EXPECT_EQ(Build(L"missing.xml"), nullptr);
  EXPECT_STREQ(builder_.parser().GetErrorText(), L"Error opening file");
}

// A document type is no part of the window: the window is built as written after it, and the
// entities it declares stay as written where they are used.
TEST_F(MarkupBuilderTest, ADocumentTypeIsSkippedAndItsEntitiesAreNotExpanded) {
  std::unique_ptr<ui::Control> tree = Build(
      L"<?xml version=\"1.0\"?>\n<!DOCTYPE Window [\n  <!ENTITY a \"aaaa\">\n  <!ENTITY b \"&a;&a;\">\n]>\n"
      L"<Window><VBox name=\"v\"><Label name=\"l\" text=\"&b; &amp;\"/></VBox></Window>");
  EXPECT_EQ(Dump(tree.get()), "VBox:v[Control:l]");
  auto* box = dynamic_cast<ui::Box*>(tree.get());
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->children().size(), 1u);
  // Dump prints a label as a plain Control, so the cast is what proves its type and gives access
  // to its text.
  auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(box->children()[0]);
  ASSERT_NE(label, nullptr);
  // The predefined entity &amp; is decoded to a bare ampersand, while &b;, declared only in the
  // document type, comes through letter for letter.
  EXPECT_EQ(label->GetText(), L"&b; &");
}

TEST_F(MarkupBuilderTest, AttributesApplyInDocumentOrderAfterTheirClass) {
  ui::GlobalResources::AddClass(L"c", L"width=\"100\"");
  EXPECT_EQ(Build(L"<Window><Control class=\"c\" width=\"50\"/></Window>")->GetFixedWidth(), 50);
  EXPECT_EQ(Build(L"<Window><Control width=\"50\" class=\"c\"/></Window>")->GetFixedWidth(), 100);
}

TEST_F(MarkupBuilderTest, FillingABoxUsesTheFirstControlElementOnly) {
  ui::VBox box;
  ui::Control* result = builder_.Create(
      L"<Window><Font/><HBox name=\"filled\" width=\"30\"><Control name=\"a\"/><Control name=\"b\"/></HBox>"
      L"<Control name=\"later\"/></Window>",
      nullptr, nullptr, nullptr, &box);
  // The result is the caller's own box, which lives on the stack here, so it must not be deleted
  // or put into a unique_ptr as the result of Build is.
  EXPECT_EQ(result, &box);
  // Font is passed over as a resource, then the HBox element gives its name, width and children to
  // the box. The box keeps its own vertical layout, hence VBox in the dump, and later is not built
  // into it.
  EXPECT_EQ(Dump(&box), "VBox:filled[Control:a,Control:b]");
  EXPECT_EQ(box.GetFixedWidth(), 30);
}

TEST_F(MarkupBuilderTest, TopLevelControlsGoIntoTheParent) {
  // The parent owns both controls once they are added; the pointer returned is only a view of the
  // first one and must not be deleted.
  ui::VBox parent;
  ui::Control* first = builder_.Create(L"<Window><Control name=\"a\"/><Control name=\"b\"/></Window>", nullptr,
                                       nullptr, &parent, nullptr);
  EXPECT_EQ(Dump(&parent), "VBox[Control:a,Control:b]");
  EXPECT_EQ(first, parent.children()[0]);

  // A parent that is not a box cannot take children, so the call gives null rather than a control
  // without an owner.
  ui::Control not_a_box;
  EXPECT_EQ(builder_.Create(L"<Window><Control/></Window>", nullptr, nullptr, &not_a_box, nullptr), nullptr);
}

TEST_F(MarkupBuilderTest, CallbacksMakeUnknownElementsGlobalOneFirst) {
  // Both callbacks know the name Custom. The HBox in the dump shows that the global one was asked
  // first; once it is cleared, the callback passed to Create answers and a Custom appears.
  ui::GlobalResources::SetCreateControlCallback([](const std::wstring& name) -> ui::Control* {
    return name == L"Custom" ? new ui::HBox() : nullptr;
  });
  EXPECT_EQ(Dump(Build(L"<Window><Custom/></Window>").get()), "HBox");
  ui::GlobalResources::SetCreateControlCallback(nullptr);
  EXPECT_EQ(Dump(Build(L"<Window><Custom/></Window>").get()), "Custom");
}

TEST_F(MarkupBuilderTest, RegisteredTypesAreMadeByName) {
  ui::ControlFactory::Register(L"TestRegisteredType", [] { return static_cast<ui::Control*>(new Custom()); });
  EXPECT_EQ(Dump(Build(L"<Window><VBox><TestRegisteredType name=\"r\"/></VBox></Window>").get()), "VBox[Custom:r]");
  // Registering a maker and being one of the factory's own names are separate things:
  // TestRegisteredType can be built by name, yet it does not join the names that IsFactoryName
  // knows.
  EXPECT_TRUE(ui::ControlFactory::IsFactoryName(L"ListBox"));
  EXPECT_FALSE(ui::ControlFactory::IsFactoryName(L"TestRegisteredType"));
}

TEST_F(MarkupBuilderTest, IncludesExpandInPlaceCountTimes) {
  // The XML declaration and the Window root of an included file leave nothing in the tree; the
  // root's children take the place of the Include element.
  WriteFile(L"item.xml", "<?xml version=\"1.0\"?><Window><Control name=\"item\"/></Window>");
  WriteFile(L"pair.xml", "<Window><Control name=\"p\"/><Control name=\"q\"/></Window>");
  // count repeats the whole file, so pair.xml twice gives p,q,p,q and not p,p,q,q. A count of 0 or
  // a missing source adds no control.
  const TreeCase cases[] = {
      {L"<Window><VBox><Control name=\"a\"/><Include source=\"item.xml\" count=\"3\"/><Control name=\"z\"/></VBox></Window>",
       "VBox[Control:a,Control:item,Control:item,Control:item,Control:z]", ""},
      {L"<Window><VBox><Include count=\"2\" source=\"pair.xml\"/></VBox></Window>",
       "VBox[Control:p,Control:q,Control:p,Control:q]", ""},
      {L"<Window><VBox><Include source=\"item.xml\" count=\"0\"/><Include/><Include count=\"2\"/></VBox></Window>", "VBox",
       ""},
      // Without a parent only the first control is handed out; the others are deleted.
      {L"<Window><Include source=\"item.xml\" count=\"2\"/></Window>", "Control:item",
       "Window[1]/Include[1]: a second top-level control without a parent is deleted\n"},
      {L"<Window><VBox><Include source=\"missing.xml\"/><Control/></VBox></Window>", "VBox[Control]",
       "Window[1]/VBox[1]/Include[1]: cannot load missing.xml: Error opening file"},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    EXPECT_EQ(Dump(Build(c.markup).get()), c.tree);
    EXPECT_EQ(Notes(builder_).substr(0, strlen(c.notes)), c.notes);
  }
}

// An include is refused when its file is still being built further up the chain. The refused
// element adds nothing, and the boxes around it stay in the tree.
TEST_F(MarkupBuilderTest, IncludeOfAFileBeingBuiltIsRefused) {
  WriteFile(L"self.xml", "<Window><VBox name=\"self\"><Include source=\"self.xml\"/></VBox></Window>");
  WriteFile(L"a.xml", "<Window><VBox name=\"a\"><Include source=\"sub\\b.xml\"/></VBox></Window>");
  // The folder has to exist before WriteFile can create sub\b.xml in it.
  CreateDirectoryW(PathOf(L"sub").c_str(), nullptr);
  // The source names a.xml in the resource folder, not a file beside b.xml, and it differs in case
  // and in the leading ./ from the name used to open it. The cycle is found only because names are
  // brought to one form before they are compared.
  WriteFile(L"sub\\b.xml", "<Window><VBox name=\"b\"><Include source=\"./A.XML\"/></VBox></Window>");

  EXPECT_EQ(Dump(Build(L"self.xml").get()), "VBox:self");
  EXPECT_EQ(Notes(builder_), "Window[1]/VBox[1]/Include[1]: includes self.xml, which is being built already\n");
  // The chain is a.xml, then sub\b.xml, then a.xml again, which is still open; so b stays empty
  // inside a.
  EXPECT_EQ(Dump(Build(L"a.xml").get()), "VBox:a[VBox:b]");
  ASSERT_EQ(builder_.notes().size(), 1u);
  // The note names the file that holds the refused Include, not the file it asked for.
  EXPECT_EQ(builder_.notes()[0].file, L"sub\\b.xml");
  // The same file twice side by side is no cycle.
  EXPECT_EQ(Dump(Build(L"<Window><VBox><Include source=\"sub/b.xml\"/><Include source=\"sub/b.xml\"/></VBox></Window>").get()),
            "VBox[VBox:b[VBox:a],VBox:b[VBox:a]]");
}

TEST_F(MarkupBuilderTest, HugeIncludeCountIsCapped) {
  WriteFile(L"item.xml", "<Window><Control/></Window>");
  // The count fits a 32-bit integer, whose largest value is 2147483647, so it is the cap that is
  // tested here and not the handling of an overflowing number.
  std::unique_ptr<ui::Control> tree = Build(L"<Window><VBox><Include source=\"item.xml\" count=\"2000000000\"/></VBox></Window>");
  // An assertion that ends the test, because the cast below reads through the pointer. The
  // outermost element is a VBox, which makes the static_cast to Box valid.
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(static_cast<ui::Box*>(tree.get())->GetCount(), ui::MarkupBuilder::kMaxIncludeCount);
  EXPECT_EQ(Notes(builder_), "Window[1]/VBox[1]/Include[1]: count 2000000000 lowered to 100\n");
}

TEST_F(MarkupBuilderTest, DeepSkinsStopWithAClearFailure) {
  // Each file is well within the parser's own limit; together they are too deep.
  for (int i = 0; i < 10; ++i) {
    // Links the files into a chain: level0.xml includes level1.xml from its innermost box, and so
    // on down to level10.xml, which ends it with a plain Control.
    const std::string next = "<Include source=\"level" + std::to_string(i + 1) + ".xml\"/>";
    WriteFile(testing_support::Wide("level" + std::to_string(i) + ".xml"),
              "<Window>" + testing_support::NestedVBoxes(20, next) + "</Window>");
  }
  WriteFile(L"level10.xml", "<Window><Control/></Window>");
  EXPECT_EQ(Build(L"level0.xml"), nullptr);
  ASSERT_FALSE(builder_.notes().empty());
  // Other notes let the build go on; a kStopped note ends it and the result is null. It is
  // therefore the last note in the list.
  EXPECT_EQ(builder_.notes().back().kind, Kind::kStopped);
  EXPECT_EQ(builder_.notes().back().message, L"elements or includes nested more than 128 deep");
  // Each file adds 20 nested boxes, so level0 to level5 bring the depth to about 120 and the limit
  // of 128 is passed inside the seventh file, level6.xml.
  EXPECT_EQ(builder_.notes().back().file, L"level6.xml");

  // A parent keeps what was added before the stop.
  ui::VBox parent;
  // A null result does not mean that the parent is unchanged: the outermost box of level0.xml was
  // already added when the build stopped. A caller that wants all or nothing has to clear the
  // parent itself.
  EXPECT_EQ(builder_.Create(L"level0.xml", nullptr, nullptr, &parent, nullptr), nullptr);
  EXPECT_EQ(parent.GetCount(), 1);
}

TEST_F(MarkupBuilderTest, GlobalRootFillsTheGlobalTables) {
  ui::Window window;
  // A Global root makes no control, so null is the expected result here and not a failure. The
  // window must be given even though the values end up in the global tables.
  EXPECT_EQ(builder_.Create(L"<Global defaultfontcolor=\"ink\" disabledfontcolor=\"ash\">"
                            L"<TextColor name=\"argb\" value=\"#ff989898\"/><TextColor name=\"rgb\" value=\"#989898\"/>"
                            L"<TextColor name=\"empty\" value=\"\"/>"
                            L"<Class name=\"caption\" height=\"34\" padding=\"10,0,5,0\"/>"
                            L"<Class name=\"literal\" value=\" width=&quot;5&quot;\" _value=\"a &amp; b\"/>"
                            L"<Class height=\"1\"/></Global>",
                            nullptr, &window, nullptr, nullptr),
            nullptr);
  // Eight digits carry alpha first; six digits leave the alpha byte at zero, so #989898 becomes
  // 0x00989898 and not an opaque gray. An empty value gives 0.
  EXPECT_EQ(ui::GlobalResources::GetColor(L"argb"), 0xFF989898u);
  EXPECT_EQ(ui::GlobalResources::GetColor(L"rgb"), 0x00989898u);
  EXPECT_EQ(ui::GlobalResources::GetColor(L"empty"), 0u);
  // Without a value attribute, a class is stored as its other attributes joined in their order,
  // with its name left out.
  EXPECT_EQ(ui::GlobalResources::GetClassAttributes(L"caption"), L"height=\"34\" padding=\"10,0,5,0\"");
  // The content of value is taken as ready attribute text, here without its leading blank, while
  // _value stores an attribute that is itself called value. Entities are decoded, so the stored
  // text holds a plain ampersand.
  EXPECT_EQ(ui::GlobalResources::GetClassAttributes(L"literal"), L"width=\"5\" value=\"a & b\"");
  EXPECT_EQ(ui::GlobalResources::GetDefaultTextColor(), L"ink");
  EXPECT_EQ(ui::GlobalResources::GetDefaultDisabledTextColor(), L"ash");
  // TearDown clears classes and colors but not these two default names, so the test replaces ink
  // and ash itself before other tests run.
  ui::GlobalResources::SetDefaultTextColor(L"textdefaultcolor");
  ui::GlobalResources::SetDefaultDisabledTextColor(L"textdefaultdisablecolor");

  // Without a window, or under another root, nothing is read.
  ui::GlobalResources::RemoveAllColors();
  builder_.Create(L"<Global><TextColor name=\"x\" value=\"#ff000001\"/></Global>", nullptr, nullptr, nullptr, nullptr);
  builder_.Create(L"<Other><TextColor name=\"x\" value=\"#ff000001\"/></Other>", nullptr, &window, nullptr, nullptr);
  // An unknown color reads as 0. The markup used 0xFF000001, which differs from that, so 0 shows
  // that neither build stored it.
  EXPECT_EQ(ui::GlobalResources::GetColor(L"x"), 0u);
}

TEST_F(MarkupBuilderTest, WindowRootClassesGoToTheWindowAndWinOverNothingGlobal) {
  // Declared before the tree, so the tree is destroyed first, while the window it was built for
  // still exists.
  ui::Window window;
  std::unique_ptr<ui::Control> tree(builder_.Create(
      L"<Window size=\"10,10\"><Class name=\"wide\" width=\"70\"/><Control class=\"wide\"/></Window>", nullptr,
      &window, nullptr, nullptr));
  EXPECT_EQ(window.GetClassAttributes(L"wide"), L"width=\"70\"");
  // The class is kept in the window's own table and the global one stays empty. The width of 70
  // below therefore comes from the window's class.
  EXPECT_EQ(ui::GlobalResources::GetClassAttributes(L"wide"), L"");
  EXPECT_EQ(tree->GetFixedWidth(), 70);
  // No native window yet: the size is left alone.
  EXPECT_EQ(window.GetInitSize().cx, 0);
}

TEST_F(MarkupBuilderTest, MarkupEventsApplyAttributesToTheirReceivers) {
  // Types and receivers are lists split at blanks, and the double blank between the two types does
  // no harm. The first Event covers both types for both t and u. It stands before the controls it
  // names, so its receivers cannot be looked up while the element itself is being read.
  std::unique_ptr<ui::Control> tree = Build(
      L"<Window><VBox name=\"v\">"
      L"<Event type=\"buttonup  mouseenter\" receiver=\"./t ./u\" applyattribute=\"width=&quot;7&quot;\"/>"
      L"<Event type=\"click\" receiver=\"./t\" applyattribute=\"width=&quot;99&quot;\"/>"
      L"<Control name=\"t\"/><Control name=\"u\"><BubbledEvent type=\"buttonup\" receiver=\"./x\"/></Control>"
      L"<BubbledEvent type=\"scrollwheel\" receiver=\"./t\" applyattribute=\"height=&quot;3&quot;\"/>"
      L"</VBox></Window>");
  ASSERT_NE(tree, nullptr);
  auto* box = static_cast<ui::Box*>(tree.get());
  // Event and BubbledEvent elements add no children, so t and u are the first two although other
  // elements stand before them.
  ui::Control* t = box->children()[0];
  ui::Control* u = box->children()[1];
  // Kept to show that the scrollwheel handler, which would set the height to 3, does not run on
  // the mouseenter sent next.
  const int height = t->GetFixedHeight();
  tree->SendEvent(ui::EventType::MouseEnter);
  // mouseenter is the second type in the first Event's list and sets 7 on both receivers; 99 would
  // mean that the click handler had run as well.
  EXPECT_EQ(t->GetFixedWidth(), 7);
  EXPECT_EQ(u->GetFixedWidth(), 7);
  EXPECT_EQ(t->GetFixedHeight(), height);
  // The bubbled handler runs for an event of a child.
  u->SendEvent(ui::EventType::ScrollWheel);
  EXPECT_EQ(t->GetFixedHeight(), 3);
}

}  // namespace

namespace {

// Gives the tests that create a real HWND a window class name of their own. The plain ui::Window
// objects in the tests above are used without a native window.
class RootTestWindow : public ui::Window {
 public:
  std::wstring GetWindowClassName() const override { return L"MarkupRootTestWindow"; }
};

TEST_F(MarkupBuilderTest, WindowRootAttributesSetUpANativeWindow) {
  RootTestWindow window;
  // The native window has to exist before the markup is built, since size and title act on it. It
  // starts 10 wide and titled before, so a change made by the root attributes shows.
  HWND hwnd = window.Create(nullptr, L"before", WS_POPUP, 0, false, RECT{0, 0, 10, 10});
  ASSERT_NE(hwnd, nullptr);
  std::unique_ptr<ui::Control> tree(builder_.Create(
      L"<Window shadowattached=\"false\" size=\"300,200\" caption=\"0,0,0,34\" sizebox=\"4,5,6,7\" "
      L"roundcorner=\"5,6\" mininfo=\"100,50\" maxinfo=\"0,900\" textid=\"STRING_NONE\" edging=\"oops\">"
      L"<Control/></Window>",
      nullptr, &window, nullptr, nullptr));
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(window.IsShadowAttached());
  EXPECT_EQ(window.GetInitSize().cx, 300);
  EXPECT_EQ(window.GetInitSize().cy, 200);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  // Measures the real window as well: size has to resize it from 10 to 300 and not only record the
  // initial size.
  EXPECT_EQ(rect.right - rect.left, 300);
  // The four numbers are left, top, right and bottom, so 0,0,0,34 sets only the bottom, and a size
  // box of 4,5,6,7 has 4 on the left and 7 at the bottom.
  EXPECT_EQ(window.chrome().caption.bottom, 34);
  EXPECT_EQ(window.chrome().size_box.left, 4);
  EXPECT_EQ(window.chrome().size_box.bottom, 7);
  EXPECT_EQ(window.chrome().round_corner.cy, 6);
  EXPECT_EQ(window.GetMinInfo().cx, 100);
  // The 0 is stored as given. As a track size it sets no limit: in the next test maxinfo="0,100"
  // leaves a width of 300 alone.
  EXPECT_EQ(window.GetMaxInfo().cx, 0);
  EXPECT_EQ(window.GetMaxInfo().cy, 900);
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  // Checks only that textid replaced the title; which text the id leads to is left open.
  EXPECT_STRNE(title, L"before");
  // A root attribute that cannot be read costs one note; the tree is still built and the other
  // attributes keep their effect.
  EXPECT_EQ(Notes(builder_), "Window[1]: edging=\"oops\": expected left,top,right,bottom\n");
  // Destroys the native window while the C++ object behind it is still alive; window itself goes
  // out of scope only after this.
  DestroyWindow(hwnd);
}

TEST_F(MarkupBuilderTest, HeightPercentTakesTheWorkAreaWithinTheTrackSizes) {
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless cbSize is set beforehand.
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  // The expected heights depend on the machine, so they are worked out from the primary monitor,
  // where the test windows are created at 0,0.
  const int work_height = info.rcWork.bottom - info.rcWork.top;
  // With a work area 1040 high, 0.5 gives 520 in the first row. In the second, 520 is raised to
  // the minimum of 5000, and the width stays 0 as no size is given. In the third, 936 is lowered
  // to the maximum of 100. The last value is no number, so the height from size stands.
  struct Case {
    const wchar_t* attributes;
    SIZE size;
  } cases[] = {
      {L"size=\"300,200\" heightpercent=\"0.5\"", SIZE{300, work_height / 2}},
      {L"mininfo=\"0,5000\" heightpercent=\"0.5\"", SIZE{0, 5000}},
      {L"size=\"300,200\" maxinfo=\"0,100\" heightpercent=\"0.9\"", SIZE{300, 100}},
      {L"size=\"300,200\" heightpercent=\"lots\"", SIZE{300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.attributes));
    // A new window for each row, as the minimum and maximum sizes set by one row would otherwise
    // still bound the next.
    RootTestWindow window;
    HWND hwnd = window.Create(nullptr, L"", WS_POPUP, 0, false, RECT{0, 0, 10, 10});
    ASSERT_NE(hwnd, nullptr);
    std::unique_ptr<ui::Control> tree(builder_.Create(
        std::wstring(L"<Window shadowattached=\"false\" ") + c.attributes + L"><Control/></Window>", nullptr, &window,
        nullptr, nullptr));
    EXPECT_EQ(window.GetInitSize().cx, c.size.cx);
    EXPECT_EQ(window.GetInitSize().cy, c.size.cy);
    DestroyWindow(hwnd);
  }
}


// A skin archive's layout stands in for the built-in one only when a window could be built
// from it.
TEST(LayoutCheck, UsableLayouts) {
  // To be usable, the bytes must hold a whole document and something to build. A Global root with
  // a Font is enough, but a Window with only a Class is not. An Include counts by itself, since
  // the check is handed nothing but the bytes. In these literals a hex escape runs on through
  // every hex digit after it, so the character that follows one must not be such a digit.
  const struct {
    const char* what;
    std::string bytes;
    bool usable;
  } cases[] = {
      {"a window", "<?xml version=\"1.0\"?><Window size=\"10,10\"><VBox><Label/></VBox></Window>", true},
      {"global resources", "<Global><Font id=\"a\" name=\"x\"/></Global>", true},
      {"an include", "<Window><Include source=\"other.xml\"/></Window>", true},
      {"a byte-order mark", "\xEF\xBB\xBF<Window><HBox/></Window>", true},
      {"cut short", "<?xml version=\"1.0\"?><Window size=\"10,10\"><VBox><Lab", false},
      // The parser takes these (the end of the text closes what is open); the file was cut.
      {"cut between the window's children", "<Window size=\"10,10\">\n  <VBox/>\n  ", false},
      {"cut in a child's text", "<Window><Label>Title", false},
      {"cut after a whole child", "<Window><VBox></VBox>", false},
      {"a comment after the window", "<Window><VBox/></Window>\n<!-- the end -->\n", true},
      {"empty", "", false},
      {"only resources", "<Window><Class name=\"c\" value=\"\"/></Window>", false},
      {"no element any factory knows", "<Window><NoSuchControl/></Window>", false},
      {"not markup", "\x89PNG\r\n\x1a\n", false},
      // A document type is skipped whole, with the entities it declares.
      {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE Window>\n<Window><!-- the bar --><VBox/></Window>", true},
      {"entities of a billion laughs",
       "<!DOCTYPE Window [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;\">]>"
       "<Window><Label text=\"&c;\"/></Window>",
       true},
      // One that never ends leaves no window.
      {"a document type that never ends", "<!DOCTYPE Window [ <!ENTITY a \"b\">\n<Window><VBox/></Window>", false},
      // A closing tag written twice ends the window, as it did for earlier launchers; one before
      // any element leaves none.
      {"a closing tag written twice", "<Window><VBox/></Window>\n</Window>\n", true},
      {"only closing tags", "<?xml version=\"1.0\"?>\n</VBox></Window>", false},
  };
  for (const auto& c : cases) {
    // Names the row by its description, because some of the byte strings are not printable text.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::IsUsableLayout(c.bytes), c.usable);
  }
}

}  // namespace
