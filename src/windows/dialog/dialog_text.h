#pragma once

#include <string>

#include "ui/controls/label/label.h"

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
      label->SetText(text);
    }
  }
};
