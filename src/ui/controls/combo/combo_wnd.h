#pragma once

#include <windows.h>

#include <string>

#include "ui/core/window/window.h"

namespace ui {

class Combo;

// The combo's drop-down: a layered tool pop-up without shadow under (or over) the combo whose
// root holds the combo's list while it is open. It closes when it loses the focus, when an item
// is chosen or when the combo deactivates it; closing hands the list back to the combo before the
// window goes, and the object deletes itself after its final message.
//
// Keys: Up, Down, Home and End move the list's selection through the items without choosing
// (the combo still shows its own); Enter or Space chooses the selected item as a click does;
// Escape, Tab and F4 close without a choice. Closed without a choice, the list's selection goes
// back to the combo's item. UI thread only.
class CComboWnd : public Window {
 public:
  CComboWnd() = default;

  std::wstring GetWindowClassName() const override { return L"ComboWnd"; }
  void OnFinalMessage(HWND hwnd) override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  // Places, creates and shows the pop-up for the combo, with the combo's current item in view
  // however the list was scrolled when it last closed; false when the window could not be made
  // (the caller then still owns this object).
  bool Init(Combo* combo);
  // The combo is going: takes the list back to it now and never touches it again.
  void ForgetCombo();
  bool IsClosing() const { return closing_; }

 private:
  // Where the pop-up goes, in screen coordinates.
  RECT PopupRect() const;
  void OnCreate();
  // Lays the list out at the pop-up's size and scrolls the combo's current item into view.
  void RevealCurrentItem();
  void OnKillFocus();
  // A key of the list; false for the keys the framework handles.
  bool OnKeyDown(WPARAM key);
  // Moves the list's selection as Up, Down, Home or End do, without events.
  void MoveSelection(WPARAM key);
  // The list's selected item as a click chooses it; nothing selected closes without a choice.
  void Choose();
  void OnClose();
  // Out of the root and bound to the combo's window (when still in the root).
  void ReturnList();

  Combo* combo_ = nullptr;
  bool closing_ = false;
};

}  // namespace ui
