/*
 * Builds test layouts by plain text search and insertion, with no XML parsing; the document type
 * made by the first function can be passed to the second as its declaration.
 */
#include "declared_layouts.h"

namespace main_form_test {

std::string BillionLaughs() {
  std::string laughs = "<!DOCTYPE Window [\n  <!ENTITY lol \"lol\">\n";
  for (int level = 1; level <= 9; ++level) {
    // Level 1 repeats &lol; ten times and level 2 repeats &lol1; ten times, so &lol9; stands for
    // 10^9 copies.
    const std::string previous = level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
    laughs += "  <!ENTITY lol" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) laughs += previous;
    laughs += "\">\n";
  }
  return laughs + "  <!-- \"]>\" in a comment --> <?pi ]> ?>\n]>";
}

std::string DeclaredLayout(const std::string& layout, const std::string& declaration, const std::string& text) {
  const size_t title = layout.find("<Label name=\"wnd_title\"");
  const size_t titleEnd = title == std::string::npos ? title : layout.find("/>", title);
  const size_t window = layout.find("<Window");
  if (titleEnd == std::string::npos || window == std::string::npos || window > titleEnd) return layout;
  std::string declared = layout;
  // The label goes in first, just past the "/>": window lies before that point, so its offset
  // still holds for the second insertion.
  declared.insert(titleEnd + 2, "<Label name=\"marker\" width=\"auto\" text=\"" + text +
                                    "\" font=\"system_bold_14\" normaltextcolor=\"caption_text\" valign=\"center\" "
                                    "margin=\"8,0,0,0\"/>");
  return declared.insert(window, declaration + "\n");
}

}  // namespace main_form_test
