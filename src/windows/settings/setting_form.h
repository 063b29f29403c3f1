#pragma once

#include <array>
#include <string>

#include "app/records/launcher_settings.h"
#include "windows/dialog/modal_dialog.h"

class LauncherContext;

namespace ui {
class ListBox;
}

namespace SettingComponents {
class TabLabel;
class TabPage;
}  // namespace SettingComponents

// The launcher's settings window ("SettingForm", skin folder "setting"): three tab headers on the
// left, and on the right one list holding the three pages one below the other (general, game
// resources, version). Clicking a tab scrolls the list to its page; scrolling highlights the tab
// of the page in view, a control taking the focus that of its page, and while a control has the
// keyboard's focus ring its page stays highlighted. The pages edit a private copy of the
// settings: confirm applies it and answers 1; cancel, the close button, Esc and the system close
// drop it and answer 0. Modal to the main window. UI thread only.
class SettingForm : public ModalDialog {
 public:
  static constexpr int kPageCount = 3;

  // Creates and shows the window over owner; it deletes itself when it closes. Null when it could
  // not be created (nothing changed then).
  static SettingForm* Open(HWND owner, LauncherContext& context, ResultCallback callback);
  // The open settings window that has not started closing, or null.
  static SettingForm* FindOpen();

  std::wstring GetWindowClassName() const override { return L"SettingForm"; }
  std::wstring GetSkinFolder() override { return L"setting"; }

  // Applies the copy, then answers 1.
  void OnConfirm();
  void OnCancel() { Answer(0); }

  // Highlights the tab and scrolls the pages to that page's top; other indexes do nothing.
  void ShowPage(int index);
  // Every page re-evaluates what may be clicked (the main window's MSG_REFRESH_TEXT).
  void RefreshPages();

  LauncherSettings& settings() { return settings_; }
  LauncherContext& context() const { return context_; }
  int currentTab() const { return currentTab_; }
  ui::ListBox* pageList() const { return pageList_; }
  SettingComponents::TabPage* PageAt(int index) const;

 protected:
  void InitWindow() override;
  void OnClicked(const std::wstring& name) override;
  void OnCloseCommand() override { OnCancel(); }
  LRESULT OnKeyDown(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  explicit SettingForm(LauncherContext& context);

  void AddTab(int index);
  bool OnTabSelected(ui::EventArgs* event);
  bool OnPagesScrolled(ui::EventArgs* event);
  bool OnPageFocus(ui::EventArgs* event);
  // The index of the page that holds the control, or -1.
  int PageHolding(const ui::Control* control) const;
  // Makes the page the current tab and highlights its header, when it is not already.
  void LightPage(int index);
  void HighlightTab(int index);
  // Stops a running scroll and glides from where it stands to the absolute position (clamped to
  // the range). Scroll events are held back only while such a scroll actually runs.
  void ScrollPagesTo(int target);
  // Esc and Enter with the focus in the download speed field only leave or store the field.
  bool HandleSpeedFieldKey(WPARAM key);

  LauncherContext& context_;
  ui::ListBox* tabList_ = nullptr;
  ui::ListBox* pageList_ = nullptr;
  std::array<SettingComponents::TabLabel*, kPageCount> tabs_{};
  int currentTab_ = -1;
  LauncherSettings settings_;
};
