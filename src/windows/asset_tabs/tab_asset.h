#pragma once

#include <string>

#include "ui/core/box/box_kinds.h"

namespace MainComponents {

// The control named `name` in root's subtree (root included), or null.
ui::Control* FindNamedIn(ui::Control* root, const std::wstring& name);

// A page of the main window's game panel (tab_assets). The window fills it from its skin file,
// inserts it into the panel and calls InitControls once; the plain class is the empty page 0.
// UI thread only.
class TabAsset : public ui::VBox {
 public:
  // Finds and caches the page's named controls and sets its starting texts.
  virtual void InitControls() {}
  // When the main window closes: drops the cached controls (and the numbers they show).
  virtual void ClearControls() {}
  // After the page was selected and after a language change: the page's language texts again.
  virtual void RefreshTexts() {}

 protected:
  // The descendant named `name` when it is a T; null otherwise.
  template <typename T>
  T* FindNamed(const std::wstring& name) {
    return dynamic_cast<T*>(FindNamedIn(this, name));
  }
};

}  // namespace MainComponents
