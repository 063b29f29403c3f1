// The message box as the player meets it: requested from any thread through the launcher
// context, shown over its owner on the UI thread, answered by real keys and clicks through the
// X server, and the answer delivered once on thread 0 after the box has closed.
#include "windows/msgbox/msg_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/context/launcher_context.h"
#include "app/context/ui_hooks.h"
#include "support/ascii_text.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/skinned_ui.h"
#include "support/tab_walk.h"
#include "support/xdotool.h"
#include "ui/controls/label/label.h"
#include "ui/core/image/state_images.h"
#include "ui/core/window/window.h"
#include "windows/msgbox/msg_box_request.h"

namespace {

// The answers a requester got, with the thread each arrived on; signals each arrival.
class Answers {
 public:
  Answers() : arrived_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Answers() { CloseHandle(arrived_); }

  BoxAnswerCallback Callback() {
    return [this](int answer) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        answers_.push_back(answer);
        threads_.push_back(GetCurrentThreadId());
      }
      SetEvent(arrived_);
    };
  }
  bool WaitForOne() { return WaitForSingleObject(arrived_, 30000) == WAIT_OBJECT_0; }
  std::vector<int> answers() {
    std::lock_guard<std::mutex> hold(lock_);
    return answers_;
  }
  std::vector<DWORD> threads() {
    std::lock_guard<std::mutex> hold(lock_);
    return threads_;
  }

 private:
  HANDLE arrived_;
  std::mutex lock_;
  std::vector<int> answers_;
  std::vector<DWORD> threads_;
};

class MsgBoxTest : public DialogTest {
 protected:
  HWND WaitForBox() { return WaitForDialog(L"MsgBox"); }
  // The box walked with real keys.
  testing_support::TabWalk Walk(HWND box) {
    ui::Window* window = nullptr;
    RunOnUi([&] { window = FindFrameworkWindow(box); });
    return testing_support::WindowWalk(window, [this](const std::function<void()>& fn) { RunOnUi(fn); });
  }
  bool WaitForBoxGone() { return WaitForDialogGone(L"MsgBox"); }
  // Asks from thread 1 as the update states do.
  void AskFromWorker(const std::wstring& noKey, const std::wstring& yesKey, bool swapLooks = false) {
    threads().RunOn(1, [&] {
      context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD", noKey,
                                   yesKey, answers_.Callback(), swapLooks);
    });
  }
  // Asks for a box with only a yes button, closes it with closer and gives the answers it got.
  std::vector<int> AskAndClose(const std::function<bool(HWND)>& closer) {
    Answers answers;
    threads().RunOn(1, [&] {
      context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_UPDATE", L"",
                                   L"STRING_CONFIRM", answers.Callback(), false);
    });
    HWND box = WaitForBox();
    // Each step says where it stopped.
    if (!box) {
      ADD_FAILURE() << "the box did not show";
      return {};
    }
    if (!closer(box)) {
      ADD_FAILURE() << "the box could not be closed";
      return {};
    }
    if (!answers.WaitForOne()) {
      ADD_FAILURE() << "no answer came";
      return {};
    }
    if (!WaitForBoxGone()) {
      ADD_FAILURE() << "the box stayed";
      return {};
    }
    threads().Drain();
    return answers.answers();
  }
  // One answer, on thread 0, with the owner enabled again and the pending flag cleared.
  void ExpectOneAnswer(int expected) {
    ASSERT_TRUE(answers_.WaitForOne());
    ASSERT_TRUE(WaitForBoxGone());
    threads().Drain();
    EXPECT_EQ(answers_.answers(), std::vector<int>{expected});
    EXPECT_EQ(answers_.threads(), std::vector<DWORD>{threads().NativeThreadId(0)});
    EXPECT_FALSE(context_.messageBoxOpen);
  }

  Answers answers_;
};

TEST_F(MsgBoxTest, RequestedFromTheWorkerAndAnsweredByTheKeyboard) {
  AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM");
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(context_.messageBoxOpen);
  EXPECT_FALSE(IsEnabledOnUi(owner_->GetHWND()));
  EXPECT_EQ(GetWindow(box, GW_OWNER), owner_->GetHWND());
  // The focus is on the yes button: Return presses it.
  ASSERT_TRUE(PressKey(box, L"Return"));
  ExpectOneAnswer(1);
  EXPECT_TRUE(IsEnabledOnUi(owner_->GetHWND()));
}

