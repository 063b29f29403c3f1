/*
 * Keeps the display's scale factor as a percentage of 96 DPI and applies it to sizes, points and
 * rectangles. InitFromSystem first asks for DPI awareness and reads the monitor only if that was
 * granted; otherwise the factor stays at 100 and values pass through unchanged. The scaling
 * methods share ScaleByPercent, so they round and saturate alike.
 */
#include "ui/core/dpi_scaler.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ui {

namespace {

constexpr int kDefaultDpi = 96;

// Both awareness calls and the monitor DPI call are looked up at run time: older systems and
// Wine lack some of them.
bool RequestDpiAwareness() {
  // Below version 6.0 no awareness call is made, and the true result lets the DPI still be read.
  if (!IsWindowsVersionAtLeast(0)) return true;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return false;
  using SetAwarenessFn = HRESULT(WINAPI*)(int);
  auto set_awareness = reinterpret_cast<SetAwarenessFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessInternal")));
  // A missing or refused first call falls through to the older one, so awareness fails only when
  // both do.
  if (set_awareness && SUCCEEDED(set_awareness(2))) return true;
  using SetAwareFn = BOOL(WINAPI*)();
  auto set_aware =
      reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  return set_aware && set_aware();
}

// The scale factor of a DPI, never 0 or below (that would collapse every size).
int ScaleByPercentOf96(int dpi) {
  // 120 DPI gives 125, 144 DPI gives 150.
  const int percentage = MulDiv(dpi, 100, kDefaultDpi);
  return percentage > 0 ? percentage : 100;
}

int ReadMonitorDpi() {
  if (IsWindowsVersionAtLeast(2)) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using GetDpiFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    auto get_dpi = user32 ? reinterpret_cast<GetDpiFn>(reinterpret_cast<void*>(
                                GetProcAddress(user32, "GetDpiForMonitorInternal")))
                          : nullptr;
    if (!get_dpi) return kDefaultDpi;
    HMONITOR monitor = MonitorFromPoint(POINT{1, 1}, MONITOR_DEFAULTTONEAREST);
    UINT x = 0, y = 0;
    // A failed call or a zero DPI counts as 96, which means unscaled.
    if (FAILED(get_dpi(monitor, 0, &x, &y)) || x == 0) return kDefaultDpi;
    return static_cast<int>(x);
  }
  HDC screen = GetDC(nullptr);
  if (!screen) return kDefaultDpi;
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

int ScaleByPercent(int value, int percentage) {
  // MulDiv's rounding (halves away from zero), but a result beyond the int range saturates
  // instead of becoming -1, which sizes would read as "stretch".
  const int64_t product = static_cast<int64_t>(value) * percentage;
  const int64_t half = 50;
  // Division truncates toward zero, so the half is added on the side of the sign: 5 at 150 % is
  // 750, then 800 / 100 = 8, and -5 gives -8.
  const int64_t rounded = product >= 0 ? (product + half) / 100 : (product - half) / 100;
  if (rounded > INT_MAX) return INT_MAX;
  if (rounded < INT_MIN) return INT_MIN;
  return static_cast<int>(rounded);
}

DpiScaler& DpiScaler::Instance() {
  static DpiScaler scaler;
  return scaler;
}

void DpiScaler::InitFromSystem() {
  if (decided_) return;
  // SetForTesting sets this flag as well, so a factor set directly is not overwritten by a later
  // InitFromSystem.
  decided_ = true;
  if (!adapt_) adapt_ = RequestDpiAwareness();
  if (adapt_) percentage_ = ScaleByPercentOf96(ReadMonitorDpi());
}

int DpiScaler::Scale(int value) const { return IsScaling() ? ScaleByPercent(value, percentage_) : value; }

void DpiScaler::ScaleRect(RECT& rect) const {
  if (!IsScaling()) return;
  // The extents are taken before the corner is overwritten. Left 1 and right 4 at 150 % give width
  // 5 and left 2, so right becomes 7; scaling right by itself would give 6 and a width that
  // depends on the position.
  const int width = ScaleByPercent(rect.right - rect.left, percentage_);
  const int height = ScaleByPercent(rect.bottom - rect.top, percentage_);
  rect.left = ScaleByPercent(rect.left, percentage_);
  rect.top = ScaleByPercent(rect.top, percentage_);
  // Added in 64 bits, since a saturated corner plus a width would overflow an int.
  rect.right = static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(rect.left) + width, INT_MAX));
  rect.bottom = static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(rect.top) + height, INT_MAX));
}

void DpiScaler::ScalePoint(POINT& point) const {
  point.x = Scale(point.x);
  point.y = Scale(point.y);
}

void DpiScaler::ScaleSize(SIZE& size) const {
  size.cx = Scale(size.cx);
  size.cy = Scale(size.cy);
}

void DpiScaler::SetDisplayDpi(int dpi) {
  if (!adapt_ || dpi <= 0) return;
  percentage_ = MulDiv(dpi, 100, 96);
}

void DpiScaler::SetForTesting(int percentage, bool adapt) {
  // A factor of 0 or below would collapse every size; treat it as unscaled.
  percentage_ = percentage > 0 ? percentage : 100;
  adapt_ = adapt;
  decided_ = true;
}

bool IsWindowsVersionAtLeast(int minor) {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = 6;
  info.dwMinorVersion = static_cast<DWORD>(minor);
  info.wServicePackMajor = 0;
  DWORDLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  // The major number decides first and the minor one counts only when the majors are equal, so
  // version 10.0 passes a test for 6.2.
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            mask) != FALSE;
}

}  // namespace ui
