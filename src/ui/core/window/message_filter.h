#pragma once

#include <windows.h>

namespace ui {

// Sees every message of a window before its controls do. Setting handled ends the dispatch
// (except for a mouse move, which the controls still get).
class IUIMessageFilter {
 public:
  virtual LRESULT MessageHandler(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) = 0;

 protected:
  ~IUIMessageFilter() = default;
};

}  // namespace ui
