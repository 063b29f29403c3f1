// The close path with the launcher's own boxes, answered by clicks as the player answers them.
#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "main_form_session.h"
#include "support/context_fixture.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "ui/core/box/box.h"
#include "ui/core/window/window.h"
#include "update/states/state.h"
#include "windows/dialog/dialog_hooks.h"
#include "windows/main/main_form.h"
#include "windows/main/main_form_test_kit.h"

namespace {

using close_test::MainFormSession;

// Drives a real main window with the real dialog hooks, so a close request runs through the boxes
// to the window's end or its survival. The fixture puts the hooks into the context during set-up;
// each test then sets the context's state, opens a session on it and clicks through the X server.
// Each click waits for its control, which keeps the test in step with boxes that open later.
ui::Control* Named(ui::Window& window, const wchar_t* name) { return window.FindControlByName(name); }

class MainFormCloseWithBoxes : public close_test::MainFormSessionTest {
 protected:
  void SetUp() override {
    MainFormSessionTest::SetUp();
    UiHooks hooks;
    FillDialogHooks(hooks);
    context_.SetUiHooks(hooks);
  }

  // Clicks the control that find gives in the shown window of the class, once it is there.
  void Click(MainFormSession& session, const std::wstring& windowClass, const MainFormSession::ControlFinder& find) {
    POINT at = {};
    ASSERT_TRUE(session.WaitForControlIn(windowClass, find, at)) << "the control is not shown";
    ASSERT_TRUE(testing_support::ClickThroughX(at));
  }
  void ClickCloseButton(MainFormSession& session) {
    Click(session, MainForm::kClassName, [](ui::Window& window) { return Named(window, L"btn_close"); });
  }
  static bool BoxOpen(const wchar_t* windowClass) {
    // The null title matches a box of this class whatever its caption. A box that exists but is
    // hidden counts as closed.
    HWND box = FindWindowW(windowClass, nullptr);
    return box && IsWindowVisible(box);
  }

  // As a fixture member it outlives the sessions, which are locals of the test bodies.
  LauncherContext context_;
};

TEST_F(MainFormCloseWithBoxes, TheFirstCloseAsksAndTheExitChoiceIsSavedAndExits) {
  context_.offerCloseOptions = true;
  context_.closeOptionsPending = true;
  MainFormSession session(context_);
  ASSERT_TRUE(session.Open());

  ClickCloseButton(session);
  // The second option, "Exit Launcher", then the confirm button.
  Click(session, L"OptionsBox", [](ui::Window& window) -> ui::Control* {
    // Null until the list holds both options, so an unfilled list is not clicked; index 1 is then
    // the second row.
    auto* options = dynamic_cast<ui::Box*>(Named(window, L"option_vlist"));
    return options && options->GetCount() == 2 ? options->GetItemAt(1) : nullptr;
  });
  Click(session, L"OptionsBox", [](ui::Window& window) { return Named(window, L"btn_ok"); });

  ASSERT_TRUE(session.WaitForEnd()) << "the launcher did not exit";
  // Choosing row 1, exit, is stored as close-to-hide 0.
  EXPECT_EQ(close_test::SavedCloseToHide(), 0);
}

TEST_F(MainFormCloseWithBoxes, WhileADownloadRunsCancelKeepsTheWindowAndConfirmExits) {
  // Set before the window opens, so the first close already meets a running download.
  context_.ChangeState(std::make_unique<main_form_test::StandingState>(kDownloadFilesStateId, kGamePass));
  MainFormSession session(context_);
  ASSERT_TRUE(session.Open());
  const HWND window = session.window();

  ClickCloseButton(session);
  Click(session, L"MsgBox", [](ui::Window& box) { return Named(box, L"btn_no"); });
  // The box is gone and the window is the player's again.
  ASSERT_TRUE(session.WaitUntil([window] { return !BoxOpen(L"MsgBox") && IsWindowEnabled(window); }));
  // An empty task gives anything the answer queued a chance to run before the checks below.
  ASSERT_TRUE(session.Run([] {}));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(session.Ended());

  // The cancel must not be remembered: a second close has to ask again.
  ClickCloseButton(session);
  Click(session, L"MsgBox", [](ui::Window& box) { return Named(box, L"btn_yes"); });
  ASSERT_TRUE(session.WaitForEnd()) << "the launcher did not exit";
}

}  // namespace
