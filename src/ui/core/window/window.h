#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "runtime/weak_callback.h"

namespace ui {

class Control;

// The host of one control tree inside one native window. This is the part the control model
// calls: the handle, the root, focus, the input state controls read, the window's classes and
// its name map. Creation, input dispatch and painting extend it.
class Window : public virtual nbase::SupportWeakCallback {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND GetHWND() const { return hwnd_; }
  // Binds the native window.
  void InitWnd(HWND hwnd) { hwnd_ = hwnd; }
  Control* GetRoot() const { return root_; }
  // Makes the control the root: binds it to this window and enters its named controls.
  bool AttachRoot(Control* root);

  // Keyboard focus: the old focused control gets the kill-focus events, the new one (visible,
  // enabled and of this window) the set-focus events. Null leaves the window without focus.
  void SetFocus(Control* control);
  Control* GetFocus() const { return focused_; }

  // Input state the controls read.
  POINT GetLastMousePos() const { return last_mouse_point_; }
  void SetLastMousePos(POINT point) { last_mouse_point_ = point; }
  // The result of the last hit test of a mouse move.
  Control* GetMouseOverControl() const { return mouse_over_; }
  void SetMouseOverControl(Control* control) { mouse_over_ = control; }

  bool IsLayeredWindow() const { return layered_; }
  void SetLayeredWindow(bool layered) { layered_ = layered; }
  // The padding the shadow adds around the content, while the shadow is attached.
  bool IsShadowAttached() const { return shadow_attached_; }
  RECT GetShadowCorner() const { return shadow_corner_; }
  void SetShadow(bool attached, RECT corner) {
    shadow_attached_ = attached;
    shadow_corner_ = corner;
  }

  // The next paint lays out the controls that asked for it.
  void SetLayoutPending() { layout_pending_ = true; }
  bool IsLayoutPending() const { return layout_pending_; }
  void ClearLayoutPending() { layout_pending_ = false; }

  // Classes declared in this window's markup; an empty text for an unknown class.
  void AddClass(const std::wstring& name, const std::wstring& attributes) { classes_[name] = attributes; }
  const std::wstring& GetClassAttributes(const std::wstring& name) const;

  // The folder of the window's skin files (ends in a backslash when not empty).
  const std::wstring& GetResourcePath() const { return resource_path_; }
  void SetResourcePath(const std::wstring& path);

  // Clears every reference to a control that is being destroyed.
  void ForgetControl(Control* control);
  Control* FindControlByName(const std::wstring& name) const;
  // Visitors for Control::FindControl: the name map entry of a named control, and the control
  // whose name equals *static_cast<std::wstring*>(data) in any letter case.
  Control* RegisterControlName(Control* control, void* data);
  static Control* NameMatchVisitor(Control* control, void* data);

 private:
  HWND hwnd_ = nullptr;
  Control* root_ = nullptr;
  Control* focused_ = nullptr;
  Control* mouse_over_ = nullptr;
  Control* hot_ = nullptr;
  Control* pressed_ = nullptr;
  Control* key_down_ = nullptr;
  Control* touch_ = nullptr;
  Control* pointer_ = nullptr;
  POINT last_mouse_point_ = {-1, -1};
  bool layered_ = false;
  bool shadow_attached_ = false;
  RECT shadow_corner_ = {0, 0, 0, 0};
  bool layout_pending_ = false;
  std::wstring resource_path_;
  std::map<std::wstring, std::wstring> classes_;
  std::map<std::wstring, Control*> names_;
};

}  // namespace ui
