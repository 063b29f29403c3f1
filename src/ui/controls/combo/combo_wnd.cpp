#include "ui/controls/combo/combo_wnd.h"

#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_placement.h"
#include "ui/controls/list/list_box.h"

namespace ui {

RECT CComboWnd::PopupRect() const {
  // The combo's rectangle as the window shows it: scrolled ancestors move it.
  RECT combo = combo_->GetPos();
  const SIZE scroll = combo_->GetScrollOffset();
  OffsetRect(&combo, -scroll.cx, -scroll.cy);
  const SIZE drop = combo_->GetDropBoxSize();
  const int width = drop.cx > 0 ? drop.cx : combo.right - combo.left;
  const int height = DropDownHeight(*combo_->GetListBox(), width, drop.cy);

  HWND owner = combo_->GetWindow()->GetHWND();
  POINT to_screen{0, 0};
  MapWindowPoints(owner, HWND_DESKTOP, &to_screen, 1);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return PlaceDropDown(combo, to_screen, drop.cx, height, monitor.rcWork, combo_->IsPopupTop());
}

bool CComboWnd::Init(Combo* combo) {
  combo_ = combo;
  Window* owner = combo->GetWindow();
  if (!owner || !owner->GetHWND()) return false;
  if (!Create(owner->GetHWND(), L"", WS_POPUP, WS_EX_TOOLWINDOW, true, PopupRect())) return false;
  RevealCurrentItem();
  HWND top = GetHWND();
  while (HWND next = GetParent(top)) top = next;
  ::ShowWindow(GetHWND(), SW_SHOW);
  // The owner keeps the look of the active window while its drop-down has the focus.
  SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
  return true;
}

void CComboWnd::ForgetCombo() {
  ReturnList();
  combo_ = nullptr;
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_CLOSE:
      OnClose();
      break;
    case WM_KILLFOCUS:
      if (reinterpret_cast<HWND>(wparam) != GetHWND()) OnKillFocus();
      break;
    case WM_KEYDOWN:
      if (!closing_ && combo_ && OnKeyDown(wparam)) return 0;
      break;
    default:
      break;
  }
  // Closing, the list and the combo are no longer the pop-up's to dispatch to.
  if (!closing_) {
    bool handled = false;
    const LRESULT result = DoHandleMessage(message, wparam, lparam, handled);
    if (handled) return result;
  }
  return DefWindowProcW(GetHWND(), message, wparam, lparam);
}

void CComboWnd::OnCreate() {
  InitWnd(GetHWND());
  if (!combo_) return;
  auto* root = new Box(new Layout());
  // The list stays the combo's: taking it out of the root must not delete it.
  root->SetAutoDestroyChild(false);
  root->Add(combo_->GetListBox());
  AttachRoot(root);
  SetResourcePath(combo_->GetWindow()->GetResourcePath());
  shadow().SetAttached(false);
}

void CComboWnd::RevealCurrentItem() {
  Control* root = GetRoot();
  if (!combo_ || !root) return;
  // At once rather than at the first paint: the scroll range is the one of the pop-up's size.
  RECT client = {};
  GetClientRect(GetHWND(), &client);
  root->SetPos(client);
  ListBox* list = combo_->GetListBox();
  // A wheel scroll still playing from the last opening would carry the list past the item.
  list->StopScroll();
  const int current = combo_->GetCurSel();
  if (Control* item = current >= 0 ? list->GetItemAt(static_cast<size_t>(current)) : nullptr) {
    list->EnsureVisible(item->GetPos());
  }
}

bool CComboWnd::OnKeyDown(WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
      MoveSelection(key);
      return true;
    case VK_RETURN:
    case VK_SPACE:
      Choose();
      return true;
    case VK_ESCAPE:
    case VK_TAB:
    case VK_F4:
      combo_->Deactivate();
      return true;
    default:
      return false;
  }
}

void CComboWnd::MoveSelection(WPARAM key) {
  ListBox* list = combo_->GetListBox();
  const int current = list->GetCurSel();
  const int last = list->GetCount() - 1;
  int next = -1;
  switch (key) {
    case VK_UP: next = list->FindSelectable(current - 1, false); break;
    case VK_DOWN: next = list->FindSelectable(current + 1, true); break;
    case VK_HOME: next = list->FindSelectable(0, true); break;
    default: next = list->FindSelectable(last, false); break;
  }
  // Past the last selectable item the selection stays where it is.
  if (next < 0 || next == current) return;
  list->SelectItem(next, false, false);
}

void CComboWnd::Choose() {
  ListBox* list = combo_->GetListBox();
  const int selected = list->GetCurSel();
  if (selected < 0) {
    combo_->Deactivate();
    return;
  }
  // As a click on the item: the list reports it, and the combo takes it and closes the pop-up.
  list->SelectItem(selected, false, true);
}

void CComboWnd::OnKillFocus() {
  if (closing_) return;
  closing_ = true;
  PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
  if (!combo_) return;
  // Closed without a choice: an item the keys moved to is not taken, the list shows the combo's
  // item again (a choice has already made the two the same).
  ListBox* list = combo_->GetListBox();
  const int shown = combo_->GetCurSel();
  if (list->GetCurSel() != shown) list->SelectItem(shown, false, false);
  ReturnList();
}

void CComboWnd::OnClose() {
  if (!combo_) return;
  combo_->SetWindowAndParent(combo_->GetWindow(), combo_->GetParent(), false);
  combo_->SetPos(combo_->GetPos());
  combo_->SetFocus();
}

// The items were bound to this window while open: they go back to the combo's window, so none of
// them reaches this one after it is destroyed.
void CComboWnd::ReturnList() {
  Box* root = dynamic_cast<Box*>(GetRoot());
  if (!combo_ || !root) return;
  ListBox* list = combo_->GetListBox();
  if (root->GetItemIndex(list) < 0) return;
  list->StopScroll();
  root->Remove(list);
  list->SetWindowAndParent(combo_->GetWindow(), nullptr, false);
}

void CComboWnd::OnFinalMessage(HWND hwnd) {
  ReturnList();
  Window::OnFinalMessage(hwnd);
  if (Combo* combo = combo_) {
    combo_ = nullptr;
    combo->OnDropDownClosed();
  }
  // A window whose creation failed ends here too, inside Create: its caller deletes it.
  if (IsCreated()) DeleteWhenUnwound();
}

}  // namespace ui
