#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "app/records/language_tables.h"
#include "runtime/thread_registry.h"
#include "support/app_threads.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "support/icon_menu_opener.h"
#include "support/notify_icon_probe.h"
#include "support/plain_window.h"
#include "support/process_windows.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "support/text_fit.h"
#include "support/xdotool.h"
#include "tray_test_host.h"
#include "ui/core/language/language_table.h"

namespace {

using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::RunXdotool;
using testing_support::ShellHasIcon;
using testing_support::SourcePath;
using testing_support::TempDir;
using tray_test::SentMessage;
using tray_test::TrayTestHost;

constexpr RECT kWindowRect = {400, 300, 800, 600};

// The window's icon in the shell, which posts the callback message with the mouse message in the
// low word of lParam and the icon's id in the high word (version 4 callbacks).
void PostIconMessage(HWND window, UINT mouseMessage) {
  PostMessageW(window, MSG_TRAY_NOTIFY, 0, MAKELPARAM(mouseMessage, 0));
}

// The items of a shown menu: each one's id and text, in order.
std::vector<std::pair<UINT, std::wstring>> ShownItems(HMENU menu) {
  std::vector<std::pair<UINT, std::wstring>> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    items.emplace_back(GetMenuItemID(menu, i), text);
  }
  return items;
}

class TrayIcon : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::LanguageTable::Instance().LoadFile(SourcePath(L"resources\\lang\\en.ini")));
    TrayNoticeEffects effects;
    effects.flashWindow = [this](HWND window) { flashed.push_back(window); };
    effects.playSound = [this](const std::wstring& path) { played.push_back(path); };
    ASSERT_TRUE(host.Open(effects, kWindowRect));
  }
  void TearDown() override { host.Close(); }

  // Sends the notice from another program, as WM_COPYDATA with a block of `bytes` bytes.
  void SendNotice(size_t bytes, const std::wstring& soundPath, HWND flash) {
    const std::wstring command = L"\"" + BinaryPath(L"bin\\tray_notice_sender.exe") + L"\" " +
                                 std::to_wstring(reinterpret_cast<uintptr_t>(host.window())) + L" " +
                                 std::to_wstring(bytes) + L" \"Update ready\" \"Start the game now.\" \"" +
                                 soundPath + L"\" " + std::to_wstring(reinterpret_cast<uintptr_t>(flash));
    ChildProcess sender;
    ASSERT_TRUE(sender.Start(command));
    ASSERT_TRUE(sender.WaitWhilePumping(30000));
    ASSERT_EQ(sender.ExitCode(), 0u);
  }

  TrayTestHost host;
  std::vector<HWND> flashed;
  std::vector<std::wstring> played;
};

TEST_F(TrayIcon, TheIconAndItsMenuLiveAsLongAsTheHelper) {
  EXPECT_TRUE(ShellHasIcon(host.window()));
  const std::map<UINT, std::wstring> items = {{MSG_SHOW_MAIN, L"Open main window"}, {MSG_EXIT, L"Exit"}};
  EXPECT_EQ(host.helper()->menu().items(), items);

  host.DropHelper();
  EXPECT_FALSE(ShellHasIcon(host.window()));
}

TEST_F(TrayIcon, TheMenuKeepsTheTextsOfTheLanguageItWasBuiltWith) {
  TempDir folder;
  const std::wstring french = folder.Join(L"fr.ini");
  ASSERT_TRUE(testing_support::WriteFileBytes(french, "STRING_NOTIFYTRAY_EXIT = Quitter\n"));
  ASSERT_TRUE(ui::LanguageTable::Instance().LoadFile(french));
  EXPECT_EQ(host.helper()->menu().items().at(MSG_EXIT), L"Exit");
}

TEST_F(TrayIcon, ADoubleClickShowsTheWindowAndAsksForALauncherPass) {
  PostIconMessage(host.window(), WM_LBUTTONDBLCLK);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host.sent.empty(); }));
  EXPECT_EQ(host.sent, (std::vector<SentMessage>{{MSG_SHOW_MAIN, 2}}));
}

