// The tree view and its nodes: visibility through the ancestors, linking without cycles, the
// expand toggle, the view's attributes and its refusal of list operations, in code and markup.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/controls/scroll_bar/scroll_bar.h"
#include "ui/controls/tree/tree_node.h"
#include "ui/controls/tree/tree_view.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/window/window.h"

namespace {

using Kind = ui::MarkupBuildNote::Kind;

// root -> a -> b -> c, each owned by the test; a is the view's root node's child.
struct Tree {
  // Links from the top down, so each child goes under a node that already belongs to the view. A
  // failed link is only reported, since gtest's ASSERT macros cannot be used in a constructor.
  Tree() {
    root = view.GetRootNode();
    for (auto* node : {&a, &b, &c}) node->SetName(node == &a ? L"a" : node == &b ? L"b" : L"c");
    EXPECT_TRUE(root->AddChildNode(&a));
    EXPECT_TRUE(a.AddChildNode(&b));
    EXPECT_TRUE(b.AddChildNode(&c));
  }
  // Linked nodes unlink themselves: c, b and a go before the view and its root.
  ui::TreeView view;
  ui::TreeNode* root = nullptr;
  ui::TreeNode a, b, c;
};

// Each case makes one change to a fresh tree and asks all three nodes. Collapsing a node hides
// what lies below it but not the node: with a collapsed, a shows while b and c do not. Hiding a
// node takes its whole branch away as well.
TEST(TreeNode, VisibilityFollowsTheAncestors) {
  struct Case {
    const char* name;
    void (*change)(Tree& tree);
    bool a, b, c;
  };
  // Collapsing the root hides even a, so the root counts as an ancestor like the other nodes.
  const std::vector<Case> cases = {
      {"all expanded", [](Tree&) {}, true, true, true},
      {"a collapsed", [](Tree& t) { t.a.SetExpanded(false); }, true, false, false},
      {"b collapsed", [](Tree& t) { t.b.SetExpanded(false); }, true, true, false},
      {"a hidden", [](Tree& t) { t.a.SetVisible(false); }, false, false, false},
      {"b hidden inside", [](Tree& t) { t.b.SetInternVisible(false); }, true, false, false},
      {"the root collapsed", [](Tree& t) { t.root->SetExpanded(false); }, false, false, false},
      {"collapsed, then expanded", [](Tree& t) { t.a.SetExpanded(false); t.a.SetExpanded(true); }, true, true, true},
  };
  for (const Case& c : cases) {
    Tree tree;
    c.change(tree);
    EXPECT_EQ(tree.a.IsVisible(), c.a) << c.name;
    EXPECT_EQ(tree.b.IsVisible(), c.b) << c.name;
    EXPECT_EQ(tree.c.IsVisible(), c.c) << c.name;
    // The ancestors' rule never touches a node's own flags.
    EXPECT_TRUE(tree.c.PlaceHolder::IsVisible()) << c.name;
  }
}

// Depth grows by one per link from -1 at the view's root: a is 0, b is 1, c is 2. The refusals
// share one tree, because a refused link has to leave it as it was.
TEST(TreeNode, LinksPassDepthAndViewDownAndRefuseCycles) {
  Tree tree;
  EXPECT_EQ(tree.root->GetDepth(), -1);
  EXPECT_EQ(tree.a.GetDepth(), 0);
  EXPECT_EQ(tree.c.GetDepth(), 2);
  EXPECT_EQ(tree.c.GetTreeView(), &tree.view);
  EXPECT_EQ(tree.c.GetParentNode(), &tree.b);
  EXPECT_EQ(tree.a.GetChildNodes(), std::vector<ui::TreeNode*>{&tree.b});

  ui::TreeNode loose, other;
  struct Refusal {
    const char* name;
    ui::TreeNode* parent;
    ui::TreeNode* child;
  };
  // In the last case loose could take a child, but c already hangs under b and would end up in two
  // lists of children.
  const std::vector<Refusal> refusals = {
      {"null", &tree.a, nullptr},
      {"itself", &tree.b, &tree.b},
      {"its parent", &tree.c, &tree.b},
      {"the top of its own branch", &tree.c, &tree.a},
      {"a node with a parent already", &loose, &tree.c},
  };
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(r.parent->AddChildNode(r.child)) << r.name;
    EXPECT_EQ(tree.c.GetParentNode(), &tree.b) << r.name;
    EXPECT_EQ(tree.a.GetChildNodes().size(), 1u) << r.name;
  }
  // A loose branch linked in takes the depths and the view below its new parent.
  ASSERT_TRUE(loose.AddChildNode(&other));
  // Without a view above it, loose still gives its child depth 0. Under c, at depth 2, loose
  // becomes 3 and other 4, so the change has to run through the whole branch.
  EXPECT_EQ(other.GetDepth(), 0);
  ASSERT_TRUE(tree.c.AddChildNode(&loose));
  EXPECT_EQ(loose.GetDepth(), 3);
  EXPECT_EQ(other.GetDepth(), 4);
  EXPECT_EQ(other.GetTreeView(), &tree.view);
  tree.c.SetExpanded(false);
  EXPECT_FALSE(other.IsVisible());
}