// Real keys: Tab and Shift+Tab go round the two buttons, each showing the focus mark (the box
// opens with yes focused, showing its hot look), and Enter or Space answer with the focused one.
TEST_F(MsgBoxTest, TabGoesRoundTheButtonsAndEnterOrSpaceAnswerWithTheFocusedOne) {
  const struct {
    const wchar_t* walk;  // the key that walks, from yes
    size_t presses;
    const wchar_t* key;
    int answer;
  } cases[] = {{L"Tab", 3, L"Return", 0}, {L"shift+Tab", 2, L"space", 1}, {L"shift+Tab", 1, L"space", 0}};
  const std::vector<std::wstring> round = {L"btn_no", L"btn_yes", L"btn_no"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "walked with " << c.walk << ", answered with " << c.key);
    Answers answers;
    threads().RunOn(1, [&] {
      context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_CLOSE_CONFIRM_FOR_DOWNLOAD",
                                   L"STRING_CANCEL", L"STRING_CONFIRM", answers.Callback(), false);
    });
    HWND box = WaitForBox();
    ASSERT_NE(box, nullptr);
    const testing_support::TabWalk walk = Walk(box);
    EXPECT_EQ(walk.focus(), L"btn_yes (no focus mark)");
    EXPECT_EQ(testing_support::WalkFocus(walk, c.walk, c.presses),
              std::vector<std::wstring>(round.begin(), round.begin() + c.presses));
    ASSERT_TRUE(PressKey(box, c.key));
    ASSERT_TRUE(answers.WaitForOne());
    ASSERT_TRUE(WaitForBoxGone());
    threads().Drain();
    EXPECT_EQ(answers.answers(), std::vector<int>{c.answer});
  }
}

// A press of the mouse on the button the keyboard is on takes its ring away, in a question and
// in the exit warning; the pointer slides off before the release, so nothing is pressed and
// Escape still answers no.
TEST_F(MsgBoxTest, APressOnTheKeyboardsButtonTakesItsRingAway) {
  for (const bool exit_warning : {false, true}) {
    SCOPED_TRACE(exit_warning ? "the exit warning" : "a question");
    AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM", exit_warning);
    HWND box = WaitForBox();
    ASSERT_NE(box, nullptr);
    const testing_support::TabWalk walk = Walk(box);
    ASSERT_EQ(testing_support::WalkFocus(walk, L"Tab", 2).back(), L"btn_yes");
    ASSERT_TRUE(testing_support::PressThroughX(ControlCentre(box, L"btn_yes")));
    const testing_support::FocusShot pressed = testing_support::ShotWithFocus(walk, L"btn_yes (no focus mark)");
    EXPECT_GT(pressed.image.width, 0) << "the focus is on " << testing_support::Narrow(walk.focus());
    EXPECT_LT(testing_support::MeasureFocusRing(pressed).marked, 0.5);
    ASSERT_TRUE(testing_support::ReleaseThroughX(ControlCentre(box, L"title")));
    ASSERT_TRUE(PressKey(box, L"Escape"));
    ASSERT_TRUE(answers_.WaitForOne());
    ASSERT_TRUE(WaitForBoxGone());
  }
  threads().Drain();
  EXPECT_EQ(answers_.answers(), (std::vector<int>{0, 0}));
}

// The keyboard's ring on both buttons of a question and of the exit warning (whose cancel button
// has the blue look), in the launcher's own faces, in four languages: it stands out against each
// button's face and the card around it. The focused buttons go to screenshots for people to look
// at.
using MsgBoxRingTest = InLanguage<MsgBoxTest>;

TEST_P(MsgBoxRingTest, BothButtonsShowARingThatStandsOut) {
  for (const bool exit_warning : {false, true}) {
    const std::wstring kind = exit_warning ? L"exit_warning" : L"question";
    SCOPED_TRACE(testing_support::Narrow(kind));
    AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM", exit_warning);
    HWND box = WaitForBox();
    ASSERT_NE(box, nullptr);
    const testing_support::TabWalk walk = Walk(box);
    const auto save = [&](const testing_support::FocusShot& shot) {
      testing_support::SaveScreenshot(shot.image, L"msgbox_ring_" + std::wstring(GetParam()) + L"_" + kind + L"_" +
                                                      shot.focus + L".png");
    };
    EXPECT_EQ(testing_support::RingRound(walk, save), (std::vector<std::wstring>{L"btn_no", L"btn_yes"}));
    ASSERT_TRUE(PressKey(box, L"Escape"));
    ASSERT_TRUE(answers_.WaitForOne());
    ASSERT_TRUE(WaitForBoxGone());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MsgBoxRingTest, testing::Values(L"en", L"ar", L"th", L"ja"), LanguageName);

TEST_F(MsgBoxTest, RequestedFromAnUnregisteredThreadAndAnsweredByAClick) {
  std::thread asker([&] {
    context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_UPDATE", L"STRING_CANCEL",
                                 L"STRING_ERROR_RETRY", answers_.Callback(), false);
  });
  asker.join();
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(ClickAt(ControlCentre(box, L"btn_no")));
  ExpectOneAnswer(0);
}

