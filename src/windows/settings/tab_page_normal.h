#pragma once

#include "ui/controls/button/check_box.h"
#include "ui/controls/button/option.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "windows/settings/tab_page.h"

struct LauncherSettings;

namespace SettingComponents {

// The general page: language, start with Windows, what the close button does, automatic update
// downloads and the two download speed limits. It edits only the window's settings copy, which
// takes effect when the window is confirmed.
class TabPageNormal : public TabPage {
 public:
  void Init(const std::wstring& name, SettingForm* form) override;
  void ClearControls() override;
  void CloseDropDown() override;

 private:
  using Check = ui::CheckBoxTemplate<ui::Control>;
  using OptionControl = ui::OptionTemplate<ui::Control>;
  // One speed limit: its two options, its field and the settings it edits.
  struct SpeedGroup {
    const wchar_t* noLimitName;
    const wchar_t* limitName;
    const wchar_t* fieldName;
    bool LauncherSettings::*limit;
    int LauncherSettings::*speed;
  };

  void InitLanguages();
  bool OnLanguageSelected(ui::EventArgs* event);
  void InitStartCheck();
  // A pair of options over one flag of the copy: the first sets it, the second clears it.
  void InitOptionPair(const wchar_t* onName, const wchar_t* offName, bool LauncherSettings::*flag,
                      OptionControl*& onOption, OptionControl*& offOption);
  void InitSpeedGroup(const SpeedGroup& group);
  // The field's text while typing: capped, replaced only when it differs (no change chain).
  static void CapFieldText(ui::RichEdit* field);
  // Leaving the field or Return: stores the clamped value and shows it.
  void StoreFieldSpeed(ui::RichEdit* field, int LauncherSettings::*speed);

  ui::Combo* languageCombo_ = nullptr;
  Check* startCheck_ = nullptr;
  OptionControl* trayOption_ = nullptr;
  OptionControl* exitOption_ = nullptr;
  OptionControl* autoOnOption_ = nullptr;
  OptionControl* autoOffOption_ = nullptr;
};

}  // namespace SettingComponents
