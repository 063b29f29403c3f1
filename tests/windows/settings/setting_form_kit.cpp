/*
 * Opens the settings window from the main window, works it with real pointer and key input, and
 * reads back its controls, scrolling and pixels. WaitShown stores the form and its handle, and the
 * control and page helpers start from these, so one of the Open methods must succeed first. Names
 * lead to controls, controls to screen points, and points to xdotool; an x of -1 carries a miss
 * along until ClickAt or WheelAt refuses it. Many helpers switch to the UI thread themselves, but
 * those that touch controls directly, such as Control, WindowShot and BoxContent, must be called
 * on it.
 */
#include "setting_form_kit.h"

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "app/records/language_tables.h"
#include "app/startup/fonts.h"
#include "support/dialog_card.h"
#include "support/focus_ring.h"
#include "support/skinned_ui.h"
#include "support/xdotool.h"
#include "ui/controls/combo/combo.h"
#include "ui/controls/combo/combo_wnd.h"
#include "ui/controls/label/label.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/rich_edit/rich_edit.h"
#include "ui/core/box/scrollable_box.h"
#include "ui/core/global_resources.h"
#include "ui/core/language/language_table.h"
#include "ui/render/render_context.h"
#include "ui/render/text/ellipsis.h"

namespace settings_test {

// The settings window goes before the base class takes down the main window it was opened from. A
// test may have closed it already, hence the IsWindow check.
void SettingFormTest::TearDown() {
  if (settingsHwnd_) {
    OnUi([this] {
      if (IsWindow(settingsHwnd_)) DestroyWindow(settingsHwnd_);
    });
  }
  main_form_test::MainFormTest::TearDown();
}

// Each round lets the UI thread work off its queue before the condition is checked there. The 3000
// pauses of 5 ms make the limit at least 15 seconds, plus the time the rounds themselves take.
bool SettingFormTest::WaitFor(const std::function<bool()>& condition) {
  for (int round = 0; round < 3000; ++round) {
    Settle();
    bool done = false;
    OnUi([&] { done = condition(); });
    if (done) return true;
    Sleep(5);
  }
  return false;
}

// The form counts as shown once it is laid out and fully opaque. Only then are settings_ and
// settingsHwnd_ stored, so after a time-out they keep their former values.
bool SettingFormTest::WaitShown() {
  const bool shown = WaitFor([this] {
    SettingForm* form = SettingForm::FindOpen();
    return form && !form->IsLayoutPending() && form->GetWindowAlpha() == 255;
  });
  if (!shown) return false;
  OnUi([this] {
    settings_ = SettingForm::FindOpen();
    settingsHwnd_ = settings_->GetHWND();
  });
  return true;
}

SettingForm* SettingFormTest::OpenByGear() {
  RECT gear = {};
  OnUi([&] {
    gear = Find(L"btn_settings")->GetPos();
    // Two points are mapped, so both corners of the rectangle move from client to screen
    // coordinates.
    MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&gear), 2);
  });
  if (!testing_support::ClickThroughX(POINT{(gear.left + gear.right) / 2, (gear.top + gear.bottom) / 2})) {
    return nullptr;
  }
  return WaitShown() ? settings_ : nullptr;
}

SettingForm* SettingFormTest::OpenRecording() {
  OnUi([this] {
    SettingForm::Open(hwnd(), context_, [this](int answer) {
      // The answer can arrive on another thread than the one reading it, so answers_ is touched
      // only under lock_.
      std::lock_guard<std::mutex> hold(lock_);
      answers_.push_back(answer);
    });
  });
  return WaitShown() ? settings_ : nullptr;
}

bool SettingFormTest::WaitClosed() {
  return WaitFor([this] { return !IsWindow(settingsHwnd_); });
}

std::vector<int> SettingFormTest::Answers() {
  // Settling first lets an answer that is still queued on the UI thread get into the list; it is
  // done before taking the lock, which the answer callback needs as well.
  Settle();
  std::lock_guard<std::mutex> hold(lock_);
  return answers_;
}

