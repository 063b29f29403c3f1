#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/context/launcher_context.h"
#include "support/app_threads.h"
#include "support/context_fixture.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/zip_writer.h"

namespace ui {
class Window;
}

namespace testing_support {

// The items of a skin archive (archive name -> bytes); false when it cannot be read.
bool ReadSkinItems(const std::wstring& archive, std::map<std::string, std::string>& items);
// Those of the skin archive the build made.
bool ReadBuiltSkinItems(std::map<std::string, std::string>& items);

// Writes the skin archive the build made, with the given items (archive name -> bytes, or
// deflated as they are given) replaced or added, as target; false on failure.
bool WriteSkinArchive(const std::wstring& target, const std::map<std::string, std::string>& replaced,
                      const std::map<std::string, DeflatedZipItem>& deflated = {});

}  // namespace testing_support

// The launcher's windows on the test's application threads: a fresh working folder whose
// resources.zip is the skin archive the build made (with items replaced when a test asks), the
// resource manager started on thread 0 in English at 100 % scale, and threads 0 (a UI loop) and
// 1. Windows live on thread 0; the test thread drives them with RunOnUi and real X input. As in
// the launcher, the UI thread is one for the whole program: the framework's singletons (the
// animation timers' window) belong to the thread that first used them.
class SkinnedUiTest : public WorkingFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Archive items (for example "resources/lang/en.ini") replaced in this test's skin archive;
  // to be called from a subclass's SetUp before SkinnedUiTest::SetUp.
  void ReplaceSkinItem(const std::string& name, const std::string& content) { replaced_[name] = content; }

  // The UI language (a language code such as "de"); to be called before SkinnedUiTest::SetUp.
  void SetLanguage(const std::wstring& code) { language_ = code; }

  AppThreads& threads() { return *threads_; }
  void RunOnUi(const std::function<void()>& fn) { threads_->RunOn(0, fn); }

  // A plain framework window on thread 0 at rect, shown without activation: the owner of the
  // dialogs under test. It lives until TearDown.
  ui::Window* CreateOwnerWindow(const RECT& rect);
  // Whether a window is enabled, asked on thread 0.
  bool IsEnabledOnUi(HWND window);

  // Waits until the condition, checked on thread 0, holds; false after a generous time.
  bool WaitOnUi(const std::function<bool()>& condition);
  // The window of the given class on thread 0 that is visible, or null.
  HWND FindShownWindow(const wchar_t* className);

  // Real input through the X server (xdotool), each step complete at the X server when it
  // returns: a left click at a screen point (false for a point off the screen, such as a
  // control's centre that was not found), and keys (xdotool key names such as "Escape" or
  // "Return") pressed into a window once it has the keyboard (testing_support::PressKeysThroughX).
  static bool ClickAt(POINT screen, int clicks = 1);
  bool PressKey(HWND window, const std::wstring& key);

  // The centre of a named control of the framework window with the handle, in screen
  // coordinates, once the window has laid it out; {-1, -1} when no such control is placed
  // within the patience.
  POINT ControlCentre(HWND window, const std::wstring& name);

  // The surface a framework window last handed to UpdateLayeredWindow, read on thread 0.
  testing_support::PixelImage CaptureSurface(ui::Window* window);

 private:
  std::map<std::string, std::string> replaced_;
  std::wstring language_ = L"en";
  AppThreads* threads_ = nullptr;
  std::unique_ptr<ui::Window> owner_;
};

// The launcher's dialogs over an owner window that stands for the main window: a launcher
// context of the test's own whose hooks show the real message and options boxes.
class DialogTest : public SkinnedUiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The dialog of the window class once it shows, fully faded in and laid out; else null.
  HWND WaitForDialog(const wchar_t* className);
  bool WaitForDialogGone(const wchar_t* className);

  static constexpr RECT kOwnerRect = {100, 80, 900, 580};
  LauncherContext context_;
  ui::Window* owner_ = nullptr;
};

// A test of a SkinnedUiTest fixture run in the language of its parameter (a code, L"ar"), in the
// launcher's own faces; LanguageName names each run by its code.
template <typename Fixture>
class InLanguage : public testing_support::WithLauncherFonts<Fixture>,
                   public ::testing::WithParamInterface<const wchar_t*> {
 protected:
  void SetUp() override {
    this->SetLanguage(this->GetParam());
    testing_support::WithLauncherFonts<Fixture>::SetUp();
  }
};
std::string LanguageName(const ::testing::TestParamInfo<const wchar_t*>& info);

// The live framework window with the handle, or null (thread 0).
ui::Window* FindFrameworkWindow(HWND hwnd);
