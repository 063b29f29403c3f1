#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/core/window/window_impl_base.h"
#include "windows/dialog/owner_lock.h"

namespace ui {
struct EventArgs;
}

// The base of every launcher dialog that answers through a result callback (message box,
// options box, install-path form, pre-download confirmation):
//
// - ShowModal creates the window over its owner, disables the owner and shows the dialog with
//   the focus. The owner's enabled state from before comes back when the dialog closes (see
//   OwnerLock): a box over a window that another dialog holds disabled leaves it disabled.
// - The first Answer or Dismiss wins. It closes the dialog (the root fades out for 300 ms, then
//   WM_CLOSE destroys the window) and Answer posts the result callback to thread 0, where it runs
//   after the current click or key handling. Clicks and keys during the fade change nothing.
// - The callback never runs for a dialog that is dismissed, or destroyed unanswered (its owner
//   went first).
//
// A subclass names its window class and skin folder, overrides InitWindow (calling this one
// first) and OnClicked, and maps its keys to Answer or Dismiss; the system close command (Alt+F4,
// the system menu) answers 0 unless it overrides OnCloseCommand.
//
//   auto box = std::make_unique<MyDialog>();
//   if (box->ShowModal(owner, callback)) box.release();  // the window deletes it when it goes
//
// UI thread only.
class ModalDialog : public ui::WindowImplBase {
 public:
  using ResultCallback = std::function<void(int)>;

  ModalDialog();
  ~ModalDialog() override;

  // Creates the native window owned by owner (named by its class name, style 0xCE0000, layered)
  // and, only when that worked, stores the callback, disables the owner, centres the dialog on
  // it and shows it with the focus. False when the window could not be made: nothing is shown,
  // the callback is dropped uncalled, and the caller still owns (and deletes) this object.
  bool ShowModal(HWND owner, ResultCallback callback);

  // Gives the owner back (its previous enabled state; the focus when it is enabled), then closes
  // the window the framework's way. Only the first call does anything. A dialog closed this way
  // before it answered (by a "closebtn" of its skin) counts as closed by the system close
  // command (OnCloseCommand).
  int Close(UINT result = 0) override;
  // Whether the dialog has answered, been dismissed or started closing.
  bool IsClosing() const { return closing_; }

  std::wstring GetSkinFile() override { return L"skin.xml"; }

 protected:
  // Closes the dialog, then posts the callback (when there is one) to thread 0 with answer.
  // Nothing once the dialog is closing.
  void Answer(int answer);
  // Closes the dialog without answering; later answers are ignored.
  void Dismiss();

  // Hooks OnClicked to the clicks that bubble up to the root box. Subclasses call it first.
  void InitWindow() override;
  // A click (41) on a control of the dialog, by the control's name. Not called once closing.
  virtual void OnClicked(const std::wstring& name) {}

  // The system close command (SC_CLOSE); answers 0 unless overridden.
  virtual void OnCloseCommand() { Answer(0); }
  // SC_CLOSE runs OnCloseCommand in place of the framework's close; other commands go on.
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // Releases the owner when the window goes without Close (its owner was destroyed).
  void OnFinalMessage(HWND hwnd) override;

 private:
  bool OnRootClick(ui::EventArgs* event);

  OwnerLock ownerLock_;
  ResultCallback callback_;
  bool closing_ = false;
};
