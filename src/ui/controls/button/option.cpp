/*
 * Makes check boxes exclusive within a named group whose member list the window holds. An option
 * stores only the group's name, so it has to enter or leave the window's list when its name or
 * window changes, and leave it on destruction, because the list holds raw pointers. Selecting one
 * walks that list and passes each other member through its own Selected. The events sent on the
 * way can run handlers that destroy options or change the group, which is why the walk and the
 * code after it check again.
 */
#include "ui/controls/button/option.h"

#include <algorithm>
#include <vector>

#include "ui/core/window/window.h"

namespace ui {

namespace {

// Compares pointers without following control, so it can be asked about a member that has already
// been destroyed. A group the window does not know gives false.
bool InGroup(const Window* window, const std::wstring& group, const Control* control) {
  const std::vector<Control*>* members = window->GetOptionGroup(group);
  return members && std::find(members->begin(), members->end(), control) != members->end();
}

}  // namespace

template <typename InheritType>
OptionTemplate<InheritType>::OptionTemplate() = default;

template <typename InheritType>
OptionTemplate<InheritType>::~OptionTemplate() {
  if (!group_.empty() && this->GetWindow()) this->GetWindow()->RemoveOptionGroup(group_, this);
}

// Has to run before the base class stores the new window, while GetWindow still names the one
// whose list holds this option.
template <typename InheritType>
void OptionTemplate<InheritType>::LeaveGroupOnWindowChange(Window* new_window) {
  Window* old_window = this->GetWindow();
  if (group_.empty() || !old_window || old_window == new_window) return;
  old_window->RemoveOptionGroup(group_, this);
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetWindow(Window* window) {
  LeaveGroupOnWindowChange(window);
  CheckBoxTemplate<InheritType>::SetWindow(window);
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetWindowAndParent(Window* window, Box* parent, bool init) {
  LeaveGroupOnWindowChange(window);
  CheckBoxTemplate<InheritType>::SetWindowAndParent(window, parent, init);
  if (init && !group_.empty() && this->GetWindow()) this->GetWindow()->AddOptionGroup(group_, this);
}

template <typename InheritType>
AttributeResult OptionTemplate<InheritType>::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"group") {
    SetGroup(value);
    return AttributeResult::Applied();
  }
  return CheckBoxTemplate<InheritType>::SetAttribute(name, value);
}

template <typename InheritType>
void OptionTemplate<InheritType>::SetGroup(const std::wstring& group) {
  Window* window = this->GetWindow();
  if (group == group_) return;
  if (!group_.empty() && window) window->RemoveOptionGroup(group_, this);
  group_ = group;
  if (!group_.empty() && window) window->AddOptionGroup(group_, this);
  // Repeats the current state in the new group: an option that joins while selected deselects the
  // members already there.
  Selected(this->IsSelected(), true);
}

template <typename InheritType>
void OptionTemplate<InheritType>::DeselectOtherMembers(bool send_event) {
  Window* window = this->GetWindow();
  const std::vector<Control*>* members = window->GetOptionGroup(group_);
  if (!members) return;
  // Handlers of the members' events may change the group: walk a copy, skipping those gone.
  const std::vector<Control*> snapshot = *members;
  // A copy, because a member's handler may destroy this option and group_ with it while the loop
  // is still running.
  const std::wstring group = group_;
  for (Control* member : snapshot) {
    // Asked anew for each member: if the copy holds A, B and C, A is being selected and B's
    // handler deletes C, then C has left the group and is skipped before it is used.
    if (member == this || !InGroup(window, group, member)) continue;
    if (auto* selectable = dynamic_cast<Selectable*>(member)) selectable->Selected(false, send_event);
  }
}

template <typename InheritType>
void OptionTemplate<InheritType>::Selected(bool select, bool send_event) {
  // Stored before the walk, so that handlers of the other members' events already find this option
  // selected.
  this->StoreSelected(select);
  if (this->GetWindow()) {
    const std::weak_ptr<nbase::WeakFlag> alive = this->GetOrCreateWeakFlag();
    if (select) {
      // The others go first, so their unselect events come before this option's select event.
      if (!group_.empty()) DeselectOtherMembers(send_event);
      if (alive.expired()) return;
      if (send_event) this->SendEvent(EventType::Select);
    } else {
      this->SendEvent(EventType::Unselect);
    }
    if (alive.expired()) return;
  }
  this->Invalidate();
}

template <typename InheritType>
void OptionTemplate<InheritType>::Activate() {
  if (!this->IsActivatable()) return;
  if (this->GetWindow()) {
    const std::weak_ptr<nbase::WeakFlag> alive = this->GetOrCreateWeakFlag();
    this->SendEvent(EventType::Click);
    // A click handler may have destroyed or disabled the option.
    if (alive.expired() || !this->IsActivatable()) return;
  }
  Selected(true, true);
}

template class OptionTemplate<Control>;
template class OptionTemplate<Box>;

}  // namespace ui
