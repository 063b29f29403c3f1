/*
 * Holds the process-wide text settings, the color and class tables and the list of windows behind
 * the static methods of GlobalResources. Each store is a static inside an accessor function, and
 * the public methods read or change it through that accessor. Many getters return references into
 * these stores, so a caller sees later changes and must copy a value it wants to keep.
 */
#include "ui/core/global_resources.h"

#include <utility>

#include "ui/core/language/language_code.h"

namespace ui {

// The plain text settings and tables; fonts, images, markup and the archive have files of their
// own.
namespace {

struct TextSettings {
  std::wstring resource_path;
  std::wstring program_channel = L"AppStore";
  std::wstring image_language_override;
  std::wstring default_text_color = L"textdefaultcolor";
  std::wstring default_disabled_text_color = L"textdefaultdisablecolor";
  CreateControlCallback create_control;
};

// Created on first use, so code that runs during static initialization can already call it.
TextSettings& Settings() {
  static TextSettings settings;
  return settings;
}

std::map<std::wstring, DWORD>& Colors() {
  static std::map<std::wstring, DWORD> colors;
  return colors;
}

std::map<std::wstring, std::wstring>& Classes() {
  static std::map<std::wstring, std::wstring> classes;
  return classes;
}

std::vector<Window*>& Windows() {
  static std::vector<Window*> windows;
  return windows;
}

}  // namespace

const std::wstring& GlobalResources::GetResourcePath() { return Settings().resource_path; }

void GlobalResources::SetResourcePath(const std::wstring& path) {
  std::wstring value = path;
  // The path ends in a separator so that a relative name can be appended directly: "skin" becomes
  // "skin\", while "skin/" stays as it is. An empty path stays empty, as a lone separator would
  // mean the root of the drive.
  if (!value.empty() && value.back() != L'\\' && value.back() != L'/') value += L'\\';
  Settings().resource_path = std::move(value);
}

const CreateControlCallback& GlobalResources::GetCreateControlCallback() {
  return Settings().create_control;
}
void GlobalResources::SetCreateControlCallback(const CreateControlCallback& callback) {
  Settings().create_control = callback;
}

namespace {

// The usage reports read the code on the worker thread.
LanguageCode& CurrentLanguageCode() {
  // Kept apart from TextSettings, whose plain strings have no protection against a read during a
  // write.
  static LanguageCode code(L"zh_CN");
  return code;
}

}  // namespace

const std::wstring& GlobalResources::GetLanguageCode() { return CurrentLanguageCode().Get(); }
void GlobalResources::SetLanguageCode(const std::wstring& code) { CurrentLanguageCode().Set(code); }

const std::wstring& GlobalResources::GetProgramChannel() { return Settings().program_channel; }
void GlobalResources::SetProgramChannel(const std::wstring& channel) {
  Settings().program_channel = channel;
}

const std::wstring& GlobalResources::GetImageLanguageOverride() {
  return Settings().image_language_override;
}
void GlobalResources::SetImageLanguageOverride(const std::wstring& code) {
  Settings().image_language_override = code;
}

const std::wstring& GlobalResources::GetDefaultTextColor() { return Settings().default_text_color; }
void GlobalResources::SetDefaultTextColor(const std::wstring& name) {
  Settings().default_text_color = name;
}
const std::wstring& GlobalResources::GetDefaultDisabledTextColor() {
  return Settings().default_disabled_text_color;
}
void GlobalResources::SetDefaultDisabledTextColor(const std::wstring& name) {
  Settings().default_disabled_text_color = name;
}

// A name added again replaces its earlier color.
void GlobalResources::AddColor(const std::wstring& name, DWORD argb) { Colors()[name] = argb; }

DWORD GlobalResources::GetColor(const std::wstring& name) {
  auto found = Colors().find(name);
  // An unknown name gives 0, which can't be told from a color stored as 0. Using find keeps a
  // lookup from adding an entry.
  return found == Colors().end() ? 0 : found->second;
}

void GlobalResources::RemoveAllColors() { Colors().clear(); }

void GlobalResources::AddClass(const std::wstring& name, const std::wstring& attributes) {
  Classes()[name] = attributes;
}

const std::wstring& GlobalResources::GetClassAttributes(const std::wstring& name) {
  // The result is a reference, so the not-found case needs a string that outlives the call.
  static const std::wstring empty;
  auto found = Classes().find(name);
  return found == Classes().end() ? empty : found->second;
}

// Ends the life of the strings that GetClassAttributes handed out by reference.
void GlobalResources::RemoveAllClasses() { Classes().clear(); }

// The list holds bare pointers and owns no window, so a window must be removed before it is
// destroyed.
void GlobalResources::AddWindow(Window* window) { Windows().push_back(window); }

void GlobalResources::RemoveWindow(Window* window) {
  auto& windows = Windows();
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (*it == window) {
      windows.erase(it);
      // Erasing invalidates the iterator, so the loop must end here. Only the first match goes: a
      // window added twice stays listed once.
      return;
    }
  }
}

// This is the live list: adding or removing a window while looping over it invalidates the loop's
// iterators, so such a loop needs a copy.
const std::vector<Window*>& GlobalResources::GetWindows() { return Windows(); }

}  // namespace ui
