/*
 * Fills the general page's controls from the window's settings copy and attaches handlers that
 * write the player's choices back into it. Init finds the controls by name and gives each group
 * its starting state before attaching that group's handlers. Pointers to members of
 * LauncherSettings let one routine serve several options. The speed fields go through two stages:
 * text is capped on each change, but a number reaches the copy only when the field is left or
 * Return is pressed.
 */
#include "windows/settings/tab_page_normal.h"

#include <string>

#include "app/records/language_tables.h"
#include "app/records/launcher_settings.h"
#include "ui/controls/list/list_box.h"
#include "ui/core/language/language_table.h"
#include "ui/core/text_util.h"
#include "windows/settings/setting_form.h"
#include "windows/settings/speed_limit_text.h"

namespace SettingComponents {

void TabPageNormal::Init(const std::wstring& name, SettingForm* form) {
  // Has to run first: it sets form_, which the steps below dereference through context() and
  // form_->settings().
  TabPage::Init(name, form);
  if (auto* group = FindNamed<ui::Control>(L"vbox_set_language")) group->SetFadeVisible(true);
  InitLanguages();
  if (auto* tip = FindNamed<ui::Control>(L"speed_tip")) tip->SetToolTipTextId(L"STRING_DOWNLOAD_LIMIT_TIP");
  if (auto* tip = FindNamed<ui::Control>(L"predlc_speed_tip")) tip->SetToolTipTextId(L"STRING_PREDLC_LIMIT_TIP");
  InitStartCheck();
  InitOptionPair(L"option_trayicon", L"option_exit", &LauncherSettings::closeToHide, trayOption_, exitOption_);
  InitOptionPair(L"option_on", L"option_off", &LauncherSettings::autoUpdate, autoOnOption_, autoOffOption_);
  InitSpeedGroup({L"option_nolimit_speed", L"option_limit_speed", L"text_speed", &LauncherSettings::downloadLimit,
                  &LauncherSettings::downloadSpeed});
  InitSpeedGroup({L"predlc_option_nolimit_speed", L"predlc_option_limit_speed", L"predlc_text_speed",
                  &LauncherSettings::predlcLimit, &LauncherSettings::predlcSpeed});
  Refresh();
}

void TabPageNormal::ClearControls() {
  TabPage::ClearControls();
  languageCombo_ = nullptr;
  startCheck_ = nullptr;
  trayOption_ = exitOption_ = autoOnOption_ = autoOffOption_ = nullptr;
}

void TabPageNormal::CloseDropDown() {
  if (languageCombo_) languageCombo_->Deactivate();
}

void TabPageNormal::InitLanguages() {
  languageCombo_ = FindNamed<ui::Combo>(L"combo_set_language");
  if (!languageCombo_) return;
  const ui::LanguageTable& strings = ui::LanguageTable::Instance();
  // The insertion order ties a row to a language: OnLanguageSelected uses the selected row as an
  // index into this same array. Sorting or filtering the rows here would make it store the wrong
  // language.
  for (int index : kOfferedLanguageOrder) {
    auto* item = new ui::ListContainerElement();
    item->SetClass(L"language_item");
    item->SetDataIdUtf8(std::to_string(index));
    std::wstring key;
    ui::TextUtil::Utf8ToWide(LanguageNameKeyAt(index), key);
    item->SetText(strings.GetString(key));
    // The list owns the item only once Add has returned true; a refused one is still ours to
    // delete.
    if (!languageCombo_->Add(item)) delete item;
  }
  // The language the launcher runs in, not the copy's: a pick not yet confirmed is not shown.
  const int position = OfferedLanguagePosition(context().settings.Get().languageType);
  // A running language that is not among the offered ones gives a negative position, and the first
  // row is selected instead. The Select handler is attached further down, so this selection does
  // not write to the copy.
  languageCombo_->SelectItem(position < 0 ? 0 : position);
  ui::ListBox* list = languageCombo_->GetListBox();
  if (list && list->GetScrollRange().cy == 0) {
    list->SetPos(list->GetPos());
    if (ui::Control* selected = list->GetItemAt(static_cast<size_t>(languageCombo_->GetCurSel()))) {
      list->ScrollItemToTop(selected);
    }
  }
  languageCombo_->AttachEvent(ui::EventType::Select,
                              MakeWeakCallback([this](ui::EventArgs* event) { return OnLanguageSelected(event); }));
}

// Turns the selected row into a language index: row 1 stores kOfferedLanguageOrder[1]. The range
// check keeps a missing selection (negative) from indexing the array. The result is false on each
// path, also after a successful store.
bool TabPageNormal::OnLanguageSelected(ui::EventArgs* event) {
  if (!event || event->type != ui::EventType::Select || !languageCombo_ || !form_) return false;
  const int position = languageCombo_->GetCurSel();
  if (position < 0 || position >= kOfferedLanguageCount) return false;
  form_->settings().languageType = kOfferedLanguageOrder[position];
  return false;
}

void TabPageNormal::InitStartCheck() {
  startCheck_ = FindNamed<Check>(L"checkbox_start");
  if (!startCheck_) return;
  startCheck_->Selected(form_->settings().automaticStart, false);
  // Ticking and clearing arrive as two separate events, so each needs its own handler.
  OnEventOf(startCheck_, ui::EventType::Select, [this](ui::EventArgs*) { form_->settings().automaticStart = true; });
  OnEventOf(startCheck_, ui::EventType::Unselect, [this](ui::EventArgs*) { form_->settings().automaticStart = false; });
}

void TabPageNormal::InitOptionPair(const wchar_t* onName, const wchar_t* offName, bool LauncherSettings::*flag,
                                   OptionControl*& onOption, OptionControl*& offOption) {
  onOption = FindNamed<OptionControl>(onName);
  offOption = FindNamed<OptionControl>(offName);
  // The pair works only as a whole: with one control missing, both members become null and neither
  // option gets a handler, so the flag keeps its value.
  if (!onOption || !offOption) {
    onOption = offOption = nullptr;
    return;
  }
  // The two options start as opposites: with autoUpdate false, option_on is unselected and
  // option_off selected.
  const bool on = form_->settings().*flag;
  onOption->Selected(on, false);
  offOption->Selected(!on, false);
  // Only Select is handled. The newly picked option writes the flag, so the one losing its
  // selection has nothing to store.
  OnEventOf(onOption, ui::EventType::Select, [this, flag](ui::EventArgs*) { form_->settings().*flag = true; });
  OnEventOf(offOption, ui::EventType::Select, [this, flag](ui::EventArgs*) { form_->settings().*flag = false; });
}

void TabPageNormal::InitSpeedGroup(const SpeedGroup& group) {
  auto* noLimit = FindNamed<OptionControl>(group.noLimitName);
  auto* limit = FindNamed<OptionControl>(group.limitName);
  auto* field = FindNamed<ui::RichEdit>(group.fieldName);
  // All three controls or nothing: a group lacking one of them is neither filled nor connected.
  if (!noLimit || !limit || !field) return;
  const LauncherSettings& settings = form_->settings();
  const bool limited = settings.*group.limit;
  noLimit->Selected(!limited, false);
  limit->Selected(limited, false);
  // The stored speed is shown even without a limit, in a disabled field. Switching the limit off
  // changes only the flag, so the number is still there when it is switched on again.
  field->SetText(std::to_wstring(settings.*group.speed));
  field->SetEnabled(limited);
  // The member pointers are copied out because the handlers outlive `group`, a temporary built in
  // Init's call.
  auto limitFlag = group.limit;
  OnEventOf(noLimit, ui::EventType::Select, [this, limitFlag, field](ui::EventArgs*) {
    form_->settings().*limitFlag = false;
    field->SetEnabled(false);
  });
  OnEventOf(limit, ui::EventType::Select, [this, limitFlag, field](ui::EventArgs*) {
    form_->settings().*limitFlag = true;
    field->SetEnabled(true);
  });
  OnEventOf(field, ui::EventType::TextChange, [field](ui::EventArgs*) { CapFieldText(field); });
  auto speed = group.speed;
  for (ui::EventType type : {ui::EventType::KillFocus, ui::EventType::Return}) {
    OnEventOf(field, type, [this, field, speed](ui::EventArgs*) { StoreFieldSpeed(field, speed); });
  }
}

void TabPageNormal::CapFieldText(ui::RichEdit* field) {
  const std::wstring text = field->GetText();
  // An emptied field is left alone while typing, so the player can delete the old number before
  // entering a new one.
  if (text.empty()) return;
  const std::wstring capped = CapTypedSpeed(text);
  if (capped != text) field->SetText(capped);
}

void TabPageNormal::StoreFieldSpeed(ui::RichEdit* field, int LauncherSettings::*speed) {
  // Computed before the field is rewritten: SetText can raise TextChange and run CapFieldText, but
  // the number stored below is already settled.
  const int value = ClampedSpeedLimit(field->GetText());
  const std::wstring shown = std::to_wstring(value);
  if (field->GetText() != shown) field->SetText(shown);
  form_->settings().*speed = value;
}

}  // namespace SettingComponents
