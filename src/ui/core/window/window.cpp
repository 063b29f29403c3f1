/*
 * Binds a native window to its object and carries its messages from the system procedure to the
 * object's handlers. Create registers the class and passes the object as creation parameter;
 * WM_NCCREATE stores it with the handle, and later messages read it back there. RouteMessage
 * counts nested messages, so a window destroyed by its own handler is deleted only after the
 * outermost one returns. InitWnd is a separate step that needs a live handle and enters the window
 * in the global list, whose last entry is the newest window. The destructor leaves that list and
 * tells the next newest one.
 */
#include "ui/core/window/window.h"

#include <algorithm>

#include "ui/core/animation/animation_timer_manager.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/optional_user32.h"
#include "ui/render/render_factory.h"

namespace ui {

namespace {

constexpr wchar_t kWindowProperty[] = L"WndX";
// Fixed wait before WM_CLOSE is posted; it does not follow the animation, so a fade longer than
// this is cut short.
constexpr UINT kCloseDelayMs = 300;

WindowFont MakeDefaultFont() {
  LOGFONTW description = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  // Frees the copy from the stock font's own character set.
  description.lfCharSet = DEFAULT_CHARSET;
  WindowFont font;
  font.handle = CreateFontIndirectW(&description);
  font.face = description.lfFaceName;
  // A negative lfHeight is a character height: -11 gives size 11.
  font.size = -description.lfHeight;
  // FW_BOLD is 700, so that weight and heavier count as bold.
  font.bold = description.lfWeight > 699;
  font.underline = description.lfUnderline != 0;
  font.italic = description.lfItalic != 0;
  return font;
}

// The executable's module, even when this code is linked into a DLL.
HINSTANCE Module() { return GetModuleHandleW(nullptr); }

}  // namespace

Window::Window() : default_font_(MakeDefaultFont()) {}

Window::~Window() {
  // The derived window is gone already: a handler made from it must not run while its
  // controls go.
  ReleaseWeakFlag();
  // Controls call back into the window from their destructors, so they go while the maps and lists
  // they may look up still exist.
  deferred_deletions_.clear();
  root_.reset();
  if (default_font_.handle) DeleteObject(default_font_.handle);
  classes_.clear();
  option_groups_.clear();
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (hdc_) ReleaseDC(hwnd_, hdc_);

  const std::vector<Window*>& windows = GlobalResources::GetWindows();
  // Must be read before the removal. With A, B, C in the list, deleting C notifies B, while
  // deleting A notifies nobody.
  const bool was_newest = !windows.empty() && windows.back() == this;
  GlobalResources::RemoveWindow(this);
  if (was_newest && !GlobalResources::GetWindows().empty()) {
    Window* newest = GlobalResources::GetWindows().back();
    if (newest->hwnd_) SendMessageW(newest->hwnd_, kNewestWindowMessage, 0, 0);
  }
}

bool Window::RegisterWindowClass() {
  const std::wstring name = GetWindowClassName();
  // The background brush stays null, so the system erases nothing before the window paints.
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.lpfnWndProc = StaticWindowProc;
  wc.hInstance = Module();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  // A second window of the same class finds it registered already, which counts as success; the
  // first registration's style then stays in force.
  return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool Window::RegisterSuperclass() {
  const std::wstring base = GetSuperClassName();
  const std::wstring name = GetWindowClassName();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // System classes are looked up first, then those the executable registered.
  if (!GetClassInfoExW(nullptr, base.c_str(), &wc) &&
      !GetClassInfoExW(Module(), base.c_str(), &wc)) {
    return false;
  }
  // Taken from the base class, not the derived name, so a later window still gets the right
  // procedure when its class already exists.
  previous_proc_ = wc.lpfnWndProc;
  wc.lpfnWndProc = SuperclassWindowProc;
  wc.hInstance = Module();
  wc.lpszClassName = name.c_str();
  return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND Window::Create(HWND parent, const wchar_t* title, DWORD style, DWORD ex_style,
                    bool layered, const RECT& rect) {
  const bool registered =
      GetSuperClassName().empty() ? RegisterWindowClass() : RegisterSuperclass();
  if (!registered) return nullptr;
  layered_ = layered;
  if (layered) ex_style |= WS_EX_LAYERED;
  const std::wstring name = GetWindowClassName();
  hwnd_ = CreateWindowExW(ex_style, name.c_str(), title, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                          Module(), this);
  // A window destroyed while creation still ran (its display gone, a handler that closed it)
  // may leave a stale handle behind: that creation failed too.
  if (hwnd_ && !IsWindow(hwnd_)) hwnd_ = nullptr;
  // Set only after creation returns: handlers that run during CreateWindowExW still see false.
  created_ = hwnd_ != nullptr;
  if (hwnd_) {
    const LONG current = GetWindowLongW(hwnd_, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; either one alone enters here and both are
    // cleared.
    if (current & WS_CAPTION) SetWindowLongW(hwnd_, GWL_STYLE, current & ~WS_CAPTION);
  }
  return hwnd_;
}

// The object behind a handle: the creation parameter on WM_NCCREATE, which binds it.
Window* Window::BindOnCreate(HWND hwnd, LPARAM lparam) {
  auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
  // Set before CreateWindowExW returns, so handlers of the creation messages can already use the
  // handle.
  window->hwnd_ = hwnd;
  return window;
}

LRESULT CALLBACK Window::StaticWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                          LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // Stored before the read below, so WM_NCCREATE itself already reaches the object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(BindOnCreate(hwnd, lparam)));
  }
  auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return RouteMessage(window, hwnd, message, wparam, lparam, false);
}

LRESULT CALLBACK Window::SuperclassWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) SetPropW(hwnd, kWindowProperty, BindOnCreate(hwnd, lparam));
  auto* window = static_cast<Window*>(GetPropW(hwnd, kWindowProperty));
  return RouteMessage(window, hwnd, message, wparam, lparam, true);
}

