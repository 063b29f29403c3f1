/*
 * Flattens a parsed markup tree into one line of text, with a loop over siblings and recursion
 * into children, so that tests can compare whole documents as strings.
 */
#include "markup_dump.h"

namespace markup_test {
namespace {

void DumpSiblings(ui::MarkupNode node, const wchar_t* separator, size_t& budget, std::wstring& out) {
  for (bool first = true; node.IsValid(); node = node.GetSibling(), first = false) {
    // One budget is shared by reference across all levels. With 2 left, a(b,c) gives "a(b...)":
    // the open parenthesis is still closed.
    if (budget == 0) {
      out += L"...";
      return;
    }
    --budget;
    if (!first) out += separator;
    out += node.GetName();
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
      out += L' ';
      out += node.GetAttributeName(i);
      out += L"=\"";
      out += node.GetAttributeValue(i);
      out += L'"';
    }
    if (!node.HasChildren()) continue;
    out += L'(';
    DumpSiblings(node.GetChild(), L",", budget, out);
    out += L')';
  }
}

}  // namespace

std::wstring Dump(const ui::MarkupParser& parser, size_t max_elements) {
  std::wstring out;
  DumpSiblings(parser.GetRoot(), L";", max_elements, out);
  return out;
}

}  // namespace markup_test
