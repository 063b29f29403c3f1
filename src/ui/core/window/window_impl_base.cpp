#include "ui/core/window/window_impl_base.h"

#include <cwchar>

#include "ui/core/image/image_preloader.h"
#include "ui/core/image/image_path.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/markup/skin_image_names.h"

namespace ui {

namespace {

constexpr wchar_t kCloseButton[] = L"closebtn";
constexpr wchar_t kMinButton[] = L"minbtn";
constexpr wchar_t kMaxButton[] = L"maxbtn";
constexpr wchar_t kRestoreButton[] = L"restorebtn";

void ShowSkinFailure(const std::wstring& file) {
  wchar_t text[260];
  swprintf(text, 260, L"Failed to load xml file %ls", file.c_str());
  MessageBoxW(nullptr, text, L"Skin", MB_ICONERROR);
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() = default;

HWND WindowImplBase::Create(HWND parent, const wchar_t* title, DWORD style, DWORD ex_style, bool layered,
                            const RECT& rect) {
  SetResourcePath(GetSkinFolder());
  std::vector<std::wstring> paths;
  for (const std::wstring& name : SkinImageNames(GetResourcePath() + GetSkinFile())) {
    paths.push_back(FullImagePath(name, GetResourcePath()));
  }
  early_images_ = std::make_unique<EarlyImagePreload>();
  early_images_->Add(paths);
  HWND hwnd = Window::Create(parent, title, style, ex_style, layered, rect);
  // Finished here whether or not the window got as far as building its tree; what it built
  // holds its images by now.
  early_images_.reset();
  return hwnd;
}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool&) { return 0; }

Control* WindowImplBase::CreateControl(const std::wstring&) { return nullptr; }

LONG WindowImplBase::GetStyle() const {
  return GetWindowLongW(GetHWND(), GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION);
}

void WindowImplBase::OnFinalMessage(HWND hwnd) {
  Window::OnFinalMessage(hwnd);
  // The tree stays the window's and goes with it: a control left behind would keep its timers
  // and animations, which would reach a deleted window, and controls that hold resources beyond
  // the window (a browser control's browser) release them only then.
  DropReferencesTo(GetRoot());
  // A form whose creation failed (even after its tree was built) never belonged to its window:
  // its caller still owns it.
  if (IsCreated()) DeleteWhenUnwound();
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return OnCreate(message, wparam, lparam);
  bool handled = true;
  LRESULT result = 0;
  if (RouteToHandler(message, wparam, lparam, handled, result) && handled) return result;
  // Unhandled: the framework turns it into events, then the previous procedure gets it.
  return Window::HandleMessage(message, wparam, lparam);
}

bool WindowImplBase::RouteToHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled,
                                    LRESULT& result) {
  using Handler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, bool&);
  Handler handler = nullptr;
  switch (message) {
    case WM_DESTROY: handler = &WindowImplBase::OnDestroy; break;
    case WM_SIZE: handler = &WindowImplBase::OnSize; break;
    case WM_SETFOCUS: handler = &WindowImplBase::OnSetFocus; break;
    case WM_KILLFOCUS: handler = &WindowImplBase::OnKillFocus; break;
    case WM_CLOSE: handler = &WindowImplBase::OnClose; break;
    case WM_GETMINMAXINFO: handler = &WindowImplBase::OnGetMinMaxInfo; break;
    case WM_WINDOWPOSCHANGING: handler = &WindowImplBase::OnWindowPosChanging; break;
    case WM_NCCALCSIZE: handler = &WindowImplBase::OnNcCalcSize; break;
    case WM_NCHITTEST: handler = &WindowImplBase::OnNcHitTest; break;
    case WM_NCPAINT: handler = &WindowImplBase::OnNcPaint; break;
    case WM_NCACTIVATE: handler = &WindowImplBase::OnNcActivate; break;
    case WM_NCLBUTTONDBLCLK: handler = &WindowImplBase::OnNcLButtonDblClk; break;
    case WM_KEYDOWN: handler = &WindowImplBase::OnKeyDown; break;
    case WM_CHAR: handler = &WindowImplBase::OnChar; break;
    case WM_SYSCOMMAND: handler = &WindowImplBase::OnSysCommand; break;
    case WM_MOUSEMOVE: handler = &WindowImplBase::OnMouseMove; break;
    case WM_LBUTTONDOWN: handler = &WindowImplBase::OnLButtonDown; break;
    case WM_LBUTTONUP: handler = &WindowImplBase::OnLButtonUp; break;
    case WM_MOUSEWHEEL: handler = &WindowImplBase::OnMouseWheel; break;
    case WM_MOUSEHOVER: handler = &WindowImplBase::OnMouseHover; break;
    case WM_DPICHANGED: handler = &WindowImplBase::OnDpiChanged; break;
    default: return false;
  }
  result = (this->*handler)(message, wparam, lparam, handled);
  return true;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM) {
  SetWindowLongW(GetHWND(), GWL_STYLE, GetStyle());
  InitWnd(GetHWND());
  SetResourcePath(GetSkinFolder());
  Control* root = BuildSkin();
  if (!root) {
    ShowSkinFailure(GetResourcePath() + GetSkinFile());
    return -1;
  }
  AttachRoot(shadow().AttachShadow(root));
  PrepareFirstSurface();
  // Decoded side by side while the window builds the rest, so the first paint waits on no decoder.
  EarlyImagePreload own;  // for a window created without WindowImplBase::Create
  EarlyImagePreload& early = early_images_ ? *early_images_ : own;
  early.Add(GetRoot());
  InitWindow();
  // What InitWindow added decodes beside what is still decoding.
  early.Add(GetRoot());
  early.Finish();
  PreloadImages(GetRoot());
  SizeWindowToAutoRoot();
  AttachCaptionButtons();
  return 0;
}

