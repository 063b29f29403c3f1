#pragma once

#include <string>

#include "ui/controls/button/check_box.h"

namespace ui {

// A check box in a named option group kept by its window: selecting one member deselects the
// others, and activation only ever selects ("Option", "OptionBox"; the box form is the base of
// the list item). A group may hold both forms. Instantiated for Control and Box only
// (option.cpp).
template <typename InheritType = Control>
class OptionTemplate : public CheckBoxTemplate<InheritType> {
 public:
  OptionTemplate();
  ~OptionTemplate() override;

  // Leaves the old window's group when the window changes; joins the group in the new window
  // when bound with init.
  void SetWindow(Window* window) override;
  void SetWindowAndParent(Window* window, Box* parent, bool init) override;
  // Sends click (41) when in a window, then selects.
  void Activate() override;
  // "group", then the check box's attributes.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Stores the state even when unchanged. Selecting deselects every other member of the group
  // and sends select when asked; deselecting always sends unselect. Events only in a window.
  void Selected(bool select, bool send_event) override;

  virtual std::wstring GetGroup() const { return group_; }
  // Leaves the old group, joins the new one (in a window), then reports the current state.
  virtual void SetGroup(const std::wstring& group);

 private:
  // Leaves the group of the window the option is bound to now, when that window is replaced.
  void LeaveGroupOnWindowChange(Window* new_window);
  // Every other member of the group gets Selected(false, send_event), each through its own form.
  void DeselectOtherMembers(bool send_event);

  std::wstring group_;
};

using Option = OptionTemplate<Control>;
using OptionBox = OptionTemplate<Box>;

extern template class OptionTemplate<Control>;
extern template class OptionTemplate<Box>;

}  // namespace ui
