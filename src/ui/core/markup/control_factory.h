#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

class Control;

// Makes a new control, owned by the caller.
using ControlCreator = std::function<Control*()>;

// The control types the markup builder creates by element name. The framework core registers
// its boxes and the plain control; each control type of ui/controls registers itself in
// RegisterControlTypes (ui/controls/control_types.h), so a new type needs no change here or in
// the builder. Names are compared exactly. UI thread only.
class ControlFactory {
 public:
  ControlFactory() = delete;

  // A later registration of the same name replaces the earlier one.
  static void Register(const std::wstring& name, ControlCreator creator);
  // A new control, or null for a name no type is registered under.
  static Control* Create(const std::wstring& name);
  static bool IsRegistered(const std::wstring& name);
  // Whether the name is one of the element names the skin markup reserves for the factory
  // (registered or not yet built).
  static bool IsFactoryName(const std::wstring& name);
  static const std::vector<std::wstring>& FactoryNames();
};

}  // namespace ui
