/*
 * Builds a settings window whose tab headers and single scrolling list of pages follow each other.
 * Open creates the form, and InitWindow copies the settings and adds one header and one page per
 * index. A tab click goes through ShowPage, which lights the header and then scrolls with scroll
 * events suppressed; scrolling and focus changes go through LightPage instead. currentTab_ records
 * the page last lit. The pages edit settings_, which reaches the context only in OnConfirm.
 */
#include "windows/settings/setting_form.h"

#include <algorithm>
#include <memory>

#include "app/context/launcher_context.h"
#include "ui/controls/list/list_box.h"
#include "ui/core/box/box.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "windows/asset_tabs/tab_asset.h"
#include "windows/dialog/enter_key.h"
#include "windows/settings/tab_label.h"
#include "windows/settings/tab_page_normal.h"
#include "windows/settings/tab_page_resource.h"
#include "windows/settings/tab_page_version.h"

namespace {

constexpr wchar_t kTabList[] = L"setting_btns";
constexpr wchar_t kPageList[] = L"setting_pages";
constexpr wchar_t kSpeedField[] = L"text_speed";
constexpr const wchar_t* kTabKeys[SettingForm::kPageCount] = {L"STRING_TAB_NORMAL", L"STRING_TAB_RESOURCE",
                                                              L"STRING_TAB_VERSION"};

// The index ties together the page class, its entry in kTabKeys, its skin file and its place in
// both lists, so a reordering must change them all. The default case serves index 2.
SettingComponents::TabPage* MakePage(int index) {
  switch (index) {
    case 0:
      return new SettingComponents::TabPageNormal();
    case 1:
      return new SettingComponents::TabPageResource();
    default:
      return new SettingComponents::TabPageVersion();
  }
}

}  // namespace

SettingForm::SettingForm(LauncherContext& context) : context_(context) {}

SettingForm* SettingForm::Open(HWND owner, LauncherContext& context, ResultCallback callback) {
  if (!owner || !IsWindow(owner)) return nullptr;
  std::unique_ptr<SettingForm> form(new SettingForm(context));
  // On failure the unique_ptr still owns the form and deletes it on return.
  if (!form->ShowModal(owner, std::move(callback))) return nullptr;
  return form.release();  // the window deletes it when it goes
}

SettingForm* SettingForm::FindOpen() {
  for (ui::Window* window : ui::GlobalResources::GetWindows()) {
    auto* form = dynamic_cast<SettingForm*>(window);
    // A form that is closing can still be in the window list, so it is passed over.
    if (form && !form->IsClosing()) return form;
  }
  return nullptr;
}

void SettingForm::InitWindow() {
  ModalDialog::InitWindow();
  // Copied before AddTab runs, since each page's Init receives this form and can reach settings()
  // through it.
  settings_ = context_.settings.Get();
  tabList_ = dynamic_cast<ui::ListBox*>(FindControlByName(kTabList));
  pageList_ = dynamic_cast<ui::ListBox*>(FindControlByName(kPageList));
  if (!tabList_ || !pageList_) {
    // The two lists are of use only together; with both null, ShowPage, PageAt and HighlightTab do
    // nothing to them.
    tabList_ = pageList_ = nullptr;
    return;
  }
  tabList_->AttachEvent(ui::EventType::Select,
                        MakeWeakCallback([this](ui::EventArgs* event) { return OnTabSelected(event); }));
  pageList_->SetKeyboardEnabled(false);
  pageList_->AttachEvent(ui::EventType::ScrollChange,
                         MakeWeakCallback([this](ui::EventArgs* event) { return OnPagesScrolled(event); }));
  pageList_->AttachBubbledEvent(ui::EventType::SetFocus,
                                MakeWeakCallback([this](ui::EventArgs* event) { return OnPageFocus(event); }));
  // No page is lit yet, so the first LightPage call cannot mistake its page for the current one.
  currentTab_ = -1;
  for (int index = 0; index < kPageCount; ++index) AddTab(index);
  tabList_->SelectItem(0, false, false);
  pageList_->SelectItem(0, false, false);
  if (GetRoot()) GetRoot()->Invalidate();
  ShowPage(0);
}

