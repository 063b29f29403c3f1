#include <windowsx.h>

#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

constexpr UINT kTooltipDelayMs = 200;

// The skin's default font: the launcher's own face for the UI language, which has the glyphs of
// Thai or Japanese where the system's GUI font may have none. The window's fallback font
// without a skin.
HFONT TooltipFont(HFONT fallback) {
  const FontRecord* record = GlobalResources::GetFont(std::wstring());
  return record && record->font ? record->font : fallback;
}

}  // namespace

bool Window::OnMouseHover(LPARAM lparam) {
  mouse_tracking_ = false;
  const POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  Control* control = FindControlAt(point);
  if (!control) return false;
  if (hot_) hot_->SendEvent(EventType::MouseHover, 0, 0, 0, point);
  // The hover handler may have removed the control.
  control = FindControlAt(point);
  if (!control) return true;
  ShowTooltip(control);
  return true;
}

void Window::ShowTooltip(Control* control) {
  tooltip_text_ = control->GetToolTipText();
  // A control without a text shows no tooltip: the window is made for the first text only, as
  // it brings in the common controls.
  if (!tooltip_ && tooltip_text_.empty()) return;
  tool_info_ = {};
  tool_info_.cbSize = sizeof(TTTOOLINFOW);
  tool_info_.uFlags = TTF_IDISHWND;
  tool_info_.hwnd = hwnd_;
  tool_info_.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool_info_.hinst = GetModuleHandleW(nullptr);
  tool_info_.lpszText = const_cast<wchar_t*>(tooltip_text_.c_str());
  tool_info_.rect = control->GetPos(true);
  if (!tooltip_) {
    // Loads the common controls (delay-loaded), which register the tooltip's class.
    InitCommonControls();
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool_info_));
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipDelayMs);
  }
  // Set at every showing: a reloaded skin replaces its fonts.
  SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(TooltipFont(default_font_.handle)), FALSE);
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
  SendMessageW(tooltip_, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool_info_));
  SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool_info_));
}

void Window::HideTooltip() {
  if (tooltip_) SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool_info_));
}

}  // namespace ui
