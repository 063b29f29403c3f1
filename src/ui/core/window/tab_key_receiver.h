#pragma once

namespace ui {

// A control that may take the tab key for itself instead of moving the focus (the rich edit).
class TabKeyReceiver {
 public:
  virtual bool WantsTabKey() const = 0;

 protected:
  ~TabKeyReceiver() = default;
};

}  // namespace ui