void SettingForm::AddTab(int index) {
  const std::wstring name = std::to_wstring(index);
  auto tab = std::make_unique<SettingComponents::TabLabel>();
  ui::GlobalResources::FillBoxCached(tab.get(), L"setting/tab_label.xml", nullptr);
  // The list takes the header over only when AddAt succeeds. Otherwise the unique_ptr deletes it
  // and tabs_ keeps a null, which HighlightTab skips.
  if (tabList_->AddAt(tab.get(), static_cast<size_t>(index))) {
    tabs_[index] = tab.release();
    tabs_[index]->SetName(name);
    tabs_[index]->nameLabel =
        dynamic_cast<ui::LabelTemplate<ui::Control>*>(MainComponents::FindNamedIn(tabs_[index], L"tab_name"));
    if (tabs_[index]->nameLabel) {
      tabs_[index]->nameLabel->SetText(ui::LanguageTable::Instance().GetString(kTabKeys[index]));
    }
  }
  std::unique_ptr<SettingComponents::TabPage> page(MakePage(index));
  // Index 1 loads setting/tab_page1.xml.
  ui::GlobalResources::FillBox(page.get(), L"setting/tab_page" + name + L".xml", nullptr);
  if (!pageList_->AddAt(page.get(), static_cast<size_t>(index))) return;
  // Released only after the list has accepted the page; Init therefore runs on a page that is
  // already in the list.
  page.release()->Init(name, this);
}

SettingComponents::TabPage* SettingForm::PageAt(int index) const {
  if (!pageList_ || index < 0 || index >= pageList_->GetCount()) return nullptr;
  return dynamic_cast<SettingComponents::TabPage*>(pageList_->GetItemAt(static_cast<size_t>(index)));
}

void SettingForm::RefreshPages() {
  for (int index = 0; index < kPageCount; ++index) {
    if (SettingComponents::TabPage* page = PageAt(index)) page->Refresh();
  }
}

int SettingForm::PageHolding(const ui::Control* control) const {
  // Climbs from the control through its parents until one of them is a page. A null control, or
  // one outside the pages, ends at -1.
  for (; control; control = control->GetParent()) {
    for (int index = 0; index < kPageCount; ++index) {
      if (control == PageAt(index)) return index;
    }
  }
  return -1;
}

void SettingForm::LightPage(int index) {
  // Scrolling can report the same page many times; only a change touches the headers.
  if (index == currentTab_) return;
  currentTab_ = index;
  HighlightTab(index);
}

void SettingForm::HighlightTab(int index) {
  // The selection is compared first, so a tab that is already selected is not selected again.
  if (tabList_ && tabList_->GetCurSel() != index) tabList_->SelectItem(index, false, false);
  for (int i = 0; i < kPageCount; ++i) {
    // The lit tab is the one whose label is disabled; the others are enabled.
    if (tabs_[i] && tabs_[i]->nameLabel) tabs_[i]->nameLabel->SetEnabled(i != index);
  }
}

void SettingForm::ShowPage(int index) {
  if (index < 0 || index >= kPageCount || !pageList_) return;
  HighlightTab(index);
  const std::vector<int>& offsets = pageList_->GetItemOffsets();
  ScrollPagesTo(static_cast<size_t>(index) < offsets.size() ? offsets[index] : 0);
  // Taken from the request and not from the scroll position: a short last page can stop the list
  // before its top is reached.
  currentTab_ = index;
}

void SettingForm::ScrollPagesTo(int target) {
  // A second click mid-scroll must not add its distance to the first one's end.
  ui::AnimationPlayer& player = pageList_->GetLineScrollPlayer();
  if (player.IsPlaying()) player.Reset();
  const int current = pageList_->GetScrollPos().cy;
  // With a range of 700, a page that starts at 900 scrolls to 700, the furthest the list can go.
  target = std::clamp(target, 0, static_cast<int>(pageList_->GetScrollRange().cy));
  if (target == current) {
    // No scroll will run, so events must not stay suppressed, or the player's next scroll would
    // not move the highlight.
    pageList_->SetScrollEventSuppressed(false);
    return;
  }
  // The highlight is already where the scroll goes; the tabs it passes must not light up.
  pageList_->SetScrollEventSuppressed(true);
  if (current < target) {
    pageList_->LineDown(target - current, true);
  } else {
    pageList_->LineUp(current - target, true);
  }
}

