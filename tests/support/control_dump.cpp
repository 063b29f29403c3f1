/*
 * Builds the text depth first, calling itself for each child; a box without children gets no
 * brackets, so only its label tells it from a plain control.
 */
#include "support/control_dump.h"

#include "ui/core/box/box.h"

namespace testing_support {

std::string DumpControls(const ui::Control* control, const std::function<std::string(const ui::Control&)>& label) {
  if (!control) return "null";
  std::string text = label(*control);
  auto* box = dynamic_cast<const ui::Box*>(control);
  if (!box || box->children().empty()) return text;
  text += "[";
  for (size_t i = 0; i < box->children().size(); ++i) text += (i ? "," : "") + DumpControls(box->children()[i], label);
  return text + "]";
}

}  // namespace testing_support
