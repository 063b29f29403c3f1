#pragma once

// A dialog that runs its own blocking modal loop. A modal runner calls RunModal on a thread of
// its own, so the UI thread goes on, and deletes the dialog once RunModal has returned.
class ModalWndBase {
 public:
  // Runs the dialog's modal loop on the calling thread; returns when the dialog has ended. The
  // dialog answers by itself (posting to the UI thread).
  virtual void RunModal() = 0;
  virtual ~ModalWndBase() = default;
};
