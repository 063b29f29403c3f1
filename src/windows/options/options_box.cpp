/*
 * Builds a group of radio choices and answers with the index of the chosen one. The setters run
 * first, since InitWindow applies the stored texts and creates the options from them. Each option
 * carries its index as text in its data id, and the select event turns that back into
 * selectedIndex_, which the confirm button sends as the answer.
 */
#include "windows/options/options_box.h"

#include <cstdlib>
#include <string>

#include "ui/controls/button/button.h"
#include "ui/controls/button/option.h"
#include "ui/controls/label/label.h"
#include "ui/core/box/box.h"
#include "ui/core/event/event_args.h"

OptionsBox::OptionsBox() = default;

OptionsBox::~OptionsBox() = default;

void OptionsBox::SetContent(const std::wstring& text, bool isId) { content_.Set(text, isId); }

void OptionsBox::SetOptions(const std::wstring& groupName, const std::vector<std::wstring>& options, bool areIds) {
  groupName_ = groupName;
  options_ = options;
  optionsAreIds_ = areIds;
}

void OptionsBox::SetButtonText(const std::wstring& text, bool isId) { buttonText_.Set(text, isId); }

void OptionsBox::InitWindow() {
  ModalDialog::InitWindow();
  content_.ApplyTo(dynamic_cast<ui::Label*>(FindControlByName(L"content")));
  AddOptions();
  if (auto* ok = dynamic_cast<ui::Button*>(FindControlByName(L"btn_ok"))) {
    buttonText_.ApplyTo(ok);
    // Enter or space then confirms.
    ui::Window::SetFocus(ok);
  }
}

void OptionsBox::AddOptions() {
  auto* list = dynamic_cast<ui::Box*>(FindControlByName(L"option_vlist"));
  if (!list) return;
  for (size_t i = 0; i < options_.size(); ++i) {
    auto* option = new ui::Option();
    option->SetClass(L"btn_radio");
    option->SetGroup(groupName_);
    DialogText{options_[i], optionsAreIds_}.ApplyTo(option);
    // On failure the list has not taken the option, so it is deleted here and the loop goes on
    // with the next one.
    if (!list->AddAt(option, i)) {
      delete option;
      continue;
    }
    // Set before the Select handler is attached, so this initial choice does not come back through
    // OnOptionSelected. An index outside the list leaves each option unselected.
    option->Selected(static_cast<int>(i) == selectedIndex_, false);
    // The third option gets "2", which OnOptionSelected reads back as 2. The id follows the
    // position in options_, so the answer does too, even if an earlier option was skipped.
    option->SetDataIdUtf8(std::to_string(i));
    option->AttachEvent(ui::EventType::Select,
                        MakeWeakCallback([this](ui::EventArgs* event) { return OnOptionSelected(event); }));
  }
}

bool OptionsBox::OnOptionSelected(ui::EventArgs* event) {
  if (event && event->sender) selectedIndex_ = std::atoi(event->sender->GetDataIdUtf8().c_str());
  return true;
}

void OptionsBox::OnClicked(const std::wstring& name) {
  if (name == L"btn_ok") {
    OnOk();
  } else if (name == L"btn_close") {
    Dismiss();
  }
}

LRESULT OptionsBox::OnKeyDown(UINT, WPARAM wparam, LPARAM, bool& handled) {
  if (wparam == VK_ESCAPE) {
    Dismiss();
    return 0;
  }
  handled = false;
  return 0;
}
