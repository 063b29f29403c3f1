/*
 * Takes the field's events and turns them into window messages for the text services, and takes
 * the services' notifications back and turns them into events for the control's handlers.
 * HandleEvent first decides whether the field may act at all, then sends each kind of event to its
 * own step. Mouse points gain the ancestors' scroll offset on the way in. Keys pass through
 * filters for Return, Tab and number-only fields before the services see them. Coming back, text
 * changes and link clicks raise events, and several other notifications go to the window as
 * WM_NOTIFY.
 */
#include <windows.h>
#include <imm.h>
#include "ui/controls/rich_edit/text_services.h"
#include <windowsx.h>

#include <algorithm>

#include "ui/controls/osk/on_screen_keyboard_manager.h"
#include "ui/controls/rich_edit/clipboard_text.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/controls/rich_edit/txt_win_host.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

// Depends on the order of EventType: the mouse events must lie together between MouseMove and
// ScrollWheel.
bool IsMouseEvent(EventType type) { return type >= EventType::MouseMove && type <= EventType::ScrollWheel; }

// The state of a key when the message being handled was sent: a key already released by the
// time the message is handled (typing ahead) still counts, and one pressed since does not.
bool IsKeyDown(int key) { return GetKeyState(key) < 0; }

// The keys that paste: Ctrl+V and Shift+Insert.
bool IsPasteKey(WPARAM key) {
  const bool ctrl = IsKeyDown(VK_CONTROL);
  // Ctrl+Shift+Insert does not count as a paste, while V with Ctrl counts whether Shift is down or
  // not.
  return (key == 'V' && ctrl) || (key == VK_INSERT && IsKeyDown(VK_SHIFT) && !ctrl);
}

}  // namespace

void RichEdit::HandleEvent(EventArgs& event) {
  // A disabled field gives up every event, one that only ignores the mouse just the mouse events.
  // They go to the parent so that it can still react, for example to the wheel.
  if ((!IsMouseEnabled() && IsMouseEvent(event.type)) || !IsEnabled()) {
    if (GetParent()) {
      GetParent()->DispatchEvent(event);
    } else {
      Control::HandleEvent(event);
    }
    return;
  }
  switch (event.type) {
    case EventType::InternalDoubleClick:
      // A read-only field selects its whole text on a double click, ready for copying; an editable
      // one leaves the double click to the services.
      if (read_only_) {
        CHARRANGE all{0, -1};
        TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all), nullptr);
      } else {
        SendMouseMessage(WM_LBUTTONDBLCLK, event);
      }
      return;
    case EventType::InternalSetFocus:
      return OnSetFocus();
    case EventType::InternalKillFocus:
      return OnKillFocus();
    case EventType::KeyDown:
      return OnKeyDown(event);
    case EventType::Char:
      return OnChar(event);
    case EventType::MouseMove:
      return SendMouseMessage(WM_MOUSEMOVE, event);
    case EventType::ButtonDown:
      return SendMouseMessage(WM_LBUTTONDOWN, event);
    case EventType::PointerDown:
      // Touch brings up the on-screen keyboard and then continues as a left press, so the services
      // treat a pointer like a mouse.
      OnScreenKeyboardManager::Instance().ShowOSK(true);
      return SendMouseMessage(WM_LBUTTONDOWN, event);
    case EventType::ButtonUp:
    case EventType::PointerUp:
      return SendMouseMessage(WM_LBUTTONUP, event);
    case EventType::RButtonDown:
      return SendMouseMessage(WM_RBUTTONDOWN, event);
    case EventType::RButtonUp:
      return SendMouseMessage(WM_RBUTTONUP, event);
    case EventType::ScrollWheel:
      if (IsKeyDown(VK_CONTROL)) return;  // Ctrl+wheel is the services' zoom: not here
      return ScrollableBox::HandleEvent(event);
    case EventType::SetCursor:
      return OnSetCursor(event);
    case EventType::ImeStartComposition:
      return OnImeStartComposition();
    case EventType::ImeEndComposition:
      composing_ = false;
      return;
    default:
      return ScrollableBox::HandleEvent(event);
  }
}