bool SettingForm::OnTabSelected(ui::EventArgs* event) {
  if (!event || !event->sender || event->sender->GetName() != kTabList || !tabList_) return false;
  ShowPage(tabList_->GetCurSel());
  return false;
}

bool SettingForm::OnPagesScrolled(ui::EventArgs* event) {
  if (!event || !event->sender || event->sender->GetName() != kPageList || !pageList_) return false;
  // Done before the early return below, so a scroll that brings a focused control into view closes
  // the drop-downs too.
  for (int index = 0; index < kPageCount; ++index) {
    if (SettingComponents::TabPage* page = PageAt(index)) page->CloseDropDown();
  }
  // The ring's page, wherever the scroll that showed its control stopped: the version page's
  // buttons come into view before the page's top reaches the list's.
  const int ringed = HasKeyboardFocus(GetFocus()) ? PageHolding(GetFocus()) : -1;
  if (ringed >= 0) {
    LightPage(ringed);
    return false;
  }
  const int position = pageList_->GetScrollPos().cy;
  const std::vector<int>& offsets = pageList_->GetItemOffsets();
  int shown = 0;
  for (size_t n = 0; n < offsets.size() && n < static_cast<size_t>(kPageCount); ++n) {
    // The last page whose top is at or above the position wins: with tops at 0, 400 and 900,
    // position 450 gives 1, and 899 still gives 1.
    if (position >= offsets[n]) shown = static_cast<int>(n);
  }
  LightPage(shown);
  return false;
}

bool SettingForm::OnPageFocus(ui::EventArgs* event) {
  // A control that takes the focus, by a key or a click, lights its page, even when no scroll
  // was needed to show it.
  const int page = event ? PageHolding(event->sender) : -1;
  if (page >= 0) LightPage(page);
  return true;
}

void SettingForm::OnClicked(const std::wstring& name) {
  if (name == L"btn_confirm") {
    OnConfirm();
  } else if (name == L"btn_cancel" || name == L"btn_close") {
    OnCancel();
  }
}

void SettingForm::OnConfirm() {
  // A second confirm while the window closes must not apply the settings again.
  if (IsClosing()) return;
  // Applied before the answer, so whoever receives the 1 finds the new settings in place.
  context_.ApplySettings(settings_);
  Answer(1);
}

bool SettingForm::HandleSpeedFieldKey(WPARAM key) {
  ui::Control* focus = GetFocus();
  if (!focus || focus->GetName() != kSpeedField) return false;
  // The field gets Return itself before it loses the focus, because the form reports this key as
  // handled.
  if (key == VK_RETURN) focus->SendEvent(ui::EventType::KeyDown, VK_RETURN);
  // Leaving the field stores its value (its kill-focus handler).
  SetFocus(nullptr);
  return true;
}

LRESULT SettingForm::OnKeyDown(UINT message, WPARAM wparam, LPARAM, bool& handled) {
  handled = false;
  if (message != WM_KEYDOWN || (wparam != VK_ESCAPE && wparam != VK_RETURN)) return 0;
  // The speed field comes first: its Return or Esc ends only the editing, and the window stays
  // open until a further key.
  if (HandleSpeedFieldKey(wparam)) {
    handled = true;
    return 0;
  }
  // A focused button presses, the language list opens: the key goes on to the focused control.
  if (wparam == VK_RETURN && FocusTakesEnter(*this)) return 0;
  // The focus is dropped before the answer, so that a field's kill-focus handler can still write
  // to settings_ before OnConfirm applies it.
  if (GetFocus()) SetFocus(nullptr);
  if (wparam == VK_ESCAPE) {
    OnCancel();
  } else {
    OnConfirm();
  }
  return 0;
}
