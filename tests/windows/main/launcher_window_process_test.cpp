// launcher.exe in a folder of its own shows its main window, found as a second launcher and the
// game find it; closing that window saves the download record and ends the process with 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "app/records/launcher_settings.h"
#include "app/startup/fonts.h"
#include "app/system/window_marks.h"
#include "declared_layouts.h"
#include "main_form_test_kit.h"
#include "runtime/owned_handle.h"
#include "servers/update_service_server.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "support/process_windows.h"
#include "ui/core/text_util.h"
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
    return testing_support::FindProcessWindow(
        launcher_.id(), [class_name](HWND window) { return testing_support::IsOfClass(window, class_name); });
  }

  // The top left of the window as the screen shows it (the title and version labels), once
  // the window has painted it and it holds still (two looks in a row alike).
  testing_support::PixelImage CaptureTitleArea(HWND window) {
    return CaptureWhenStill(
        window, [](RECT frame) { return RECT{frame.left, frame.top, frame.left + 420, frame.top + 80}; }, HasText);
  }

  // A message box as the screen shows it, once painted with dark text, placed and still.
  testing_support::PixelImage CaptureBox(HWND box) {
    return CaptureWhenStill(box, [](RECT frame) { return frame; }, HasDarkText);
  }

  // A part of the window, looked up again at each look (a new window may still be placed).
  testing_support::PixelImage CaptureWhenStill(HWND window, RECT (*part)(RECT frame),
                                               bool (*painted)(const testing_support::PixelImage&)) {
    testing_support::PixelImage image, previous;
    testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          previous = image;
          RECT frame = {};
          GetWindowRect(window, &frame);
          const RECT area = part(frame);
          image = CaptureScreen(area.left, area.top, area.right - area.left, area.bottom - area.top);
          return painted(image) && image.width == previous.width && image.bgra == previous.bgra;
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
  static bool HasText(const testing_support::PixelImage& image) { return CountPixels(image, true) > 20; }

  // Dark text on a light box: many light pixels and some dark ones.
  static bool HasDarkText(const testing_support::PixelImage& image) {
    const int area = image.width * image.height;
    return CountPixels(image, true) > area / 2 && CountPixels(image, false) > 100;
  }

  static int CountPixels(const testing_support::PixelImage& image, bool bright) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int blue = image.At(x, y) & 0xFF;
        if (bright ? blue > 0xC0 : blue < 0x40) ++count;
      }
    }
    return count;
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

// The CPU time a thread has used so far, in milliseconds; -1 when it cannot be read. A loaded
// machine stretches a start's wall-clock time several times over, not the work its thread does.
int64_t ThreadCpuMs(HANDLE thread) {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(thread, &created, &ended, &kernel, &user)) return -1;
  auto ms = [](const FILETIME& time) {
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
  };
  return ms(kernel) + ms(user);
}

