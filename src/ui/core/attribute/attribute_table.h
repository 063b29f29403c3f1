#pragma once

#include <functional>
#include <map>
#include <string>

#include "ui/core/attribute/attribute_result.h"

namespace ui {

class Control;

// Markup attribute names of a control class, each with its setter (which parses its value).
// A class's table extends its base class's table: its own names are looked up first.
class AttributeTable {
 public:
  using Setter = std::function<AttributeResult(Control& control, const std::wstring& value)>;

  explicit AttributeTable(const AttributeTable* base = nullptr) : base_(base) {}

  void Add(const std::wstring& name, Setter setter) { setters_[name] = std::move(setter); }
  // A setter of a derived control class: the table is only consulted for that class.
  template <typename T>
  void AddFor(const std::wstring& name, AttributeResult (*setter)(T& control, const std::wstring& value)) {
    Add(name, [setter](Control& control, const std::wstring& value) {
      return setter(static_cast<T&>(control), value);
    });
  }

  // Runs the setter of the name; UnknownName when neither this table nor a base table has it.
  AttributeResult Apply(Control& control, const std::wstring& name, const std::wstring& value) const {
    for (const AttributeTable* table = this; table; table = table->base_) {
      auto found = table->setters_.find(name);
      if (found != table->setters_.end()) return found->second(control, value);
    }
    return AttributeResult::UnknownName();
  }

  bool Has(const std::wstring& name) const {
    for (const AttributeTable* table = this; table; table = table->base_) {
      if (table->setters_.count(name)) return true;
    }
    return false;
  }

 private:
  const AttributeTable* base_;
  std::map<std::wstring, Setter> setters_;
};

}  // namespace ui
