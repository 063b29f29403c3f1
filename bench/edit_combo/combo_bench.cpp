// 200 open-and-close cycles of a combo's drop-down (five items: a 200 x 150 pop-up), each waiting
// until the pop-up has painted and, after the close, until it is gone, against a bare layered
// pop-up of the same size made, shown and destroyed as often in the same run. Afterwards no
// drop-down window may be left and the process's GDI and USER object counts must be back where
// they started.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <string>

#include "../support/bench_clock.h"
#include "../support/gui_object_counts.h"
#include "bench_window.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/list/list_container_element.h"
#include "ui/core/box/box_kinds.h"

namespace edit_combo_bench {

namespace {

constexpr int kCycles = 200;
constexpr int kItems = 5;
// The combo's width of 200, and 5 items of 30 each: 150. A change to kItems or to the item height
// has to be carried over here by hand.
constexpr SIZE kPopup = {200, 150};

// Being visible is not enough: the layout has to be done and the list has to have a non-empty
// place as well. While there is no window yet this is false, so it can be polled right after
// Activate.
bool PopupShown(ui::Combo& combo) {
  ui::CComboWnd* popup = combo.GetDropDownWindow();
  const RECT list = combo.GetListBox()->GetPos();
  return popup && IsWindowVisible(popup->GetHWND()) && !popup->IsLayoutPending() && !IsRectEmpty(&list);
}

// Both sides are asked: the combo must have dropped its pointer, and no top-level window of the
// class may remain, which also catches one the combo no longer knows.
bool PopupGone(ui::Combo& combo) { return !combo.GetDropDownWindow() && !FindWindowW(L"ComboWnd", nullptr); }

// Gives the seconds for all cycles together. A wait that runs out is printed and the run goes on,
// with those 10 s in the result.
double OpenAndCloseCombo(ui::Combo& combo) {
  const double start = bench_support::Seconds();
  for (int i = 0; i < kCycles; ++i) {
    combo.Activate();
    if (!PumpUntil([&combo] { return PopupShown(combo); })) std::printf("cycle %d: no pop-up\n", i);
    combo.Deactivate();
    if (!PumpUntil([&combo] { return PopupGone(combo); })) std::printf("cycle %d: the pop-up stays\n", i);
  }
  return bench_support::Seconds() - start;
}

LRESULT CALLBACK BarePopupProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// A layered tool pop-up of the drop-down's size over the owner, painted once and destroyed.
double MakeAndDestroyBarePopups(HWND owner) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = BarePopupProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"BareLayeredPopup";
  RegisterClassW(&window_class);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = kPopup.cx;
  // A negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -kPopup.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  const double start = bench_support::Seconds();
  for (int i = 0; i < kCycles; ++i) {
    // Just under the combo: 500 + 20 from the left (window corner plus margin), and one pixel
    // below the combo's bottom at 500 + 20 + 30 = 550.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, window_class.lpszClassName, L"", WS_POPUP, 520, 551,
                                 kPopup.cx, kPopup.cy, owner, nullptr, window_class.hInstance, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, surface);
    // Rows of 32-bit pixels have no padding, so the 200 * 150 = 30000 pixels are one run. Opaque
    // white is valid as premultiplied colour, which AC_SRC_ALPHA expects.
    std::fill(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + kPopup.cx * kPopup.cy, 0xFFFFFFFFu);
    POINT origin{0, 0};
    POINT position{520, 551};
    SIZE size = kPopup;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ShowWindow(popup, SW_SHOW);
    UpdateLayeredWindow(popup, screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    PumpPending();
    DestroyWindow(popup);
    // The surface has to be out of the DC before DeleteObject, which fails on a selected bitmap; a
    // leak here would show up in RunComboBench's GDI count.
    SelectObject(memory, previous);
    DeleteObject(surface);
    DeleteDC(memory);
    PumpPending();
  }
  const double seconds = bench_support::Seconds() - start;
  ReleaseDC(nullptr, screen);
  return seconds;
}

}  // namespace

// Returns 2 when a drop-down window is left or an object count has changed, else 0; the time ratio
// is only printed.
int RunComboBench() {
  auto* root = new ui::Box();
  root->SetAttribute(L"bkcolor", L"white");
  auto* combo = new ui::Combo();
  combo->SetAttribute(L"margin", L"20,20,0,0");
  combo->SetAttribute(L"width", L"200");
  combo->SetAttribute(L"height", L"30");
  combo->SetAttribute(L"dropbox", L"bkcolor='white'");
  for (int i = 0; i < kItems; ++i) {
    auto* item = new ui::ListContainerElement();
    item->SetAttribute(L"height", L"30");
    item->SetAttribute(L"text", L"Item " + std::to_wstring(i));
    combo->Add(item);
  }
  root->Add(combo);
  BenchWindow window;
  window.Create(nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW, true, RECT{500, 500, 800, 620});
  window.InitWnd(window.GetHWND());
  window.AttachRoot(root);
  window.ShowWindow(true, false);
  // Posted by hand so that a paint is counted even if nothing has invalidated the window.
  PostMessageW(window.GetHWND(), WM_PAINT, 0, 0);
  PumpUntil([&window] { return window.paints > 0; });

  // One cycle each first: classes registered, caches warm.
  combo->Activate();
  PumpUntil([combo] { return PopupShown(*combo); });
  combo->Deactivate();
  PumpUntil([combo] { return PopupGone(*combo); });
  // Counted after the warm-up cycle, so that objects made once on first use are in both counts.
  const bench_support::GuiObjectCounts before = bench_support::CountGuiObjects();
  const double bare = MakeAndDestroyBarePopups(window.GetHWND());
  const double cycles = OpenAndCloseCombo(*combo);
  // Messages still queued by the last close are handled before the second count.
  PumpPending();
  const bench_support::GuiObjectCounts after = bench_support::CountGuiObjects();
  const bool popup_left = FindWindowW(L"ComboWnd", nullptr) != nullptr;

  std::printf("combo_cycles %d\n", kCycles);
  std::printf("combo_open_close_ms %.1f\n", cycles * 1000);
  std::printf("bare_popup_ms %.1f\n", bare * 1000);
  std::printf("combo_vs_bare_popup %.3f (target <= 3)\n", cycles / bare);
  std::printf("combo_windows_left %d (target 0)\n", popup_left ? 1 : 0);
  std::printf("gdi_objects %lu -> %lu, user_objects %lu -> %lu (target: back to the start)\n", before.gdi,
              after.gdi, before.user, after.user);
  // Destroyed only after the counting, as the window was there at the first count too.
  DestroyWindow(window.GetHWND());
  PumpPending();
  return popup_left || after.gdi != before.gdi || after.user != before.user ? 2 : 0;
}

}  // namespace edit_combo_bench
