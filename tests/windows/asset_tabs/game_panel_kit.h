#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "support/golden_image.h"
#include "support/launcher_skin_fixture.h"
#include "windows/asset_tabs/game_panel.h"
#include "main_form_test_kit.h"
#include "window_test_kit.h"

namespace asset_tabs_test {

// Where the host window stands on the screen, and its size.
constexpr int kLeft = 60;
constexpr int kTop = 200;
constexpr int kWidth = 1300;
constexpr int kHeight = 135;

// The game row of the main window (tab_assets, a gap, btn_game) in a real window on the test
// thread, with the game panel over it; the launcher's two threads beside it (thread 0 shows the
// boxes the panel asks for, thread 1 runs the passes it asks for). The process's launcher context
// starts each test with no state, default settings and a game folder in the working folder.
class GamePanelTest : public LauncherSkinTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  LauncherContext& context() { return LauncherContext::Instance(); }
  // Makes a state of the pass current on thread 1 (id -1: none) and waits until it is published.
  void Publish(int id, UpdateMode mode);
  // Files that make the game folder installed, half-updated.
  void InstallGame();
  void LeaveUnfinishedUpdate();
  void SetLanguageIndex(int index);
  // Passes asked for create a prepare state (published as step 1 of the pass).
  void LetPassesStart();

  // What the panel asked for, as the other threads saw it.
  std::vector<std::wstring> BoxContents();
  std::vector<std::string> ReportedActions();
  // Waits until thread 1 has handled everything posted before.
  void DrainWorker();

  std::wstring ButtonTextId();
  std::wstring LabelText(const std::wstring& name);
  // A control of the page shown, by name.
  ui::Control* Find(const std::wstring& name);
  // A click through the X server at the middle of a control.
  void Click(ui::Control* control);
  // Pumps the window until condition holds (false after a generous time).
  bool WaitFor(const std::function<bool()>& condition);
  testing_support::PixelImage Screenshot();

  window_test::TestWindow window_;
  std::unique_ptr<MainComponents::GamePanel> panel_;
  std::unique_ptr<AppThreads> threads_;

 private:
  std::mutex lock_;
  std::vector<std::wstring> boxes_;
  std::vector<std::string> actions_;
};

}  // namespace asset_tabs_test
