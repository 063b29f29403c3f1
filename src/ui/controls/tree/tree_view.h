#pragma once

#include <memory>
#include <string>

#include "ui/controls/list/list_box.h"

namespace ui {

class TreeNode;

// A list box with a vertical layout that owns an invisible root node ("TreeView"). Its content
// comes only from nodes linked under the root: the ordinary list operations are refused, so a
// control offered to it stays its caller's (the markup builder deletes it).
class TreeView : public ListBox {
 public:
  TreeView();
  ~TreeView() override;

  // The scroll bars and the box as a scrolling box does; then, with a parent, the root node with
  // the same window, parent and init.
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  // "indent" and "scrollselect", then the scrolling box's attributes (not the list box's).
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Refused: false, nothing changes.
  bool Add(Control* control) override;
  bool AddAt(Control* control, size_t index) override;
  bool Remove(Control* control) override;
  bool RemoveAt(size_t index) override;
  // Nothing to remove.
  void RemoveAll() override;

  TreeNode* GetRootNode() const { return root_.get(); }
  // Pixels per depth level, not DPI-scaled.
  int GetIndent() const { return indent_; }
  void SetIndent(int indent) { indent_ = indent; }

 private:
  int indent_ = 0;
  std::unique_ptr<TreeNode> root_;
};

}  // namespace ui
