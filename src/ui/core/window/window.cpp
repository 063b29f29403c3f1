#include "ui/core/window/window.h"

#include "ui/core/control/control.h"

namespace ui {

Window::Window() = default;
Window::~Window() = default;

bool Window::AttachRoot(Control* root) {
  SetFocus(nullptr);
  key_down_ = mouse_over_ = hot_ = pressed_ = touch_ = pointer_ = nullptr;
  root_ = root;
  layout_pending_ = true;
  if (!root) return false;
  root->SetWindowAndParent(this, root->GetParent(), true);
  root->FindControl([this](Control* control, void* data) { return RegisterControlName(control, data); }, nullptr, 0);
  return true;
}

void Window::SetFocus(Control* control) {
  if (hwnd_ && control && control != focused_ && ::GetFocus() != hwnd_) ::SetFocus(hwnd_);
  if (control == focused_) return;
  if (focused_) {
    EventArgs event;
    event.type = EventType::InternalKillFocus;
    event.sender = focused_;
    event.timestamp = GetTickCount();
    focused_->DispatchEvent(event);
    // The kill-focus handlers may have moved the focus or destroyed the control.
    if (Control* old_focus = focused_) {
      focused_ = nullptr;
      old_focus->SendEvent(EventType::KillFocus, 0, 0, 0, last_mouse_point_);
    }
  }
  if (!control || control->GetWindow() != this || !control->IsVisible() || !control->IsEnabled()) return;
  focused_ = control;
  EventArgs event;
  event.type = EventType::InternalSetFocus;
  event.sender = control;
  event.timestamp = GetTickCount();
  control->DispatchEvent(event);
  if (focused_) focused_->SendEvent(EventType::SetFocus, 0, 0, 0, last_mouse_point_);
}

const std::wstring& Window::GetClassAttributes(const std::wstring& name) const {
  static const std::wstring empty;
  auto found = classes_.find(name);
  return found == classes_.end() ? empty : found->second;
}

void Window::SetResourcePath(const std::wstring& path) {
  resource_path_ = path;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') resource_path_ += L'\\';
}

void Window::ForgetControl(Control* control) {
  if (!control) return;
  for (Control** reference : {&key_down_, &hot_, &mouse_over_, &pressed_, &touch_, &pointer_, &focused_}) {
    if (*reference == control) *reference = nullptr;
  }
  if (root_ == control) root_ = nullptr;
  // Only the entry of this control: another control may carry the same name.
  auto found = names_.find(control->GetName());
  if (found != names_.end() && found->second == control) names_.erase(found);
}

Control* Window::FindControlByName(const std::wstring& name) const {
  auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->second;
}

Control* Window::RegisterControlName(Control* control, void* data) {
  (void)data;
  if (!control->GetName().empty()) names_[control->GetName()] = control;
  return nullptr;
}

Control* Window::NameMatchVisitor(Control* control, void* data) {
  const std::wstring& name = *static_cast<const std::wstring*>(data);
  if (control->GetName().empty()) return nullptr;
  return _wcsicmp(control->GetName().c_str(), name.c_str()) == 0 ? control : nullptr;
}

}  // namespace ui
