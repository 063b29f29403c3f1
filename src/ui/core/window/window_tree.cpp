/*
 * Swaps the control tree a window shows and keeps the window's raw pointers into that tree valid.
 * AttachRoot installs a tree and indexes its names; ForgetControl and DropReferencesTo take a
 * control back out of the input pointers, the name index and the option groups. Those hold plain
 * pointers without ownership, so a control has to be dropped from them before it is freed. A
 * replaced root is not deleted on the spot but parked in a list that DeleteDeferredControls
 * empties later.
 */
#include <algorithm>

#include "ui/core/box/box.h"
#include "ui/core/window/window.h"

namespace ui {

bool Window::AttachRoot(Control* root) {
  SetFocus(nullptr);
  key_down_ = under_mouse_ = hot_ = pressed_ = touch_ = pointer_ = nullptr;
  if (root_) {
    // The old tree is detached first; release() then hands its ownership to the deferred list and
    // leaves root_ empty, so the reset below cannot delete it at once.
    root_->SetWindowAndParent(this, nullptr, false);
    DeferDelete(root_.release());
  }
  root_.reset(root);
  layout_pending_ = true;
  first_show_pending_ = true;
  // The first paint lays the tree out and paints all of it.
  RequestFrame();
  // With a null root the old tree has already been detached and a frame requested; false only says
  // that no new tree was installed.
  if (!root) return false;
  root->SetWindowAndParent(this, root->GetParent(), true);
  RegisterNames(root);
  return true;
}

void Window::RegisterNames(Control* subtree) {
  // The visitor returns null for each control, so the search finds no match to stop at and serves
  // purely as a walk over the subtree.
  subtree->FindControl([this](Control* control, void* data) { return RegisterControlName(control, data); },
                       nullptr, 0);
}

Control* Window::RegisterControlName(Control* control, void*) {
  const std::wstring& name = control->GetName();
  // Of two controls with the same name the one visited later takes the entry, and the earlier is
  // no longer found by name.
  if (!name.empty()) names_[name] = control;
  return nullptr;
}

void Window::ForgetControl(Control* control) {
  if (!control) return;
  // A root deleted by someone else: the window must not delete it again.
  if (root_.get() == control) root_.release();
  DropReferencesTo(control);
}

// Handles this one control, not its children, and must run while the object still exists because
// it asks for its name.
void Window::DropReferencesTo(Control* control) {
  if (!control) return;
  for (Control** reference :
       {&key_down_, &hot_, &under_mouse_, &pressed_, &touch_, &pointer_, &focus_}) {
    if (*reference == control) *reference = nullptr;
  }
  // A newer control may hold the name by now: only the control's own entry goes.
  const std::wstring& name = control->GetName();
  auto found = names_.find(name);
  if (found != names_.end() && found->second == control) names_.erase(found);
  for (auto group = option_groups_.begin(); group != option_groups_.end();) {
    auto& members = group->second;
    members.erase(std::remove(members.begin(), members.end(), control), members.end());
    // Continuing from the iterator erase returns keeps the loop valid. A group left empty is
    // removed, so GetOptionGroup then gives null instead of an empty list.
    group = members.empty() ? option_groups_.erase(group) : std::next(group);
  }
}

Control* Window::FindControlByName(const std::wstring& name) const {
  auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->second;
}

Control* Window::NameMatchVisitor(Control* control, void* name) {
  const std::wstring& wanted = *static_cast<const std::wstring*>(name);
  const std::wstring& own = control->GetName();
  // The comparison ignores case. A control without a name does not match even when the wanted name
  // is empty.
  return !own.empty() && _wcsicmp(own.c_str(), wanted.c_str()) == 0 ? control : nullptr;
}

void Window::DeferDelete(Control* control) {
  deferred_deletions_.emplace_back(control);
  if (hwnd_) PostMessageW(hwnd_, kDeferredDeleteMessage, 0, 0);
}

void Window::DeleteDeferredControls() {
  // Deleting may defer more (a dying box with delayed children never does, but be safe).
  std::vector<std::unique_ptr<Control>> doomed;
  // After the swap a DeferDelete made by a destructor appends to the member, not to the vector
  // being cleared.
  doomed.swap(deferred_deletions_);
  doomed.clear();
}

bool Window::AddOptionGroup(const std::wstring& group, Control* control) {
  std::vector<Control*>& members = option_groups_[group];
  if (std::find(members.begin(), members.end(), control) != members.end()) return false;
  members.push_back(control);
  return true;
}

const std::vector<Control*>* Window::GetOptionGroup(const std::wstring& group) const {
  auto found = option_groups_.find(group);
  return found == option_groups_.end() ? nullptr : &found->second;
}

void Window::RemoveOptionGroup(const std::wstring& group, Control* control) {
  auto found = option_groups_.find(group);
  if (found == option_groups_.end()) return;
  auto& members = found->second;
  auto member = std::find(members.begin(), members.end(), control);
  if (member != members.end()) members.erase(member);
  if (members.empty()) option_groups_.erase(found);
}

}  // namespace ui
