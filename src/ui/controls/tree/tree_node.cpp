#include "ui/controls/tree/tree_node.h"

#include <algorithm>

#include "ui/controls/tree/tree_view.h"

namespace ui {

TreeNode::TreeNode() = default;

// Nothing linked to a node may keep pointing at it: neither its parent node's list nor its child
// nodes, which were bound with it as their parent box.
TreeNode::~TreeNode() {
  if (parent_node_) {
    std::vector<TreeNode*>& siblings = parent_node_->child_nodes_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (TreeNode* child : child_nodes_) {
    child->parent_node_ = nullptr;
    if (child->GetParent() == this) child->SetWindowAndParent(child->GetWindow(), nullptr, false);
  }
}

void TreeNode::SetWindowAndParent(Window* window, Box* parent, bool init) {
  for (TreeNode* child : child_nodes_) child->SetWindowAndParent(window, this, init);
  // The option part joins the node's group in the window when initialised.
  ListContainerElement::SetWindowAndParent(window, parent, init);
}

bool TreeNode::IsVisible() const {
  // A loop, not recursion: a deep tree must not exhaust the stack.
  if (!PlaceHolder::IsVisible()) return false;
  for (const TreeNode* node = parent_node_; node; node = node->parent_node_) {
    if (!node->expanded_ || !node->PlaceHolder::IsVisible()) return false;
  }
  return true;
}

void TreeNode::SetInternVisible(bool visible) {
  Control::SetInternVisible(visible);
  const bool own_visibility = PlaceHolder::IsVisible();
  for (Control* child : children()) child->SetInternVisible(own_visibility);
}

bool TreeNode::OnExpandToggle(EventArgs* event) {
  auto* node = event ? dynamic_cast<TreeNode*>(event->sender) : nullptr;
  if (!node) return true;
  node->expanded_ = !node->expanded_;
  if (node->tree_view_) node->tree_view_->Arrange();
  return true;
}

bool TreeNode::IsSelfOrAncestor(const TreeNode* node) const {
  for (const TreeNode* at = this; at; at = at->parent_node_) {
    if (at == node) return true;
  }
  return false;
}

bool TreeNode::AddChildNode(TreeNode* child) {
  if (!child || child->parent_node_ || IsSelfOrAncestor(child)) return false;
  child->parent_node_ = this;
  child_nodes_.push_back(child);
  PassViewAndDepthDown();
  return true;
}

void TreeNode::PassViewAndDepthDown() {
  // Breadth first over the subtree, which links keep free of cycles.
  std::vector<TreeNode*> pending{this};
  for (size_t i = 0; i < pending.size(); ++i) {
    const TreeNode* node = pending[i];
    for (TreeNode* child : node->child_nodes_) {
      child->depth_ = node->depth_ + 1;
      child->tree_view_ = node->tree_view_;
      pending.push_back(child);
    }
  }
}

}  // namespace ui
