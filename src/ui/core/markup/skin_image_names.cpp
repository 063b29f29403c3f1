#include "ui/core/markup/skin_image_names.h"

#include <algorithm>
#include <functional>
#include <set>

#include "ui/core/attribute/attribute_list.h"
#include "ui/core/attribute/attribute_values.h"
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

using AttributeVisitor = std::function<void(const std::wstring& name, const std::wstring& value)>;

// The attributes an element gives its controls: its own, a Class element's list, and the lists
// its Event elements apply.
void VisitAttributes(const MarkupNode& element, const AttributeVisitor& visit) {
  const std::wstring element_name = element.GetName();
  if (element_name == L"Class") {
    ForEachAttributeInList(ClassAttributeList(element), visit);
    return;
  }
  const bool event = element_name == L"Event" || element_name == L"BubbledEvent";
  for (int i = 0; i < element.GetAttributeCount(); ++i) {
    const std::wstring name = element.GetAttributeName(i);
    const std::wstring value = element.GetAttributeValue(i);
    visit(name, value);
    if (event && name == L"applyattribute") ForEachAttributeInList(value, visit);
  }
}

// Every attribute of every element of a skin file's bytes; false when they do not parse.
bool VisitSkinFileAttributes(const std::string& bytes, const AttributeVisitor& visit) {
  MarkupParser parser;
  if (bytes.empty() || !parser.LoadFromUtf8(bytes.data(), bytes.size())) return false;
  ForEachElement(parser.GetRoot(), [&visit](const MarkupNode& node) {
    VisitAttributes(node, visit);
    return true;
  });
  return true;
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
  ImageNameList names;
  VisitSkinFileAttributes(bytes, [&names](const std::wstring& name, const std::wstring& value) {
    if (EndsWithImage(name)) names.Add(ImageNameOf(value.c_str()));
  });
  return names.Take();
}

bool AdaptsImagesToLanguage(const std::string& bytes) {
  bool adapts = false;
  VisitSkinFileAttributes(bytes, [&adapts](const std::wstring& name, const std::wstring& value) {
    if (name == L"bkimageadaptlanguage" && attribute::ParseBool(value)) adapts = true;
  });
  return adapts;
}

}  // namespace ui
