// The main window's close path as the player meets it: the close button clicked and Alt+F4
// pressed through the X server, over every combination of a first close, the close-to-hide
// setting and a running transfer; the boxes the window asks for are answered by the test.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "main_form_session.h"
#include "support/context_fixture.h"
#include "support/notify_icon_probe.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "update/states/state.h"
#include "windows/main/main_form.h"
#include "windows/main/main_form_test_kit.h"

namespace {

using close_test::MainFormSession;
using main_form_test::StandingState;
using testing_support::ClickThroughX;
using testing_support::PressKeysThroughX;
using testing_support::ShellHasIcon;

enum class Input { kCloseButton, kAltF4 };
enum class Transfer { kNone, kGameDownload, kLauncherPass, kPreDownloadOnly, kGameEntering };
enum class Box { kConfirm, kOptions };
enum class Outcome { kExits, kHides, kStays };

// A box the window asks for, and the test's answer: -1 closes it without one.
struct AskedBox {
  Box box;
  int answer;
};

struct CloseCase {
  const char* name;
  bool firstClose;
  bool closeToHide;
  Transfer transfer;
  std::vector<AskedBox> boxes;
  Outcome outcome;
  int savedCloseToHide;  // -1: the settings file is not written
  // Then the player closes again: the window exits without asking anything more.
  bool closeAgainExits = false;
  // The settings record cannot be written (a folder stands in its place): the player is told
  // before the window goes.
  bool saveFails = false;
};

void SetTransfer(LauncherContext& context, Transfer transfer) {
  switch (transfer) {
    case Transfer::kNone:
      return;
    case Transfer::kGameDownload:
      context.ChangeState(std::make_unique<StandingState>(kDownloadFilesStateId, kGamePass));
      return;
    case Transfer::kLauncherPass:
      context.ChangeState(std::make_unique<StandingState>(kEnterGameStateId, kLauncherPass));
      return;
    case Transfer::kPreDownloadOnly:
      // A finished pre-download still counts; the current state is none of the transfers.
      context.preDownloadState = std::make_unique<StandingState>(kPreDownloadStateId, kGamePass);
      context.ChangeState(std::make_unique<StandingState>(kEnterGameStateId, kGamePass));
      return;
    case Transfer::kGameEntering:
      context.ChangeState(std::make_unique<StandingState>(kEnterGameStateId, kGamePass));
      return;
  }
}

class MainFormClose : public close_test::MainFormSessionTest {
 protected:
  // The boxes the window asked for, on the UI thread; the answer of the last one is kept.
  struct AskedBoxes {
    std::vector<Box> kinds;
    std::vector<MessageBoxRequest> messageBoxes;
    std::vector<OptionsBoxRequest> optionsBoxes;
    BoxAnswerCallback answer;
  };

  static void RecordBoxes(LauncherContext& context, const std::shared_ptr<AskedBoxes>& asked) {
    UiHooks hooks;
    hooks.showMessageBox = [asked](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
      asked->kinds.push_back(Box::kConfirm);
      asked->messageBoxes.push_back(request);
      asked->answer = std::move(answer);
      return true;
    };
    hooks.showOptionsBox = [asked](const OptionsBoxRequest& request, HWND, BoxAnswerCallback answer) {
      asked->kinds.push_back(Box::kOptions);
      asked->optionsBoxes.push_back(request);
      asked->answer = std::move(answer);
      return true;
    };
    context.SetUiHooks(hooks);
  }

  // The close request as the player makes it.
  static void RequestClose(MainFormSession& session, Input input) {
    if (input == Input::kCloseButton) {
      POINT button = {};
      ASSERT_TRUE(session.ControlCentre(L"btn_close", button));
      ASSERT_TRUE(ClickThroughX(button));
      return;
    }
    ASSERT_TRUE(PressKeysThroughX(session.window(), L"alt+F4"));
  }