LRESULT Window::RouteMessage(Window* window, HWND hwnd, UINT message, WPARAM wparam,
                             LPARAM lparam, bool superclassed) {
  // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE, and others may come after
  // the unbinding below; neither has an object.
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  ++window->message_depth_;
  LRESULT result = 0;
  if (message != WM_NCDESTROY) {
    result = window->HandleMessage(message, wparam, lparam);
  } else {
    // The last message skips HandleMessage and its filters and goes straight to the underlying
    // procedure.
    result = CallWindowProcW(window->previous_proc_, hwnd, message, wparam, lparam);
    if (superclassed) {
      SetPropW(hwnd, kWindowProperty, nullptr);
      window->hwnd_ = nullptr;
    } else {
      // Here hwnd_ keeps its old value, so a non-null hwnd_ does not prove that the window exists;
      // ShowWindow and Close ask IsWindow.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    // The object is still read after this call, so an override that wants it gone calls
    // DeleteWhenUnwound instead of deleting it.
    window->OnFinalMessage(hwnd);
  }
  // A click handler (depth 1) that destroys the window gets WM_NCDESTROY at depth 2. The count
  // falls to 1 and the object stays; when the click returns it reaches 0 and the object goes.
  if (--window->message_depth_ == 0 && window->delete_when_unwound_) delete window;
  return result;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  const LRESULT result = DoHandleMessage(message, wparam, lparam, handled);
  if (handled) return result;
  // DefWindowProcW for an ordinary window, the base class's procedure for a superclassed one.
  return CallWindowProcW(previous_proc_, hwnd_, message, wparam, lparam);
}

void Window::InitWnd(HWND hwnd) {
  hwnd_ = hwnd;
  hdc_ = GetDC(hwnd);
  if (IRenderFactory* factory = GlobalResources::GetRenderFactory()) {
    render_context_.reset(factory->CreateRenderContext());
  }
  if (auto register_touch = OptionalUser32::Get().register_touch_window) {
    register_touch(hwnd, 0);
  }
  GlobalResources::AddWindow(this);
  // Sent after AddWindow, so the handler already finds this window in the list.
  SendMessageW(hwnd, kNewestWindowMessage, 0, 0);
}

void Window::OnFinalMessage(HWND hwnd) {
  if (auto unregister_touch = OptionalUser32::Get().unregister_touch_window) {
    unregister_touch(hwnd);
  }
  NotifyWindowClose();
}

void Window::NotifyWindowClose() {
  EventArgs event;
  event.type = EventType::WindowClose;
  event.mouse_point = last_mouse_point_;
  event.timestamp = GetTickCount();
  std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  for (EventType type : {EventType::WindowClose, EventType::All}) {
    InvokeHandlers(window_handlers_, type, &event, true);
    // A handler may delete the window, which expires the flag; no member may be touched after
    // that.
    if (alive.expired()) return;
  }
}

int Window::ShowWindow(bool show, bool take_focus) {
  if (!IsWindow(hwnd_)) return 0;
  const int command = !show ? SW_HIDE : (take_focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
  return ::ShowWindow(hwnd_, command);
}

int Window::Close(UINT result) {
  if (!IsWindow(hwnd_)) return 0;
  if (FadesOutOnClose()) {
    root_->SetFadeVisible(false);
    HWND hwnd = hwnd_;
    // The callback holds copies of the handle and result and reads no member when it runs.
    AnimationTimerManager::Instance().AddTimer(
        weak_flag_.GetOrCreateWeakFlag(),
        [hwnd, result]() { PostMessageW(hwnd, WM_CLOSE, result, 0); }, kCloseDelayMs, 1);
    return 1;
  }
  return PostMessageW(hwnd_, WM_CLOSE, result, 0);
}

bool Window::FadesOutOnClose() {
  if (!root_ || !IsWindowsVersionAtLeast(0)) return false;
  // A root without disappear animations would only vanish at once, and a fade nobody sees (the
  // window hidden, in the tray say, or minimised) shows nothing: waiting for either would only
  // hold the close back.
  if (!root_->GetAnimationManager().AnimatesVisibility()) return false;
  return IsWindowVisible(hwnd_) && !IsIconic(hwnd_);
}

void Window::FadeIn() {
  if (!root_ || !IsWindowsVersionAtLeast(0)) return;
  // Without an alpha fade on the root nothing would ever raise the alpha again: the window
  // would stay invisible. It then keeps its alpha and only plays the other appear animations.
  if (AnimationPlayer* fade = root_->GetAnimationManager().GetAnimationPlayer(kAnimationAlpha)) {
    // The alpha starts at zero and the callback is in place before the fade starts below, so its
    // steps can raise the alpha.
    alpha_ = 0;
    fade->SetCallback(MakeWeakCallback([this](int value) { OnFadeStep(value); }));
  }
  root_->SetFadeVisible(true);
}

void Window::SetResourcePath(const std::wstring& path) {
  resource_path_ = path;
  // An empty path stays empty, since a lone backslash would mean the root of the drive; "skin"
  // becomes "skin\".
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') resource_path_ += L'\\';
}

void Window::SetStartSize(int width, int height, bool scale) {
  if (scale) {
    width = DpiScaler::Instance().Scale(width);
    height = DpiScaler::Instance().Scale(height);
  }
  // The shadow is added after scaling and is not scaled here: 400 wide at 150% is 600, and 10 of
  // shadow on each side makes 620.
  if (shadow_.IsAttached()) {
    const RECT corner = shadow_.GetShadowCorner();
    width += corner.left + corner.right;
    height += corner.top + corner.bottom;
  }
  // Only a size with both parts set is kept as the previous one.
  if (initial_size_.cx != 0 && initial_size_.cy != 0) previous_initial_size_ = initial_size_;
  initial_size_ = SIZE{width, height};
  // Once a root is attached, only the recorded size changes, not the window.
  if (!root_ && hwnd_) {
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Window::AddClass(const std::wstring& name, const std::wstring& attributes) {
  classes_[name] = attributes;
}

const std::wstring& Window::GetClassAttributes(const std::wstring& name) const {
  // Static, so the reference returned for an unknown name stays valid after the call.
  static const std::wstring empty;
  auto found = classes_.find(name);
  return found == classes_.end() ? empty : found->second;
}

// The list holds a bare pointer: the filter must be removed before it dies, once for each time it
// was added.
void Window::AddMessageFilter(IUIMessageFilter* filter) { message_filters_.push_back(filter); }

bool Window::RemoveMessageFilter(IUIMessageFilter* filter) {
  auto found = std::find(message_filters_.begin(), message_filters_.end(), filter);
  if (found == message_filters_.end()) return false;
  // Later filters move down one place, which a walk over the list in progress has to allow for.
  message_filters_.erase(found);
  return true;
}

void Window::AttachWindowEvent(EventType type, const EventCallback& callback) {
  window_handlers_[type].Add(callback);
}

}  // namespace ui
