#include "ui/core/markup/layout_check.h"

#include <cwchar>

#include "ui/core/markup/control_factory.h"
#include "ui/core/markup/markup_parser.h"

namespace ui {

bool IsUsableLayout(const std::string& bytes) {
  MarkupParser parser;
  if (bytes.empty() || !parser.LoadFromUtf8(bytes.data(), bytes.size())) return false;
  // The parser lets a document end without closing it; a skin file that does was cut short.
  if (parser.EndsUnclosed()) return false;
  const MarkupNode root = parser.GetRoot();
  if (!root.IsValid()) return false;
  if (wcscmp(root.GetName(), L"Global") == 0) return true;
  for (MarkupNode child = root.GetChild(); child.IsValid(); child = child.GetSibling()) {
    const std::wstring name = child.GetName();
    if (name == L"Include" || ControlFactory::IsFactoryName(name) || ControlFactory::IsRegistered(name)) return true;
  }
  return false;
}

}  // namespace ui
