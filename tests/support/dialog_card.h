#pragma once

#include <windows.h>

#include <string>

#include "support/golden_image.h"

namespace ui {
class Window;
}

namespace testing_support {

// A launcher dialog as the player sees it, read on the UI thread once it is laid out: its card (the
// first child of its root, which carries the dialog's background over the dimmed edging) and the
// places and texts of its controls.
class DialogCard {
 public:
  explicit DialogCard(ui::Window* dialog) : dialog_(dialog) {}

  RECT Card() const;
  // The control's rectangle in the window; empty for none or a hidden one.
  RECT Place(const wchar_t* name) const;
  // Whether the control shows wholly inside the card.
  bool InCard(const wchar_t* name) const;
  // What a label draws in its place: its text without isolate marks, cut as the window's render
  // context cuts it to the room there.
  std::wstring ShownText(const wchar_t* name) const;

 private:
  ui::Window* dialog_;
};

// Whether every pixel of the area has the colour of its first: nothing drawn over it.
bool IsPlain(const PixelImage& image, const RECT& area);

}  // namespace testing_support
