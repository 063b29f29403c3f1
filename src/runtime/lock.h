#pragma once

#include <windows.h>

namespace nbase {

// A Win32 critical section created with spin count 2000, the one kind of lock of the program.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSectionAndSpinCount(&section_, 2000); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  CRITICAL_SECTION* native() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

// Holds a critical section from construction to destruction. Unlock() leaves it early; the
// destructor then does nothing.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CRITICAL_SECTION* section) : section_(section) {
    if (section_) EnterCriticalSection(section_);
  }
  explicit CriticalSectionGuard(CriticalSection& section) : CriticalSectionGuard(section.native()) {}
  ~CriticalSectionGuard() { Unlock(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

  void Unlock() {
    if (!section_) return;
    LeaveCriticalSection(section_);
    section_ = nullptr;
  }

 private:
  CRITICAL_SECTION* section_;
};

}  // namespace nbase

// The guard is used under its bare name across the program.
using nbase::CriticalSectionGuard;
