#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/golden_image.h"
#include "windows/main/content/carousel_timer.h"
#include "windows/main/main_form.h"

namespace main_form_test {

// An update state that only stands there, for the window to see which pass runs.
class StandingState : public State {
 public:
  StandingState(int id, UpdateMode mode) : State(mode), id_(id) {}
  int GetId() override { return id_; }
  void OnEnter(State*) override {}
  void OnUpdate() override {}
  void OnExit(State*) override {}

 private:
  int id_;
};

// The carousel's tick run by hand: the windows opened while it lives hand it their tick, and Tick
// runs every live one once on the calling thread (the worker thread, as the two-second timer
// would).
class ManualCarouselTimer : public MainComponents::CarouselTimer {
 public:
  ManualCarouselTimer() { SetCurrentForTesting(this); }
  ~ManualCarouselTimer() override { SetCurrentForTesting(nullptr); }

  void Start(const nbase::WeakCallback<nbase::StdClosure>& tick) override;
  void Tick();

 private:
  std::mutex lock_;
  std::vector<nbase::WeakCallback<nbase::StdClosure>> ticks_;
};

// Where the tests put the main window on the test screen (the shadow's outer corner).
constexpr int kLeft = 40;
constexpr int kTop = 30;
constexpr int kWidth = 1340;
constexpr int kHeight = 750;

// The main window as the launcher opens it, on thread 0 of the launcher's two test threads, from
// a skin archive copied in as resources.zip (the launcher's own by default), in a fresh working
// folder. Every call into the window or the UI framework goes through OnUi. A test whose window
// ends the UI loop hosts it on the test thread instead (OnTestThread), with no thread ids.
class MainFormTest : public WorkingFolderTest {
 protected:
  MainFormTest() : ownContext_(std::make_unique<LauncherContext>()), context_(*ownContext_) {}
  // The window on that context (the process's own, which the update states use) instead of a
  // context of the test's own.
  explicit MainFormTest(LauncherContext& context) : context_(context) {}

  void SetUp() override;
  void TearDown() override;

  // The launcher's own faces in place of the test face the kit starts the UI in, as the
  // launcher's start-up gives them (the faces themselves from testing_support::UseLauncherFonts).
  void UseLauncherFaces();

  // The build's skin archive (the built-in skin) or the recoloured fixture.
  virtual std::wstring SkinArchive() const;
  virtual bool OnTestThread() const { return false; }

  void OnUi(const std::function<void()>& fn);
  // The UI in the language of the code ("ar"), drawn in a face of the test machine with its
  // script; before Open.
  void UseLanguage(const std::string& code, const wchar_t* face);
  // Opens the window and waits for its first full paint; false when it did not open.
  // beforeBuild runs on thread 0 just before the window is built, in the same task.
  bool Open(const std::function<void()>& beforeBuild = nullptr);
  // Makes a state of that id and pass current on the worker thread and waits until it is.
  void MakeCurrent(int id, UpdateMode mode);
  // Sends a message to the window from the test thread (it runs on thread 0).
  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  // Lets both threads finish what they posted, then thread 0 paint what changed.
  void Settle();
  // Checks condition on thread 0 until it holds (thread 0 runs its timers meanwhile); false
  // after the time.
  bool WaitOnUi(const std::function<bool()>& condition, DWORD milliseconds = 10000);

  // Pointer input as the system gives it to the window, at a point of its client area; sent, so
  // that thread 0 has handled it when the call returns.
  void SendMouseMove(POINT client);
  void SendClick(POINT client);
  // The centre of a control in the client area (thread 0).
  POINT CentreOf(const ui::Control* control) const;
  // The screen point of a client point, for xdotool.
  POINT ToScreen(POINT client) const;

  HWND hwnd() const { return hwnd_; }
  // The control of that name in the window, null when there is none (thread 0 only).
  ui::Control* Find(const wchar_t* name) const;
  // The text a label shows now (thread 0).
  std::wstring TextOf(const wchar_t* name);
  // The skin's own root inside the shadow, in window coordinates (thread 0).
  RECT ContentRect() const;
  // The surface last handed to UpdateLayeredWindow, without the shadow around the content.
  testing_support::PixelImage Screenshot();
  // A rectangle of the client area as the surface holds it and as the screen shows it, opaque
  // (the screen has no alpha): for content the window has made opaque the two must agree.
  testing_support::PixelImage SurfaceAt(const RECT& client);
  testing_support::PixelImage ScreenAt(const RECT& client);

  std::unique_ptr<LauncherContext> ownContext_;
  LauncherContext& context_;
  std::unique_ptr<AppThreads> threads_;
  MainForm* form_ = nullptr;
  HWND hwnd_ = nullptr;
};

// An image that the main layout may name, by a path that makes its whole name in the skin archive
// ("resources/themes/default/main/" and it) 328 characters long: folders in folders, as a
// publisher's build tool may make them.
std::string LongSkinImagePath();

// A language of the UI (its code, "ar") with a face of the test machine that has its script, for
// tests run in several languages (MainFormTest::UseLanguage); named by its code.
struct ScriptLanguage {
  const char* code;
  const wchar_t* face;
};
// English, Arabic, Thai and Japanese.
std::vector<ScriptLanguage> FourScripts();
std::string LanguageName(const ::testing::TestParamInfo<ScriptLanguage>& info);

// The image reduced by a whole factor (box filter), for small goldens that keep the layout and
// colours but not the glyph edges.
testing_support::PixelImage Shrink(const testing_support::PixelImage& image, int factor);
using testing_support::OverBackground;
using testing_support::SaveScreenshot;

}  // namespace main_form_test
