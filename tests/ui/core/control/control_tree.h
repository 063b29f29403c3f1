#pragma once

#include <memory>

#include "ui/core/box/box.h"
#include "ui/core/control/control.h"
#include "ui/core/window/window.h"

// A window without a native handle and a root box of a fixed size, for tests of the control tree.
struct ControlTree {
  ControlTree() {
    root->SetFixedWidth(200, false, false);
    root->SetFixedHeight(100, false);
    window.AttachRoot(root);
    root->SetPos(RECT{0, 0, 200, 100});
  }
  ~ControlTree() { delete root; }

  // Adds a control to a box of the tree and returns it.
  template <typename T = ui::Control>
  T* Add(ui::Box* box = nullptr) {
    T* control = new T();
    (box ? box : root)->Add(control);
    return control;
  }

  ui::Window window;
  ui::Box* root = new ui::Box();
};
