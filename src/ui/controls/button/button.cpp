/*
 * Turns a label into a button by filtering events before the label sees them: mouse input the
 * button does not take climbs to the parent, space and return end in Activate, and the rest falls
 * through to LabelTemplate.
 */
#include "ui/controls/button/button.h"

#include "ui/core/dpi_scaler.h"

namespace ui {

namespace {

// A range test: it relies on the mouse types lying together between MouseMove and ScrollWheel in
// the enumeration.
bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

bool IsActivationKey(wchar_t key) { return key == VK_SPACE || key == VK_RETURN; }

}  // namespace

template <typename InheritType>
ButtonTemplate<InheritType>::ButtonTemplate() {
  this->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS);
  RECT padding = {0, 0, 0, 5};
  DpiScaler::Instance().ScaleRect(padding);
  this->SetTextPadding(padding);
}

template <typename InheritType>
bool ButtonTemplate<InheritType>::IsAllowTabStop() const {
  return this->IsKeyboardEnabled() && this->IsEnabled();
}

template <typename InheritType>
void ButtonTemplate<InheritType>::HandleEvent(EventArgs& event) {
  if (!this->IsMouseEnabled() && IsMouseEvent(event.type)) {
    if (Box* parent = this->GetParent()) {
      parent->DispatchEvent(event);
    } else {
      LabelTemplate<InheritType>::HandleEvent(event);
    }
    return;
  }
  if (event.type == EventType::KeyDown && this->IsKeyboardEnabled() && IsActivationKey(event.key_char)) {
    // Nothing may touch the button after this call: a handler run by Activate may have destroyed
    // it.
    this->Activate();
    return;
  }
  if (event.type == EventType::InternalMenu) {
    if (this->IsContextMenuUsed()) this->SendEvent(EventType::Menu, event.wparam, event.lparam);
    return;
  }
  LabelTemplate<InheritType>::HandleEvent(event);
}

// A further base type needs its own line here, since the member bodies are not in the header.
template class ButtonTemplate<Control>;
template class ButtonTemplate<Box>;

}  // namespace ui
