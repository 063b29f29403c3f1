#pragma once

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/weak_callback.h"
#include "ui/core/control/control.h"
#include "ui/core/window/dirty_region.h"
#include "ui/core/window/frame_clock.h"
#include "ui/core/window/frame_request.h"
#include "ui/core/window/fresh_memory_prefault.h"
#include "ui/core/window/message_filter.h"
#include "ui/core/window/window_chrome.h"
#include "ui/core/window/window_shadow.h"
#include "ui/render/render_context.h"

namespace ui {

class Box;

// Messages the framework posts or sends to its own windows.
constexpr UINT kDeferredDeleteMessage = WM_APP + 1;
// Posted by a window to itself for a frame with no rectangle to repaint (a new alpha, the first
// show of an empty tree): the system sends WM_PAINT only for an update region.
constexpr UINT kFrameMessage = WM_APP + 2;
// The window's timer for a frame asked for before the last one's interval ran out.
constexpr UINT_PTR kFrameTimerId = 0x4652414D;
// How long a frame waits at most for an animation's step that was due within a frame.
constexpr UINT kLateAnimationTickMs = 50;
// Sent to the window that has just become the newest one.
constexpr UINT kNewestWindowMessage = 3025;

// The window's own fallback font.
struct WindowFont {
  HFONT handle = nullptr;
  std::wstring face;
  int size = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

// Hosts one control tree in one native window: binds itself to the handle, turns messages into
// control events (capture, hover, tooltip, focus, tab order, touch and pointer input) and paints
// the tree, layered with per-pixel alpha and a shadow or copied to an ordinary window.
// UI thread only.
class Window : public virtual nbase::SupportWeakCallback {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() override;

  virtual std::wstring GetWindowClassName() const { return std::wstring(); }
  virtual std::wstring GetSuperClassName() const { return std::wstring(); }
  virtual UINT GetClassStyle() const { return 0; }
  // Registers the class and makes the native window; null on failure. Caption bits are dropped.
  virtual HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD ex_style,
                      bool layered, const RECT& rect);
  // Fades the root out and posts WM_CLOSE 300 ms later; at once when no fade would be seen.
  virtual int Close(UINT result = 0);
  virtual int ShowWindow(bool show = true, bool take_focus = true);
  virtual void OnFinalMessage(HWND hwnd);
  virtual LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  virtual void FadeIn();

  // Binds the handle: device context, render context, touch registration, the window list.
  void InitWnd(HWND hwnd);
  // The old root lives on until the deferred-deletion message; the new one is laid out and
  // faded in at the next paint.
  bool AttachRoot(Control* root);
  Control* GetRoot() const { return root_.get(); }
  HWND GetHWND() const { return hwnd_; }
  bool IsLayeredWindow() const { return layered_; }
  // For a handle bound without Create.
  void SetLayeredWindow(bool layered) { layered_ = layered; }
  IRenderContext* GetRenderContext() const { return render_context_.get(); }
  // The window's own device context, taken when the handle was bound (null before).
  HDC GetPaintDC() const { return hdc_; }

  void SetResourcePath(const std::wstring& path);
  const std::wstring& GetResourcePath() const { return resource_path_; }
  void SetStartSize(int width, int height, bool scale);
  SIZE GetInitSize() const { return initial_size_; }

  // Called by every control's destructor: no input state and no name entry may point at it.
  void ForgetControl(Control* control);
  // The same, except that the window keeps the root it owns.
  void DropReferencesTo(Control* control);
  Control* FindControlByName(const std::wstring& name) const;
  // Enters every named control of the subtree in the name map.
  void RegisterNames(Control* subtree);
  // Takes a detached control and deletes it when the message loop comes back.
  void DeferDelete(Control* control);

  bool AddOptionGroup(const std::wstring& group, Control* control);
  const std::vector<Control*>* GetOptionGroup(const std::wstring& group) const;
  void RemoveOptionGroup(const std::wstring& group, Control* control);

  void AddClass(const std::wstring& name, const std::wstring& attributes);
  const std::wstring& GetClassAttributes(const std::wstring& name) const;
  const WindowFont& GetDefaultFont() const { return default_font_; }

