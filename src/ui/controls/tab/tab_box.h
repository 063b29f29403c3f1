#pragma once

#include <string>

#include "ui/core/box/box.h"

namespace ui {

// A box that shows one of its children (pages) at a time ("TabBox", "HTabBox", "VTabBox").
// Pages that are not shown are transparent and deaf to the mouse and, unless fade switch is on,
// hidden; with fade switch every page stays visible and a switch slides the old page out and the
// new one in. Each switch sends select (42) with the new and the old index.
class TabBox : public Box {
 public:
  explicit TabBox(Layout* layout = new Layout());

  // "selectedid" and "fadeswitch", then the box's attributes.
  AttributeResult SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // A page joins shown when it is the current one (or becomes it), hidden otherwise.
  bool Add(Control* control) override;
  bool AddAt(Control* control, size_t index) override;
  // Removing the current page makes page 0 current.
  bool Remove(Control* control) override;
  bool RemoveAt(size_t index) override;
  void RemoveAll() override;

  // False for an index out of range; true and nothing else for the current one.
  bool SelectItem(int index);
  // Puts a page into the hidden form's mouse and alpha settings; visibility stays.
  void HideTabItem(int index);

  int GetCurSel() const { return current_; }
  bool IsFadeSwitch() const { return fade_switch_; }
  void SetFadeSwitch(bool fade_switch) { fade_switch_ = fade_switch; }

 private:
  // Mouse input of the page and of its children, its alpha, and a repaint.
  static void SetPageInput(Control* page, bool shown);
  void ShowPage(Control* page);
  // The hidden form, and without fade switch also invisible.
  void HidePage(Control* page);
  // Slides a page's render offset from `from` to 0 or from 0 to `to`; a page that slides out
  // takes the hidden form when it arrives, unless it is no longer a page or is current again.
  void Slide(Control* page, int from, int to, bool sliding_out);

  int current_ = -1;
  bool fade_switch_ = false;
};

}  // namespace ui
