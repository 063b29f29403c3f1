/*
 * Turns the resource elements of a parsed skin file into entries of the global tables or of one
 * window's class table. Both loaders look at the root's direct children in document order and pass
 * over names they don't handle. Class elements share one path in which a null window selects the
 * global table, and each class is stored as the flat attribute text that ClassAttributeList
 * builds.
 */
#include "ui/core/markup/markup_resources.h"

#include <cwchar>

#include "ui/core/attribute/attribute_values.h"
#include "ui/core/global_resources.h"
#include "ui/core/window/window.h"

namespace ui {

namespace {

bool Is(const wchar_t* name, const wchar_t* expected) { return wcscmp(name, expected) == 0; }

// Missing and empty attributes both come back empty; a caller that must tell them apart asks the
// element itself.
std::wstring Attribute(const MarkupNode& element, const wchar_t* name) {
  const wchar_t* value = element.GetAttributeValue(name);
  return value ? value : L"";
}

void AddFontElement(const MarkupNode& element) {
  const std::wstring face = Attribute(element, L"name");
  if (face.empty()) return;
  const wchar_t* size_text = element.GetAttributeValue(L"size");
  // Only a missing size means 12: one that is present but doesn't start with a number becomes 0.
  const int size = size_text ? _wtoi(size_text) : 12;
  GlobalResources::AddFont(Attribute(element, L"id"), face, size,
                           attribute::ParseBool(Attribute(element, L"bold")),
                           attribute::ParseBool(Attribute(element, L"underline")),
                           attribute::ParseBool(Attribute(element, L"italic")),
                           attribute::ParseBool(Attribute(element, L"default")));
}

void AddTextColorElement(const MarkupNode& element) {
  const std::wstring name = Attribute(element, L"name");
  const std::wstring value = Attribute(element, L"value");
  // An empty value has no colour to read; the name stays undefined.
  if (name.empty() || value.empty()) return;
  // The first character is skipped unread and the rest taken as hexadecimal: "#FF102030" gives
  // 0xFF102030. The check above keeps the + 1 inside the string.
  GlobalResources::AddColor(name, static_cast<DWORD>(wcstoul(value.c_str() + 1, nullptr, 16)));
}

void AddClassElement(const MarkupNode& element, Window* window) {
  const std::wstring name = Attribute(element, L"name");
  if (name.empty()) return;
  const std::wstring list = ClassAttributeList(element);
  if (window) {
    window->AddClass(name, list);
  } else {
    GlobalResources::AddClass(name, list);
  }
}

}  // namespace

bool IsResourceElement(const wchar_t* name) {
  return Is(name, L"Image") || Is(name, L"Font") || Is(name, L"Class") || Is(name, L"TextColor");
}

std::wstring ClassAttributeList(const MarkupNode& element) {
  std::wstring list;
  for (int i = 0; i < element.GetAttributeCount(); ++i) {
    const wchar_t* name = element.GetAttributeName(i);
    const wchar_t* value = element.GetAttributeValue(i);
    if (Is(name, L"name")) continue;
    if (Is(name, L"value")) {
      list += value;
    } else if (Is(name, L"_value")) {
      // Written under the name "value", since a plain "value" is taken as a whole list: _value="5"
      // adds value="5".
      list += std::wstring(L" value=\"") + value + L"\"";
    } else {
      list += std::wstring(L" ") + name + L"=\"" + value + L"\"";
    }
  }
  // Each attribute added by name brings a leading blank, so a list that starts with one is trimmed
  // here; a list of blanks alone becomes empty.
  size_t start = 0;
  while (start < list.size() && (list[start] <= 0x1D || list[start] == 0x20)) ++start;
  return list.substr(start);
}

void LoadGlobalResources(const MarkupNode& root) {
  for (int i = 0; i < root.GetAttributeCount(); ++i) {
    const wchar_t* name = root.GetAttributeName(i);
    if (Is(name, L"defaultfontcolor")) GlobalResources::SetDefaultTextColor(root.GetAttributeValue(i));
    if (Is(name, L"disabledfontcolor")) GlobalResources::SetDefaultDisabledTextColor(root.GetAttributeValue(i));
    // "linkfontcolor", "linkhoverfontcolor" and "selectedcolor" name colours nothing reads.
  }
  for (MarkupNode child = root.GetChild(); child.IsValid(); child = child.GetSibling()) {
    const wchar_t* name = child.GetName();
    if (Is(name, L"Font")) AddFontElement(child);
    if (Is(name, L"Class")) AddClassElement(child, nullptr);
    if (Is(name, L"TextColor")) AddTextColorElement(child);
  }
}

void LoadWindowClasses(const MarkupNode& root, Window& window) {
  for (MarkupNode child = root.GetChild(); child.IsValid(); child = child.GetSibling()) {
    if (Is(child.GetName(), L"Class")) AddClassElement(child, &window);
  }
}

}  // namespace ui
