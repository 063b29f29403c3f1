#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "runtime/help_offer.h"

namespace ui {

// Writes zeros over fresh, zero-filled memory (a new DIB section) on a side thread, so
// that its pages are in place before its owner draws into it: under Wine here the first touch
// of a window-sized surface costs more than ten milliseconds, which a window's first paint
// would otherwise spend. Nobody may use the memory, nor free it, until Wait has returned (the
// destructor waits too); a prefault not yet begun by then is left out.
class FreshMemoryPrefault {
 public:
  FreshMemoryPrefault(BYTE* bits, size_t size);
  ~FreshMemoryPrefault();
  FreshMemoryPrefault(const FreshMemoryPrefault&) = delete;
  FreshMemoryPrefault& operator=(const FreshMemoryPrefault&) = delete;

  void Wait();

 private:
  std::unique_ptr<nbase::HelpOffer> writer_;
};

}  // namespace ui