// Deletes the middle node of three while its neighbours live on. A node has two upward links, the
// tree's GetParentNode and the control's GetParent; both must be cleared, or the grandchild would
// point at freed memory.
TEST(TreeNode, ADestroyedNodeLeavesNoLinkBehind) {
  ui::TreeNode parent;
  auto child = std::make_unique<ui::TreeNode>();
  ui::TreeNode grandchild;
  ASSERT_TRUE(parent.AddChildNode(child.get()));
  ASSERT_TRUE(child->AddChildNode(&grandchild));
  ui::Window window;
  child->SetWindowAndParent(&window, &parent, false);
  EXPECT_EQ(grandchild.GetParent(), child.get()) << "child nodes are bound with their node as parent";

  child.reset();
  EXPECT_TRUE(parent.GetChildNodes().empty());
  EXPECT_EQ(grandchild.GetParentNode(), nullptr);
  EXPECT_EQ(grandchild.GetParent(), nullptr);
  EXPECT_TRUE(grandchild.IsVisible());
}

TEST(TreeNode, ExpandToggleActsOnNodesOnly) {
  Tree tree;
  // Cleared first, so that the pending arrangement seen below comes from the toggle.
  tree.view.SetArrangePending(false);
  ui::EventArgs event;
  event.type = ui::EventType::Click;
  event.sender = &tree.b;
  // Any node's handler acts on the sender.
  EXPECT_TRUE(tree.c.OnExpandToggle(&event));
  EXPECT_FALSE(tree.b.IsExpanded());
  EXPECT_FALSE(tree.c.IsVisible());
  EXPECT_TRUE(tree.view.IsArrangePending());
  EXPECT_TRUE(tree.a.OnExpandToggle(&event));
  EXPECT_TRUE(tree.b.IsExpanded());

  // Not a node: nothing changes, and dispatch goes on.
  ui::Control plain;
  event.sender = &plain;
  EXPECT_TRUE(tree.a.OnExpandToggle(&event));
  event.sender = nullptr;
  EXPECT_TRUE(tree.a.OnExpandToggle(&event));
  // The handler's own node is not toggled in place of a sender that is no node.
  EXPECT_TRUE(tree.a.IsExpanded());
  EXPECT_TRUE(tree.b.IsExpanded());

  // A node without a view only changes its flag.
  ui::TreeNode alone;
  event.sender = &alone;
  EXPECT_TRUE(alone.OnExpandToggle(&event));
  EXPECT_FALSE(alone.IsExpanded());
}

TEST(TreeNode, OwnControlsFollowTheNodesOwnVisibility) {
  Tree tree;
  auto* label = new ui::Control();
  tree.c.Add(label);
  tree.b.SetExpanded(false);
  // Collapsed b hides c, yet c's own flag is on, and that flag alone reaches the label.
  tree.c.SetInternVisible(true);
  EXPECT_TRUE(label->IsVisible()) << "the ancestors' rule is not passed to the node's controls";
  tree.c.SetInternVisible(false);
  EXPECT_FALSE(label->IsVisible());
}

