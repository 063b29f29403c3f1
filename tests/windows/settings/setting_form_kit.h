#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "main_form_test_kit.h"
#include "windows/settings/setting_form.h"

namespace ui {
class Control;
}

namespace settings_test {

// The settings window over the launcher's real main window (the main window's test kit): opened
// by the gear with a real click or directly with a recording callback, driven with real X input
// and read on thread 0.
class SettingFormTest : public main_form_test::MainFormTest {
 protected:
  void TearDown() override;

  // A click on the main window's gear; the window once it is shown, faded in and laid out.
  SettingForm* OpenByGear();
  // SettingForm::Open over the main window with a callback that records the answers.
  SettingForm* OpenRecording();
  // Waits until the open window is gone (its native window destroyed).
  bool WaitClosed();
  std::vector<int> Answers();

  // Waits until the condition, checked on thread 0 after letting both threads run, holds.
  bool WaitFor(const std::function<bool()>& condition);
  // The settings window's control of that name (thread 0); null when there is none.
  ui::Control* Control(const wchar_t* name) const;
  template <typename T>
  T* ControlAs(const wchar_t* name) const {
    return dynamic_cast<T*>(Control(name));
  }
  // The centre of a control on the screen, scrolled as shown; {-1, -1} without it.
  POINT ScreenCentre(const wchar_t* name);
  // (thread 0) In the native window `window`, the settings window by default.
  POINT ScreenCentreOf(ui::Control* control, HWND window = nullptr);
  // A tab header's centre; the centre of the language list's item at that position (open list).
  POINT TabCentre(int index);
  POINT LanguageItemCentre(int position);
  // Real pointer input: a click, or wheel notches (negative: up) at a screen point.
  static bool ClickAt(POINT point);
  static bool WheelAt(POINT point, int notches);
  // Scrolls the page list (without animation) until the control is wholly in view.
  void Reveal(const wchar_t* name);
  bool ClickOn(const wchar_t* name);
  // Real keys into the focused window, one xdotool run (so the steps keep their order): key
  // names ("Return", "ctrl+a"), and further xdotool commands chained after them ("type 42").
  bool Keys(const std::wstring& keys);
  // The text of a rich edit or label of the settings window, as it reads (without isolate marks).
  std::wstring FieldText(const wchar_t* name);
  // Which of the texts the named label drew on the settings window's surface, as it shows now
  // (testing_support::DialogCard::DrawnText); none when it drew none of them.
  std::optional<std::wstring> DrawnText(const wchar_t* name, const std::vector<std::wstring>& texts);
  // The page list's vertical scroll position, the top offsets of its pages and the highlighted tab.
  int PagesScroll();
  int PageTop(int index);
  int HighlightedTab();
  // Waits until the page list's scroll animation has ended.
  bool WaitScrollEnded();
  // The settings window's surface over an opaque background, the content alone.
  testing_support::PixelImage SettingsShot();
  // The same of another window of the framework (a message box, the language list) (thread 0).
  static testing_support::PixelImage WindowShot(ui::Window* window);

  // Opens the language list with a real click on the combo and waits until it is laid out and
  // painted; false when it did not open.
  bool OpenLanguageList();
  // Closes it as the pages do when they move, and waits until it is gone.
  bool CloseLanguageList();
  // (thread 0) Whether the open list's selected item stands wholly inside the list's view.
  bool SelectedLanguageInView() const;
  // (thread 0) The open list's surface (see WindowShot).
  testing_support::PixelImage LanguageListShot() const;

  // (thread 0) The message box shown now (the first visible one), null without one.
  static HWND ShownBox();
  // (thread 0) What the shown box says: its content label's text; empty without a box.
  static std::wstring BoxContent();
  // (thread 0) The shown box's surface once it is laid out and painted (see WindowShot); empty
  // before that and without a box.
  static testing_support::PixelImage BoxShot();
  // Confirms the shown box with Enter and waits until no box is left.
  bool ConfirmBox();
  // Runs fn on thread 0 and returns what it returned.
  template <typename T>
  T OnUiValue(const std::function<T()>& fn) {
    T value{};
    OnUi([&] { value = fn(); });
    return value;
  }
  // The text of a language key in the language of the moment.
  std::wstring LanguageText(const wchar_t* key);

  // Switches the launcher's language as the main window does after a confirmed choice (3025),
  // drawn in a face of the test machine with the language's script.
  void SwitchLanguage(int index);
  // The same in the faces the UI has now (the launcher's own after UseLauncherFaces).
  void SwitchLanguageKeepingFaces(int index);

  SettingForm* settings_ = nullptr;
  HWND settingsHwnd_ = nullptr;

 private:
  bool WaitShown();

  std::mutex lock_;
  std::vector<int> answers_;
};

}  // namespace settings_test
