#include "windows/main/main_form.h"

#include "app/context/launcher_context.h"
#include "app/game/game_launch.h"
#include "browser/cef_manager.h"
#include "browser/control/cef_control.h"
#include "browser/control/cef_native_control.h"
#include "runtime/thread_registry.h"
#include "ui/controls/list/list_box.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/box/box_kinds.h"
#include "ui/core/event/event_args.h"
#include "ui/core/text_util.h"
#include "windows/main/cef_dummy_control.h"
#include "windows/settings/setting_form.h"

namespace {

constexpr wchar_t kSettingsButton[] = L"btn_settings";
constexpr wchar_t kCloseButton[] = L"btn_close";
constexpr wchar_t kBrowserElement[] = L"CefControl";

std::wstring TitleText(const LauncherContext& context, const char* name) {
  auto title = context.titlesByLanguage.find(name);
  return title == context.titlesByLanguage.end() ? std::wstring() : title->second;
}

}  // namespace

MainForm::MainForm(LauncherContext& context) : context_(context) {}

MainForm::~MainForm() = default;

std::wstring MainForm::GetWindowClassName() const { return kClassName; }

std::wstring MainForm::GetSkinFolder() { return L"main"; }

std::wstring MainForm::GetSkinFile() { return L"skin.xml"; }

ui::Control* MainForm::CreateControl(const std::wstring& element_name) {
  if (element_name != kBrowserElement) return nullptr;
  qor_comp::CefManager* engine = qor_comp::CefManager::GetInstance();
  // Without the engine the web view's place holds a plain control.
  if (!engine->initialized) return new MainComponents::CefDummyControl();
  if (!engine->offscreenRendering) return new qor_comp::CefNativeControl();
  auto* control = new qor_comp::CefControl();
  control->SetTransparent(true);
  // Below 255 the control paints through a surface of its own, blended into the layered window.
  control->SetAlpha(254);
  control->Invalidate();
  return control;
}

void MainForm::InitWindow() {
  if (auto* root = dynamic_cast<ui::Box*>(GetRoot())) {
    root->AttachBubbledEvent(ui::EventType::Click,
                             MakeWeakCallback([this](ui::EventArgs* event) { return OnSettingsClick(event); }));
  }
  closeButton_ = FindTyped<ui::ButtonTemplate<ui::Control>>(kCloseButton);
  if (closeButton_) {
    closeButton_->AttachEvent(ui::EventType::Click,
                              MakeWeakCallback([this](ui::EventArgs* event) { return OnCloseButtonClick(event); }));
  }
  InitLabels();
  InitCarousel();
  InitNewsTabs();
  InitGameTabs();
  InitPreDownloadTabs();
  posterFrame_ = FindTyped<ui::Box>(L"poster_frame");
  InitWebView();
  jumpLinks_ = FindTyped<ui::HBox>(L"jump_links");
  BuildJumpLinks();
  // A second launcher finds this window by the mark this puts on it.
  context_.SetMainWindow(GetHWND());
  // The window's icons and the tray icon come with the first frame (OnFirstFramePresented):
  // under Wine the window manager's icons take tens of milliseconds, the shell's as long, which
  // the first sight of the window need not wait for.
}

void MainForm::OnFirstFramePresented() {
  SetWindowIcons();
  AddTrayIcon();
}

void MainForm::SetWindowIcons() {
  if (iconsSet_) return;
  iconsSet_ = true;
  SendMessageW(GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIcons_.big()));
  SendMessageW(GetHWND(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIcons_.small()));
}

void MainForm::InitLabels() {
  titleLabel_ = FindTyped<ui::LabelTemplate<ui::Control>>(L"wnd_title");
  versionLabel_ = FindTyped<ui::LabelTemplate<ui::Control>>(L"text_version");
  mainHeadline_ = FindTyped<ui::LabelTemplate<ui::Control>>(L"text_title_main");
  subHeadline_ = FindTyped<ui::LabelTemplate<ui::Control>>(L"text_title_sub");
  RefreshLabels();
}

void MainForm::RefreshLabels() {
  if (titleLabel_) titleLabel_->SetTextId(L"STRING_GAME_TITLE", true);
  if (versionLabel_) versionLabel_->SetUTF8Text(context_.gameVersionLabel.Get());
  if (mainHeadline_) mainHeadline_->SetText(TitleText(context_, "title_main"));
  if (subHeadline_) subHeadline_->SetText(TitleText(context_, "title_sub"));
}

bool MainForm::OnSettingsClick(ui::EventArgs* event) {
  if (!event || !event->sender || event->sender->GetName() != kSettingsButton) return true;
  const bool couldAutoUpdateBefore = CouldStartAutoUpdate();
  auto closed = MakeWeakCallback(
      [this, couldAutoUpdateBefore](int result) { OnSettingsClosed(result, couldAutoUpdateBefore); });
  // The dialog disables this window while it is open, so a second one cannot be opened.
  SettingForm::Open(GetHWND(), context_, [closed](int result) { closed(result); });
  return true;
}

bool MainForm::CouldStartAutoUpdate() const {
  return context_.settings.Get().autoUpdate && !context_.updateErrorShown && !context_.messageBoxOpen &&
         !IsGameRunning();
}

void MainForm::OnSettingsClosed(int result, bool couldAutoUpdateBefore) {
  if (result == 0 || couldAutoUpdateBefore || !CouldStartAutoUpdate()) return;
  UpdateGameButton();
}

void MainForm::ApplyPendingLanguage() {
  if (!context_.languageChanged.exchange(false)) return;
  std::wstring code;
  ui::TextUtil::CodePageToWide(context_.settings.Get().languageCode, code, CP_ACP);
  LauncherContext* context = &context_;
  nbase::PostTaskToThread(kUiThreadId, [context, code] { context->SwitchUiLanguage(code); });
}

LRESULT MainForm::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  closeButton_ = nullptr;
  titleLabel_ = versionLabel_ = mainHeadline_ = subHeadline_ = nullptr;
  ClearCarousel();
  posterLeft_ = posterRight_ = nullptr;
  posterList_ = posterDots_ = nullptr;
  ClearNewsTabs();
  newsHeaders_ = nullptr;
  newsPages_ = nullptr;
  ClearGameTabs();
  ClearPreDownloadTabs();
  if (posterFrame_) {
    while (posterFrame_->GetCount() > 0) posterFrame_->RemoveAt(0);
    posterFrame_ = nullptr;
  }
  webView_ = webViewDebug_ = nullptr;
  if (jumpLinks_) {
    jumpLinks_->RemoveAll();
    jumpLinks_ = nullptr;
  }
  RemoveTrayIcon();
  // Takes the mark off the window and forgets its handle.
  context_.SetMainWindow(nullptr);
  // The loop ends once the browsers have closed (or after the manager's time limit).
  qor_comp::CefManager::GetInstance()->PostQuitWhenBrowsersClosed(0);
  return 0;
}