TEST(TreeView, AttributesAndRefusedListOperations) {
  ui::TreeView view;
  EXPECT_TRUE(view.SetAttribute(L"indent", L"12").applied());
  EXPECT_EQ(view.GetIndent(), 12);
  EXPECT_TRUE(view.SetAttribute(L"indent", L"wide").refused());
  EXPECT_EQ(view.GetIndent(), 12);
  struct Case {
    const wchar_t* value;
    bool scroll_select;
  };
  // Of the values tried, only the exact lower-case word turns the flag on; the others are still
  // applied, as false. The second true puts the flag back on, so that 1 is seen to clear it.
  for (const Case& c : {Case{L"true", true}, Case{L"TRUE", false}, Case{L"true", true}, Case{L"1", false}}) {
    EXPECT_TRUE(view.SetAttribute(L"scrollselect", c.value).applied());
    EXPECT_EQ(view.IsScrollSelect(), c.scroll_select);
  }
  EXPECT_TRUE(view.SetAttribute(L"vscrollbar", L"true").applied());
  EXPECT_NE(view.GetVerticalScrollBar(), nullptr);
  EXPECT_TRUE(view.SetAttribute(L"childmargin", L"3").applied());
  EXPECT_EQ(view.GetLayout()->GetChildMargin(), 3);

  // Held by the test, because a refused node stays the caller's to delete. The null parent and
  // owner below show that the refusals leave no binding on it.
  auto node = std::make_unique<ui::TreeNode>();
  EXPECT_FALSE(view.Add(node.get()));
  EXPECT_FALSE(view.AddAt(node.get(), 0));
  EXPECT_FALSE(view.Remove(node.get()));
  EXPECT_FALSE(view.RemoveAt(0));
  view.RemoveAll();
  EXPECT_EQ(view.GetCount(), 0);
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(node->GetOwner(), nullptr);
}

TEST(TreeView, BindsItsRootNodeWithItsParent) {
  ui::Window window;
  ui::VBox parent;
  parent.SetWindow(&window);
  auto* view = new ui::TreeView();
  // Set before the view has a window, so adding the view has to hand the window on to the bar as
  // well.
  view->SetAttribute(L"vscrollbar", L"true");
  ASSERT_TRUE(parent.Add(view));
  EXPECT_EQ(view->GetRootNode()->GetWindow(), &window);
  // The root node's parent is the box around the view, not the view itself, which is reached
  // through GetTreeView.
  EXPECT_EQ(view->GetRootNode()->GetParent(), &parent);
  EXPECT_EQ(view->GetVerticalScrollBar()->GetWindow(), &window);
  EXPECT_EQ(view->GetRootNode()->GetTreeView(), view);
}

// A TreeNode that counts the live ones.
class CountedNode : public ui::TreeNode {
 public:
  CountedNode() { ++live; }
  ~CountedNode() override { --live; }
  static int live;
};
int CountedNode::live = 0;

// Each of the two nodes is created, refused by the view and deleted, and each leaves one note.
// CountedNode's counter proves the deletion, which the view's count of 0 alone could not.
TEST(TreeView, ANodeOfferedInMarkupIsRefusedAndDeleted) {
  ui::ControlFactory::Register(L"TreeNode", [] { return static_cast<ui::Control*>(new CountedNode()); });
  ui::Window window;
  ui::VBox parent;
  ui::MarkupBuilder builder;
  ui::Control* built = builder.Create(
      L"<Window><TreeView name=\"tree\" indent=\"8\" scrollselect=\"true\"><TreeNode name=\"n\"><Label/></TreeNode>"
      L"<TreeNode/></TreeView></Window>",
      nullptr, &window, &parent, nullptr);
  // Puts the plain node back before the first ASSERT, which could end the test early and leave
  // counted nodes registered for later tests.
  ui::ControlFactory::Register(L"TreeNode", [] { return static_cast<ui::Control*>(new ui::TreeNode()); });

  auto* view = dynamic_cast<ui::TreeView*>(built);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetCount(), 0);
  EXPECT_EQ(view->GetIndent(), 8);
  EXPECT_TRUE(view->IsScrollSelect());
  EXPECT_EQ(CountedNode::live, 0) << "no refused node is left alive";
  ASSERT_EQ(builder.notes().size(), 2u);
  for (const ui::MarkupBuildNote& note : builder.notes()) {
    EXPECT_EQ(note.kind, Kind::kFreed);
    EXPECT_EQ(note.message, L"the box refused the control");
  }
  EXPECT_EQ(builder.notes()[0].element, L"Window[1]/TreeView[1]/TreeNode[1]");
}

}  // namespace
