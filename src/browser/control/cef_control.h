#pragma once
// The browser control the launcher uses: the engine paints the page off screen, the control
// keeps the view and the engine's popup (an open drop-down list) in two surfaces, paints them
// as part of the skinned window, and turns the window's input into page input through a
// message filter on its window.

#include "browser/control/cef_control_base.h"
#include "browser/control/offscreen_bitmap.h"
#include "ui/core/window/message_filter.h"

namespace qor_comp {

class CefControl : public CefControlBase, public ui::IUIMessageFilter {
 public:
  CefControl() = default;
  ~CefControl() override;

  // Painting with transparency; read when the browser is created.
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  bool IsTransparent() const { return transparent_; }

  // --- ui::Control ---
  void SetWindowAndParent(ui::Window* window, ui::Box* parent, bool init) override;
  void Init() override;
  void SetPos(RECT rect) override;
  void AlphaPaint(ui::IRenderContext* render, const RECT& paint_rect) override;
  void Paint(ui::IRenderContext* render, const RECT& paint_rect) override;

  // --- CefControlBase ---
  bool AttachDevTools(ui::Control* view) override;
  void CreateBrowser() override;

  // --- BrowserHandler::HandlerDelegate ---
  void OnPaint(CefRefPtr<CefBrowser> browser, cef_paint_element_type_t type, const std::vector<CefRect>& dirtyRects,
               const void* buffer, int width, int height) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  // The engine may have asked for the view's size before the control was placed: it hears the
  // current place, and whether the control is shown, once its browser is there.
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;

  // --- ui::IUIMessageFilter (cef_control_input.cpp) ---
  LRESULT MessageHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  const OffscreenBitmap& viewBitmap() const { return viewBitmap_; }
  const OffscreenBitmap& popupBitmap() const { return popupBitmap_; }
  const CefRect& popupRect() const { return popupRect_; }

 protected:
  // The engine is told whether the page is shown, and whether it has the focus.
  void ShowView(bool visible) override;
  void FocusView(CefBrowserHost* host, bool focused) override;

 private:
  HWND HostWindow() const;
  HDC HostDC() const;
  // Whether a translucent paint may blend the page's bitmap straight onto the window: it then
  // covers the whole control by itself (no popup over it, no offset or rounded corners).
  bool BlendsViewDirectly() const;
  // Input (cef_control_input.cpp): true when `handled`.
  bool ForwardMouse(CefBrowserHost* host, UINT message, WPARAM wparam, LPARAM lparam);
  bool ForwardKey(CefBrowserHost* host, UINT message, WPARAM wparam, LPARAM lparam);
  bool ForwardWheel(CefBrowserHost* host, WPARAM wparam, LPARAM lparam);
  void SendLeave(CefBrowserHost* host, POINT point);

  OffscreenBitmap viewBitmap_;
  OffscreenBitmap popupBitmap_;
  CefRect popupRect_;
  bool transparent_ = false;
  bool filterAdded_ = false;
  bool pointerInside_ = false;  // the page has been sent a move, and not yet the mouse's leaving
};

}  // namespace qor_comp