TEST_F(TrayIcon, OtherIconMessagesDoNothing) {
  for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE, WM_CONTEXTMENU}) {
    PostIconMessage(host.window(), mouse);
  }
  // A double click posted last: once it is seen, the others have been handled.
  PostIconMessage(host.window(), WM_LBUTTONDBLCLK);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !host.sent.empty(); }));
  EXPECT_EQ(host.sent, (std::vector<SentMessage>{{MSG_SHOW_MAIN, 2}}));
  EXPECT_EQ(host.menusClosed, 0);
}

// The system sizes the menu by its texts, so what can go wrong there is what it holds: in each
// language, the menu that opens holds both items, each with that language's own text (neither
// empty, nor the raw key, nor, in another language, the English text). The open menus are saved
// for people to look at; their pixels are not compared: under Wine the menu font has no Thai or
// CJK glyphs and no fallback for them (Windows links its menu font to fonts that have them), so
// those menus show boxes here.
TEST_F(TrayIcon, EveryMenuHoldsBothItemsInTheLanguagesOwnTexts) {
  const wchar_t* const keys[] = {L"STRING_NOTIFYTRAY_OPEN", L"STRING_NOTIFYTRAY_EXIT"};
  const UINT ids[] = {MSG_SHOW_MAIN, MSG_EXIT};
  ui::LanguageTable english;
  ASSERT_TRUE(english.LoadFile(testing_support::LanguageFilePath("en")));
  for (const char* code : kLanguageCodes) {
    SCOPED_TRACE(code);
    ui::LanguageTable own;
    ASSERT_TRUE(own.LoadFile(testing_support::LanguageFilePath(code)));
    ASSERT_TRUE(ui::LanguageTable::Instance().LoadFile(testing_support::LanguageFilePath(code)));
    host.Close();
    ASSERT_TRUE(host.Open(TrayNoticeEffects{}, kWindowRect));
    host.menusClosed = 0;
    std::vector<std::pair<UINT, std::wstring>> shown;
    host.onMenuWaiting = [&] {
      HWND menu = FindWindowW(L"#32768", nullptr);
      shown = ShownItems(reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)));
      RECT rect = {};
      GetWindowRect(menu, &rect);
      testing_support::SaveScreenshot(testing_support::ScreenPixels(rect),
                                      L"tray_menu_" + std::wstring(code, code + strlen(code)) + L".png");
      EndMenu();
    };
    PostIconMessage(host.window(), WM_RBUTTONDOWN);
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.menusClosed == 1; }));
    ASSERT_EQ(shown.size(), 2u);
    for (size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(keys[i])));
      EXPECT_EQ(shown[i].first, ids[i]);
      EXPECT_EQ(shown[i].second, own.GetString(keys[i]));
      EXPECT_FALSE(shown[i].second.empty());
      EXPECT_NE(shown[i].second, keys[i]);
      if (std::string(code) != "en") {
        EXPECT_NE(shown[i].second, english.GetString(keys[i])) << "not translated";
      }
    }
  }
}

TEST_F(TrayIcon, ACommandThatIsNoMenuItemIsLeftToTheWindow) {
  EXPECT_FALSE(host.helper()->OnMenuCommand(MAKEWPARAM(2027, 0)));
  EXPECT_FALSE(host.helper()->OnMenuCommand(MAKEWPARAM(1, 0)));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(TrayIcon, ANoticeFromAnotherProgramFlashesItsWindowAndPlaysItsLocalSound) {
  TempDir folder;
  const std::wstring wav = folder.Join(L"ready.wav");
  ASSERT_TRUE(testing_support::WriteFileBytes(wav, "RIFF"));
  const HWND flash = host.window();
  struct Case {
    const char* name;
    std::wstring soundPath;
    std::vector<std::wstring> played;
  };
  const Case cases[] = {
      {"no sound", L"", {}},
      {"a local file", wav, {wav}},
      {"a missing file", folder.Join(L"missing.wav"), {}},
      {"a network path", L"\\\\server\\share\\ready.wav", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flashed.clear();
    played.clear();
    SendNotice(sizeof(TrayNoticeData), c.soundPath, flash);
    EXPECT_EQ(flashed, std::vector<HWND>{flash});
    EXPECT_EQ(played, c.played);
  }
}

TEST_F(TrayIcon, AShortNoticeBlockIsRefused) {
  TempDir folder;
  const std::wstring wav = folder.Join(L"ready.wav");
  ASSERT_TRUE(testing_support::WriteFileBytes(wav, "RIFF"));
  SendNotice(sizeof(TrayNoticeData) - 8, wav, host.window());  // all but the window to flash
  SendNotice(640, wav, host.window());                           // title and text only
  EXPECT_TRUE(flashed.empty());
  EXPECT_TRUE(played.empty());
}

TEST_F(TrayIcon, ANoticeTheShellDidNotShowNeitherFlashesNorPlays) {
  TempDir folder;
  const std::wstring wav = folder.Join(L"ready.wav");
  ASSERT_TRUE(testing_support::WriteFileBytes(wav, "RIFF"));
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = host.window();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));  // the shell lost the icon

  TrayNotice notice;
  notice.title = L"Update ready";
  notice.soundPath = wav;
  notice.flashWindow = host.window();
  EXPECT_FALSE(host.helper()->ShowNotice(notice));
  EXPECT_TRUE(flashed.empty());
  EXPECT_TRUE(played.empty());
}

