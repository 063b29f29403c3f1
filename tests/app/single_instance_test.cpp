// A second launcher hands over to the running one and exits. The running launcher is played by
// this test: it holds the launcher semaphore and owns a window marked as the launcher's.
#include "app/startup/single_instance.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "app/system/window_marks.h"
#include "support/child_process.h"
#include "support/test_paths.h"

namespace {

// A window procedure has no access to the fixture, so the messages are kept at namespace scope and
// SetUp clears them for each test.
std::vector<UINT> received;

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages below WM_USER are the system's own, such as those for showing and restoring. Leaving
  // them out lets the tests compare the whole list exactly.
  if (message >= WM_USER) received.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

class HandOverTest : public testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    // Creating a semaphore whose name exists still succeeds, so only the last error reveals a real
    // launcher. The handle stays open until TearDown because the name lasts only as long as a
    // handle to it.
    semaphore_ = CreateSemaphoreW(nullptr, 1, 1, kLauncherWindowProperty);
    ASSERT_NE(semaphore_, nullptr);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "another launcher runs";
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"HandOverTestWindow";
    // A second registration in the same process fails and leaves the first class in place, with
    // the same procedure, so the result is not checked.
    RegisterClassW(&windowClass);
  }

  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    CloseHandle(semaphore_);
  }

  void MakeRunningLauncherWindow(DWORD style) {
    window_ = CreateWindowExW(0, L"HandOverTestWindow", L"Launcher", style, 10, 10, 200, 100, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(MarkWindow(window_, kLauncherWindowProperty));
  }

  // Starts a second launcher and waits for it to end; returns its exit code.
  DWORD RunSecondLauncher() {
    testing_support::ChildProcess launcher;
    EXPECT_TRUE(launcher.Start(L"\"" + testing_support::BinaryPath(L"bin\\launcher.exe") + L"\""));
    // This thread owns the window, so messages the second launcher sends are handled only while it
    // pumps. A plain wait could leave both sides waiting.
    EXPECT_TRUE(launcher.WaitWhilePumping(60000)) << "the second launcher did not exit";
    // Messages posted just before the launcher ended may still be queued; they are dispatched here
    // so that received is complete on return.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return launcher.ExitCode();
  }

  HANDLE semaphore_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(HandOverTest, AHiddenLauncherIsAskedToShowAndComesBack) {
  MakeRunningLauncherWindow(WS_OVERLAPPEDWINDOW);
  ASSERT_FALSE(IsWindowVisible(window_));
  EXPECT_EQ(RunSecondLauncher(), 0u);
  EXPECT_EQ(received, std::vector<UINT>{2026});
  // The recording procedure does nothing on 2026 itself, so the window can have become visible
  // only through the second launcher.
  EXPECT_TRUE(IsWindowVisible(window_));
}

TEST_F(HandOverTest, AMinimisedLauncherIsRestoredWithoutTheShowRequest) {
  MakeRunningLauncherWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE);
  ASSERT_TRUE(IsIconic(window_));
  EXPECT_EQ(RunSecondLauncher(), 0u);
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(IsIconic(window_));
}

TEST_F(HandOverTest, WithoutAMainWindowYetTheSecondLauncherJustExits) {
  // Only the semaphore exists here, and it alone must make the second launcher exit with 0.
  EXPECT_EQ(RunSecondLauncher(), 0u);
  EXPECT_TRUE(received.empty());
}

}  // namespace
