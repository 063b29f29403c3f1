/*
 * Connects the launcher context's language hooks to the UI framework.
 */
#include "app/context/language_hooks.h"

#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"

// The lambdas capture nothing and look the framework up at each call, so later language changes
// show through.
void FillLanguageHooks(UiHooks& hooks) {
  hooks.getLanguageCode = [] { return ui::GlobalResources::GetLanguageCode(); };
  hooks.setLanguageCode = [](const std::wstring& code) { ui::GlobalResources::SetLanguageCode(code); };
  hooks.languageString = [](const std::wstring& key) { return ui::LanguageTable::Instance().GetString(key); };
}
