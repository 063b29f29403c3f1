/*
 * Builds a box's message from the language hook's text, using the key when the hook is unset or
 * returns nothing, then inserts the value.
 */
#include "app/context/box_message.h"

#include "app/context/launcher_context.h"
#include "ui/core/language/placeholder_text.h"

std::wstring MessageNamingValue(LauncherContext& context, const wchar_t* key, const std::wstring& value) {
  const UiHooks hooks = context.GetUiHooks();
  std::wstring text = hooks.languageString ? hooks.languageString(key) : std::wstring();
  if (text.empty()) text = key;
  return ui::FillPlaceholders(text, {ui::CuttableValue(value)});
}
