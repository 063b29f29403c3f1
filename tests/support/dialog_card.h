#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  // The control's rectangle in the window, as far as the boxes around it are scrolled; empty for
  // none or a hidden one.
  RECT Place(const wchar_t* name) const;
  // Whether the control shows wholly inside the card.
  bool InCard(const wchar_t* name) const;

  // Which of the texts the named label drew on the surface (the dialog's own surface, or the
  // screen's picture of the dialog, both in the window's coordinates). The label's place there is
  // compared, colour by colour, with the dialog painted again by its controls' own painting while
  // the label holds each text in turn, drawn whole: the first text that matches, none when none
  // does. For a label that shows a literal text, which it gets back.
  std::optional<std::wstring> DrawnText(const wchar_t* name, const PixelImage& surface,
                                        const std::vector<std::wstring>& texts) const;

 private:
  ui::Window* dialog_;
};

// Every text a cut of the text to a room can show (see ui::CutWithEllipsis), shortest first: the
// text cut to each number of characters, from none to all of them.
std::vector<std::wstring> CutsOf(const std::wstring& text);

// Whether `drawn` is the language text `message` naming `path` in its placeholder ("%ls"): the
// message's own words whole, its end included, and the path whole or cut in its middle with "…",
// keeping at least its first `start` and its last `end` characters (a path's drive, the folder or
// file it names).
::testing::AssertionResult NamesThePathInItsMiddle(const std::wstring& drawn, const std::wstring& message,
                                                  const std::wstring& path, size_t start, size_t end);

// Whether every pixel of the area has the colour of its first: nothing drawn over it.
bool IsPlain(const PixelImage& image, const RECT& area);

}  // namespace testing_support