constexpr COLORREF kCoverColour = RGB(255, 0, 255);
constexpr COLORREF kBoxColour = RGB(0, 0, 255);

// WM_NULL, which the menu posts to the window it belonged to once it has closed, as the filled
// windows received it.
std::atomic<int> filledWindowMenusClosed{0};

LRESULT CALLBACK FilledWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NULL) ++filledWindowMenusClosed;
  return testing_support::ColourWindowProcedure(window, message, wparam, lparam);
}

// A shown window of one colour at the rectangle, owned by `owner` when given.
HWND CreateFilledWindow(const wchar_t* className, COLORREF colour, const RECT& rect, HWND owner) {
  return testing_support::CreateColourWindow(className, colour, rect, owner, &FilledWindowProcedure);
}

COLORREF ScreenColourAt(POINT at) {
  const testing_support::PixelImage pixel = testing_support::ScreenPixels(RECT{at.x, at.y, at.x + 1, at.y + 1});
  return RGB(pixel.bgra[2], pixel.bgra[1], pixel.bgra[0]);
}

// The host on the launcher's UI thread (thread 0, with the UI pump; thread 1 is the worker), its
// icon in the notification area of the test display, where the tests right-click it and press
// keys as a player does: the menu must take the keyboard from the notification area that the
// click went to.
class TrayIconClicked : public testing::Test {
 protected:
  static constexpr DWORD kPatience = 30000;

  void SetUp() override {
    ASSERT_TRUE(ui::LanguageTable::Instance().LoadFile(SourcePath(L"resources\\lang\\en.ini")));
    const std::vector<HWND> before = testing_support::NotificationAreaIcons();
    bool opened = false;
    threads.RunOn(0, [&] { opened = host.Open(TrayNoticeEffects{}, kWindowRect); });
    ASSERT_TRUE(opened);
    const HWND icon = testing_support::WaitForNewNotificationAreaIcon(before, kPatience);
    ASSERT_NE(icon, nullptr) << "the icon did not show in the notification area";
    opener_ = std::make_unique<testing_support::IconMenuOpener>(icon);
  }
  void TearDown() override {
    threads.RunOn(0, [&] { host.Close(); });
  }

  // Right-clicks the icon; succeeds once its menu shows with the X keyboard focus in `keyboard`.
  testing::AssertionResult OpenMenuByClick(HWND keyboard) {
    menusClosedBefore_ = MenusClosed();
    const int pressesBefore = Read([&] { return host.iconPresses; });
    testing::AssertionResult opened = opener_->Open(keyboard, kPatience);
    if (!opened) {
      opened << "; right presses on the icon " << Read([&] { return host.iconPresses; }) - pressesBefore
             << ", menus closed " << MenusClosed() - menusClosedBefore_;
    }
    return opened;
  }

  // Presses keys (xdotool key names) into the open menu; true once it has closed.
  testing::AssertionResult PressIntoMenu(const std::wstring& keys) {
    if (!RunXdotool(L"key " + keys)) return testing::AssertionFailure() << "xdotool failed";
    if (!PollUntil([&] { return MenusClosed() > menusClosedBefore_; }, kPatience)) {
      return testing::AssertionFailure() << "the menu did not close";
    }
    return testing::AssertionSuccess();
  }