Control* WindowImplBase::BuildSkin() {
  MarkupBuilder builder;
  CreateControlCallback callback =
      MakeWeakCallback([this](const std::wstring& name) { return CreateControl(name); });
  return builder.Create(GetResourcePath() + GetSkinFile(), callback, this, nullptr, nullptr);
}

void WindowImplBase::SizeWindowToAutoRoot() {
  Control* root = GetRoot();
  if (!root || (root->GetFixedWidth() != kSizeAuto && root->GetFixedHeight() != kSizeAuto)) return;
  const SIZE size = EstimateRootWindowSize();
  MoveWindow(GetHWND(), 0, 0, size.cx, size.cy, FALSE);
}

void WindowImplBase::AttachCaptionButtons() {
  for (const wchar_t* name : {kCloseButton, kMinButton, kMaxButton, kRestoreButton}) {
    Control* button = FindControlByName(name);
    if (!button) continue;
    button->AttachEvent(EventType::Click, MakeWeakCallback([this](EventArgs* event) {
                          return OnCaptionButtonClick(event);
                        }));
  }
}

bool WindowImplBase::OnCaptionButtonClick(EventArgs* event) {
  if (!event || !event->sender) return true;
  const std::wstring& name = event->sender->GetName();
  if (name == kCloseButton) {
    Close(1);
  } else if (name == kMinButton) {
    SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == kMaxButton) {
    SwapMaximizeButtons(true);
    SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == kRestoreButton) {
    SwapMaximizeButtons(false);
    SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
  }
  return true;
}

void WindowImplBase::SwapMaximizeButtons(bool maximized) {
  Control* max_button = FindControlByName(kMaxButton);
  Control* restore_button = FindControlByName(kRestoreButton);
  if (!max_button || !restore_button) return;
  max_button->SetFadeVisible(!maximized);
  restore_button->SetFadeVisible(maximized);
}

LRESULT WindowImplBase::ActivateWindow() {
  HWND hwnd = GetHWND();
  if (!IsWindow(hwnd)) return 0;
  if (IsIconic(hwnd)) {
    ::ShowWindow(hwnd, SW_RESTORE);
    return 0;
  }
  if (!IsWindowVisible(hwnd)) ::ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);
  return 0;
}

void WindowImplBase::SetTaskbarTitle(const std::wstring& title) {
  SetWindowTextW(GetHWND(), title.c_str());
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam,
                                     bool& handled) {
  handled = true;
  // The low four bits of a system command are the system's own.
  if ((wparam & 0xFFF0) == SC_CLOSE) {
    SendMessageW(GetHWND(), WM_CLOSE, 0, 0);
    return 0;
  }
  return Window::HandleMessage(message, wparam, lparam);
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (IsIconic(GetHWND())) handled = false;
  return wparam == 0 ? TRUE : FALSE;
}

// The whole window is client area; nothing non-client is painted.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }
LRESULT WindowImplBase::OnNcLButtonDblClk(UINT, WPARAM, LPARAM, bool&) { return 0; }

// Left to the framework and the default procedure unless a form takes them.
#define UNHANDLED_BY_DEFAULT(Handler)                                                 \
  LRESULT WindowImplBase::Handler(UINT, WPARAM, LPARAM, bool& handled) {             \
    handled = false;                                                                  \
    return 0;                                                                         \
  }
UNHANDLED_BY_DEFAULT(OnClose)
UNHANDLED_BY_DEFAULT(OnDestroy)
UNHANDLED_BY_DEFAULT(OnMouseWheel)
UNHANDLED_BY_DEFAULT(OnMouseHover)
UNHANDLED_BY_DEFAULT(OnChar)
UNHANDLED_BY_DEFAULT(OnKeyDown)
UNHANDLED_BY_DEFAULT(OnKillFocus)
UNHANDLED_BY_DEFAULT(OnSetFocus)
UNHANDLED_BY_DEFAULT(OnLButtonDown)
UNHANDLED_BY_DEFAULT(OnLButtonUp)
UNHANDLED_BY_DEFAULT(OnMouseMove)
#undef UNHANDLED_BY_DEFAULT

}  // namespace ui
