// launcher.exe, as a player runs it, with its game folder on a read-only disk and a long path:
// the disk-error box names the folder cut in its middle and shows its whole message, the advice
// at its end included, with both of its buttons, in each of the launcher's scripts. What the
// launcher drew is read off the screen and matched with the same box painted here.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/context/box_message.h"
#include "app/context/language_hooks.h"
#include "app/startup/fonts.h"
#include "support/child_process.h"
#include "support/dialog_card.h"
#include "support/golden_image.h"
#include "support/launcher_fonts.h"
#include "support/skinned_ui.h"
#include "support/test_disks.h"
#include "support/test_paths.h"
#include "support/xdotool.h"
#include "ui/core/language/language_table.h"
#include "ui/core/window/window.h"
#include "update/passes/launcher_process_fixture.h"
#include "windows/msgbox/msg_box_request.h"

namespace {

using pass_testing::EntryOf;
using pass_testing::LauncherWindow;
using pass_testing::ShowsBothButtons;
using pass_testing::VersionMapText;
using testing_support::ChildProcess;
using testing_support::PixelImage;

constexpr wchar_t kDiskWrite[] = L"STRING_ERROR_DISK_WRITE";

struct Player {
  const wchar_t* code;
  int languageType;  // the settings' index of the language
  size_t folderLength;
};

void PrintTo(const Player& player, std::ostream* out) {
  *out << testing::PrintToString(std::wstring(player.code)) << ", a folder of " << player.folderLength;
}

// The same box is painted here, over a window of the test's own, in the player's language and the
// launcher's faces, drawn anti-aliased as the launcher draws once its fonts are installed.
class DiskErrorBoxLauncherTest : public testing_support::WithLauncherFonts<DialogTest>,
                                 public pass_testing::LauncherRun,
                                 public testing::WithParamInterface<Player> {
 protected:
  void SetUp() override {
    SetLanguage(GetParam().code);
    WithLauncherFonts<DialogTest>::SetUp();
    UiHooks hooks = context_.GetUiHooks();
    FillLanguageHooks(hooks);
    context_.SetUiHooks(hooks);
    antiAliased_ = TextAntiAliasEnabled;
    TextAntiAliasEnabled = true;
  }
  void TearDown() override {
    TextAntiAliasEnabled = antiAliased_;
    WithLauncherFonts<DialogTest>::TearDown();
  }

  // A game of one file, which the launcher must write into the game folder.
  void PublishAGame() {
    server_.AddFile("/TOLV.exe", "the game");
    server_.AddFile("/version_map.txt", VersionMapText("1.0.0", {EntryOf("TOLV.exe", "the game")}));
  }

  // The launcher's update error box as the screen shows it, once painted and still; empty when it
  // does not come.
  PixelImage WaitForTheErrorBox(const ChildProcess& launcher) {
    PixelImage image, previous;
    testing_support::WaitForCondition(
        LauncherRun::folder_.path(),
        [&] {
          const HWND box = LauncherWindow(launcher, L"MsgBox");
          RECT frame = {};
          if (!box || !IsWindowVisible(box) || !GetWindowRect(box, &frame) || !ShowsBothButtons(box)) return false;
          previous = image;
          image = testing_support::ScreenPixels(frame);
          return image.width > 0 && image.width == previous.width && image.bgra == previous.bgra;
        },
        kRunTimeoutMs);
    return image.bgra == previous.bgra ? image : PixelImage();
  }

  bool antiAliased_ = false;
};

TEST_P(DiskErrorBoxLauncherTest, TheBoxNamesTheFolderCutInItsMiddleAndShowsItsWholeMessage) {
  const std::wstring disk = testing_support::ReadOnlyDiskFolder();
  NEED_TEST_DISK(disk);
  const std::wstring game = testing_support::LongFolder(disk, GetParam().folderLength);
  PlayFrom(game, GetParam().languageType);
  PublishAGame();
  ASSERT_TRUE(testing_support::RunXdotool(testing_support::PointerTo(1900, 1060)));  // no button is hot

  ChildProcess launcher;
  const HWND window = StartTheGamePass(launcher, [](const std::vector<test_servers::HttpRequest>& log) {
    int gate = 0;
    for (const test_servers::HttpRequest& request : log) gate += request.path == "/get/urls";
    return gate >= 2;  // the launcher's own pass, then the game's
  });
  ASSERT_NE(window, nullptr);
  const PixelImage shown = WaitForTheErrorBox(launcher);
  ASSERT_GT(shown.width, 0) << "no error box";
  testing_support::SaveScreenshot(shown, L"launcher_disk_error_" + std::to_wstring(game.size()) + L"_" +
                                             GetParam().code + L".png");

  // The box the launcher's message makes, here.
  MessageBoxRequest request;
  request.titleKey = L"STRING_ERROR_NOTICE";
  request.contentText = MessageNamingValue(context_, kDiskWrite, game);
  request.noKey = L"STRING_CANCEL";
  request.yesKey = L"STRING_ERROR_RETRY";
  bool made = false;
  RunOnUi([&] { made = ShowMessageBoxRequest(request, owner_->GetHWND(), [](int) {}); });
  ASSERT_TRUE(made);
  const HWND box = WaitForDialog(L"MsgBox");
  ASSERT_NE(box, nullptr);
  std::optional<std::wstring> drawn, yes, no;
  std::wstring retry, cancel;
  RunOnUi([&] {
    ui::Window* here = FindFrameworkWindow(box);
    const testing_support::DialogCard card(here);
    EXPECT_TRUE(card.InCard(L"content") && card.InCard(L"btn_yes") && card.InCard(L"btn_no"));
    retry = ui::LanguageTable::Instance().GetString(L"STRING_ERROR_RETRY");
    cancel = ui::LanguageTable::Instance().GetString(L"STRING_CANCEL");
    drawn = card.DrawnText(L"content", shown, testing_support::CutsOf(request.contentText));
    yes = card.DrawnText(L"btn_yes", shown, {retry});
    no = card.DrawnText(L"btn_no", shown, {cancel});
  });
  ASSERT_TRUE(drawn.has_value()) << "the launcher's box shows no message naming " << testing::PrintToString(game);
  EXPECT_TRUE(testing_support::NamesThePathInItsMiddle(*drawn, ui::LanguageTable::Instance().GetString(kDiskWrite),
                                                       game, 3, std::wstring(L"\\Vornak Game").size()));
  EXPECT_EQ(yes, retry) << "the retry button in its place";
  EXPECT_EQ(no, cancel) << "the cancel button in its place";

  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
}

INSTANTIATE_TEST_SUITE_P(Players, DiskErrorBoxLauncherTest,
                         testing::Values(Player{L"en", 0, 158}, Player{L"en", 0, 248}, Player{L"ar", 13, 248},
                                         Player{L"th", 11, 248}, Player{L"ja", 2, 248}),
                         [](const testing::TestParamInfo<Player>& info) {
                           return std::string(info.param.code, info.param.code + wcslen(info.param.code)) + "_" +
                                  std::to_string(info.param.folderLength);
                         });

}  // namespace
