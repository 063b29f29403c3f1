#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/context/launcher_context.h"
#include "runtime/weak_callback.h"
#include "ui/controls/button/button.h"
#include "ui/controls/tab/tab_box.h"
#include "windows/asset_tabs/game_actions.h"
#include "windows/asset_tabs/tab_asset.h"

namespace MainComponents {

class TabAssetCheck;
class TabAssetDownload;

// Pages of the game panel (tab_assets).
enum GamePanelPage : int {
  kGamePageNothing = 0,
  kGamePageSetup = 1,
  kGamePageDownload = 2,
  kGamePageCheck = 3,
};

// The main window's game side: the game button and the game panel's pages. It follows the
// update machine through the published state snapshot (never the states themselves), acts on the
// button's clicks, and hands the worker's progress messages to the page that is shown. The
// window's skin holds the controls; this object only refers to them. UI thread only.
class GamePanel : public virtual nbase::SupportWeakCallback {
 public:
  explicit GamePanel(LauncherContext& context);

  // Finds btn_game and tab_assets in root, builds the four pages from their skin files and
  // shows START, disabled, over page 0. Without either control the panel stays switched off.
  void Init(ui::Box* root);
  // When the window closes: the pages drop their controls, the panel is emptied, and every
  // reference is cleared, so that late messages do nothing.
  void Clear();

  // The button and the page from the update machine's situation; may start an interrupted
  // download or an available update by itself.
  void UpdateGameButton();
  // btn_game's click (event 41).
  bool OnGameButtonClick(ui::EventArgs* event);
  // MSG_CHECK_PROGRESS.
  void ShowCheckProgress(WPARAM wparam, LPARAM lparam);
  // MSG_DOWNLOAD_SPEED, MSG_DOWNLOAD_PROGRESS and MSG_DOWNLOAD_PAUSED while they belong to the
  // game panel.
  void OnDownloadSpeed(WPARAM wparam, LPARAM lparam);
  void OnDownloadProgress(WPARAM wparam, LPARAM lparam);
  void OnDownloadPaused(LPARAM lparam);

  ui::Button* game_button() const { return button_; }
  ui::TabBox* tabs() const { return tabs_; }
  // The shown page as its class, or null.
  TabAssetDownload* ShownDownloadPage() const;
  TabAssetCheck* ShownCheckPage() const;
  const std::wstring& saved_button_text_id() const { return saved_text_id_; }

 private:
  struct ButtonLook {
    const wchar_t* textId;  // null: unchanged
    bool clearText;
    bool enabled;
    int page;
  };
  ButtonLook LookFor(const StateInfo& state);
  // Starts the pass of an automatic continuation or update, once per request: refresh messages
  // that come before the worker has published the new state do not start it again.
  void StartAutomaticPass(const GameActionReport& report);
  void RequestGamePass(bool enterGame, bool honourDisable);
  // A request is settled once the published state differs from the one it was made in.
  void ForgetSettledRequest(const StateInfo& state);
  TabAsset* ShownPage() const;

  LauncherContext& context_;
  ui::Button* button_ = nullptr;
  ui::TabBox* tabs_ = nullptr;
  TabAsset* pages_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::wstring saved_text_id_;
  bool pass_requested_ = false;
  StateInfo requested_in_;
};

}  // namespace MainComponents
