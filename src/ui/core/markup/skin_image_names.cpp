#include "ui/core/markup/skin_image_names.h"

#include <algorithm>

#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/markup/markup_node.h"
#include "ui/core/markup/markup_parser.h"

namespace ui {

namespace {

void AddImageName(const wchar_t* value, std::vector<std::wstring>& names) {
  if (!value || !*value) return;
  ImageDrawAttributes record;
  record.image_name = value;
  if (record.Parse(value).refused() || record.image_name.empty()) return;
  if (std::find(names.begin(), names.end(), record.image_name) == names.end()) names.push_back(record.image_name);
}

// Depth first, as the parser nests them (its depth limit bounds the recursion).
void CollectBackgrounds(const MarkupNode& element, std::vector<std::wstring>& names) {
  for (MarkupNode node = element; node.IsValid() && names.size() < kMaxSkinImageNames; node = node.GetSibling()) {
    AddImageName(node.GetAttributeValue(L"bkimage"), names);
    CollectBackgrounds(node.GetChild(), names);
  }
}

}  // namespace

std::vector<std::wstring> SkinImageNames(const std::wstring& skin_file) {
  std::vector<std::wstring> names;
  MarkupBuilder builder;
  if (!builder.Load(skin_file)) return names;
  CollectBackgrounds(builder.parser().GetRoot(), names);
  return names;
}

}  // namespace ui
