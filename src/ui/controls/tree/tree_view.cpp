/*
 * Owns a root node and binds it to the window along with the list, while the inherited add and
 * remove operations are turned into refusals. The root learns its view in the constructor, before
 * anything can be linked to it, and AddChildNode hands that view down to the nodes linked below.
 */
#include "ui/controls/tree/tree_view.h"

#include <optional>

#include "ui/controls/tree/tree_node.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/box/linear_layout.h"

namespace ui {

TreeView::TreeView() : ListBox(new VLayout()), root_(std::make_unique<TreeNode>()) { root_->SetTreeView(this); }

TreeView::~TreeView() = default;

void TreeView::SetWindowAndParent(Window* window, Box* parent, bool init) {
  ScrollableBox::SetWindowAndParent(window, parent, init);
  // Binding the root is what binds the nodes linked under it; with a null parent they are skipped.
  if (parent) root_->SetWindowAndParent(window, parent, init);
}

AttributeResult TreeView::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"indent") {
    const std::optional<int> indent = attribute::ParseInt(value);
    // Refused before indent_ is touched, so the earlier indent stays.
    if (!indent) return AttributeResult::Refused(L"a whole number of pixels");
    indent_ = *indent;
    return AttributeResult::Applied();
  }
  if (name == L"scrollselect") {
    SetScrollSelect(attribute::ParseBool(value));
    return AttributeResult::Applied();
  }
  return ScrollableBox::SetAttribute(name, value);
}

// Refusals are told as such: a caller that took "true" for an add would drop the control it
// still owns.
bool TreeView::Add(Control* control) { return false; }
bool TreeView::AddAt(Control* control, size_t index) { return false; }
bool TreeView::Remove(Control* control) { return false; }
bool TreeView::RemoveAt(size_t index) { return false; }
void TreeView::RemoveAll() {}

}  // namespace ui
