#include "ui/core/attribute/attribute_list.h"
#include "ui/core/attribute/attribute_table.h"
#include "ui/core/control/control.h"
#include "ui/core/control/control_attributes.h"
#include "ui/core/global_resources.h"
#include "ui/core/text_util.h"
#include "ui/core/window/window.h"

#include <vector>

namespace ui {

const AttributeTable& Control::GetAttributeTable() const { return ControlAttributeTable(); }

AttributeResult Control::SetAttribute(const std::wstring& name, const std::wstring& value) {
  return GetAttributeTable().Apply(*this, name, value);
}

namespace {

// The classes being applied right now, innermost last: a class that names itself (directly or
// through another class) is not applied again, so markup cannot recurse without end.
std::vector<std::wstring>& ActiveClasses() {
  static std::vector<std::wstring> active;
  return active;
}

class ActiveClass {
 public:
  explicit ActiveClass(const std::wstring& name) { ActiveClasses().push_back(name); }
  ~ActiveClass() { ActiveClasses().pop_back(); }
  static bool IsActive(const std::wstring& name) {
    for (const std::wstring& active : ActiveClasses()) {
      if (active == name) return true;
    }
    return false;
  }
};

}  // namespace

void Control::SetClass(const std::wstring& classes) {
  for (const std::wstring& name : TextUtil::Split(classes, L" ")) {
    if (ActiveClass::IsActive(name)) continue;
    ActiveClass active(name);
    // A global class hides a window class of the same name.
    const std::wstring* attributes = &GlobalResources::GetClassAttributes(name);
    if (attributes->empty() && window_) attributes = &window_->GetClassAttributes(name);
    if (!attributes->empty()) ApplyAttributeList(std::wstring(*attributes));
  }
}

void Control::ApplyAttributeList(const std::wstring& list) {
  ForEachAttributeInList(list, [this](const std::wstring& name, const std::wstring& value) {
    SetAttribute(name, value);
  });
}

}  // namespace ui
