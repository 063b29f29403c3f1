#pragma once

#include <string>

#include "ui/core/box/box.h"
#include "ui/core/window/window.h"

namespace predlc {

// The first control of the subtree (depth first, the root included) with the name, when it is
// of type T; null otherwise: a skin without it switches its feature off.
template <typename T>
T* FindNamed(ui::Control* root, const std::wstring& name) {
  if (!root) return nullptr;
  if (root->GetName() == name) return dynamic_cast<T*>(root);
  auto* box = dynamic_cast<ui::Box*>(root);
  if (!box) return nullptr;
  for (ui::Control* child : box->children()) {
    if (child->GetName() == name) return dynamic_cast<T*>(child);
    if (dynamic_cast<ui::Box*>(child)) {
      if (T* found = FindNamed<T>(child, name)) return found;
    }
  }
  return nullptr;
}

template <typename T>
T* FindNamed(const ui::Window* window, const std::wstring& name) {
  return window ? dynamic_cast<T*>(window->FindControlByName(name)) : nullptr;
}

// Whether control is box or lies beneath it.
inline bool IsWithin(const ui::Control* control, const ui::Control* box) {
  for (const ui::Control* at = control; at && box; at = at->GetParent()) {
    if (at == box) return true;
  }
  return false;
}

// Gives the control another skin class without letting the class change its fixed size.
inline void SetClassKeepingSize(ui::Control* control, const std::wstring& skinClass) {
  if (!control) return;
  const int width = control->GetFixedWidth();
  const int height = control->GetFixedHeight();
  control->SetClass(skinClass);
  control->SetFixedWidth(width, true, false);
  control->SetFixedHeight(height, false);
}

}  // namespace predlc