int64_t Median(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A publisher's layout with a document type declaration (plain, or one whose entities would
// grow to gigabytes), one the reader cannot use, or presentation settings whose title runs to
// megabytes or to tens of thousands of lines: the main window shows and paints its title bar
// having done no more work than a normal start does, with the publisher's skin where the layout is
// usable and with the built-in one and a notice where it is not. The work is the CPU time of the
// window's thread until its title bar shows: it reads the skin, builds the window and lays out
// and draws its texts. Laying out a title of megabytes whole took that thread tens of seconds.
TEST_F(LauncherWindowProcessTest, APublishersSkinOfAnySizeOrFormShowsTheWindowWithTheWorkOfANormalStart) {
  std::map<std::string, std::string> built;
  ASSERT_TRUE(testing_support::ReadBuiltSkinItems(built));
  const std::string layoutName = "resources/themes/default/main/skin.xml";
  const std::string settingsName = "resources/themes/default/common_config.json";
  const std::string layout = built.at(layoutName);
  auto declared = [&](const std::string& declaration, const std::string& text) {
    const std::string changed = main_form_test::DeclaredLayout(layout, declaration, text);
    EXPECT_NE(changed, layout);
    return changed;
  };
  std::string words, lines;
  while (words.size() < 5 * 1024 * 1024) words += "ADVENTURE ";
  for (int i = 0; i < 50000; ++i) lines += "READY\\n";
  const std::string settings = built.at(settingsName);
  const std::string titleText = "\"title_main\": \"";
  ASSERT_NE(settings.find(titleText), std::string::npos);
  auto titled = [&](const std::string& text) {
    return std::string(settings).insert(settings.find(titleText) + titleText.size(), text);
  };

  const struct {
    const char* what;
    std::string name;
    std::string bytes;
    bool refused;  // the built-in skin opens and a notice names the file
    bool marked;   // the layout's own label shows in the title bar
  } cases[] = {
      {"a document type", layoutName, declared("<!DOCTYPE Window>", "DOCTYPE"), false, true},
      {"entities of a billion laughs", layoutName, declared(main_form_test::BillionLaughs(), "&lol9;"), false, true},
      {"a declaration that never ends", layoutName, declared("<!DOCTYPE Window [ <!ENTITY a \"b\">", "X"), true, false},
      {"a title of 5 MB", settingsName, titled(words), false, false},
      {"a title of 50,000 lines", settingsName, titled(lines), false, false},
  };

  // Starts the launcher on the archive of these items and waits until its main window shows its
  // title bar painted; the window's thread's CPU time by then, and the title bar once it holds still.
  struct Start {
    int64_t cpuMs = -1;
    testing_support::PixelImage titleArea;
  };
  auto start = [&](const std::map<std::string, std::string>& items, Start& started) {
    ASSERT_TRUE(testing_support::WriteSkinArchive(Path(L"resources.zip"), items));
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    nbase::OwnedHandle thread(
        OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, GetWindowThreadProcessId(window, nullptr)));
    ASSERT_TRUE(thread.valid());
    ASSERT_TRUE(testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          RECT frame = {};
          GetWindowRect(window, &frame);
          if (!HasText(CaptureScreen(frame.left, frame.top, 420, 80))) return false;
          started.cpuMs = ThreadCpuMs(thread.get());
          return true;
        },
        kPatience))
        << "the title bar never painted";
    ASSERT_GE(started.cpuMs, 0);
    started.titleArea = CaptureTitleArea(window);
  };
  auto close = [&] {
    PostMessageW(FindFirstMarkedWindow(kLauncherWindowProperty), WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);
  };

  // A first start installs the fonts; then a normal start before each case, so that whatever the
  // machine does meanwhile falls on both alike.
  Start normal;
  ASSERT_NO_FATAL_FAILURE(start({}, normal));
  ASSERT_NO_FATAL_FAILURE(close());
  std::vector<int64_t> normalCpuMs, caseCpuMs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start({}, normal));
    ASSERT_NO_FATAL_FAILURE(close());
    normalCpuMs.push_back(normal.cpuMs);

    Start started;
    ASSERT_NO_FATAL_FAILURE(start({{c.name, c.bytes}}, started));
    caseCpuMs.push_back(started.cpuMs);
    EXPECT_EQ(started.titleArea.bgra != normal.titleArea.bgra, c.marked);
    if (c.refused) {
      EXPECT_TRUE(testing_support::WaitForCondition(
          folder_.path(), [&] { return WindowOfClass(L"MsgBox") != nullptr; }, kPatience));
    }
    RECT frame = {};
    GetWindowRect(FindFirstMarkedWindow(kLauncherWindowProperty), &frame);
    testing_support::SaveScreenshot(testing_support::ScreenPixels(frame),
                                    L"publisher_skin_" + std::to_wstring(&c - cases) + L".png");
    ASSERT_NO_FATAL_FAILURE(close());
  }
  // Reading a few megabytes more costs a fraction of a normal start; a title of megabytes kept
  // whole where it is read cost three normal starts more, and laid out whole, minutes.
  const int64_t normalMs = Median(normalCpuMs);
  for (size_t i = 0; i < caseCpuMs.size(); ++i) {
    EXPECT_LE(caseCpuMs[i], 5 * normalMs / 2) << cases[i].what << ": the window's thread worked " << caseCpuMs[i]
                                          << " ms, normal starts' " << normalMs << " ms (the median)";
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

// The launcher asked the gate for the version installed in "installed game": it uses that folder
// rather than installing the game again in a new one.
bool AsksForTheInstalledGame(const std::vector<test_servers::HttpRequest>& requests) {
  for (const test_servers::HttpRequest& request : requests) {
    if (request.path == "/get/urls" && request.query.find("key=WIN10JAPAN_10077_3_0&") == 0) return true;
  }
  return false;
}

// The game folder a settings file names; "" when it names none.
std::wstring GameFolderIn(const std::string& record) {
  Json::Value root;
  std::string error;
  if (!ParseJsonText(record, root, error) || !root.isObject() || !root["gamePath"].isString()) return L"";
  std::wstring folder;
  ui::TextUtil::Utf8ToWide(root["gamePath"].asString(), folder);
  return folder;
}

// Every settings record a player or an earlier launcher may have left: the launcher keeps using
// the game folder it names, sets a damaged one aside and tells the player with a painted notice,
// and the record and its copy name the folder once the launcher has closed.
TEST_F(LauncherWindowProcessTest, EverySettingsRecordKeepsItsGameFolder) {
  test_servers::UpdateServiceServer gate;  // knows no gate reply: the pass ends quietly
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  const std::wstring installed = Path(L"installed game");
  ASSERT_TRUE(CreateDirectoryW(installed.c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(Path(L"installed game\\version_map.txt"), "{\"version\": \"10077_3_0\"}"));
  LauncherSettings saved;
  saved.gamePath = installed;
  saved.closeToHide = true;
  const std::string good = WriteEnvConfig(saved);
  Json::Value nine;
  std::string error;
  ASSERT_TRUE(ParseJsonText(good, nine, error));
  const std::string folder = FormatJsonText(nine["gamePath"]);
  auto nine_with = [&nine](const char* key, const Json::Value& value) {
    Json::Value record = nine;
    record[key] = value;
    return FormatJsonText(record);
  };
  const std::string cut = good.substr(0, good.size() / 2);
  const struct {
    const char* what;
    std::string record;
    std::string copy;  // "" for none
    bool installedFolder;  // false: the first-run folder
    bool notice;
  } cases[] = {
      {"only the game folder", "{\"gamePath\": " + folder + "}", "", true, false},
      {"the first two members of an older launcher", "{\"languageType\": 0, \"gamePath\": " + folder + "}", "", true,
       false},
      {"a byte-order mark, CRLF and no final line break",
       "\xEF\xBB\xBF{\r\n\t\"gamePath\" : " + folder + ",\r\n\t\"closeToHide\" : true\r\n}", "", true, false},
      {"autoUpdate 1", nine_with("autoUpdate", 1), "", true, true},
      {"closeToHide \"no\"", nine_with("closeToHide", "no"), "", true, true},
      {"the game folder a number, beside a good copy", nine_with("gamePath", 123), good, true, true},
      {"other members beside a good copy", R"({"foo": "bar"})", good, true, true},
      {"cut beside a good copy", cut, good, true, true},
      {"cut after the game folder, with no copy", good.substr(0, good.find("\"languageType\"") + 5), "", true, true},
      {"other members beside a cut copy", R"({"foo": 1})", cut, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(Path(L"save\\EnvConfig.json.bak").c_str());
    DeleteFileW(Path(L"save\\EnvConfig.json.corrupt").c_str());
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), c.record));
    if (!c.copy.empty()) {
      ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), c.copy));
    }
    gate.ClearLog();
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    if (c.installedFolder) {
      EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    }
    if (c.notice) {
      HWND notice = nullptr;
      ASSERT_TRUE(testing_support::WaitForCondition(
          folder_.path(), [&] { return (notice = WindowOfClass(L"MsgBox")) != nullptr; }, kPatience));
      const testing_support::PixelImage shot = CaptureBox(notice);
      EXPECT_TRUE(HasDarkText(shot));
      testing_support::SaveScreenshot(shot, L"settings_record_notice_" + std::to_wstring(&c - cases) + L".png");
    } else {
      // The window has painted its title by now, and a notice it was asked for with it.
      CaptureTitleArea(window);
      EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);

    const std::wstring expected = c.installedFolder ? installed : Path(L"Vornak Game");
    const std::string record = ReadFileBytes(Path(L"save\\EnvConfig.json"));
    EXPECT_EQ(GameFolderIn(record), expected) << record;
    EXPECT_EQ(record == c.record, !c.notice);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), c.notice ? c.record : "");
    if (c.installedFolder) {
      EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json.bak"))), installed);
    }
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