void RichEdit::SendMouseMessage(UINT message, const EventArgs& event) {
  const SIZE scroll = GetScrollOffset();
  const LPARAM lparam = static_cast<LPARAM>(event.lparam);
  // The services work in unscrolled coordinates: with a scroll of 40, a click at window y 100 is
  // sent as y 140. The signed macros keep points left of or above the window negative during a
  // drag.
  const LPARAM point = MAKELPARAM(GET_X_LPARAM(lparam) + scroll.cx, GET_Y_LPARAM(lparam) + scroll.cy);
  TxSendMessage(message, static_cast<WPARAM>(event.wparam), point, nullptr);
}

void RichEdit::OnSetFocus() {
  if (host_) {
    ActivateInPlace();
    TxSendMessage(WM_SETFOCUS, 0, 0, nullptr);
    // Comes after WM_SETFOCUS: focused_ is not yet set while the services handle that message, so
    // a caret report in between may have switched the caret off.
    ShowCaret(true);
  }
  focused_ = true;
  Invalidate();
}

void RichEdit::OnKillFocus() {
  if (host_) {
    ActivateInPlace();
    TxSendMessage(WM_KILLFOCUS, 0, 0, nullptr);
    caret_on_ = false;
    caret_blink_flag_.Revoke();
    Invalidate();
  }
  focused_ = false;
  if (IsEnabled() && read_only_ && deselect_read_only_on_kill_focus_) {
    // A minimum of -1 removes the selection. focused_ is already false here, so a caret report for
    // the now empty selection does not start the blinking again.
    CHARRANGE none{-1, 0};
    TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none), nullptr);
  }
  Invalidate();
  OnScreenKeyboardManager::Instance().ShowOSK(false);
}

void RichEdit::RaiseEvent(EventType type) { SendEvent(type); }

void RichEdit::OnKeyDown(EventArgs& event) {
  const WPARAM key = static_cast<WPARAM>(event.wparam);
  if (key == VK_RETURN && !IsKeyDown(VK_SHIFT)) {
    // Ctrl must match the setting exactly. With return_msg_want_ctrl_ false, plain Return raises
    // the event and Ctrl+Return goes to the services; with true it is the other way round. Return
    // with Shift goes to the services in both cases.
    if (want_return_msg_ && IsKeyDown(VK_CONTROL) == return_msg_want_ctrl_) {
      RaiseEvent(EventType::Return);
      return;
    }
  }
  // Has to come before the services get the key, as they would paste the clipboard's text with its
  // letters.
  if (number_only_ && FilterNumberPaste(key)) return;
  TxSendMessage(WM_KEYDOWN, key, static_cast<LPARAM>(event.lparam), nullptr);
}

// Every paste key of a number field inserts the clipboard text's digits itself; the clipboard
// is only read, so whatever it holds (other formats too) stays for the next paste.
bool RichEdit::FilterNumberPaste(WPARAM key) {
  if (!IsPasteKey(key)) return false;
  // The key counts as handled although nothing is inserted, so the services do not see it either.
  if (read_only_) return true;
  const std::wstring digits = DigitsOf(ReadClipboardText(GetWindow() ? GetWindow()->GetHWND() : nullptr));
  // "a12-3" is inserted as "123", and TRUE lets the user undo it. Without any digits nothing is
  // sent, because an empty replacement would delete the selected text.
  if (!digits.empty()) TxSendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(digits.c_str()), nullptr);
  return true;
}

void RichEdit::OnChar(EventArgs& event) {
  // Tests the Tab key itself and not the character, and drops the character once the event is
  // raised.
  if (IsKeyDown(VK_TAB) && !want_tab_) {
    RaiseEvent(EventType::Tab);
    return;
  }
  const auto character = static_cast<wchar_t>(event.wparam);
  // Control characters fall outside the digits too, such as the one Ctrl+V produces after its key
  // message.
  if (number_only_ && (character < L'0' || character > L'9')) return;
  TxSendMessage(WM_CHAR, static_cast<WPARAM>(event.wparam), static_cast<LPARAM>(event.lparam), nullptr);
}

