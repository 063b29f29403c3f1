#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/context/main_window_messages.h"
#include "app/records/language_tables.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "support/notify_icon_probe.h"
#include "support/pump_messages.h"
#include "support/test_paths.h"
#include "support/text_fit.h"
#include "support/xdotool.h"
#include "tray_test_host.h"
#include "ui/core/language/language_table.h"

namespace {

using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::ClickThroughX;
using testing_support::FocusXWindowOf;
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

// The menu opened by a right press on the icon, chosen with the keyboard.
TEST_F(TrayIcon, TheMenuChosenByKeysSendsItsItemToTheWindow) {
  struct Case {
    const wchar_t* keys;
    std::vector<SentMessage> sent;
  };
  const Case cases[] = {
      {L"key Down Return", {{MSG_SHOW_MAIN, 0}}},
      {L"key Down Down Return", {{MSG_EXIT, 0}}},
      {L"key Escape", {}},
  };
  // The keys reach the menu through the window's keyboard focus: a click gives Wine's, and the
  // X focus is given after it (without a window manager a click does not move it).
  ASSERT_TRUE(ClickThroughX(POINT{600, 450}));
  ASSERT_TRUE(PumpMessagesUntil([&] { return host.clicks == 1; }));
  ASSERT_EQ(GetFocus(), host.window());
  ASSERT_TRUE(FocusXWindowOf(host.window()));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys);
    host.sent.clear();
    host.menusClosed = 0;
    host.onMenuWaiting = [&] { ASSERT_TRUE(RunXdotool(c.keys)); };
    PostIconMessage(host.window(), WM_RBUTTONDOWN);
    ASSERT_TRUE(PumpMessagesUntil([&] { return host.menusClosed == 1; }));
    PumpPendingMessages();
    EXPECT_EQ(host.sent, c.sent);
    // Carried out before the icon's message is done: nothing the item does comes after the
    // boxes the window waits on were brought forward.
    EXPECT_EQ(host.sentByIconMessage, c.sent);
  }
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

}  // namespace
