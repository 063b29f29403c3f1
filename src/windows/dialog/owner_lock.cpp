#include "windows/dialog/owner_lock.h"

#include <map>

namespace {

struct OwnerState {
  int locks = 0;
  bool wasEnabled = false;
};

// Per owner window; UI thread only.
std::map<HWND, OwnerState>& LockedOwners() {
  static std::map<HWND, OwnerState> owners;
  return owners;
}

}  // namespace

void OwnerLock::Acquire(HWND owner) {
  Release();
  if (!IsWindow(owner)) return;
  OwnerState& state = LockedOwners()[owner];
  if (state.locks++ == 0) state.wasEnabled = IsWindowEnabled(owner) != FALSE;
  EnableWindow(owner, FALSE);
  owner_ = owner;
}

bool OwnerLock::Release() {
  if (!owner_) return false;
  HWND owner = owner_;
  owner_ = nullptr;
  auto found = LockedOwners().find(owner);
  if (found == LockedOwners().end()) return false;
  if (--found->second.locks > 0) return false;
  const bool enable = found->second.wasEnabled;
  LockedOwners().erase(found);
  // A handle that died meanwhile may already name another window: leave it alone.
  if (!IsWindow(owner)) return false;
  if (enable) EnableWindow(owner, TRUE);
  return enable;
}
