/*
 * Applies a root attribute by finding its name in a table of setters that is built once.
 * Rectangles and sizes are parsed by a shared wrapper, which refuses malformed text before the
 * window is touched, so the setters behind it see only parsed values. Several setters read the
 * window's shadow, size limits or initial size as they stand at that moment, so the order in which
 * attributes are applied can change the result.
 */
#include "ui/core/markup/window_root_attributes.h"

#include <windows.h>

#include <cwchar>
#include <functional>
#include <map>
#include <optional>

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/dpi_scaler.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

using RootSetter = std::function<AttributeResult(Window&, const std::wstring&)>;

AttributeResult Malformed(const wchar_t* expected) {
  return AttributeResult::Refused(std::wstring(L"expected ") + expected);
}

int Scaled(int value) { return DpiScaler::Instance().Scale(value); }

// Takes a copy because ScaleRect changes its argument in place.
RECT ScaledRect(RECT rect) {
  DpiScaler::Instance().ScaleRect(rect);
  return rect;
}

// The shadow's width on each side while it is attached, else nothing.
RECT ShadowPadding(Window& window) {
  return window.IsShadowAttached() ? window.GetShadowCorner() : RECT{0, 0, 0, 0};
}

// Minimum and maximum track sizes: scaled, the shadow added to the sides that are set.
SIZE TrackSize(Window& window, SIZE size) {
  const RECT shadow = ShadowPadding(window);
  SIZE result{Scaled(size.cx), Scaled(size.cy)};
  // Zero stands for a side without a limit and must stay zero, or the shadow alone would become
  // the limit. At 100 %, "300,0" with a shadow of 10 on each side gives 320,0.
  if (result.cx != 0) result.cx += shadow.left + shadow.right;
  if (result.cy != 0) result.cy += shadow.top + shadow.bottom;
  return result;
}

// A setter of one attribute whose value is a rectangle (or a size).
template <typename Value, typename Parse>
RootSetter With(Parse parse, const wchar_t* expected, std::function<void(Window&, Value)> apply) {
  // Captures by value, since the setter outlives this call in the static table. Once the text
  // parses the result is Applied, even if apply finds nothing to do, as Expand does without an
  // owner.
  return [parse, expected, apply](Window& window, const std::wstring& text) {
    std::optional<Value> value = parse(text);
    if (!value) return Malformed(expected);
    apply(window, *value);
    return AttributeResult::Applied();
  };
}

RootSetter RectSetter(std::function<void(Window&, RECT)> apply) {
  return With<RECT>(attribute::ParseRect, L"left,top,right,bottom", std::move(apply));
}

RootSetter SizeSetter(std::function<void(Window&, SIZE)> apply) {
  return With<SIZE>(attribute::ParseSize, L"width,height", std::move(apply));
}

// Null when the handle belongs to no window in the global list, for instance an owner made outside
// the framework.
Window* FrameworkWindowOf(HWND hwnd) {
  for (Window* window : GlobalResources::GetWindows()) {
    if (window->GetHWND() == hwnd) return window;
  }
  return nullptr;
}

// The size of the owner's outermost framework window less x and y, with this window's shadow.
void Expand(Window& window, SIZE less) {
  HWND owner = GetWindow(window.GetHWND(), GW_OWNER);
  if (!owner) return;
  // GA_ROOTOWNER follows parents and owners to the end of the chain, so a dialog opened from a
  // dialog is still measured against the main window.
  HWND outermost = GetAncestor(owner, GA_ROOTOWNER);
  Window* framework = FrameworkWindowOf(outermost ? outermost : owner);
  if (!framework) return;
  RECT rect{};
  GetWindowRect(framework->GetHWND(), &rect);
  const RECT shadow = ShadowPadding(*framework);
  // The window rectangle includes the owner's shadow, which is taken off first: 1020 wide with 10
  // on each side, less 40, leaves 960.
  const int width = rect.right - rect.left - shadow.left - shadow.right - less.cx;
  const int height = rect.bottom - rect.top - shadow.top - shadow.bottom - less.cy;
  // SetStartSize adds this window's own shadow.
  window.SetStartSize(width, height, false);
}

