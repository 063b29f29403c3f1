// launcher.exe in a folder of its own shows its main window, found as a second launcher and the
// game find it; closing that window saves the download record and ends the process with 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <string>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/records/launcher_settings.h"
#include "app/startup/fonts.h"
#include "app/system/window_marks.h"
#include "main_form_test_kit.h"
#include "servers/update_service_server.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "ui/render/render_context_gdiplus.h"
#include "support/skinned_ui.h"
#include "support/test_paths.h"
#include "support/plain_window.h"
#include "support/xdotool.h"
#include "support/zip_writer.h"

namespace {

using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::FocusXWindowOf;
using testing_support::PointerTo;
using testing_support::ReadFileBytes;
using testing_support::RunXdotool;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr DWORD kPatience = 120000;
constexpr char kClosedPort[] = "http://127.0.0.1:9/";

class LauncherWindowProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFileW(BinaryPath(L"bin\\launcher.exe").c_str(), Path(L"launcher.exe").c_str(), FALSE));
    ASSERT_TRUE(CreateDirectoryW(Path(L"save").c_str(), nullptr));
    // Every service on a closed loopback port: the launcher's first pass fails at once.
    ASSERT_TRUE(WriteServiceSettings(kClosedPort));
  }

  // save\setting.json with the gate at gateUrl and every other service on the closed port.
  bool WriteServiceSettings(const std::string& gateUrl) {
    const std::string closed = kClosedPort;
    return WriteFileBytes(Path(L"save\\setting.json"),
                          "{\"GateURLs\": [\"" + gateUrl + "\"], \"DlcURLs\": [\"" + closed +
                              "\"], \"TrackURL\": \"" + closed + "track\", \"AttributionURL\": \"" + closed +
                              "adjust\", \"IpEchoURL\": \"" + closed + "ip\"}");
  }

  std::wstring Path(const std::wstring& relative) const { return folder_.Join(relative); }

  // The launcher's main window, found by its mark as a second launcher finds it.
  HWND WaitForMainWindow() {
    HWND found = nullptr;
    testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          found = FindFirstMarkedWindow(kLauncherWindowProperty);
          return found && IsWindowVisible(found);
        },
        kPatience);
    return found;
  }

  // A top-level window of the launcher's process with that class, or null.
  HWND WindowOfClass(const wchar_t* class_name) {
    struct Search {
      DWORD process;
      const wchar_t* class_name;
      HWND found;
    } search = {launcher_.id(), class_name, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* search = reinterpret_cast<Search*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (owner != search->process || wcscmp(name, search->class_name) != 0) return TRUE;
          search->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The top left of the window as the screen shows it (the title and version labels), once
  // the window has painted it and it holds still (two looks in a row alike).
  testing_support::PixelImage CaptureTitleArea(HWND window) {
    RECT frame = {};
    GetWindowRect(window, &frame);
    const int width = 420, height = 80;
    testing_support::PixelImage image, previous;
    testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          previous = image;
          image = CaptureScreen(frame.left, frame.top, width, height);
          return HasText(image) && image.bgra == previous.bgra;
        },
        kPatience);
    return image;
  }

  static testing_support::PixelImage CaptureScreen(int x, int y, int width, int height) {
    ui::RenderContext_GdiPlus surface;
    surface.Resize(width, height, true);
    HDC screen = GetDC(nullptr);
    surface.BitBlt(0, 0, width, height, screen, x, y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    testing_support::PixelImage image = testing_support::CopyPixels(surface.GetBits(), width, height, width * 4);
    for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 255;  // the screen has no alpha
    return image;
  }

  // Light text on the dark title bar: some bright pixels.
  static bool HasText(const testing_support::PixelImage& image) {
    int bright = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if ((image.At(x, y) & 0xFF) > 0xC0) ++bright;
      }
    }
    return bright > 20;
  }

  // Starts the launcher on a settings record of the wrong shape (restored from its copy, with a
  // notice) against the gate; its main window, or null.
  HWND StartWithRestoredSettings(test_servers::UpdateServiceServer& gate) {
    if (!WriteServiceSettings(gate.HostUrl(0))) return nullptr;
    LauncherSettings saved;
    saved.gamePath = Path(L"installed game");
    if (!WriteFileBytes(Path(L"save\\EnvConfig.json"), R"({"foo": "bar"})") ||
        !WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), WriteEnvConfig(saved)) ||
        !launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path())) {
      return nullptr;
    }
    return WaitForMainWindow();
  }

  // Opens the notification-area icon's menu as the shell asks for it (the test display has no
  // tray to click) and presses the keys (xdotool words) into it.
  bool ChooseFromTrayMenu(HWND window, const std::wstring& keys) {
    if (!FocusXWindowOf(window)) return false;
    PostMessageW(window, 2025, 0, MAKELPARAM(WM_RBUTTONDOWN, 0));
    const bool open = testing_support::WaitForCondition(
        folder_.path(),
        [] {
          HWND menu = FindWindowW(L"#32768", nullptr);
          return menu && IsWindowVisible(menu);
        },
        kPatience);
    return open && RunXdotool(keys);
  }

  TempDir folder_;
  ChildProcess launcher_;
};

