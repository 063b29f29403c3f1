#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace ui {

class Control;
class IRenderContext;

// Control states, the keys of the per-state colours and images.
enum ControlStateType { kControlStateNormal = 0, kControlStateHot = 1, kControlStatePushed = 2, kControlStateDisabled = 3 };

// A colour name per control state (names are looked up in the colour table when painting).
class StateColors {
 public:
  void SetControl(Control* control) { control_ = control; }
  // Empty when the state has no colour.
  const std::wstring& GetStateColor(int state) const;
  void SetStateColor(int state, const std::wstring& color);
  bool HasHotColor() const { return !GetStateColor(kControlStateHot).empty(); }
  // Fills the rectangle with the colour of the state (or the one it falls back to); while the hot
  // fade runs, the hot colour is laid over the normal one by the hot alpha.
  void Paint(IRenderContext* render, const RECT& rect, int state);

 private:
  Control* control_ = nullptr;
  std::map<int, std::wstring> colors_;
};

}  // namespace ui
