#pragma once

#include <string>

#include "ui/controls/label/label.h"

// A literal text as a dialog hands it to a label: a text far longer than any dialog can show (a
// server's reply, a list of files, in characters or in lines) is cut first, between characters,
// with "…" at the cut.
// The label then cuts it again to the room it has; without this it would lay all of it out to
// find that place.
std::wstring ShowableDialogText(const std::wstring& text);

// A text a dialog shows: literal, or a language id looked up when shown (so it follows the
// current language). UI thread only.
struct DialogText {
  std::wstring text;
  bool isId = false;

  void Set(const std::wstring& value, bool valueIsId) {
    text = value;
    isId = valueIsId;
  }
  bool empty() const { return text.empty(); }

  // Onto a label, button or option; nothing for none.
  template <typename Inherit>
  void ApplyTo(ui::LabelTemplate<Inherit>* label) const {
    if (!label) return;
    if (isId) {
      label->SetTextId(text, false);
    } else {
      label->SetText(ShowableDialogText(text));
    }
  }
};