  // Menus closed so far, whichever window they belonged to.
  int MenusClosed() { return Read([&] { return host.menusClosed; }) + filledWindowMenusClosed; }

  // Reads the host's state on its thread.
  template <typename Reader>
  auto Read(Reader reader) -> decltype(reader()) {
    decltype(reader()) value{};
    threads.RunOn(0, [&] { value = reader(); });
    return value;
  }

  AppThreads threads;
  TrayTestHost host;

 private:
  std::unique_ptr<testing_support::IconMenuOpener> opener_;
  int menusClosedBefore_ = 0;
};

struct MenuKeysCase {
  const wchar_t* keys;
  std::vector<SentMessage> sent;
};
const MenuKeysCase kMenuKeysCases[] = {
    {L"Down Return", {{MSG_SHOW_MAIN, 0}}},
    {L"Down Down Return", {{MSG_EXIT, 0}}},
    {L"Escape", {}},
};

// Each case seven times over, with the window shown and hidden in the tray, the keyboard before the
// click with the window the menu acts for (Wine may report the window's loss of it at the click once
// the menu is open), with another program's window, or, the window hidden, with whatever the last
// round left it to. Hidden, the window stays hidden while the menu is open; "Open main window"
// shows it with the keyboard, which takes the keys then.
TEST_F(TrayIconClicked, TheMenuOfARealRightClickTakesTheKeys) {
  const HWND other = CreateFilledWindow(L"TrayTestOther", kCoverColour, RECT{900, 300, 1000, 400}, nullptr);
  ASSERT_NE(other, nullptr);
  enum class Keyboard { kWindow, kOther, kLeft };
  const struct {
    bool hidden;
    Keyboard keyboard;
    const char* name;
  } settings[] = {
      {true, Keyboard::kOther, "hidden, the keyboard with another program"},
      {true, Keyboard::kLeft, "hidden, the keyboard where the last round left it"},
      {false, Keyboard::kWindow, "shown, the keyboard with the window"},
      {false, Keyboard::kOther, "shown, the keyboard with another program"},
  };
  for (const auto& setting : settings) {
    for (int round = 0; round < 7; ++round) {
      for (const MenuKeysCase& c : kMenuKeysCases) {
        SCOPED_TRACE(testing::Message() << setting.name << ", round " << round << ": " << c.keys);
        threads.RunOn(0, [&] {
          host.sent.clear();
          ShowWindow(host.window(), setting.hidden ? SW_HIDE : SW_SHOWNOACTIVATE);
        });
        if (setting.keyboard != Keyboard::kLeft) {
          const HWND keyboard = setting.keyboard == Keyboard::kOther ? other : host.window();
          SetForegroundWindow(keyboard);
          ASSERT_TRUE(testing_support::FocusXWindowOf(keyboard));
        }
        ASSERT_TRUE(OpenMenuByClick(setting.hidden ? nullptr : host.window()));
        EXPECT_EQ(IsWindowVisible(host.window()), !setting.hidden);
        ASSERT_TRUE(PressIntoMenu(c.keys));
        EXPECT_EQ(Read([&] { return host.sent; }), c.sent);
        // Carried out before the icon's message is done: nothing the item does comes after the
        // boxes the window waits on were brought forward.
        EXPECT_EQ(Read([&] { return host.sentByIconMessage; }), c.sent);
        if (c.sent == std::vector<SentMessage>{{MSG_SHOW_MAIN, 0}}) {
          EXPECT_TRUE(PollUntil(
              [&] {
                return IsWindowVisible(host.window()) && GetForegroundWindow() == host.window() &&
                       testing_support::XFocusIsOn(host.window());
              },
              kPatience))
              << "the window shows and has the keyboard";
        }
      }
    }
  }
  DestroyWindow(other);
}