// The launcher installs its fonts at every start, but a font installed by a running process
// reaches it only at its next start: the first window a player ever sees must still be drawn in
// the launcher's own faces, as every later one is.
TEST_F(LauncherWindowProcessTest, TheFirstStartDrawsWithTheLaunchersOwnFonts) {
  std::map<std::wstring, DWORD> undeleted;
  UninstallFonts(undeleted);  // as on a machine the launcher never ran on
  ASSERT_TRUE(undeleted.empty());
  testing_support::PixelImage starts[2];
  for (testing_support::PixelImage& image : starts) {
    ChildProcess launcher;
    ASSERT_TRUE(launcher.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    image = CaptureTitleArea(window);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher.WaitWhilePumping(kPatience));
  }
  // Both starts drew the same pixels; with another face the text would differ.
  EXPECT_TRUE(HasText(starts[0]));
  EXPECT_EQ(starts[0].bgra, starts[1].bgra);
}

TEST_F(LauncherWindowProcessTest, ShowsItsMainWindowAndEndsWithZeroWhenItCloses) {
  ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
  HWND window = WaitForMainWindow();
  ASSERT_NE(window, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, launcher_.id());
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  EXPECT_STREQ(class_name, L"Launcher");
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED);

  // The record written at start is replaced by the one saved at exit.
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\Log.json"), "{}"));
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
  EXPECT_EQ(launcher_.ExitCode(), 0u);
  const std::string record = ReadFileBytes(Path(L"save\\Log.json"));
  EXPECT_NE(record.find("downloadSize"), std::string::npos) << record;
  EXPECT_EQ(FindFirstMarkedWindow(kLauncherWindowProperty), nullptr);
}

// A downloaded resources.zip with a file that does not load or is not there, or that is no
// archive at all (a publisher's broken upload), never stops the launcher: it starts on its
// built-in skin and tells the player which file was bad.
TEST_F(LauncherWindowProcessTest, ABrokenSkinFileStartsTheWindowOnTheBuiltInSkinWithANotice) {
  // A PNG whose header claims 20000 x 20000 pixels: refused before anything is decoded.
  std::string huge_png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
  std::map<std::string, std::string> built;
  ASSERT_TRUE(testing_support::ReadBuiltSkinItems(built));
  const std::string settings = built.at("resources/themes/default/common_config.json");
  const std::string layout = built.at("resources/themes/default/main/skin.xml");
  const size_t background = layout.find("bk_main.png");
  ASSERT_NE(background, std::string::npos);
  const struct {
    const char* what;
    std::string name;
    std::string bytes;
    bool halved = false;  // the archive then cut in half
  } cases[] = {
      {"cut layout", "resources/themes/default/main/skin.xml", "<?xml version=\"1.0\"?><Window size=\"1340,750\"><VBox"},
      {"empty layout", "resources/themes/default/msgbox/skin.xml", ""},
      {"bad image", "resources/themes/default/main/bk_main.png", "not a picture"},
      {"bad language file", "resources/lang/en.ini", std::string("\xFF\xFE\0\x01\x9C", 5)},
      {"20000 x 20000 image", "resources/themes/default/main/bk_main.png", huge_png},
      {"presentation settings cut to a third", "resources/themes/default/common_config.json",
       settings.substr(0, settings.size() / 3)},
      {"presentation settings with titles of another type", "resources/themes/default/common_config.json",
       "{\"Titles\": 12}"},
      {"a background the archive lacks", "resources/themes/default/main/skin.xml",
       std::string(layout).replace(background, 11, "no_such_image.png")},
      {"an archive cut in half", "resources/source.txt", "resources.zip", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testing_support::WriteSkinArchive(Path(L"resources.zip"), {{c.name, c.bytes}}));
    if (c.halved) {
      std::string archive;
      ASSERT_TRUE(ReadTextFileW(Path(L"resources.zip"), archive));
      ASSERT_TRUE(WriteTextFileW(Path(L"resources.zip"), archive.substr(0, archive.size() / 2)));
    }
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    HWND notice = nullptr;
    ASSERT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return (notice = WindowOfClass(L"MsgBox")) != nullptr; }, kPatience));
    // The English "Failed to load xml file" box of a window that could not be built never shows.
    EXPECT_EQ(WindowOfClass(L"#32770"), nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);
  }
}

