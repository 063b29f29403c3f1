/*
 * Keeps the items in a list box that outlives each pop-up, and the chosen index in current_, which
 * painting reads. Activate creates a CComboWnd, and while drop_window_ is set the list counts as
 * lent to it. A choice comes back through the list's select event: OnSelectItem posts the closing
 * message, copies the list's index and reports it. Item ownership rests on the list's auto-destroy
 * flag, which is off in normal use and turned on only when the items are to be deleted with the
 * list or by RemoveAll.
 */
#include "ui/controls/combo/combo.h"

#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/attribute/attribute_values.h"
#include "ui/core/box/linear_layout.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/render/render_context.h"

namespace ui {

namespace {

// DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS: the shown text is cut, never drawn outside.
constexpr UINT kShownTextStyle = 0x8024;

// The keys that open the pop-up of a focused combo, as the system's drop-down lists take them.
bool IsOpeningKey(WPARAM key) { return key == VK_RETURN || key == VK_SPACE || key == VK_F4 || key == VK_DOWN; }

}  // namespace

Combo::Combo() : Box(new Layout()), list_(std::make_unique<ListBox>(new VLayout())) {
  list_->GetLayout()->SetPadding(RECT{1, 1, 1, 1}, true);
  list_->SetBorderSize(DpiScaler::Instance().Scale(1));
  // The pop-up's root takes the list and gives it back: removing never deletes.
  list_->SetAutoDestroyChild(false);
  list_->EnableScrollBar(true, false);
  list_->ApplyAttributeList(drop_box_attributes_);
  list_->AttachEvent(EventType::Select, MakeWeakCallback([this](EventArgs* event) { return OnSelectItem(event); }));
}

Combo::~Combo() {
  if (CComboWnd* popup = drop_window_) {
    // Cleared first because DestroyWindow delivers its messages before it returns, and code run
    // from them must not find the pop-up still recorded here.
    drop_window_ = nullptr;
    popup->ForgetCombo();
    DestroyWindow(popup->GetHWND());
  }
  // The items still in the list are the combo's.
  list_->SetAutoDestroyChild(true);
  list_.reset();
}

void Combo::SetWindowAndParent(Window* window, Box* parent, bool init) {
  Box::SetWindowAndParent(window, parent, init);
  // While the list is lent it belongs to the pop-up's window, so rebinding the combo must leave it
  // alone.
  if (!drop_window_) list_->SetWindowAndParent(window, nullptr, init);
}

AttributeResult Combo::SetAttribute(const std::wstring& name, const std::wstring& value) {
  if (name == L"dropbox") {
    SetDropBoxAttributeList(value);
    return AttributeResult::Applied();
  }
  if (name == L"vscrollbar") return AttributeResult::Applied();  // the list always has its bar
  if (name == L"dropboxsize") {
    std::optional<SIZE> size = attribute::ParseSize(value);
    if (!size) return AttributeResult::Refused(L"expects a width and a height");
    // Sizes from attributes are scaled here, once; SetDropBoxSize takes device pixels and stores
    // them as they are.
    DpiScaler::Instance().ScaleSize(*size);
    drop_box_size_ = *size;
    return AttributeResult::Applied();
  }
  if (name == L"popuptop") {
    popup_top_ = attribute::ParseBool(value);
    return AttributeResult::Applied();
  }
  return Box::SetAttribute(name, value);
}

void Combo::SetDropBoxAttributeList(const std::wstring& attributes) {
  drop_box_attributes_ = attributes;
  list_->ApplyAttributeList(attributes);
}

int Combo::GetCount() const { return list_->GetCount(); }

bool Combo::Add(Control* control) {
  if (!list_->Add(control)) return false;
  control->SetReceivePointer(true);
  // Read back from the list, as after a removal, because a change of items can change which index
  // is selected.
  current_ = list_->GetCurSel();
  return true;
}

bool Combo::Remove(Control* control) {
  const bool removed = list_->Remove(control);
  current_ = list_->GetCurSel();
  return removed;
}

bool Combo::RemoveAt(size_t index) {
  const bool removed = list_->RemoveAt(index);
  current_ = list_->GetCurSel();
  return removed;
}

void Combo::RemoveAll() {
  // Items removed together are unreachable afterwards: the list destroys them as any box does.
  list_->SetAutoDestroyChild(true);
  list_->RemoveAll();
  // Must be off again before anyone calls Remove, or the list would delete an item that the caller
  // expects to get back.
  list_->SetAutoDestroyChild(false);
  current_ = -1;
  Invalidate();
}

bool Combo::SelectItem(int index) {
  // With three items only 0 to 2 pass. An index of -1 is refused too, so this call cannot clear
  // the selection.
  if (index < 0 || index >= list_->GetCount() || index == current_) return false;
  current_ = index;
  list_->SelectItem(index, false, false);
  Invalidate();
  return true;
}

void Combo::Activate() {
  if (!IsActivatable() || drop_window_) return;
  auto* popup = new CComboWnd();
  // Recorded before Init, so that a nested Activate during it stops at the check above. A failed
  // Init has to undo this, or the combo could not open again.
  drop_window_ = popup;
  if (!popup->Init(this)) {
    drop_window_ = nullptr;
    delete popup;
    return;
  }
  SendEvent(EventType::Click);
  Invalidate();
}

void Combo::HandleEvent(EventArgs& event) {
  if (event.type == EventType::KeyDown && IsKeyboardEnabled() && IsOpeningKey(static_cast<WPARAM>(event.wparam))) {
    // The key is consumed even when Activate does nothing, for example because the pop-up is
    // already open.
    Activate();
    return;
  }
  Box::HandleEvent(event);
}

void Combo::Deactivate() {
  // Posts the message of a lost focus, on which the pop-up closes. Posting lets the calling code
  // finish before that happens.
  if (drop_window_) PostMessageW(drop_window_->GetHWND(), WM_KILLFOCUS, 0, 0);
}

bool Combo::OnSelectItem(EventArgs* event) {
  (void)event;
  // Noted at the start because it decides whether the combo reports the choice: a selection made
  // in the list while no pop-up is open updates current_ without an event from the combo.
  const bool open = drop_window_ != nullptr;
  // Posted rather than sent, so the pop-up is not torn down in the middle of the list's own event.
  if (open) PostMessageW(drop_window_->GetHWND(), WM_KILLFOCUS, 0, 0);
  current_ = list_->GetCurSel();
  if (Control* item = current_ >= 0 ? list_->GetItemAt(static_cast<size_t>(current_)) : nullptr) {
    // The pointer left the item with the pop-up: no hover look may stay.
    item->SetHotAlpha(0);
    item->SetState(kControlStateNormal);
    item->Invalidate();
  }
  if (open) SendEvent(EventType::Select, current_, -1);
  return true;
}

ListContainerElement* Combo::CurrentItem() const {
  if (current_ < 0 || current_ >= list_->GetCount()) return nullptr;
  return dynamic_cast<ListContainerElement*>(list_->GetItemAt(static_cast<size_t>(current_)));
}

void Combo::PaintText(IRenderContext* render) {
  ListContainerElement* item = CurrentItem();
  if (!item || !item->GetOwner()) return;
  const std::wstring text = item->GetText();
  if (text.empty()) return;
  RECT rect = GetPos();
  const RECT padding = item->GetTextPadding();
  // The item's padding is applied to the combo's rectangle: a combo from 10 to 110 across, with
  // padding of 4 on the left and 6 on the right, draws its text between 14 and 104.
  rect.left += padding.left;
  rect.top += padding.top;
  rect.right -= padding.right;
  rect.bottom -= padding.bottom;
  const DWORD color = GlobalResources::GetColor(item->GetStateTextColor(kControlStateNormal));
  render->DrawText(rect, text, color, item->GetFont(), kShownTextStyle, 255, false);
}

void Combo::OnDropDownClosed() {
  // Clearing the pointer is what lets Activate open a new pop-up and SetWindowAndParent bind the
  // list again.
  drop_window_ = nullptr;
  Invalidate();
}

}  // namespace ui