// Tasks from the worker thread to the UI thread, one behind the other, as long as it runs: each
// task, as it runs, has the worker post the next and waits until it is posted, so that a task is
// always waiting when the UI thread looks at its queue (a download's progress coming as fast as
// the window takes it).
class TaskStream {
 public:
  TaskStream() { nbase::PostTaskToThread(0, [this] { Step(); }); }
  ~TaskStream() {
    stopping_ = true;
    EXPECT_EQ(WaitForSingleObject(ended_, 60000), WAIT_OBJECT_0);
    CloseHandle(ended_);
    CloseHandle(posted_);
  }
  TaskStream(const TaskStream&) = delete;
  TaskStream& operator=(const TaskStream&) = delete;

  int ran() const { return ran_; }

 private:
  void Step() {
    ++ran_;
    if (stopping_) {
      SetEvent(ended_);
      return;
    }
    nbase::PostTaskToThread(1, [this] {
      nbase::PostTaskToThread(0, [this] { Step(); });
      SetEvent(posted_);
    });
    WaitForSingleObject(posted_, INFINITE);
  }

  std::atomic<bool> stopping_{false};
  std::atomic<int> ran_{0};
  HANDLE posted_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE ended_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

// The menu's loop hands the keys out while the worker's tasks keep coming, and the tasks keep
// running while the menu is open.
TEST_F(TrayIconClicked, TheMenuTakesTheKeysWhileTasksStreamFromTheWorker) {
  TaskStream stream;
  ASSERT_TRUE(PollUntil([&] { return stream.ran() > 0; }, kPatience));
  for (const MenuKeysCase& c : kMenuKeysCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.keys)));
    threads.RunOn(0, [&] { host.sent.clear(); });
    ASSERT_TRUE(OpenMenuByClick(host.window()));
    const int ranWithTheMenuOpen = stream.ran();
    ASSERT_TRUE(PollUntil([&] { return stream.ran() > ranWithTheMenuOpen; }, kPatience))
        << "no task ran while the menu was open";
    ASSERT_TRUE(PressIntoMenu(c.keys));
    EXPECT_EQ(Read([&] { return host.sent; }), c.sent);
  }
}

// While the window waits on a box, behind another program's window: the menu brings the window
// and its box forward, and the box has the keyboard, before a choice is made and after.
TEST_F(TrayIconClicked, TheMenuBringsTheWindowAndTheBoxItWaitsOnForward) {
  const RECT boxRect = {500, 400, 700, 500};
  HWND box = nullptr;
  threads.RunOn(0, [&] {
    box = CreateFilledWindow(L"TrayTestBox", kBoxColour, boxRect, host.window());
    SetForegroundWindow(box);
    EnableWindow(host.window(), FALSE);
  });
  ASSERT_NE(box, nullptr);
  const POINT onBox{600, 450};
  const POINT onWindow{450, 350};
  const HWND cover = CreateFilledWindow(L"TrayTestCover", kCoverColour, kWindowRect, nullptr);
  ASSERT_NE(cover, nullptr);
  // The other program's window has the keyboard too: Wine's foreground and the X server's focus.
  SetForegroundWindow(cover);
  ASSERT_TRUE(testing_support::FocusXWindowOf(cover));
  ASSERT_TRUE(PollUntil(
      [&] { return ScreenColourAt(onBox) == kCoverColour && ScreenColourAt(onWindow) == kCoverColour; }, kPatience))
      << "the other program's window covers the window and its box";

  ASSERT_TRUE(OpenMenuByClick(box));
  EXPECT_TRUE(PollUntil(
      [&] { return ScreenColourAt(onBox) == kBoxColour && ScreenColourAt(onWindow) == RGB(255, 255, 255); }, kPatience))
      << "with the menu open, the window is in front of the other program's, the box in front of it; on the box "
      << std::hex << ScreenColourAt(onBox) << ", on the window " << ScreenColourAt(onWindow);
  ASSERT_TRUE(PressIntoMenu(L"Escape"));
  EXPECT_TRUE(PollUntil([&] { return ScreenColourAt(onBox) == kBoxColour && GetForegroundWindow() == box; }, kPatience))
      << "the box keeps the keyboard once the menu has closed";
  threads.RunOn(0, [&] {
    EnableWindow(host.window(), TRUE);
    DestroyWindow(box);
  });
  DestroyWindow(cover);
}

}  // namespace