// A publisher's layout naming an image that its resources.zip lacks, by a path of 328 characters:
// the notice that names it shows its button on the screen, inside its card, where the skin puts
// it (centred, 28 pixels above the card's foot).
TEST_F(LauncherWindowProcessTest, TheNoticeOfAnImageWithALongPathShowsItsButton) {
  std::map<std::string, std::string> built;
  ASSERT_TRUE(testing_support::ReadBuiltSkinItems(built));
  std::string layout = built.at("resources/themes/default/main/skin.xml");
  const size_t background = layout.find("bk_main.png");
  ASSERT_NE(background, std::string::npos);
  layout.replace(background, strlen("bk_main.png"), main_form_test::LongSkinImagePath());
  ASSERT_TRUE(
      testing_support::WriteSkinArchive(Path(L"resources.zip"), {{"resources/themes/default/main/skin.xml", layout}}));
  ASSERT_TRUE(RunXdotool(PointerTo(1900, 1060)));  // off the windows: the button is not hot
  ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
  const HWND window = WaitForMainWindow();
  ASSERT_NE(window, nullptr);
  HWND notice = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return (notice = WindowOfClass(L"MsgBox")) != nullptr && IsWindowVisible(notice); },
      kPatience));
  RECT box = {};
  GetWindowRect(notice, &box);
  // Left of the button's text, on its blue face: the card is the window, its padding 28 at the
  // foot, the button 52 high.
  const POINT onButton{(box.left + box.right) / 2 - 50, box.bottom - 28 - 26};
  EXPECT_TRUE(testing_support::WaitForCondition(
      folder_.path(),
      [&] {
        const uint32_t pixel = CaptureScreen(onButton.x, onButton.y, 1, 1).At(0, 0);
        return (pixel & 0xFF) > 0xC0 && ((pixel >> 16) & 0xFF) < 0x80;
      },
      kPatience));
  testing_support::SaveScreenshot(CaptureScreen(box.left, box.top, box.right - box.left, box.bottom - box.top),
                                  L"launcher_long_path_notice.png");
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
  EXPECT_EQ(launcher_.ExitCode(), 0u);
}

// A settings record that is JSON of the wrong shape is damaged, as a cut one is: the launcher
// takes the player's game folder from the last good copy (it asks the gate for the game installed
// there, rather than installing the game again elsewhere), tells the player, and the copy still
// names the folder once the launcher has closed.
TEST_F(LauncherWindowProcessTest, ASettingsRecordOfTheWrongShapeIsRestoredFromItsCopyWithANotice) {
  test_servers::UpdateServiceServer gate;  // knows no gate reply: the pass ends quietly
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  ASSERT_TRUE(CreateDirectoryW(Path(L"installed game").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(Path(L"installed game\\version_map.txt"), "{\"version\": \"10077_3_0\"}"));
  LauncherSettings saved;
  saved.gamePath = Path(L"installed game");
  const std::string good = WriteEnvConfig(saved);
  Json::Value number_folder;
  std::string error;
  ASSERT_TRUE(ParseJsonText(good, number_folder, error));
  number_folder["gamePath"] = 123;

  for (const std::string& damaged : {std::string(R"({"foo": "bar"})"), FormatJsonText(number_folder)}) {
    SCOPED_TRACE(damaged);
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), damaged));
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
    gate.ClearLog();
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gate.WaitUntil(
        [](const std::vector<test_servers::HttpRequest>& requests) {
          for (const test_servers::HttpRequest& request : requests) {
            if (request.path == "/get/urls" && request.query.find("key=WIN10JAPAN_10077_3_0&") == 0) return true;
          }
          return false;
        },
        kPatience));
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(), [&] { return WindowOfClass(L"MsgBox") != nullptr; }, kPatience));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), good);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), good);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), damaged);
  }
}


// Lets this thread's windows paint while a test waits.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

