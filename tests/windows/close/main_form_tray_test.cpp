// The main window's notification-area icon as the shell and other programs use it: the icon's
// callback messages posted as the shell posts them (the test display has no visible tray to
// click), the menu chosen with the keyboard, and a notice sent by another program.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "app/context/main_window_messages.h"
#include "main_form_session.h"
#include "support/child_process.h"
#include "support/context_fixture.h"
#include "support/notify_icon_probe.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "windows/main/main_form.h"
#include "windows/tray/tray_notice.h"

namespace {

using close_test::MainFormSession;
using testing_support::FocusXWindowOf;
using testing_support::PointerTo;
using testing_support::RunXdotool;
using testing_support::ShellHasIcon;

class MainFormTray : public close_test::MainFormSessionTest {
 protected:
  void SetUp() override {
    MainFormSessionTest::SetUp();
    LauncherSettings settings = context_.settings.Get();
    settings.closeToHide = true;
    context_.settings.Set(settings);
  }

  // Opens the window and waits for its icon, which comes with the window's first frame.
  static bool OpenWithIcon(MainFormSession& session) {
    return session.Open() && session.WaitUntil([&session] { return ShellHasIcon(session.window()); });
  }

  // The shell's callback with the icon's mouse message in the low word (version 4 callbacks).
  static void PostIconMessage(HWND window, UINT mouse) { PostMessageW(window, MSG_TRAY_NOTIFY, 0, MAKELPARAM(mouse, 0)); }

  LauncherContext context_;
};

TEST_F(MainFormTray, TheIconLivesWithTheWindowAndADoubleClickBringsTheHiddenWindowBack) {
  MainFormSession session(context_);
  ASSERT_TRUE(OpenWithIcon(session));
  const HWND window = session.window();
  EXPECT_NE(GetPropW(window, L"NotifyTrayData"), nullptr);
  // The window's own icons come with its first frame too, before the tray's.
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);

  ASSERT_TRUE(session.Run([window] { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }));
  ASSERT_FALSE(IsWindowVisible(window)) << "close-to-hide hides the window";
  PostIconMessage(window, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(session.WaitUntil([window] { return IsWindowVisible(window) != FALSE; }));

  PostMessageW(window, MSG_EXIT, 0, 0);
  ASSERT_TRUE(session.WaitForEnd());
  EXPECT_FALSE(ShellHasIcon(window)) << "the icon goes with the window";
}

TEST_F(MainFormTray, TheMenusExitChosenByKeysEndsTheLauncher) {
  MainFormSession session(context_);
  ASSERT_TRUE(OpenWithIcon(session));
  const HWND window = session.window();
  // The keys reach the menu through the window's keyboard focus: Wine's, then the X focus. (The
  // shown window is Wine's focus at once, so Wine's focus alone says nothing of the X focus; keys
  // sent while the X server still had it elsewhere were lost.)
  ASSERT_TRUE(session.WaitUntil([window] { return GetForegroundWindow() == window && GetFocus() == window; }));
  ASSERT_TRUE(FocusXWindowOf(window));
  // The menu opens at the pointer, kept off the screen's edges and the menu's items: on the logo.
  RECT frame = {};
  GetWindowRect(window, &frame);
  ASSERT_TRUE(RunXdotool(PointerTo(frame.left + 100, frame.top + 120)));

  PostIconMessage(window, WM_RBUTTONDOWN);
  // The menu runs its own loop on the UI thread; it is open once the thread shows a menu window.
  ASSERT_TRUE(session.WaitUntil([] {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
  }));
  ASSERT_TRUE(RunXdotool(L"key Down Down Return"));
  ASSERT_TRUE(session.WaitForEnd()) << "the menu's exit did not end the launcher";
}

TEST_F(MainFormTray, ANoticeBlockShorterThanANoticeLeavesTheWindowAnswering) {
  MainFormSession session(context_);
  ASSERT_TRUE(OpenWithIcon(session));
  const HWND window = session.window();
  for (size_t bytes : {size_t{0}, size_t{640}, sizeof(TrayNoticeData) - 1, sizeof(TrayNoticeData)}) {
    SCOPED_TRACE(bytes);
    const std::wstring command = L"\"" + testing_support::BinaryPath(L"bin\\tray_notice_sender.exe") + L"\" " +
                                 std::to_wstring(reinterpret_cast<uintptr_t>(window)) + L" " +
                                 std::to_wstring(bytes) + L" Title Text \"\" " +
                                 std::to_wstring(reinterpret_cast<uintptr_t>(window));
    testing_support::ChildProcess sender;
    ASSERT_TRUE(sender.Start(command));
    ASSERT_TRUE(sender.Wait(30000));
    EXPECT_EQ(sender.ExitCode(), 0u) << "the window took the message";
  }
  ASSERT_TRUE(session.Run([] {}));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(ShellHasIcon(window));
}

}  // namespace
