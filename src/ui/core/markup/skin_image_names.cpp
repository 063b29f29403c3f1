#include "ui/core/markup/skin_image_names.h"

#include <algorithm>
#include <functional>
#include <set>

#include "ui/core/attribute/attribute_list.h"
#include "ui/core/image/image_draw_attributes.h"
#include "ui/core/markup/markup_builder.h"
#include "ui/core/markup/markup_node.h"
#include "ui/core/markup/markup_parser.h"
#include "ui/core/markup/markup_resources.h"

namespace ui {

namespace {

// The image name an image string stands for; empty when it names none or is refused.
std::wstring ImageNameOf(const wchar_t* value) {
  if (!value || !*value) return std::wstring();
  ImageDrawAttributes record;
  record.image_name = value;
  if (record.Parse(value).refused()) return std::wstring();
  return record.image_name;
}

// Each element depth first, as the parser nests them (its depth limit bounds the recursion).
void ForEachElement(const MarkupNode& first, const std::function<bool(const MarkupNode&)>& visit) {
  for (MarkupNode node = first; node.IsValid(); node = node.GetSibling()) {
    if (!visit(node)) return;
    ForEachElement(node.GetChild(), visit);
  }
}

bool EndsWithImage(const std::wstring& name) {
  static const std::wstring kSuffix = L"image";
  return name.size() >= kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

// The names in order, each once.
class ImageNameList {
 public:
  void Add(const std::wstring& name) {
    if (!name.empty() && seen_.insert(name).second) names_.push_back(name);
  }
  std::vector<std::wstring> Take() { return std::move(names_); }

 private:
  std::set<std::wstring> seen_;
  std::vector<std::wstring> names_;
};

void AddFromAttributeList(const std::wstring& list, ImageNameList& names) {
  ForEachAttributeInList(list, [&names](const std::wstring& name, const std::wstring& value) {
    if (EndsWithImage(name)) names.Add(ImageNameOf(value.c_str()));
  });
}

void AddFromElement(const MarkupNode& element, ImageNameList& names) {
  const std::wstring element_name = element.GetName();
  if (element_name == L"Class") {
    AddFromAttributeList(ClassAttributeList(element), names);
    return;
  }
  const bool event = element_name == L"Event" || element_name == L"BubbledEvent";
  for (int i = 0; i < element.GetAttributeCount(); ++i) {
    const std::wstring name = element.GetAttributeName(i);
    if (EndsWithImage(name)) names.Add(ImageNameOf(element.GetAttributeValue(i)));
    if (event && name == L"applyattribute") AddFromAttributeList(element.GetAttributeValue(i), names);
  }
}

}  // namespace

std::vector<std::wstring> SkinImageNames(const std::wstring& skin_file) {
  std::vector<std::wstring> names;
  MarkupBuilder builder;
  if (!builder.Load(skin_file)) return names;
  ForEachElement(builder.parser().GetRoot(), [&names](const MarkupNode& node) {
    if (names.size() >= kMaxSkinImageNames) return false;
    const std::wstring name = ImageNameOf(node.GetAttributeValue(L"bkimage"));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return true;
  });
  return names;
}

std::vector<std::wstring> ImagesNamedBySkinFile(const std::string& bytes) {
  MarkupParser parser;
  if (bytes.empty() || !parser.LoadFromUtf8(bytes.data(), bytes.size())) return {};
  ImageNameList names;
  ForEachElement(parser.GetRoot(), [&names](const MarkupNode& node) {
    AddFromElement(node, names);
    return true;
  });
  return names.Take();
}

}  // namespace ui