ui::Control* SettingFormTest::Control(const wchar_t* name) const {
  // WaitClosed leaves settings_ set, so the handle is tested before the pointer is followed.
  if (!settings_ || !IsWindow(settingsHwnd_)) return nullptr;
  auto* root = settings_->GetRoot();
  return root ? root->FindControl(
                    [name](ui::Control* control, void*) -> ui::Control* {
                      // Returning the control ends the search, so the first match wins when a name
                      // occurs twice.
                      return control->GetName() == name ? control : nullptr;
                    },
                    nullptr, 0)
              : nullptr;
}

// Gives the middle of the control as it is shown now, so scrolling must be done beforehand. The
// window is the one the control lives in; null means the settings window.
POINT SettingFormTest::ScreenCentreOf(ui::Control* control, HWND window) {
  if (!control) return POINT{-1, -1};
  const RECT pos = testing_support::ShownPlace(control);
  POINT centre{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
  ClientToScreen(window ? window : settingsHwnd_, &centre);
  return centre;
}

POINT SettingFormTest::TabCentre(int index) {
  POINT centre{-1, -1};
  OnUi([&] {
    auto* tabs = ControlAs<ui::ListBox>(L"setting_btns");
    // An index past the last tab leaves the centre at -1, which ClickAt refuses. The index must
    // not be negative.
    if (tabs && index < tabs->GetCount()) centre = ScreenCentreOf(tabs->GetItemAt(static_cast<size_t>(index)));
  });
  return centre;
}

POINT SettingFormTest::LanguageItemCentre(int position) {
  POINT centre{-1, -1};
  OnUi([&] {
    auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
    if (!combo || !combo->GetDropDownWindow() || position >= combo->GetListBox()->GetCount()) return;
    ui::ListBox* list = combo->GetListBox();
    // The list may be longer than its window, so the item is scrolled into view before its place
    // is measured. The drop-down is a window of its own, and its handle, not the settings
    // window's, converts the point.
    list->ScrollItemToTop(list->GetItemAt(static_cast<size_t>(position)));
    centre = ScreenCentreOf(list->GetItemAt(static_cast<size_t>(position)), combo->GetDropDownWindow()->GetHWND());
  });
  return centre;
}

bool SettingFormTest::ClickAt(POINT point) {
  // A negative x marks a control that was not found, so points on a monitor left of the primary
  // one are refused too.
  if (point.x < 0) return false;
  return testing_support::ClickThroughX(point);
}

// Positive notches turn the wheel down (X button 5), negative ones up (button 4). For -3 the
// command ends in "click --repeat 3 --delay 30 4".
bool SettingFormTest::WheelAt(POINT point, int notches) {
  if (point.x < 0 || notches == 0) return false;
  return testing_support::RunXdotool(testing_support::PointerTo(point.x, point.y) + L" click --repeat " +
                                       std::to_wstring(notches < 0 ? -notches : notches) + L" --delay 30 " +
                                       (notches < 0 ? L"4" : L"5"));
}

POINT SettingFormTest::ScreenCentre(const wchar_t* name) {
  POINT centre{-1, -1};
  OnUi([&] { centre = ScreenCentreOf(Control(name)); });
  return centre;
}

// Scrolls the page list just far enough for a control to be clicked. Controls outside the list,
// found by walking up the parents, and controls already in view cause no scrolling.
void SettingFormTest::Reveal(const wchar_t* name) {
  OnUi([&] {
    ui::Control* control = Control(name);
    ui::ListBox* pages = settings_ ? settings_->pageList() : nullptr;
    if (!control || !pages) return;
    bool inside = false;
    for (ui::Control* parent = control->GetParent(); parent && !inside; parent = parent->GetParent()) {
      inside = parent == pages;
    }
    if (!inside) return;
    const int view = pages->GetPos().bottom - pages->GetPos().top;
    const RECT pos = control->GetPos();
    const int scroll = pages->GetScrollPos().cy;
    // Already wholly in view: left where it is.
    if (pos.top - scroll >= pages->GetPos().top && pos.bottom - scroll <= pages->GetPos().bottom) return;
    // Control positions do not include the scroll, so this puts the control a third of the view
    // below the list's top. With a list from 50 to 650 and a control at 1000, the scroll becomes
    // 1000 - 50 - 200 = 750 and the control shows at 250.
    pages->SetScrollPosY(pos.top - pages->GetPos().top - view / 3);
  });
  Settle();
}

bool SettingFormTest::ClickOn(const wchar_t* name) {
  Reveal(name);
  // The centre is measured after Reveal, since scrolling moves the control.
  return ClickAt(ScreenCentre(name));
}

// Takes key names in xdotool's syntax, separated by spaces; they go to whichever window has the
// focus.
bool SettingFormTest::Keys(const std::wstring& keys) {
  return testing_support::RunXdotool(L"key --delay 40 " + keys);
}

std::wstring SettingFormTest::FieldText(const wchar_t* name) {
  // Stays in place when the control does not exist or is neither an edit nor a label, which sets
  // those cases apart from an empty text.
  std::wstring text = L"<missing>";
  OnUi([&] {
    ui::Control* control = Control(name);
    if (auto* edit = dynamic_cast<ui::RichEdit*>(control)) text = edit->GetText();
    if (auto* label = dynamic_cast<ui::LabelTemplate<ui::Control>*>(control)) text = label->GetText();
  });
  return ui::WithoutIsolateMarks(text);
}

// Reads the surface as last painted and does not force a repaint, so pending paints should be
// waited for first.
std::optional<std::wstring> SettingFormTest::DrawnText(const wchar_t* name, const std::vector<std::wstring>& texts) {
  std::optional<std::wstring> drawn;
  OnUi([&] {
    ui::IRenderContext* surface = settings_->GetRenderContext();
    GdiFlush();
    const testing_support::PixelImage image = testing_support::CopyPixels(
        surface->GetBits(), surface->GetWidth(), surface->GetHeight(), surface->GetWidth() * 4);
    drawn = testing_support::DialogCard(settings_).DrawnText(name, image, texts);
  });
  return drawn;
}

int SettingFormTest::PagesScroll() {
  int position = -1;
  OnUi([&] {
    if (settings_ && settings_->pageList()) position = settings_->pageList()->GetScrollPos().cy;
  });
  return position;
}

int SettingFormTest::PageTop(int index) {
  int top = -1;
  OnUi([&] {
    if (!settings_ || !settings_->pageList()) return;
    const std::vector<int>& offsets = settings_->pageList()->GetItemOffsets();
    // The cast turns a negative index into a huge one, so it fails the same check as an index past
    // the end and gives -1.
    if (static_cast<size_t>(index) < offsets.size()) top = offsets[index];
  });
  return top;
}

int SettingFormTest::HighlightedTab() {
  // The value returned when no settings window is open.
  int tab = -2;
  OnUi([&] {
    if (settings_) tab = settings_->currentTab();
  });
  return tab;
}

bool SettingFormTest::WaitScrollEnded() {
  // Then the settings window's own next frame, which paints the scroll's last step.
  return WaitFor([this] {
    return !settings_->pageList()->GetLineScrollPlayer().IsPlaying() && !settings_->IsPaintPending() &&
           !settings_->IsLayoutPending();
  });
}

testing_support::PixelImage SettingFormTest::SettingsShot() {
  testing_support::PixelImage image;
  OnUi([&] { image = WindowShot(settings_); });
  return image;
}

// Copies only the root control's area of the surface and lays it over a plain colour. The stride
// stays that of the full surface, because the rows of the cut-out are still that far apart in
// memory.
testing_support::PixelImage SettingFormTest::WindowShot(ui::Window* window) {
  ui::IRenderContext* surface = window->GetRenderContext();
  const RECT content = window->GetRoot()->GetPos();
  GdiFlush();
  const int stride = surface->GetWidth() * 4;
  const uint8_t* top_left = surface->GetBits() + content.top * stride + content.left * 4;
  const testing_support::PixelImage image =
      testing_support::CopyPixels(top_left, content.right - content.left, content.bottom - content.top, stride);
  return main_form_test::OverBackground(image, 0x202428);
}

bool SettingFormTest::OpenLanguageList() {
  if (!ClickOn(L"combo_set_language")) return false;
  return WaitFor([this] {
    auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
    ui::CComboWnd* list = combo ? combo->GetDropDownWindow() : nullptr;
    // Visible alone is not enough: positions need the finished layout, and a screenshot needs the
    // finished paint.
    return list && IsWindowVisible(list->GetHWND()) && !list->IsLayoutPending() && !list->IsPaintPending();
  });
}

bool SettingFormTest::CloseLanguageList() {
  OnUi([this] { ControlAs<ui::Combo>(L"combo_set_language")->Deactivate(); });
  return WaitFor([this] { return ControlAs<ui::Combo>(L"combo_set_language")->GetDropDownWindow() == nullptr; });
}

// Tells whether the selected item is wholly visible in the open list. With a view from 0 to 200
// and a scroll of 300, an item at 320 to 350 shows at 20 to 50 and passes, while one at 490 to 520
// ends at 220 and fails. An item without height fails as well.
bool SettingFormTest::SelectedLanguageInView() const {
  auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
  if (!combo || !combo->GetDropDownWindow() || combo->GetCurSel() < 0) return false;
  ui::ListBox* list = combo->GetListBox();
  ui::Control* item = list->GetItemAt(static_cast<size_t>(combo->GetCurSel()));
  RECT shown = item->GetPos();
  OffsetRect(&shown, 0, -list->GetScrollPos().cy);
  const RECT view = list->GetPos();
  return shown.top >= view.top && shown.bottom <= view.bottom && shown.bottom > shown.top;
}

testing_support::PixelImage SettingFormTest::LanguageListShot() const {
  auto* combo = ControlAs<ui::Combo>(L"combo_set_language");
  return combo && combo->GetDropDownWindow() ? WindowShot(combo->GetDropDownWindow()) : testing_support::PixelImage();
}

namespace {

// Thread 0: the first visible message box, and the framework's window of it.
HWND FirstShownBox() {
  // Each search resumes behind the last box found, so a hidden box does not end it.
  for (HWND box = FindWindowW(L"MsgBox", nullptr); box; box = FindWindowExW(nullptr, box, L"MsgBox", nullptr)) {
    if (IsWindowVisible(box)) return box;
  }
  return nullptr;
}

ui::Window* ShownBoxWindow() {
  HWND box = FirstShownBox();
  return box ? FindFrameworkWindow(box) : nullptr;
}

}  // namespace

HWND SettingFormTest::ShownBox() { return FirstShownBox(); }

std::wstring SettingFormTest::BoxContent() {
  ui::Window* window = ShownBoxWindow();
  auto* label = window ? dynamic_cast<ui::Label*>(window->FindControlByName(L"content")) : nullptr;
  return label ? label->GetText() : std::wstring();
}

testing_support::PixelImage SettingFormTest::BoxShot() {
  ui::Window* window = ShownBoxWindow();
  // An empty image means the box is missing or not painted yet, so a caller can simply ask again.
  if (!window || window->IsLayoutPending() || window->IsPaintPending()) return testing_support::PixelImage();
  return WindowShot(window);
}

bool SettingFormTest::ConfirmBox() {
  const HWND box = OnUiValue<HWND>(ShownBox);
  if (!box) return false;
  // Posted rather than sent, so the test thread does not wait inside the box's handler. The wait
  // below ends when no box at all is visible; a second box opened by the answer makes it time out.
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  return WaitFor([] { return ShownBox() == nullptr; });
}

std::wstring SettingFormTest::LanguageText(const wchar_t* key) {
  std::wstring text;
  OnUi([&] { text = ui::LanguageTable::Instance().GetString(key); });
  return text;
}

void SettingFormTest::SwitchLanguage(int index) {
  // Faces with the script's glyphs that fontconfig gives Wine on every test machine.
  const std::string code = LanguageCodeAt(index);
  const wchar_t* face = code == "ar" ? L"DejaVu Sans" : code == "th" ? L"Loma" : L"WenQuanYi Micro Hei";
  // The faces are set before the switch, so that they are in place when the language change is
  // handled.
  SystemFontFaces = {face, face, face};
  SwitchLanguageKeepingFaces(index);
}

void SettingFormTest::SwitchLanguageKeepingFaces(int index) {
  // Index and code change in one update, so they do not disagree. Settings and flag are both set
  // before the message is sent, so its handler already meets the new language.
  context_.settings.Update([index](LauncherSettings& s) {
    s.languageType = index;
    s.languageCode = LanguageCodeAt(index);
  });
  context_.languageChanged = true;
  Send(MSG_WINDOW_ON_TOP);
  Settle();
}

}  // namespace settings_test