  void RunCase(const CloseCase& c, Input input);
};

void MainFormClose::RunCase(const CloseCase& c, Input input) {
  LauncherContext context;
  LauncherSettings settings = context.settings.Get();
  settings.closeToHide = c.closeToHide;
  context.settings.Set(settings);
  context.offerCloseOptions = c.firstClose;
  context.closeOptionsPending = c.firstClose;
  SetTransfer(context, c.transfer);
  auto asked = std::make_shared<AskedBoxes>();
  RecordBoxes(context, asked);
  DeleteFileW(PathOf(L"save\\EnvConfig.json").c_str());
  if (c.saveFails) ASSERT_TRUE(CreateDirectoryW(PathOf(L"save\\EnvConfig.json").c_str(), nullptr));

  MainFormSession session(context);
  ASSERT_TRUE(session.Open());
  const HWND window = session.window();
  RequestClose(session, input);

  for (size_t i = 0; i < c.boxes.size(); ++i) {
    ASSERT_TRUE(session.WaitUntil([&] { return asked->kinds.size() > i; })) << "box " << i << " not asked";
    EXPECT_EQ(asked->kinds[i], c.boxes[i].box) << "box " << i;
    const int answer = c.boxes[i].answer;
    ASSERT_TRUE(session.Run([&] {
      if (answer >= 0) asked->answer(answer);
      asked->answer = nullptr;  // a box closed without an answer never calls back
    }));
  }

  switch (c.outcome) {
    case Outcome::kExits:
      ASSERT_TRUE(session.WaitForEnd()) << "the UI loop did not end";
      EXPECT_FALSE(IsWindow(window));
      EXPECT_FALSE(ShellHasIcon(window));
      break;
    case Outcome::kHides:
      ASSERT_TRUE(session.WaitUntil([window] { return !IsWindowVisible(window); }));
      EXPECT_TRUE(IsWindow(window));
      EXPECT_TRUE(ShellHasIcon(window)) << "the tray icon brings a hidden window back";
      break;
    case Outcome::kStays:
      // Whatever the answer set off has run once the queue has been worked through twice.
      ASSERT_TRUE(session.Run([] {}));
      ASSERT_TRUE(session.Run([] {}));
      EXPECT_TRUE(IsWindowVisible(window));
      EXPECT_FALSE(session.Ended());
      if (c.closeAgainExits) {
        RequestClose(session, input);
        ASSERT_TRUE(session.WaitForEnd()) << "the second close did not exit";
      }
      break;
  }
  // Every box asked for was expected.
  size_t asked_count = 0;
  if (!session.Ended()) session.Run([&] { asked_count = asked->kinds.size(); });
  else asked_count = asked->kinds.size();
  EXPECT_EQ(asked_count, c.boxes.size());
  EXPECT_EQ(close_test::SavedCloseToHide(), c.savedCloseToHide);
  if (c.saveFails) {
    ASSERT_FALSE(asked->messageBoxes.empty());
    EXPECT_EQ(asked->messageBoxes.back().contentKey, L"STRING_ERROR_SETTINGS_NOT_SAVED");
    RemoveDirectoryW(PathOf(L"save\\EnvConfig.json").c_str());
  }
}

const CloseCase kCloseCases[] = {
    {"later run, exit on close", false, false, Transfer::kNone, {}, Outcome::kExits, -1},
    {"later run, hide on close", false, true, Transfer::kNone, {}, Outcome::kHides, -1},
    {"later run, game download, confirmed", false, false, Transfer::kGameDownload, {{Box::kConfirm, 1}},
     Outcome::kExits, -1},
    {"later run, launcher pass, cancelled", false, false, Transfer::kLauncherPass, {{Box::kConfirm, 0}},
     Outcome::kStays, -1},
    {"later run, finished pre-download, confirmed", false, false, Transfer::kPreDownloadOnly,
     {{Box::kConfirm, 1}}, Outcome::kExits, -1},
    {"later run, game entering is no transfer", false, false, Transfer::kGameEntering, {}, Outcome::kExits, -1},
    {"later run, hide on close during a download", false, true, Transfer::kGameDownload, {}, Outcome::kHides, -1},
    {"first run, tray chosen", true, false, Transfer::kNone, {{Box::kOptions, 0}}, Outcome::kHides, 1},
    {"first run, exit chosen", true, false, Transfer::kNone, {{Box::kOptions, 1}}, Outcome::kExits, 0},
    {"first run, download confirmed, exit chosen", true, false, Transfer::kGameDownload,
     {{Box::kConfirm, 1}, {Box::kOptions, 1}}, Outcome::kExits, 0},
    {"first run, download, cancelled", true, false, Transfer::kGameDownload, {{Box::kConfirm, 0}}, Outcome::kStays,
     -1},
    {"first run, hide on close during a download", true, true, Transfer::kGameDownload, {{Box::kOptions, 0}},
     Outcome::kHides, 1},
    {"first run, options closed without an answer", true, false, Transfer::kNone, {{Box::kOptions, -1}},
     Outcome::kStays, -1, true},
    // The notice that the choice was not saved is shown before the window goes, and it goes once the
    // player has read it.
    {"first run, exit chosen, not saved", true, false, Transfer::kNone, {{Box::kOptions, 1}, {Box::kConfirm, 1}},
     Outcome::kExits, -1, false, true},
    {"first run, tray chosen, not saved", true, false, Transfer::kNone, {{Box::kOptions, 0}, {Box::kConfirm, 0}},
     Outcome::kHides, -1, false, true},
};

TEST_F(MainFormClose, CloseButtonAndAltF4AcrossFirstCloseHideSettingAndTransfer) {
  for (Input input : {Input::kCloseButton, Input::kAltF4}) {
    for (const CloseCase& c : kCloseCases) {
      SCOPED_TRACE(testing::Message() << c.name << (input == Input::kCloseButton ? " (close button)" : " (Alt+F4)"));
      RunCase(c, input);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