void RichEdit::OnSetCursor(EventArgs& event) {
  const SIZE scroll = GetScrollOffset();
  POINT point = event.mouse_point;
  point.x += scroll.cx;
  point.y += scroll.cy;
  if (host_ && host_->GetTextServices() && PtInRect(&host_->GetClientRect(), point)) {
    const RECT client = host_->GetClientRect();
    const bool active = host_->HasBit(CTxtWinHost::kInPlaceActive);
    // The services expect the client rectangle only while they are not active in place; when
    // active they get null and use the rectangle they already have.
    host_->GetTextServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr, host_->TxGetDC(), nullptr,
                                            active ? nullptr : &client, point.x, point.y);
    return;
  }
  ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
}

void RichEdit::OnImeStartComposition() {
  HWND hwnd = GetWindow() ? GetWindow()->GetHWND() : nullptr;
  if (HIMC context = hwnd ? ImmGetContext(hwnd) : nullptr) {
    const SIZE scroll = GetScrollOffset();
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    // The caret is kept in unscrolled coordinates, so the scroll is taken off for the window. The
    // result is at least 1: a caret at x 50 under a scroll of 60 would give -10 and is placed at
    // 1.
    form.ptCurrentPos = POINT{std::max(1L, static_cast<LONG>(caret_x_ - scroll.cx)),
                              std::max(1L, static_cast<LONG>(caret_y_ - scroll.cy))};
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(hwnd, context);
  }
  composing_ = true;
}

void RichEdit::OnTxNotify(DWORD code, void* data) {
  switch (code) {
    case EN_CHANGE:
      OnTextChanged();
      return;
    case EN_LINK: {
      const auto* link = static_cast<const ENLINK*>(data);
      // The services report other mouse messages over a link as well; only the release of the left
      // button counts as a click.
      if (link && link->msg == WM_LBUTTONUP) OnLinkClicked(link);
      return;
    }
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_DRAGDROPDONE: {
      HWND hwnd = GetWindow() ? GetWindow()->GetHWND() : nullptr;
      if (!data || !hwnd) return;
      // These notifications carry records that begin with an NMHDR. The services have no window of
      // their own, so the header is filled with the framework's window before it is sent there.
      auto* header = static_cast<NMHDR*>(data);
      header->hwndFrom = hwnd;
      header->idFrom = static_cast<UINT_PTR>(GetWindowLongPtrW(hwnd, GWLP_ID));
      header->code = code;
      SendMessageW(hwnd, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
      return;
    }
    default:
      return;
  }
}

// The link's text goes to the control's handlers as an event: a window's WM_NOTIFY would read
// it as a notification record and take its characters for a window handle.
void RichEdit::OnLinkClicked(const void* data) {
  const auto* link = static_cast<const ENLINK*>(data);
  CHARRANGE range = link->chrg;
  // The link comes only as a character range, so it is selected first and GetSelText then reads
  // it; the selection stays on the link afterwards.
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
  const std::wstring text = GetSelText();
  // The event carries a pointer into the local string, valid only while SendEvent runs; a handler
  // that needs the text later must copy it.
  if (GetWindow()) SendEvent(EventType::LinkClick, EN_LINK, reinterpret_cast<int64_t>(text.c_str()));
}

bool RichEdit::OnTextChanged() {
  // Wine's services report one change per replacement even inside a handler of 44 that sets
  // the text again: the handler's own change raises no second 44 inside it.
  if (!GetWindow() || in_text_change_) return true;
  // A handler may destroy this control, so the weak flag is taken before the event and
  // in_text_change_ is reset only if the control still exists.
  const std::weak_ptr<nbase::WeakFlag> alive = GetOrCreateWeakFlag();
  in_text_change_ = true;
  SendEvent(EventType::TextChange);
  if (!alive.expired()) in_text_change_ = false;
  return true;
}

}  // namespace ui
