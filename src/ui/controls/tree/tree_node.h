#pragma once

#include <vector>

#include "ui/controls/list/list_container_element.h"

namespace ui {

class TreeView;

// A list item that sits in a tree ("TreeNode"): it knows its depth, whether it shows its child
// nodes, its view, its parent node and its child nodes (none of them owned). A node counts as
// visible only while every ancestor node is expanded and visible. Child nodes are linked with
// AddChildNode; putting their controls into the view's list is the caller's.
class TreeNode : public ListContainerElement {
 public:
  TreeNode();
  // Unlinks the node from its parent node and its child nodes; deletes none of them.
  ~TreeNode() override;

  // Binds the child nodes first (with this node as their parent), then the node as a list item
  // (which joins its option group when initialised).
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  // Visible itself, and every ancestor node expanded and visible.
  bool IsVisible() const override;
  // The node's own controls follow its own visibility, without the ancestors' rule.
  void SetInternVisible(bool visible) override;

  // An event handler for a node's expander: the sender node is expanded or collapsed and its
  // view re-arranged. Events from anything but a node change nothing. Lets dispatch go on.
  virtual bool OnExpandToggle(EventArgs* event);

  // Links child under this node, at the end: its subtree takes the depths below this node's and
  // this node's view. Refused for null, this node itself, a node that already has a parent
  // node, and an ancestor of this node (which would close a cycle).
  bool AddChildNode(TreeNode* child);

  int GetDepth() const { return depth_; }
  bool IsExpanded() const { return expanded_; }
  void SetExpanded(bool expanded) { expanded_ = expanded; }
  TreeView* GetTreeView() const { return tree_view_; }
  void SetTreeView(TreeView* view) { tree_view_ = view; }
  TreeNode* GetParentNode() const { return parent_node_; }
  const std::vector<TreeNode*>& GetChildNodes() const { return child_nodes_; }

 private:
  // Whether node is this node or one of its ancestor nodes.
  bool IsSelfOrAncestor(const TreeNode* node) const;
  // The view and the depths of the subtree below this node follow this node's.
  void PassViewAndDepthDown();

  int depth_ = -1;
  bool expanded_ = true;
  TreeView* tree_view_ = nullptr;
  TreeNode* parent_node_ = nullptr;
  std::vector<TreeNode*> child_nodes_;
};

}  // namespace ui
