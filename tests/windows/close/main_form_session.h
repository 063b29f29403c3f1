#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "support/context_fixture.h"

class LauncherContext;
class MainForm;
namespace ui {
class Control;
class Window;
}  // namespace ui

namespace close_test {

// The launcher's UI loop for one test, on a thread other than the test's so that the test can
// wait while it runs: registered as thread 0, with the skin archive of the current folder opened
// and the resource manager started, it shows a MainForm over the test's launcher context until
// the window closes and ends the loop, as the launcher's does. One session at a time.
class MainFormSession {
 public:
  explicit MainFormSession(LauncherContext& context);
  // Ends the UI thread (through MSG_EXIT when the window is still there).
  ~MainFormSession();
  MainFormSession(const MainFormSession&) = delete;
  MainFormSession& operator=(const MainFormSession&) = delete;

  // Starts the thread and shows the form centred on the screen; false when either fails.
  bool Open();

  // Runs fn on the UI thread and returns once it has run; false when the thread has ended.
  bool Run(const std::function<void()>& fn);
  // Waits until condition (checked on the UI thread, after what is queued there) holds; false
  // when it still does not after the time, or the thread ended first.
  bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds = 10000);
  // Waits until the UI loop has ended (the window closed and quit); false on time-out.
  bool WaitForEnd(DWORD milliseconds = 10000);
  bool Ended() const;

  HWND window() const { return window_; }
  MainForm* form() const { return form_; }
  // Waits until the form has laid out a named control and takes its screen centre; false on
  // time-out.
  bool ControlCentre(const std::wstring& name, POINT& centre);
  // Waits until the shown framework window of the class (the form's, or a dialog over it) has
  // laid out the control that find gives, and takes its screen centre; false on time-out.
  using ControlFinder = std::function<ui::Control*(ui::Window&)>;
  bool WaitForControlIn(const std::wstring& windowClass, const ControlFinder& find, POINT& centre);

  class UiThread;

 private:
  // On the UI thread.
  bool LocateControl(const std::wstring& windowClass, const ControlFinder& find, POINT& centre) const;

  LauncherContext& context_;
  bool started_ = false;
  MainForm* form_ = nullptr;  // the UI thread's; deleted by itself when its window goes
  HWND window_ = nullptr;
};

// A test in a fresh working folder holding the build's skin archive as resources.zip, with the
// pointer parked off the main window's place.
class MainFormSessionTest : public WorkingFolderTest {
 protected:
  void SetUp() override;
};

// closeToHide as saved in save\EnvConfig.json of the current folder: 1 or 0; -1 when the file is
// missing or holds none.
int SavedCloseToHide();

}  // namespace close_test