  void AddMessageFilter(IUIMessageFilter* filter);
  // Takes the first entry of `filter` off the list; false when it is not there. A filter may
  // remove itself or another one while it handles a message.
  bool RemoveMessageFilter(IUIMessageFilter* filter);
  void AttachWindowEvent(EventType type, const EventCallback& callback);

  // Input dispatch: message filters first, then the dispatch table.
  LRESULT DoHandleMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  Control* FindControlAt(POINT point);
  void SetFocus(Control* control);
  Control* GetFocus() const { return focus_; }
  // Whether control holds the focus the keyboard gave it (Tab, or a key it handled, such as an
  // arrow through a list): it shows the focus mark, and keeps its hot look while the pointer
  // passes over it and away. A focus a click gave shows no more than a hover.
  bool HasKeyboardFocus(const Control* control) const { return keyboard_focus_ && focus_ == control; }
  // Moves the focus to the next (or previous) tab stop and scrolls it into view.
  bool SetNextTabControl(bool forward = true);
  bool UpdateHotControl(POINT point, WPARAM wparam, LPARAM lparam);
  Control* GetHotControl() const { return hot_; }
  // The result of the last hit test of a mouse move.
  Control* GetMouseOverControl() const { return under_mouse_; }
  void SetMouseOverControl(Control* control) { under_mouse_ = control; }
  Control* GetPressedControl() const { return pressed_; }
  // The mouse capture with the window's record of it (a control that drives the mouse itself).
  void TakeCapture();
  void DropCapture();
  POINT GetLastMousePos() const { return last_mouse_point_; }
  void SetLastMousePos(POINT point) { last_mouse_point_ = point; }
  HWND GetTooltipWindow() const { return tooltip_; }
  // The next paint lays out the controls that asked for it.
  void SetLayoutPending() { layout_pending_ = true; }
  bool IsLayoutPending() const { return layout_pending_; }
  void ClearLayoutPending() { layout_pending_ = false; }
  // The padding the shadow adds around the content, while it is attached.
  bool IsShadowAttached() const { return shadow_.IsAttached(); }
  RECT GetShadowCorner() const { return shadow_.GetShadowCorner(); }

  // Records a rectangle of the client area to repaint and asks for a paint: at most one per
  // frame (16 ms), so any number of changes between two frames costs one paint. Nothing goes to
  // the system until the frame is due.
  void Invalidate(const RECT& rect);
  // Whether a paint has been asked for and not made yet. A hidden or minimised window asks for
  // none: what changes waits for the show or the restore.
  bool IsPaintPending() const { return frame_.IsPending(); }
  // Whether a change made now is asked of the system at once: the frame clock's rest since the
  // last paint (a frame, or twice a long paint's length) is over.
  bool IsFrameDue() const;
  // The rectangles recorded for the next paint.
  const std::vector<RECT>& GetDirtyRects() const { return dirty_.rects(); }
  // Lays out, then paints the rectangles waiting (the system's update region and the window's
  // own): for each it clears alpha, paints the tree and restores alpha; then it hands the
  // surface to UpdateLayeredWindow (or copies the rectangles to an ordinary window).
  void Paint();
  // The root's estimate for an unbounded space, within the root's minimum and maximum size: the
  // window size of a root sized by its content.
  SIZE EstimateRootWindowSize();
  int GetWindowAlpha() const { return alpha_; }
  void SetRenderOffset(POINT offset) { render_offset_ = offset; }
  void SetAlphaFixCorner(const RECT& corner) { alpha_fix_corner_ = corner; }
  void SetEdging(const RECT& edging) { edging_ = edging; }
  WindowShadow& shadow() { return shadow_; }
  void SetMinInfo(int width, int height) { min_size_ = SIZE{width, height}; }
  void SetMaxInfo(int width, int height) { max_size_ = SIZE{width, height}; }
  SIZE GetMinInfo() const { return min_size_; }
  SIZE GetMaxInfo() const { return max_size_; }
  WindowChrome& chrome() { return chrome_; }