constexpr COLORREF kCoverColour = RGB(255, 0, 255);

// Another program's window over the launcher's, in one colour.
LRESULT CALLBACK CoverProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_ERASEBKGND) return DefWindowProcW(window, message, wparam, lparam);
  RECT client = {};
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(kCoverColour);
  FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
  DeleteObject(brush);
  return 1;
}

// The notice the launcher shows at start (a settings record restored from its copy) stays in front
// of its main window whichever way the window is brought forward, from behind another program's
// window: the shown window's own messages (the game pass and the launcher pass asked for), the
// notification-area icon's double click, its menu (which brings the window forward to open) with
// "Open main window" chosen and closed without a choice, and a second launcher started. The
// screen shows the notice where it stands, over the window, and the keyboard is with it.
TEST_F(LauncherWindowProcessTest, ANoticeShownAtStartStaysInFrontOfTheWindowBroughtForward) {
  // The gate holds the launcher pass at its first request: no pass ends, none starts, no other box
  // shows while the test runs.
  test_servers::UpdateServiceServer gate;
  gate.AddFault({test_servers::FaultKind::kStall, 0});
  ASSERT_TRUE(RunXdotool(PointerTo(1900, 1060)));  // off the windows: no control is hot
  const HWND window = StartWithRestoredSettings(gate);
  ASSERT_NE(window, nullptr);
  HWND notice = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return (notice = WindowOfClass(L"MsgBox")) != nullptr && IsWindowVisible(notice); },
      kPatience));
  RECT frame = {}, box = {};
  GetWindowRect(window, &frame);
  GetWindowRect(notice, &box);
  // A point of the notice's card (left of its title, above its text) and one of the window beside
  // the notice.
  const POINT onCard{box.left + 40, box.top + 36};
  const POINT onWindow{frame.left + 120, frame.top + 120};
  ASSERT_FALSE(PtInRect(&box, onWindow));
  auto screenAt = [](POINT at) { return CaptureScreen(at.x, at.y, 1, 1).At(0, 0) & 0xFFFFFF; };
  uint32_t card = 0;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(),
      [&] {
        const uint32_t previous = card;
        card = screenAt(onCard);
        return card == previous && (card & 0xFF) > 0xC0;  // the card's light face, as it holds still
      },
      kPatience));

  const HWND cover = testing_support::CreatePlainWindow(L"LauncherCover", CoverProcedure, 0, 10);
  ASSERT_NE(cover, nullptr);
  SetWindowPos(cover, HWND_TOP, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_SHOWWINDOW);
  constexpr uint32_t kCover = 0xFF00FF;

  const struct {
    const char* road;
    std::function<bool()> take;
  } roads[] = {
      {"message 2026, a game pass asked for", [&] { return SendMessageW(window, 2026, 1, 0) == 0; }},
      {"message 2026, a launcher pass asked for", [&] { return SendMessageW(window, 2026, 2, 0) == 0; }},
      {"the icon double-clicked", [&] { return SendMessageW(window, 2025, 0, MAKELPARAM(WM_LBUTTONDBLCLK, 0)) == 0; }},
      {"the icon's menu, Open main window", [&] { return ChooseFromTrayMenu(window, L"key Down Return"); }},
      {"the icon's menu, closed without a choice", [&] { return ChooseFromTrayMenu(window, L"key Escape"); }},
      {"a second launcher started",
       [&] {
         ChildProcess second;
         return second.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()) &&
                second.WaitWhilePumping(kPatience) && second.ExitCode() == 0;
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    SetForegroundWindow(cover);
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          PumpMessages();
          return screenAt(onCard) == kCover && screenAt(onWindow) == kCover;
        },
        kPatience))
        << "the other program's window covers the launcher";
    ASSERT_TRUE(road.take());
    // The screen shows it: the window over the other program's, the notice's card over the window,
    // and the keyboard with the notice. (Wine's order of windows does not follow what another
    // process's windows do on the screen: the pixels tell.)
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          PumpMessages();
          return screenAt(onWindow) != kCover && screenAt(onCard) == card && GetForegroundWindow() == notice;
        },
        kPatience))
        << "the window is in front, the notice in front of it";
    EXPECT_TRUE(IsWindowVisible(notice));
  }
  testing_support::SaveScreenshot(
      CaptureScreen(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
      L"launcher_notice_in_front.png");
  DestroyWindow(cover);

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
  EXPECT_EQ(launcher_.ExitCode(), 0u);
}

}  // namespace
