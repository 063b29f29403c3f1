#pragma once

#include <windows.h>

// Keeps an owner window disabled while a modal dialog over it is open. Locks on one owner are
// counted: the owner's enabled state from before the first lock comes back when the last lock
// goes, whatever order the dialogs close in. So a box that closes while another dialog (or a
// window outside this scheme that had disabled the owner) still holds the owner leaves it
// disabled. UI thread only.
class OwnerLock {
 public:
  OwnerLock() = default;
  ~OwnerLock() { Release(); }
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

  // Disables owner (after releasing any earlier lock of this object); nothing for no window.
  void Acquire(HWND owner);
  // Gives the lock back; the owner is enabled again when this was its last lock and it was
  // enabled before the first. True when the owner is enabled afterwards. Later calls do nothing.
  bool Release();
  HWND owner() const { return owner_; }

 private:
  HWND owner_ = nullptr;
};
