#pragma once
// The browser control for engines that paint into windows of their own: the engine makes a
// child window inside the host window, and the control places, shows, shrinks, re-parents and
// focuses it. No message filter and no painting of its own.

#include "browser/control/cef_control_base.h"

namespace qor_comp {

class CefNativeControl : public CefControlBase {
 public:
  CefNativeControl() = default;
  ~CefNativeControl() override;

  // The engine's window; null before the browser exists.
  HWND GetBrowserWindow() const;

  // --- ui::Control ---
  void SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) override;
  void Init() override;
  void SetPos(RECT rect) override;

  // --- CefControlBase ---
  // Opens the developer tools in a top-level window of their own ("cef_devtools").
  bool AttachDevTools(ui::Control* view) override;
  void CreateBrowser() override;

 protected:
  // Shows the engine's window, or shrinks it to nothing (it stays a child of the host).
  void ShowView(bool visible) override;
  void FocusView(CefBrowserHost* host, bool focused) override;

 private:
  HWND HostWindow() const;
};

}  // namespace qor_comp