// Every way of closing the box but the yes button answers no.
TEST_F(MsgBoxTest, EscapeAltF4AndTheSystemCloseAnswerNo) {
  const std::vector<std::function<bool(HWND)>> closers = {
      [this](HWND box) { return PressKey(box, L"Escape"); },
      [this](HWND box) { return PressKey(box, L"alt+F4"); },
      [](HWND box) { return PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0) != FALSE; },
  };
  for (size_t i = 0; i < closers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(AskAndClose(closers[i]), std::vector<int>{0});
    EXPECT_TRUE(IsEnabledOnUi(owner_->GetHWND()));
  }
}

// A skin whose box has close buttons, its own and the framework's caption button: both answer no.
class MsgBoxCloseButtonTest : public MsgBoxTest {
 protected:
  void SetUp() override {
    ReplaceSkinItem("resources/themes/default/msgbox/skin.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Window shadowattached=\"false\" size=\"300,200\">\n"
                    "  <VBox bkcolor=\"white\">\n"
                    "    <HBox height=\"30\">\n"
                    "      <Button name=\"btn_close\" width=\"40\" height=\"30\" bkcolor=\"red\"/>\n"
                    "      <Button name=\"closebtn\" width=\"40\" height=\"30\" bkcolor=\"black\"/>\n"
                    "    </HBox>\n"
                    "    <Label name=\"content\"/>\n"
                    "    <Button name=\"btn_yes\" width=\"100\" height=\"40\" bkcolor=\"black\"/>\n"
                    "  </VBox>\n"
                    "</Window>\n");
    MsgBoxTest::SetUp();
  }
};

TEST_F(MsgBoxCloseButtonTest, CloseButtonsAnswerNo) {
  for (const wchar_t* button : {L"btn_close", L"closebtn"}) {
    SCOPED_TRACE(std::string(button, button + wcslen(button)));
    EXPECT_EQ(AskAndClose([&](HWND box) { return ClickAt(ControlCentre(box, button)); }), std::vector<int>{0});
  }
}

TEST_F(MsgBoxTest, AnOwnerDisabledBeforeStaysDisabled) {
  RunOnUi([this] { EnableWindow(owner_->GetHWND(), FALSE); });
  AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM");
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectOneAnswer(0);
  EXPECT_FALSE(IsEnabledOnUi(owner_->GetHWND()));
}

// Two boxes over one owner: whichever closes first, the owner stays disabled until the last one
// has closed.
TEST_F(MsgBoxTest, TheOwnerComesBackOnlyWithTheLastBox) {
  Answers first, second;
  for (Answers* answers : {&first, &second}) {
    threads().RunOn(1, [&] {
      context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_UPDATE", L"",
                                   L"STRING_CONFIRM", answers->Callback(), false);
    });
  }
  std::vector<HWND> boxes;
  ASSERT_TRUE(WaitOnUi([&] {
    boxes.clear();
    for (HWND w = FindWindowW(L"MsgBox", nullptr); w; w = FindWindowExW(nullptr, w, L"MsgBox", nullptr))
      boxes.push_back(w);
    return boxes.size() == 2;
  }));
  // The older box answers first.
  HWND older = GetWindow(boxes[0], GW_HWNDNEXT) == boxes[1] ? boxes[1] : boxes[0];
  ASSERT_TRUE(PostMessageW(older, WM_SYSCOMMAND, SC_CLOSE, 0));
  // Either request may own the older box: wait for whichever answers.
  ASSERT_TRUE(WaitOnUi([&] { return first.answers().size() + second.answers().size() == 1; }));
  threads().Drain();
  EXPECT_FALSE(IsEnabledOnUi(owner_->GetHWND()));
  HWND newer = older == boxes[0] ? boxes[1] : boxes[0];
  ASSERT_TRUE(PostMessageW(newer, WM_SYSCOMMAND, SC_CLOSE, 0));
  ASSERT_TRUE(WaitForBoxGone());
  threads().Drain();
  EXPECT_EQ(first.answers().size() + second.answers().size(), 2u);
  EXPECT_TRUE(IsEnabledOnUi(owner_->GetHWND()));
}

