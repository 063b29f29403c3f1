#pragma once

#include <windows.h>

#include "runtime/help_offer.h"

// The program's icon at a window's two sizes. Loading starts on a side thread at construction,
// beside the window's creation (under Wine each load takes milliseconds); the icons are asked
// for on the window's thread, which loads what the side thread did not.
class AppIcons {
 public:
  AppIcons();
  AppIcons(const AppIcons&) = delete;
  AppIcons& operator=(const AppIcons&) = delete;

  HICON big();
  HICON small();

 private:
  void Load();
  void Finish();

  HICON big_ = nullptr;
  HICON small_ = nullptr;
  nbase::HelpOffer loading_;  // last: closed before the icons' fields go
};
