#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/context/main_window_messages.h"
#include "app/game/game_protocol.h"
#include "runtime/closure.h"
#include "runtime/weak_callback.h"
#include "ui/controls/button/button.h"
#include "ui/controls/label/label.h"
#include "ui/core/window/window_impl_base.h"
#include "windows/main/app_icons.h"

class LauncherContext;
class TrayIconHelper;
struct NewsGroup;
struct PosterEntry;
struct StateInfo;

namespace ui {
class Box;
class HBox;
class ListBox;
class TabBox;
struct EventArgs;
}  // namespace ui

namespace qor_comp {
class CefControlBase;
}

namespace MainComponents {
class GamePanel;
}

// The launcher's one main window ("Launcher", skin main/skin.xml). Other threads never call it:
// they send it the messages of HandleMessage through the launcher context, which knows its
// handle. It keeps non-owning references to the named controls of its skin, found once by name
// and type; a control the skin lacks leaves its reference null and its feature off. The
// references are cleared when the window closes, so late messages find nothing to change.
//
// Its operations are spread over files by concern: the window itself (main_form.cpp), the
// message table (main_form_messages.cpp), the game panel (main_form_game_panel.cpp), the
// pre-download panel (main_form_predownload.cpp), close, hide, exit and the tray
// (main_form_close.cpp), the poster carousel (main_form_carousel.cpp), the news tabs
// (main_form_news.cpp), the link bar (main_form_links.cpp) and the web view
// (main_form_webview.cpp). UI thread only, except OnCarouselTick.
class MainForm : public ui::WindowImplBase {
 public:
  static constexpr wchar_t kClassName[] = L"Launcher";
  // The style the UI thread creates it with: caption, system menu, sizing frame, minimize box.
  static constexpr DWORD kStyle = 0xCE0000;

  explicit MainForm(LauncherContext& context);
  ~MainForm() override;

  std::wstring GetWindowClassName() const override;
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  ui::Control* CreateControl(const std::wstring& element_name) override;
  std::wstring GetSkinFolder() override;
  std::wstring GetSkinFile() override;

  LauncherContext& context() const { return context_; }

  // The address the web view shows: the configured activity page, else the gate's base with
  // the language; "" when there is none yet.
  std::string WebviewUrl() const;
  // Any thread (the engine asks on its own): a web address the page opens as a new window goes
  // to the system's browser, from thread 0. Returns false: the web view does not navigate.
  static bool OnWebViewPopup(LauncherContext& context, const std::wstring& url);

