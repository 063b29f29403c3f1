/*
 * Creates, places and fills the small progress popup. ShowAt makes the window, has Place measure
 * it and the launcher without their shadows, and then shows it with the caller's texts.
 * PlacePreDlcPopup does the arithmetic on plain rectangles and touches no window. The text setters
 * work through the labels found in InitWindow and skip those that are null, so they have no effect
 * before it.
 */
#include "windows/predownload/predlc_popup_form.h"

#include <algorithm>

#include "ui/core/dpi_scaler.h"
#include "windows/predownload/named_controls.h"

namespace {

// The popup keeps this far (at 100 %) from the launcher's right edge and the panel's top.
constexpr int kEdgeMargin = 5;

// The window's rectangle without its shadow margin.
RECT OuterRectWithoutShadow(const ui::Window* window, HWND hwnd) {
  RECT rect{0, 0, 0, 0};
  GetWindowRect(hwnd, &rect);
  if (window && window->IsShadowAttached()) {
    const RECT corner = window->GetShadowCorner();
    // With a shadow of 10 on each side, a window spanning 0 to 220 gives 10 to 210, a width of
    // 200.
    rect.left += corner.left;
    rect.top += corner.top;
    rect.right -= corner.right;
    rect.bottom -= corner.bottom;
  }
  return rect;
}

int MoveInside(int at, int length, int low, int high) {
  // The order matters when the length exceeds the range: 500 within 0 to 400 is first pulled to
  // -100 or less, then raised to 0, so the left or top edge stays visible.
  at = std::min(at, high - length);
  return std::max(at, low);
}

}  // namespace

POINT PlacePreDlcPopup(const RECT& mainWindow, const RECT& anchor, SIZE popup, int margin, const RECT& screen) {
  // With the launcher's right edge at 1200 and top at 100, an anchor top of 600, a 300 by 150
  // popup and a margin of 5, this gives x = 895 and y = 545.
  POINT at{mainWindow.right - popup.cx - margin, mainWindow.top + anchor.top - margin - popup.cy};
  at.x = MoveInside(at.x, popup.cx, screen.left, screen.right);
  at.y = MoveInside(at.y, popup.cy, screen.top, screen.bottom);
  return at;
}

void PreDlcPopupForm::InitWindow() {
  size_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_dlc_size");
  time_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_dlc_time");
  speed_ = predlc::FindNamed<ui::LabelTemplate<ui::Control>>(this, L"text_dlc_speed");
  SetSizeText(L"(0.00GB/0.00GB)");
  SetTimeAndSpeed(L"00:00:00", L"0.00MB/S");
}

int PreDlcPopupForm::Close(UINT result) {
  // Hands the focus back to the launcher before the popup closes. The handle is checked because
  // the owner may already be gone.
  if (owner_ && IsWindow(owner_)) ::SetFocus(owner_);
  return ui::WindowImplBase::Close(result);
}

bool PreDlcPopupForm::ShowAt(ui::Window* owner, const RECT& anchor, const std::wstring& sizeText,
                             const std::wstring& timeText, const std::wstring& speedText) {
  if (!owner || !IsWindow(owner->GetHWND())) return false;
  owner_ = owner->GetHWND();
  if (!Create(owner_, L"PreDlcPopupForm", WS_POPUP, 0, true, RECT{0, 0, 0, 0})) return false;
  ::SetFocus(GetHWND());
  // Placed while still hidden, so the popup does not appear elsewhere first and then jump.
  Place(owner, anchor);
  ShowWindow(true, true);
  SetSizeText(sizeText);
  SetTimeAndSpeed(timeText, speedText);
  return true;
}

void PreDlcPopupForm::Place(const ui::Window* owner, const RECT& anchor) {
  const RECT popup = OuterRectWithoutShadow(this, GetHWND());
  const RECT main = OuterRectWithoutShadow(owner, owner->GetHWND());
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless cbSize is set beforehand.
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner->GetHWND(), MONITOR_DEFAULTTONEAREST), &monitor);
  const SIZE size{popup.right - popup.left, popup.bottom - popup.top};
  // The margin is scaled to the current DPI to match the pixel rectangles. rcMonitor is the whole
  // monitor, including the area under the taskbar.
  const POINT at = PlacePreDlcPopup(main, anchor, size, ui::DpiScaler::Instance().Scale(kEdgeMargin), monitor.rcMonitor);
  SetWindowPos(GetHWND(), nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void PreDlcPopupForm::SetTimeAndSpeed(const std::wstring& timeText, const std::wstring& speedText) {
  if (time_) time_->SetText(timeText);
  if (speed_) speed_->SetText(speedText);
}

void PreDlcPopupForm::SetSizeText(const std::wstring& sizeText) {
  if (size_) size_->SetText(sizeText);
}
