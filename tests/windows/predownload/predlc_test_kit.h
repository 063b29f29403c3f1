#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/golden_image.h"
#include "support/recorded_boxes.h"
#include "ui/controls/tab/tab_box.h"
#include "ui/core/window/window_impl_base.h"
#include "windows/main/main_form.h"
#include "windows/main/main_form_test_kit.h"

namespace predlc_test {

// An update state that only stands there, with the id and pass it is given.
using FixedState = main_form_test::StandingState;

// The launcher's main window on the launcher's UI thread (thread 0 of AppThreads), with the
// launcher's own skin; the process-wide launcher context set back after each test, message boxes
// recorded and the game's replies caught by a window registered as the game's.
class PreDlcWindowTest : public WorkingFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs fn on the UI thread and returns when it has run.
  void OnUi(const std::function<void()>& fn) { threads_->RunOn(0, fn); }
  // Runs fn on the worker thread and returns when it has run.
  void OnWorker(const std::function<void()>& fn) { threads_->RunOn(1, fn); }
  // Lets the UI thread run until condition (checked on it) holds; false after the time.
  bool WaitOnUi(const std::function<bool()>& condition, DWORD milliseconds = 10000);
  // Lets the UI thread handle what is queued and what that posts.
  void Settle();

  // Opens the main window at (left, top), shown without activation, and waits for its first
  // layout.
  MainForm* OpenHost(int left = 60, int top = 40);
  // Its pre-download panel (on the UI thread).
  ui::TabBox* Tab() const;
  // A message to the host on the UI thread.
  void Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  // On thread 1: the current update state becomes one of this id and pass (-1: none).
  void SetCurrentState(int id, UpdateMode mode = kGamePass);
  // On thread 1: a pre-download state exists (in the given phase) or none.
  void SetPreDownloadState(bool exists, int phase);

  // The game's replies of this test (2527, 2529, 2531), oldest first.
  std::vector<RecordedMessage> GameReplies() const;
  // Waits until the game has had count replies of the message; false after a time-out.
  bool WaitForGameReplies(UINT message, size_t count);
  size_t CountReplies(UINT message) const;

  // The layered surface of a framework window, composited over an opaque dark backdrop.
  testing_support::PixelImage Surface(ui::Window* window);
  // A part of the host's surface.
  testing_support::PixelImage HostPart(const RECT& part);

  // The launcher's two threads, one pair for the whole program: the framework's animation timer
  // keeps its window on the UI thread that first used it.
  AppThreads* threads_ = nullptr;
  size_t messages_before_ = 0;
  testing_support::RecordedBoxes boxes_;
  MainForm* host_ = nullptr;
  // Expires when the host deletes itself with its window.
  std::weak_ptr<nbase::WeakFlag> host_alive_;
  HWND game_window_ = nullptr;
};

}  // namespace predlc_test