// The box fades for 300 ms before its window goes; a second click or key meanwhile changes
// nothing.
TEST_F(MsgBoxTest, ASecondClickOrKeyDuringTheFadeAnswersNothingMore) {
  AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM");
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(ClickAt(ControlCentre(box, L"btn_yes"), 2));
  ExpectOneAnswer(1);

  Answers keys;
  threads().RunOn(1, [&] {
    context_.ShowMessageBoxAsync(nullptr, L"STRING_ERROR_NOTICE", L"STRING_ERROR_UPDATE", L"STRING_CANCEL",
                                 L"STRING_CONFIRM", keys.Callback(), false);
  });
  box = WaitForBox();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PressKey(box, L"Return Escape Return"));
  ASSERT_TRUE(keys.WaitForOne());
  ASSERT_TRUE(WaitForBoxGone());
  threads().Drain();
  EXPECT_EQ(keys.answers(), std::vector<int>{1});
}

// The owner goes while its box is open (the launcher is ending): the box goes with it, answers
// nothing, and no box counts as open any more.
TEST_F(MsgBoxTest, ABoxWhoseOwnerIsDestroyedGoesWithoutAnAnswer) {
  AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM");
  ASSERT_NE(WaitForBox(), nullptr);
  RunOnUi([this] { DestroyWindow(owner_->GetHWND()); });
  ASSERT_TRUE(WaitForBoxGone());
  threads().Drain();
  EXPECT_TRUE(answers_.answers().empty());
  EXPECT_FALSE(context_.messageBoxOpen);
}

TEST_F(MsgBoxTest, WithoutAnOwnerNoBoxIsShownAndTheRequesterHearsNo) {
  context_.mainWindow = nullptr;
  AskFromWorker(L"STRING_CANCEL", L"STRING_CONFIRM");
  ASSERT_TRUE(answers_.WaitForOne());
  EXPECT_EQ(answers_.answers(), std::vector<int>{0});
  EXPECT_EQ(FindShownWindow(L"MsgBox"), nullptr);
  // The hook itself shows nothing and never answers.
  bool shown = true, answered = false;
  RunOnUi([&] {
    MessageBoxRequest request;
    request.owner = reinterpret_cast<ui::Window*>(0x1234);  // long gone
    shown = ShowMessageBoxRequest(request, nullptr, [&](int) { answered = true; });
  });
  threads().Drain();
  EXPECT_FALSE(shown);
  EXPECT_FALSE(answered);
}

// Only the yes button, with the focus; swapped looks give it the grey images.
TEST_F(MsgBoxTest, ButtonsFollowTheirTextsAndSwappedLooks) {
  AskFromWorker(L"", L"STRING_CONFIRM", true);
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  RunOnUi([&] {
    ui::Window* window = FindFrameworkWindow(box);
    ASSERT_NE(window, nullptr);
    ui::Control* yes = window->FindControlByName(L"btn_yes");
    ui::Control* no = window->FindControlByName(L"btn_no");
    ASSERT_TRUE(yes && no);
    EXPECT_TRUE(yes->IsVisible());
    EXPECT_FALSE(no->IsVisible());
    EXPECT_EQ(window->GetFocus(), yes);
    EXPECT_NE(yes->GetStateImage(ui::kStateImageBk, ui::kControlStateNormal).find(L"gray"), std::wstring::npos);
    EXPECT_NE(no->GetStateImage(ui::kStateImageBk, ui::kControlStateNormal).find(L"blue"), std::wstring::npos);
  });
  ASSERT_TRUE(PressKey(box, L"space"));
  ExpectOneAnswer(1);
}

// Without button texts no button shows and none has the focus; Escape still answers no.
TEST_F(MsgBoxTest, ABoxWithoutButtonsEndsOnlyByClosing) {
  threads().RunOn(1, [&] {
    context_.PostMessageBoxRequest(nullptr, L"", L"Title", L"", L"Content", L"", L"", L"", L"", answers_.Callback(),
                                   false);
  });
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr);
  RunOnUi([&] {
    ui::Window* window = FindFrameworkWindow(box);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->FindControlByName(L"btn_yes")->IsVisible());
    EXPECT_FALSE(window->FindControlByName(L"btn_no")->IsVisible());
    EXPECT_EQ(window->GetFocus(), nullptr);
  });
  ASSERT_TRUE(PressKey(box, L"Escape"));
  ExpectOneAnswer(0);
}

}  // namespace
