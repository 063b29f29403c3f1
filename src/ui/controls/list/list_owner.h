#pragma once

#include <windows.h>

#include "ui/core/event/event_args.h"

namespace ui {

// What a list item asks of the list that owns it.
class IListOwner {
 public:
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool take_focus, bool trigger) = 0;
  // The list's own dispatch, as if the list had received the event.
  virtual void DispatchEvent(EventArgs& event) = 0;
  // rect is in content coordinates (before scrolling).
  virtual void EnsureVisible(const RECT& rect) = 0;
  virtual void StopScroll() = 0;

 protected:
  ~IListOwner() = default;
};

}  // namespace ui
