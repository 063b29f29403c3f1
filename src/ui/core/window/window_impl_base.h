#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/core/window/message_filter.h"
#include "ui/core/window/window.h"

namespace ui {

// The skinned, frameless window every form derives from: its tree is built from the form's skin
// file when the native window is created; the markup root's resize borders and caption band are
// hit-tested; the caption buttons "closebtn", "minbtn", "maxbtn" and "restorebtn" work; SC_CLOSE
// becomes WM_CLOSE. Each message of the handler table reaches an overridable OnXxx with a
// handled flag; what a handler leaves unhandled becomes framework events first.
//
// Forms are created with new and Create and delete themselves once their final message has been
// handled and no message of theirs is still on the stack; nobody else deletes a form whose
// Create succeeded. A form whose Create failed is still its caller's. UI thread only.
class EarlyImagePreload;

class WindowImplBase : public Window, public IUIMessageFilter {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  std::wstring GetWindowClassName() const override = 0;
  // The backgrounds the skin file names decode on worker threads while the native window is
  // made (under Wine that alone takes tens of milliseconds), then the window is created.
  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD ex_style, bool layered,
              const RECT& rect) override;
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  void OnFinalMessage(HWND hwnd) override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // The window's style without WS_CAPTION.
  virtual LONG GetStyle() const;
  virtual std::wstring GetResourceName() const { return std::wstring(); }
  // 0 when the handle is no window; a minimised window is only restored; otherwise shown and
  // brought to the foreground.
  virtual LRESULT ActivateWindow();
  virtual void SetTaskbarTitle(const std::wstring& title);
  // Centres on the owner when it has one that is not minimised, else on the work area (clamped
  // to it when there is no owner).
  void CenterWindow();

  // The place of the maximised window inside the work area; empty: the whole work area.
  void SetMaximizedRect(const RECT& rect) { maximized_rect_ = rect; }

  // Message filter: answers nothing. A form may override it and register itself as a filter.
  LRESULT MessageHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // The folder of the form's skin files (relative to the resource path) and the file in it.
  virtual std::wstring GetSkinFolder() = 0;
  virtual std::wstring GetSkinFile() = 0;
  // Controls of element names the factory does not know; null when the form has none.
  virtual Control* CreateControl(const std::wstring& element_name);

 protected:
  // After the built tree is attached as the root.
  virtual void InitWindow() {}

  // The handler table: one per message, called with handled set to true. A handler that clears
  // it lets the framework's dispatch and then the default procedure see the message.
  virtual LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnDestroy(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcActivate(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcCalcSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnWindowPosChanging(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcPaint(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // Swallowed: a double click on the caption does not maximise.
  virtual LRESULT OnNcLButtonDblClk(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnNcHitTest(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseWheel(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseHover(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnDpiChanged(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSize(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnChar(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  // SC_CLOSE becomes WM_CLOSE; other commands go to the framework, then the default procedure.
  virtual LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnKillFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnSetFocus(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnLButtonUp(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  virtual LRESULT OnMouseMove(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

  // WM_CREATE: builds the skin file into the root; -1 (creation fails) when it builds nothing.
  LRESULT OnCreate(UINT message, WPARAM wparam, LPARAM lparam);
  // The click handler of the caption buttons; lets the click go on to other handlers.
  bool OnCaptionButtonClick(EventArgs* event);

 private:
  // Routes a message of the handler table; false for a message the table does not hold.
  bool RouteToHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled, LRESULT& result);
  Control* BuildSkin();
  void SizeWindowToAutoRoot();
  void AttachCaptionButtons();
  // Shows one of "maxbtn" and "restorebtn" and hides the other, when both exist.
  void SwapMaximizeButtons(bool maximized);
  // Whether the point of the caption band may drag the window.
  bool IsDraggableAt(POINT point);

  RECT maximized_rect_{0, 0, 0, 0};
  // While Create runs: the images decoding for the window being made.
  std::unique_ptr<EarlyImagePreload> early_images_;
};

}  // namespace ui
