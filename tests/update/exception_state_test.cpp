#include "update/states/exception_state.h"

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "update/state_test_kit.h"

namespace {

using state_test::ShownBox;

class ExceptionStateTest : public state_test::UpdateStateTest {
 protected:
  void SetUp() override {
    UpdateStateTest::SetUp();
    context_.disableAutoEnterGame = false;
    PassStateMakers makers;
    makers.makePrepareState = [](UpdateMode mode) { return StandIn(kPrepareStateId, mode); };
    context_.SetStateMakers(makers);
  }
  void TearDown() override {
    context_.disableAutoEnterGame = false;
    UpdateStateTest::TearDown();
  }

  // The update error box of the failure, and the usage event that reported it.
  ShownBox ShowFailure(int32_t code, const std::string& text, const std::string& detail) {
    Enter(std::make_unique<ExceptionState>(code, text, detail, true));
    std::vector<ShownBox> boxes = Boxes();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? ShownBox() : boxes[0];
  }

  std::vector<LauncherUsageEvent> LauncherEvents() {
    std::vector<LauncherUsageEvent> found;
    for (const UsageEvent& event : Events()) {
      if (auto* launcher = std::get_if<LauncherUsageEvent>(&event)) found.push_back(*launcher);
    }
    return found;
  }
};

TEST_F(ExceptionStateTest, AFailedJobShowsItsCodeTextAndUrlInTheUpdateErrorBox) {
  ShownBox box = ShowFailure(-3, "28,500,Server Error", "Data/a.bin");
  EXPECT_EQ(box.request.titleKey, L"STRING_ERROR_NOTICE");
  EXPECT_EQ(box.request.contentText, L"<STRING_ERROR_UPDATE>");  // looked up when the failure is shown
  EXPECT_EQ(box.request.detailText, L"-3\n28,500,Server Error(Data/a.bin)");
  EXPECT_EQ(box.request.noKey, L"STRING_CANCEL");
  EXPECT_EQ(box.request.yesKey, L"STRING_ERROR_RETRY");
  EXPECT_TRUE(context_.updateErrorShown);

  std::vector<RecordedMessage> refresh = MessagesOf(MSG_REFRESH_TEXT);
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].wParam, 0);
  EXPECT_EQ(refresh[0].lParam, 0);
  std::vector<LauncherUsageEvent> events = LauncherEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].printInfo, "-3\n28,500,Server Error(Data/a.bin)");
  EXPECT_EQ(events[0].actionType, "exception");
  EXPECT_EQ(events[0].sendNow, 1);
}

// A failure of the disk (full, read-only, no access) is the player's disk to look at: the box names
// the folder, in the UI language, and leaves the raw failure (codes, paths, URLs) out.
TEST_F(ExceptionStateTest, ADiskFailureNamesTheFolderInsteadOfTheNetwork) {
  UiHooks hooks = context_.GetUiHooks();
  hooks.languageString = [](const std::wstring& key) {
    return key == L"STRING_ERROR_DISK_WRITE" ? std::wstring(L"Cannot write to %ls.") : L"<" + key + L">";
  };
  context_.SetUiHooks(hooks);
  auto state = std::make_unique<ExceptionState>(-3, "23,206,write:(.\\update\\Data\\a.bin) failed,errno:112",
                                                "Data/a.bin?device=1234", true);
  state->failedFolder = L"C:\\Games\\Vornak Game";
  Enter(std::move(state));
  std::vector<ShownBox> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The folder set off as the part of the message that gives way to the box's room.
  EXPECT_EQ(boxes[0].request.contentText, L"Cannot write to \u2068C:\\Games\\Vornak Game\u2069.");
  EXPECT_TRUE(boxes[0].request.detailText.empty());
  EXPECT_TRUE(boxes[0].request.detailKey.empty());
  EXPECT_EQ(boxes[0].request.yesKey, L"STRING_ERROR_RETRY");
  // The usage report keeps the whole failure.
  std::vector<LauncherUsageEvent> events = LauncherEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].printInfo.find("errno:112"), std::string::npos);
}

// The box shows a request's path, not its query with keys and the device id; the report has it all.
TEST_F(ExceptionStateTest, TheBoxLeavesTheRequestsQueryOut) {
  ShownBox box = ShowFailure(-2, "Request Failed:Couldn't connect to server", "get/urls?key=K&udid=VM123");
  EXPECT_EQ(box.request.detailText, L"-2\nRequest Failed:Couldn't connect to server(get/urls)");
  std::vector<LauncherUsageEvent> events = LauncherEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].printInfo.find("udid=VM123"), std::string::npos);
}

TEST_F(ExceptionStateTest, AFailureWithoutCodeOrDetailShowsJustItsText) {
  EXPECT_EQ(ShowFailure(0, "Invalid DlcAddr", "").request.detailText, L"Invalid DlcAddr");
}

TEST_F(ExceptionStateTest, NonAsciiFailureTextsReachTheBoxAsUnicode) {
  EXPECT_EQ(ShowFailure(-4, "\xe6\xa4\x9c\xe8\xa8\xbc", "Data/\xc3\xa9.bin").request.detailText,
            L"-4\n\u691c\u8a3c(Data/\u00e9.bin)");
}

struct RetryCase {
  int answer;
  bool disableAutoEnterGame;
  bool passStarts;
  bool entersGame;
};

TEST_F(ExceptionStateTest, RetryStartsAGamePassThatStartsTheGameUnlessDisabled) {
  const RetryCase cases[] = {{1, false, true, true}, {1, true, true, false}, {0, false, false, false}};
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << " disabled " << c.disableAutoEnterGame);
    context_.disableAutoEnterGame = c.disableAutoEnterGame;
    context_.enterGameAfterPass = false;
    Enter(nullptr);
    size_t shown = Boxes().size();
    Enter(std::make_unique<ExceptionState>(-2, "Request Failed:timeout", "version_map.txt", true));
    ASSERT_EQ(Boxes().size(), shown + 1);

    AnswerBox(shown, c.answer);
    StateInfo current = context_.CurrentStateInfo();
    if (c.passStarts) {
      EXPECT_EQ(current.id, kPrepareStateId);
      EXPECT_EQ(current.mode, kGamePass);
    } else {
      EXPECT_EQ(current.id, kExceptionStateId);
    }
    EXPECT_EQ(context_.enterGameAfterPass.load(), c.entersGame);
  }
}

// The disk-space box has asked already: the state shows nothing more and waits for a pass.
TEST_F(ExceptionStateTest, WithoutRetryNothingIsShown) {
  Enter(std::make_unique<ExceptionState>(0, "", "", false));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(LauncherEvents().empty());
  EXPECT_TRUE(context_.updateErrorShown);
  EXPECT_EQ(MessagesOf(MSG_REFRESH_TEXT).size(), 1u);
  Tick();
  EXPECT_EQ(CurrentId(), kExceptionStateId);
}

}  // namespace