AttributeResult HeightPercent(Window& window, const std::wstring& text) {
  wchar_t* end = nullptr;
  const double fraction = wcstod(text.c_str(), &end);
  // The range test is negated so that NaN, which wcstod can return, is refused too. Text after the
  // number is ignored.
  if (end == text.c_str() || !(fraction >= 0.0 && fraction <= 1.0)) return Malformed(L"a fraction from 0 to 1");
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window.GetHWND(), MONITOR_DEFAULTTOPRIMARY), &info);
  int height = static_cast<int>((info.rcWork.bottom - info.rcWork.top) * fraction);
  const RECT shadow = ShadowPadding(window);
  const int shadow_height = shadow.top + shadow.bottom;
  const int shadow_width = shadow.left + shadow.right;
  // The limits are compared without the shadow, as height is: a minimum of 420 with a shadow of 20
  // in all raises 350 to 400. The maximum is tested second, so it wins if the two conflict.
  if (window.GetMinInfo().cy != 0 && height < window.GetMinInfo().cy - shadow_height) {
    height = window.GetMinInfo().cy - shadow_height;
  }
  if (window.GetMaxInfo().cy != 0 && height > window.GetMaxInfo().cy - shadow_height) {
    height = window.GetMaxInfo().cy - shadow_height;
  }
  // Without an initial width this falls back to the shadow's width, so the subtraction below
  // passes 0.
  const int width = window.GetInitSize().cx != 0 ? window.GetInitSize().cx : shadow_width;
  // SetStartSize adds the shadow again.
  window.SetStartSize(width - shadow_width, height, false);
  return AttributeResult::Applied();
}

const std::map<std::wstring, RootSetter>& RootSetters() {
  // Names match exactly, including case. Setters that don't call a scaling helper hand on the
  // numbers as written.
  static const std::map<std::wstring, RootSetter> setters = {
      {L"size", SizeSetter([](Window& w, SIZE s) { w.SetStartSize(s.cx, s.cy, true); })},
      {L"edging", RectSetter([](Window& w, RECT r) { w.SetEdging(ScaledRect(r)); })},
      {L"expand", SizeSetter(Expand)},
      {L"heightpercent", HeightPercent},
      {L"sizebox", RectSetter([](Window& w, RECT r) { w.chrome().size_box = r; })},
      {L"caption", RectSetter([](Window& w, RECT r) { w.chrome().caption = ScaledRect(r); })},
      {L"textid",
       [](Window& w, const std::wstring& key) {
         // The value is a key into the language table, not the title itself.
         SetWindowTextW(w.GetHWND(), LanguageTable::Instance().GetString(key).c_str());
         return AttributeResult::Applied();
       }},
      {L"roundcorner",
       SizeSetter([](Window& w, SIZE s) { w.chrome().round_corner = SIZE{Scaled(s.cx), Scaled(s.cy)}; })},
      {L"mininfo", SizeSetter([](Window& w, SIZE s) {
         const SIZE track = TrackSize(w, s);
         w.SetMinInfo(track.cx, track.cy);
       })},
      {L"maxinfo", SizeSetter([](Window& w, SIZE s) {
         const SIZE track = TrackSize(w, s);
         w.SetMaxInfo(track.cx, track.cy);
       })},
      {L"shadowattached",
       [](Window& w, const std::wstring& text) {
         // Any text is reported as applied; ParseBool decides what it means.
         w.shadow().SetAttached(attribute::ParseBool(text));
         return AttributeResult::Applied();
       }},
      {L"shadowimage",
       [](Window& w, const std::wstring& text) {
         w.shadow().SetImage(text);
         return AttributeResult::Applied();
       }},
      {L"shadowcorner", RectSetter([](Window& w, RECT r) { w.shadow().SetShadowCorner(r); })},
      {L"alphafixcorner", RectSetter([](Window& w, RECT r) { w.SetAlphaFixCorner(ScaledRect(r)); })},
      {L"custom_shadow", RectSetter([](Window& w, RECT r) { w.SetAlphaFixCorner(ScaledRect(r)); })},
  };
  return setters;
}

}  // namespace

AttributeResult ApplyWindowRootAttribute(Window& window, const std::wstring& name, const std::wstring& value) {
  auto found = RootSetters().find(name);
  // Checked before the call, because an unknown name has no setter to run.
  if (found == RootSetters().end()) return AttributeResult::UnknownName();
  return found->second(window, value);
}

}  // namespace ui
