/*
 * Maps element names to functions that make controls, in one static map that is filled on first
 * use. The map starts with the core boxes and the plain control, and the methods that read or
 * change it call EnsureControlTypes first, so a lookup finds the types of ui/controls too. The
 * reserved names are a separate list, which a registration does not change.
 */
#include "ui/core/markup/control_factory.h"

#include <map>
#include <utility>

#include "ui/controls/control_types.h"
#include "ui/core/box/box.h"
#include "ui/core/box/box_kinds.h"

namespace ui {

namespace {

std::map<std::wstring, ControlCreator> CoreTypes() {
  return {
      {L"Box", [] { return static_cast<Control*>(new Box()); }},
      {L"HBox", [] { return static_cast<Control*>(new HBox()); }},
      {L"VBox", [] { return static_cast<Control*>(new VBox()); }},
      {L"TileBox", [] { return static_cast<Control*>(new TileBox()); }},
      {L"Control", [] { return new Control(); }},
  };
}

std::map<std::wstring, ControlCreator>& Creators() {
  static std::map<std::wstring, ControlCreator> creators = CoreTypes();
  return creators;
}

// The types of ui/controls join on the factory's first use, before any other registration, so
// a later one (an application's or a test's) wins.
void EnsureControlTypes() {
  static bool registered = false;
  if (registered) return;
  // Set before the call, because RegisterControlTypes registers through Register, which comes back
  // here; with the flag still false that would recurse without end.
  registered = true;
  RegisterControlTypes();
}

}  // namespace

void ControlFactory::Register(const std::wstring& name, ControlCreator creator) {
  EnsureControlTypes();
  Creators()[name] = std::move(creator);
}

Control* ControlFactory::Create(const std::wstring& name) {
  EnsureControlTypes();
  auto& creators = Creators();
  auto found = creators.find(name);
  return found == creators.end() ? nullptr : found->second();
}

bool ControlFactory::IsRegistered(const std::wstring& name) {
  EnsureControlTypes();
  return Creators().count(name) != 0;
}

const std::vector<std::wstring>& ControlFactory::FactoryNames() {
  // A name can stand here without a creator; the markup builder uses the difference to word its
  // note on a skipped element.
  static const std::vector<std::wstring> names = {
      L"Box", L"HBox", L"VBox", L"TileBox", L"ChildBox", L"Control", L"Label", L"Button",
      L"Option", L"CheckBox", L"LabelBox", L"ButtonBox", L"OptionBox", L"CheckBoxBox",
      L"ListContainerElement", L"Progress", L"CircleProgress", L"Slider", L"ScrollBar",
      L"RichEdit", L"Combo", L"TabBox", L"HTabBox", L"VTabBox", L"ListBox", L"HListBox",
      L"VListBox", L"TileListBox", L"VirtualListBox", L"TreeView", L"TreeNode",
  };
  return names;
}

bool ControlFactory::IsFactoryName(const std::wstring& name) {
  for (const std::wstring& known : FactoryNames()) {
    if (known == name) return true;
  }
  return false;
}

}  // namespace ui