 protected:
  void InitWindow() override;
  void OnFirstFramePresented() override;
  // WM_CLOSE: tears the window's content down and ends the UI loop; the message goes on to the
  // default handling.
  LRESULT OnClose(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;
  // SC_CLOSE asks like the close button; other commands go to the base.
  LRESULT OnSysCommand(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  // --- The window itself (main_form.cpp) ---------------------------------------------------
  // Once: the window's big and small icons (before the tray icon, which takes the big one).
  void SetWindowIcons();
  void InitLabels();
  void RefreshLabels();
  bool OnSettingsClick(ui::EventArgs* event);
  // couldAutoUpdateBefore: whether an automatic game update could start when the settings
  // window opened.
  void OnSettingsClosed(int result, bool couldAutoUpdateBefore);
  bool CouldStartAutoUpdate() const;
  // MSG_WINDOW_ON_TOP: applies a language the settings window chose.
  void ApplyPendingLanguage();
  // The control of that name when it has that type, else null.
  template <typename T>
  T* FindTyped(const wchar_t* name) const {
    return dynamic_cast<T*>(FindControlByName(name));
  }

  // --- The message table (main_form_messages.cpp) -------------------------------------------
  // True when the message is one of the table's (each answers 0).
  bool HandleTableMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnShowMain(WPARAM wparam, LPARAM lparam);
  void OnRefreshText();
  void OnLanguageChanged();
  void OnRefreshContent();
  void OnGameRegister(LPARAM lparam);
  // The pre-download's own downloading phase owns the progress messages.
  bool PreDownloadFetching() const;
  void RouteDownloadMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // 2526, 2528, 2530, 2532: false for any other message.
  bool AnswerGame(UINT message);

  // --- Game panel (main_form_game_panel.cpp) -------------------------------------------------
  void InitGameTabs();
  void ClearGameTabs();
  void UpdateGameButton();
  bool OnGameButtonClick(ui::EventArgs* event);
  void ShowCheckProgress(WPARAM wparam, LPARAM lparam);
  void OnGameDownloadSpeed(WPARAM wparam, LPARAM lparam);
  void OnGameDownloadProgress(WPARAM wparam, LPARAM lparam);
  void OnGameDownloadPaused(LPARAM lparam);

  // --- Pre-download panel (main_form_predownload.cpp) ----------------------------------------
  void InitPreDownloadTabs();
  void ClearPreDownloadTabs();
  // MSG_PREDOWNLOAD_STATE: page 0-3 (others keep the page), code for the page shown.
  void ShowPreDownloadPage(int page, int code);
  // MSG_LANGUAGE_CHANGED: the page shown refreshes its texts with the code -11.
  void RefreshPreDownloadTexts();
  void OnPreDownloadSpeed(WPARAM wparam, LPARAM lparam);
  void OnPreDownloadProgress(WPARAM wparam, LPARAM lparam);
  void OnPreDownloadPaused(LPARAM lparam);
  // MSG_PREDOWNLOAD_TICK.
  void OnPreDownloadTick();
  // What the panel shows, as the game's questions are answered from it.
  PreDownloadProgress PreDownloadPanelProgress(int currentStateId) const;
  // The download page itself is paused.
  bool PreDownloadPagePaused() const;

  // --- Close, hide, exit and the tray (main_form_close.cpp) ----------------------------------
  bool OnCloseButtonClick(ui::EventArgs* event);
  void ConfirmClose();
  void OnCloseConfirmed(int answer);
  void ShowShutdownOptions();
  void OnShutdownOptionChosen(int index);
  // MSG_HIDE_MAIN and MSG_EXIT.
  void HideMain();
  void ExitLauncher();
  // After the first frame, or before the window hides if that comes first (the icon is the way
  // back to a hidden window); once.
  void AddTrayIcon();
  void RemoveTrayIcon();
  // MSG_TRAY_NOTIFY: lparam's low 16 bits are the icon's mouse message.
  void OnTrayNotify(LPARAM lparam);
  // WM_COMMAND: false when the id is not a tray menu item (the base gets it then).
  bool OnTrayMenuCommand(WPARAM wparam);
  // WM_COPYDATA with dwData 0.
  void ShowTrayNotice(const COPYDATASTRUCT* data);

  // --- Poster carousel (main_form_carousel.cpp) ---------------------------------------------
  void InitCarousel();
  // Starts the tick on the worker thread; it lives as long as the window.
  void StartCarouselTick();
  void BuildCarousel();
  void AddPoster(size_t index, const PosterEntry& poster);
  void ClearCarousel();
  // byPlayer: the player chose the poster (a dot or an arrow); only then does the dot row take
  // the keyboard focus.
  void SelectPoster(int index, bool animate, bool byPlayer = false);
  void MarkPosterDot(int index);
  void ScrollToPoster(int index, bool animate);
  void EnablePosterArrows(int index, int count);
  void ShowNextPoster();
  // Worker thread: counts the pause down, or posts the advance to the UI thread when there is
  // none left. It touches nothing of the window but the pause count it co-owns, so a window
  // that dies meanwhile is never reached.
  static void OnCarouselTick(std::atomic<int32_t>& pause, const nbase::WeakCallback<nbase::StdClosure>& advance);
  bool OnDotSelected(ui::EventArgs* event);
  bool OnPreviousPosterClick(ui::EventArgs* event);
  bool OnNextPosterClick(ui::EventArgs* event);
  void ChoosePoster(int index);

  // --- News tabs (main_form_news.cpp) ---------------------------------------------------------
  void InitNewsTabs();
  void BuildNewsTabs();
  void AddNewsTab(size_t index, const NewsGroup& group);
  void ClearNewsTabs();
  bool OnNewsTabEvent(ui::EventArgs* event);
  void SelectNewsTab(int index);

  // --- Link bar (main_form_links.cpp) -------------------------------------------------------
  void BuildJumpLinks();
  bool OnJumpLinkClick(ui::EventArgs* event);

  // --- Web view (main_form_webview.cpp) -------------------------------------------------------
  void InitWebView();
  void LoadWebviewUrl();
  // Loads the page when the address has changed since the web view last loaded (the gate's
  // reply may come before or after the window was built).
  void FollowWebViewAddress();
  void OnWebViewLoadEnd(int status);

  LauncherContext& context_;

  ui::ButtonTemplate<ui::Control>* closeButton_ = nullptr;
  ui::LabelTemplate<ui::Control>* titleLabel_ = nullptr;
  ui::LabelTemplate<ui::Control>* versionLabel_ = nullptr;
  ui::LabelTemplate<ui::Control>* mainHeadline_ = nullptr;
  ui::LabelTemplate<ui::Control>* subHeadline_ = nullptr;
  ui::ListBox* posterList_ = nullptr;
  ui::ListBox* posterDots_ = nullptr;
  int32_t currentPoster_ = -1;
  // Ticks to wait before the next automatic advance, -1 none. Co-owned by the carousel tick on
  // the worker thread, which may still run while the window is destroyed.
  std::shared_ptr<std::atomic<int32_t>> carouselPause_ = std::make_shared<std::atomic<int32_t>>(-1);
  ui::ButtonTemplate<ui::Control>* posterLeft_ = nullptr;
  ui::ButtonTemplate<ui::Control>* posterRight_ = nullptr;
  ui::ListBox* newsHeaders_ = nullptr;
  ui::TabBox* newsPages_ = nullptr;
  ui::TabBox* gamePanel_ = nullptr;
  ui::ButtonTemplate<ui::Control>* gameButton_ = nullptr;
  std::wstring savedGameButtonTextId_;
  ui::Box* posterFrame_ = nullptr;
  qor_comp::CefControlBase* webView_ = nullptr;
  qor_comp::CefControlBase* webViewDebug_ = nullptr;
  std::string webViewLoaded_;  // the address last given to the web view, "" none
  ui::TabBox* preDownloadPanel_ = nullptr;
  ui::HBox* jumpLinks_ = nullptr;

  // Deleted by the tray's own code, where the helper is a complete type.
  struct TrayIconDeleter {
    void operator()(TrayIconHelper* helper) const;
  };
  std::unique_ptr<TrayIconHelper, TrayIconDeleter> trayIcon_;
  // Loaded while the window is made, set on it with its first frame.
  AppIcons appIcons_;
  bool iconsSet_ = false;

  // --- Message table state ---------------------------------------------------------------
  // The transfers are paused, as the last MSG_DOWNLOAD_PAUSED said.
  bool transfersPaused_ = false;

  // --- Game panel state (main_form_game_panel.cpp) ------------------------------------------
  // The game button's and the game panel's behaviour over gameButton_ and gamePanel_ (it keeps
  // the text saved at a pause itself). Deleted where it is a complete type.
  struct GamePanelDeleter {
    void operator()(MainComponents::GamePanel* panel) const;
  };
  std::unique_ptr<MainComponents::GamePanel, GamePanelDeleter> gameSide_;
};

// Whether MSG_SHOW_MAIN may start a pass now: not while any launcher-pass state is current, nor
// while the game pass is preparing, checking, downloading or applying (states 1 to 6).
bool PassRequestAllowed(const StateInfo& current);