  static Control* NameMatchVisitor(Control* control, void* name);
  // Enters a named control in the name map (a visitor of FindControl; data is unused).
  Control* RegisterControlName(Control* control, void* data);
  static Control* HitTestVisitor(Control* control, void* point);
  static Control* TabStopVisitor(Control* control, void* search);
  static Control* NeedsArrangeVisitor(Control* control, void* unused);


 protected:
  // Runs the window-close handlers (then the "all" ones) once the native window is gone.
  void NotifyWindowClose();
  // True when Close has a fade to play: a root with disappear animations in a window on screen.
  bool FadesOutOnClose();
  // Deletes this object once no message of its window is being handled any more: at once from
  // the final message of a window destroyed from outside, later when a handler of this window
  // destroyed it, so that the handlers still on the stack return into a live object.
  void DeleteWhenUnwound() { delete_when_unwound_ = true; }
  // True once Create has returned the native window. A window whose creation failed ends (its
  // final message comes inside Create) still owned by Create's caller, who deletes it.
  bool IsCreated() const { return created_; }
  // Once, right after the window's first frame has been handed to the screen: work the window
  // needs soon but not for its first sight goes here, off the way to it.
  virtual void OnFirstFramePresented() {}
  // Makes the render surface at the window's present client size now, its pages brought in on
  // another thread while the window goes on building, so that the first paint finds it ready.
  void PrepareFirstSurface();

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                           LPARAM lparam);
  static LRESULT CALLBACK SuperclassWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                               LPARAM lparam);
  static Window* BindOnCreate(HWND hwnd, LPARAM lparam);
  static LRESULT RouteMessage(Window* window, HWND hwnd, UINT message, WPARAM wparam,
                              LPARAM lparam, bool superclassed);
  bool RegisterWindowClass();
  bool RegisterSuperclass();

  // Input (window_input.cpp, window_keyboard.cpp, window_touch.cpp, window_pointer.cpp).
  LRESULT DispatchTable(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void OnSize(WPARAM wparam);
  void OnKillFocus(LPARAM lparam, WPARAM wparam);
  void OnClose();
  bool OnSetCursor(WPARAM wparam, LPARAM lparam);
  void OnContextMenu(WPARAM wparam, LPARAM lparam);
  void OnKeyDown(WPARAM wparam, LPARAM lparam, LRESULT& result);
  void OnKeyUp(WPARAM wparam, LPARAM lparam);
  void SendToFocus(EventType type, WPARAM wparam, LPARAM lparam);
  // Every scrolling box around the focused control shows it, the innermost first.
  void ScrollFocusIntoView();
  // A press of a mouse button, a finger or a pen: whatever it leaves with the focus shows no
  // mark, the control that already had the keyboard included.
  void EndKeyboardFocus();
  void OnMouseMove(WPARAM wparam, LPARAM lparam);
  void OnButtonDown(EventType type, bool take_focus, WPARAM wparam, LPARAM lparam);
  void OnButtonUp(EventType type, bool keep_pressed, WPARAM wparam, LPARAM lparam);
  void OnMouseWheel(WPARAM wparam, LPARAM lparam);
  bool OnMouseHover(LPARAM lparam);
  void OnMouseLeave();
  void OnTouch(WPARAM wparam, LPARAM lparam);
  void OnPointer(UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
  void DeleteDeferredControls();
  bool IsOwned(const Control* control) const;
  void ShowTooltip(Control* control);
  void HideTooltip();

  // Painting (window_paint.cpp, window_frames.cpp).
  void FitWindowToRoot();
  void ArrangePendingControls(const RECT& client);
  void LayOutBeforePaint(const RECT& client);
  // The rectangles to repaint: the system's update region and the window's own, the parts
  // beyond the screen of a layered window included.
  std::vector<RECT> TakeUpdateRects(const RECT& client, const RECT& window_rect);
  void PaintRect(const RECT& rect, const SIZE& window_size);
  void Present(HDC paint_dc, const std::vector<RECT>& rects, const RECT& window_rect, const SIZE& size);
  void RestoreAlpha(const RECT& update, const SIZE& window_size);
  void OnFadeStep(int alpha);
  // The first paints of a window are what a player waits for at start-up: their length goes to
  // the debugger (bench/startup reads it there).
  void ReportEarlyPaint(const LARGE_INTEGER& started, const std::vector<RECT>& rects);
  // Sizes the render surface; true when it was made anew (and must be painted whole).
  bool ResizeSurface(const SIZE& size);
  // Frames (window_frames.cpp): a paint is asked of the system at most once per frame interval,
  // and only of a window on screen (shown, not minimised).
  void RequestFrame();
  bool ShowsFrames() const;
  bool JoinAnimationTick(int64_t now_us);
  void AskForPaint();
  // Invalidates the dirty rectangles where the system can paint them; false when none lies there.
  bool InvalidateDirtyRects();
  void PostFrameMessage(int64_t now_us);
  bool StartFrameTimer(int64_t milliseconds);
  void OnFrameTimer();
  void StopFrameTimer();
  // Forgets the frame asked for: its timer goes too.
  void DropFrame();
  // After a change of size or visibility: an update region asked for may be gone with it, so the
  // frame is asked for again (the whole surface handed over when the window comes back).
  void RestartFrame(bool hand_over_whole);
  bool CameBackFromMinimised();
  void OnWindowPosChanged(const WINDOWPOS* pos);
  void OnResized();
  void OnShowWindow(WPARAM show);

  HWND hwnd_ = nullptr;
  WNDPROC previous_proc_ = DefWindowProcW;
  std::unique_ptr<Control> root_;
  EventMap window_handlers_;
  SIZE min_size_{0, 0};
  SIZE max_size_{0, 0};
  SIZE initial_size_{0, 0};
  SIZE previous_initial_size_{0, 0};
  RECT edging_{0, 0, 0, 0};
  RECT alpha_fix_corner_{0, 0, 0, 0};
  HDC hdc_ = nullptr;
  std::unique_ptr<IRenderContext> render_context_;
  // Declared after the surface it writes into: it goes (and waits) first.
  std::unique_ptr<FreshMemoryPrefault> surface_prefault_;
  bool layered_ = false;
  int alpha_ = 255;
  POINT render_offset_{0, 0};
  bool first_show_pending_ = true;
  DirtyRegion dirty_;
  FrameClock frame_clock_;
  FrameRequest frame_;
  bool minimised_ = false;  // as the last size or position change left the window
  bool frame_timer_set_ = false;
  bool painting_ = false;
  int paints_reported_ = 0;
  bool frame_presented_ = false;
  int presented_alpha_ = -1;  // the constant alpha of the last hand-over; -1 before the first
  SIZE presented_size_{0, 0};
  HWND tooltip_ = nullptr;
  TTTOOLINFOW tool_info_ = {};
  std::wstring tooltip_text_;  // the text the tool record points at
  Control* focus_ = nullptr;
  bool keyboard_focus_ = false;  // focus_ came from the Tab key or another key
  bool handling_key_ = false;    // a key-down event is being handled
  Control* under_mouse_ = nullptr;
  Control* hot_ = nullptr;
  Control* pressed_ = nullptr;
  Control* key_down_ = nullptr;
  POINT last_mouse_point_{-1, -1};
  Control* touch_ = nullptr;
  POINT last_touch_point_{-1, -1};
  Control* pointer_ = nullptr;
  bool layout_pending_ = false;
  bool mouse_tracking_ = false;
  bool capture_held_ = false;
  std::wstring resource_path_;
  WindowFont default_font_;
  std::map<std::wstring, std::wstring> classes_;
  std::map<std::wstring, std::vector<Control*>> option_groups_;
  std::vector<IUIMessageFilter*> message_filters_;
  std::vector<std::unique_ptr<Control>> deferred_deletions_;
  std::map<std::wstring, Control*> names_;
  nbase::WeakCallbackFlag weak_flag_;
  WindowShadow shadow_;
  int message_depth_ = 0;  // messages of this window being handled, nested
  bool delete_when_unwound_ = false;
  bool created_ = false;
  WindowChrome chrome_;
};

}  // namespace ui
