// launcher.exe in a folder of its own shows its main window, found as a second launcher and the
// game find it; closing that window saves the download record and ends the process with 0.
#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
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
#include "support/icon_menu_opener.h"
#include "support/notify_icon_probe.h"
#include "support/process_windows.h"
#include "ui/core/text_util.h"
#include "ui/render/render_context_gdiplus.h"
#include "support/skinned_ui.h"
#include "support/test_disks.h"
#include "support/test_paths.h"
#include "support/plain_window.h"
#include "support/xdotool.h"
#include "support/zip_writer.h"

namespace {

using testing_support::BinaryPath;
using testing_support::ChildProcess;
using testing_support::PointerTo;
using testing_support::ReadFileBytes;
using testing_support::RunXdotool;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr DWORD kPatience = 120000;
constexpr char kClosedPort[] = "http://127.0.0.1:9/";

// The gear of the main window's title bar, from the window's top left: a shadow of 14 pixels round
// content 1340 wide whose title bar ends in the settings, minimise and close buttons, 40 x 30 each.
constexpr POINT kGear = {14 + 1340 - 100, 14 + 15};

bool AsksForTheInstalledGame(const std::vector<test_servers::HttpRequest>& requests);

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

  // A game folder of the test's folder holding an installed version map (10077_3_0), which the
  // launcher asks the gate about when it uses that folder; its path, or "" when it could not be made.
  std::wstring InstalledGame(const std::wstring& name = L"installed game") {
    const std::wstring folder = Path(name);
    if (!CreateDirectoryW(folder.c_str(), nullptr) ||
        !WriteFileBytes(folder + L"\\version_map.txt", "{\"version\": \"10077_3_0\"}")) {
      return L"";
    }
    return folder;
  }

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

  // The launcher's notice box once it is shown and painted; null when none came. Its picture goes
  // to `shot` when given.
  HWND WaitForNotice(testing_support::PixelImage* shot = nullptr) {
    HWND notice = nullptr;
    if (!testing_support::WaitForCondition(
            folder_.path(), [&] { return (notice = WindowOfClass(L"MsgBox")) != nullptr && IsWindowVisible(notice); },
            kPatience)) {
      return nullptr;
    }
    const testing_support::PixelImage image = CaptureBox(notice);
    if (!HasDarkText(image)) return nullptr;
    if (shot) *shot = image;
    return notice;
  }

  // Waits for the launcher's notice and answers it with Enter, as a player does; whether it came
  // and went. Its picture goes to `shot` when given.
  bool AnswerNotice(testing_support::PixelImage* shot = nullptr) {
    const HWND notice = WaitForNotice(shot);
    return notice && testing_support::PressKeysThroughX(notice, L"Return") &&
           testing_support::WaitForCondition(
               folder_.path(), [&] { return WindowOfClass(L"MsgBox") == nullptr; }, kPatience);
  }

  // Another program holds the copy, letting no one open it.
  HANDLE HoldSettingsCopy() const {
    return CreateFileW(Path(L"save\\EnvConfig.json.bak").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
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

  // Opens the notification-area icon's menu as a player does, with a right click on the icon, and
  // presses the keys (xdotool words) into it once the X keyboard focus is in `keyboard`, the
  // window the menu belongs to.
  static bool ChooseFromTrayMenu(testing_support::IconMenuOpener& opener, HWND keyboard, const std::wstring& keys) {
    return opener.Open(keyboard, kPatience) && RunXdotool(keys);
  }

  // Starts launcher.exe in the test's folder; its main window, or null.
  HWND StartLauncher() {
    if (!launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path())) return nullptr;
    return WaitForMainWindow();
  }

  // Closes the main window; whether the launcher then ended with 0.
  bool CloseLauncher(HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return launcher_.WaitWhilePumping(kPatience) && launcher_.ExitCode() == 0u;
  }

  // Starts launcher.exe, which asks the gate for the game the settings name and tells nothing;
  // closes it.
  void StartAskingForTheInstalledGameWithoutNotice(test_servers::UpdateServiceServer& gate) {
    gate.ClearLog();
    HWND window = StartLauncher();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    CaptureTitleArea(window);
    EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    ASSERT_TRUE(CloseLauncher(window));
  }

  // The game installed in "installed game", with the gate at `gate`; its folder, or "".
  std::wstring InstalledGameBehind(test_servers::UpdateServiceServer& gate) {
    return WriteServiceSettings(gate.HostUrl(0)) ? InstalledGame() : L"";
  }

  // Opens the settings window by the gear and saves automatic updates turned off (the updates'
  // "off" option, the tenth stop of Tab, chosen, and Enter), as a player does.
  bool SaveAutoUpdateOffInTheSettingsWindow(HWND window) {
    RECT frame = {};
    GetWindowRect(window, &frame);
    if (!testing_support::ClickThroughX({frame.left + kGear.x, frame.top + kGear.y})) return false;
    HWND settings = nullptr;
    if (!testing_support::WaitForCondition(
            folder_.path(),
            [&] { return (settings = WindowOfClass(L"SettingForm")) != nullptr && IsWindowVisible(settings); },
            kPatience)) {
      return false;
    }
    return testing_support::PressKeysThroughX(settings, L"Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space Return");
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
      // As earlier launchers read it: the window ends at its closing tag, the rest is not read.
      {"a closing tag written twice", layoutName, declared("", "TWICE") + "</Window>\n</VBox> tail", false, true},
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
    } else {
      // The window has painted its title by now, and a notice it was asked for with it.
      EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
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

// A publisher's language file that inflates to 2 GiB, whether the archive declares that size
// or one a language file may have: the launcher starts on its built-in skin with a notice that
// names the file, and holds at its peak little more than a normal start does (reading it whole,
// or up to any bound near its size, took hundreds of MB).
TEST_F(LauncherWindowProcessTest, ALanguageFileThatInflatesTo2GiBCostsTheSkinAndNotTheMemory) {
  constexpr uint64_t kMiB = 1024 * 1024;
  // A language file's bound, and room for the notice and the check's other reads.
  constexpr SIZE_T kSlack = 64 * kMiB;
  const std::string language = "resources/lang/en.ini";
  const testing_support::DeflatedZipItem inflating = testing_support::DeflatedZeros(2048 * kMiB);
  testing_support::DeflatedZipItem declaredSmall = inflating;
  declaredSmall.size = 16 * kMiB;

  // The peak working set of a start on the archive, once its main window has painted its title
  // and shown the notice when one is expected; 0 when it could not be read.
  auto peakOfStart = [&](const std::map<std::string, testing_support::DeflatedZipItem>& deflated, bool notice) {
    SIZE_T peak = 0;
    EXPECT_TRUE(testing_support::WriteSkinArchive(Path(L"resources.zip"), {}, deflated));
    EXPECT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    const HWND window = WaitForMainWindow();
    EXPECT_NE(window, nullptr);
    if (!window) return peak;
    CaptureTitleArea(window);
    HWND box = nullptr;
    if (notice) {
      EXPECT_TRUE(testing_support::WaitForCondition(
          folder_.path(), [&] { return (box = WindowOfClass(L"MsgBox")) != nullptr && IsWindowVisible(box); },
          kPatience));
    } else {
      EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(launcher_.handle(), &counters, sizeof(counters))) peak = counters.PeakWorkingSetSize;
    if (box) testing_support::SaveScreenshot(CaptureBox(box), L"inflating_language_notice.png");
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);
    return peak;
  };

  const SIZE_T normal = peakOfStart({}, false);
  ASSERT_GT(normal, 0u);
  for (const auto& declared : {inflating, declaredSmall}) {
    SCOPED_TRACE(declared.size);
    const SIZE_T peak = peakOfStart({{language, declared}}, true);
    ASSERT_GT(peak, 0u);
    EXPECT_LE(peak, normal + kSlack) << "a normal start's peak: " << normal;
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

// The game folder in "installed game", as the launcher writes it.
LauncherSettings SavedWith(const std::wstring& folder) {
  LauncherSettings saved;
  saved.gamePath = folder;
  saved.closeToHide = true;
  return saved;
}

// A number member of a settings file; -1 when it has none.
int NumberIn(const std::string& record, const char* key) {
  Json::Value root;
  std::string error;
  if (!ParseJsonText(record, root, error) || !root.isObject() || !root[key].isInt()) return -1;
  return root[key].asInt();
}

// Every settings record a player, an editor, an earlier launcher or a hostile tester may have left:
// the launcher keeps using the game folder it names (or its good copy's), sets a damaged one aside
// and tells the player with a painted notice, and the record and its copy name the folder once
// the launcher has closed.
TEST_F(LauncherWindowProcessTest, EverySettingsRecordKeepsItsGameFolder) {
  ASSERT_EQ(GetACP(), 1252u) << "the records below are written as a Western system's editor writes them";
  test_servers::UpdateServiceServer gate;  // knows no gate reply: the pass ends quietly
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  const std::wstring installed = InstalledGame();
  const std::wstring cafe = InstalledGame(L"installed caf\u00E9");
  ASSERT_FALSE(installed.empty() || cafe.empty());
  const std::wstring first_run = Path(L"Vornak Game");
  const std::string good = WriteEnvConfig(SavedWith(installed));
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
  // The folder as Notepad saves it on this system: its "ANSI" code page, backslashes escaped.
  std::string cafe_1252;
  ui::TextUtil::WideToCodePage(cafe, cafe_1252, 1252);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", cafe_1252);
  const std::string cafe_record = "{\"languageType\": 0, \"gamePath\": \"" + cafe_1252 + "\"}";
  const std::string shift_jis = "{\"languageType\": 2, \"gamePath\": \"C:\\\\\x83\x51\x81\x5B\x83\x80\"}";
  // Shift-JIS of bytes that are all Windows-1252 characters ("C:\Games\ゲム"): read as Windows-1252.
  const std::string sjis_1252 = "{\"languageType\": 2, \"gamePath\": \"C:\\\\Games\\\\\x83\x51\x83\x80\"}";
  const std::wstring sjis_1252_folder = L"C:\\Games\\\u0192Q\u0192\u20AC";
  // The folder in UTF-8 beside a member saved in Windows-1252.
  std::string cafe_utf8;
  ui::TextUtil::WideToUtf8(cafe, cafe_utf8);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", cafe_utf8);
  const std::string mixed = "{\"gamePath\": \"" + cafe_utf8 + "\", \"note\": \"\xE9t\xE9\"}";
  const std::string padded = "{\"gamePath\": " + folder + ", \"pad\": \"";
  // The predlcSpeed of 2048 cut to its first digits, after the game folder.
  LauncherSettings slower = SavedWith(installed);
  slower.predlcSpeed = 2048;
  const std::string slower_record = WriteEnvConfig(slower);
  const std::string cut_number = slower_record.substr(0, slower_record.find("2048") + 2);
  const struct {
    const char* what;
    std::string record;
    std::string copy;     // "" for none
    std::wstring folder;  // the folder the launcher uses
    bool notice;
    int predlcSpeed = -1;  // when not -1, what the record holds at the end
  } cases[] = {
      {"only the game folder", "{\"gamePath\": " + folder + "}", "", installed, false},
      {"the first two members of an older launcher", "{\"languageType\": 0, \"gamePath\": " + folder + "}", "",
       installed, false},
      {"a byte-order mark, CRLF and no final line break",
       "\xEF\xBB\xBF{\r\n\t\"gamePath\" : " + folder + ",\r\n\t\"closeToHide\" : true\r\n}", "", installed, false},
      {"autoUpdate 1", nine_with("autoUpdate", 1), "", installed, true},
      {"closeToHide \"no\"", nine_with("closeToHide", "no"), "", installed, true},
      {"the game folder a number, beside a good copy", nine_with("gamePath", 123), good, installed, true},
      {"other members beside a good copy", R"({"foo": "bar"})", good, installed, true},
      {"cut beside a good copy", cut, good, installed, true},
      {"cut after the game folder, with no copy", good.substr(0, good.find("\"languageType\"") + 5), "", installed,
       true},
      {"other members beside a cut copy", R"({"foo": 1})", cut, first_run, true},
      {"the game folder in Windows-1252", cafe_record, "", cafe, false},
      // A folder read by a guess does not replace the one the good copy names (both hold a game).
      {"the game folder in Windows-1252, beside a good copy of another", cafe_record, good, installed, true},
      {"the game folder in Shift-JIS", shift_jis, "", first_run, true},
      {"the game folder in Shift-JIS, beside a good copy", shift_jis, good, installed, true},
      {"the game folder in Shift-JIS of Windows-1252 characters", sjis_1252, "", sjis_1252_folder, false},
      {"the game folder in Shift-JIS of Windows-1252 characters, beside a good copy", sjis_1252, good, installed,
       true},
      {"the game folder in UTF-8 beside a member in Windows-1252", mixed, "", cafe, true},
      {"a speed edited to 10MB before the game folder", "{\"downloadSpeed\": 10MB, \"gamePath\": " + folder + "}", "",
       installed, true},
      {"zero bytes after the record", good + std::string(64, '\0'), "", installed, true},
      {"2 MB", padded + std::string(2 << 20, 'x') + "\"}", "", installed, true},
      {"50 MB", padded + std::string(50 << 20, 'x') + "\"}", "", installed, true},
      {"cut inside a number, beside a good copy", cut_number, good, installed, true, 4096},
      {"cut inside a number, with no copy", cut_number, "", installed, true, 4096},
      {"the game folder twice", "{\"gamePath\": \"C:\\\\First\", \"gamePath\": " + folder + "}", "", installed, true},
      {"the game folder twice, beside a good copy", "{\"gamePath\": " + folder + ", \"gamePath\": \"C:\\\\Second\"}",
       good, installed, true},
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
    const bool holds_game = c.folder == installed || c.folder == cafe;
    if (holds_game) {
      EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    }
    if (c.notice) {
      testing_support::PixelImage shot;
      ASSERT_NE(WaitForNotice(&shot), nullptr);
      testing_support::SaveScreenshot(shot, L"settings_record_notice_" + std::to_wstring(&c - cases) + L".png");
    } else {
      // The window has painted its title by now, and a notice it was asked for with it.
      CaptureTitleArea(window);
      EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);

    const std::string record = ReadFileBytes(Path(L"save\\EnvConfig.json"));
    const std::string copy = ReadFileBytes(Path(L"save\\EnvConfig.json.bak"));
    EXPECT_EQ(record == c.record, !c.notice);
    // A record kept is kept as it is (one in the system's code page too); its copy follows it, in
    // UTF-8.
    if (c.notice) {
      EXPECT_EQ(GameFolderIn(record), c.folder) << record;
    }
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), c.notice ? c.record : "");
    if (c.folder != first_run) {
      EXPECT_EQ(GameFolderIn(copy), c.folder);
    }
    if (c.predlcSpeed != -1) {
      EXPECT_EQ(NumberIn(record, "predlcSpeed"), c.predlcSpeed);
    }
  }
}

// A folder in the record's place: the player is told, the last good copy stands in for the run,
// and neither is touched.
TEST_F(LauncherWindowProcessTest, AFolderInTheSettingsRecordsPlaceIsToldAndItsCopyStandsIn) {
  test_servers::UpdateServiceServer gate;
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  const std::wstring installed = InstalledGame();
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  ASSERT_TRUE(CreateDirectoryW(Path(L"save\\EnvConfig.json").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
  ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
  HWND window = WaitForMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
  EXPECT_NE(WaitForNotice(), nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
  EXPECT_EQ(launcher_.ExitCode(), 0u);
  const DWORD attributes = GetFileAttributesW(Path(L"save\\EnvConfig.json").c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), good);
}


// A copy that cannot be read at the start may hold the game folder: a damaged record without one
// leaves the first-run folder standing in for the run, and the player is told. The player's save
// in the settings window, once the copy can be read again, keeps the damaged record aside and
// writes both files whole: the choice made, and the copy's values (its game folder among them)
// for what came from no file. The next start uses the copy's folder.
TEST_F(LauncherWindowProcessTest, ASaveAfterAStartThatCouldNotReadTheCopyKeepsTheCopysFolder) {
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  const std::string damaged = R"({"languageType": 0, "autoUpdate": 1})";
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), damaged));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
  HANDLE held = HoldSettingsCopy();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND window = StartLauncher();
  ASSERT_NE(window, nullptr);
  testing_support::PixelImage shot;
  ASSERT_TRUE(AnswerNotice(&shot));
  testing_support::SaveScreenshot(shot, L"settings_copy_unreadable.png");
  CloseHandle(held);

  ASSERT_TRUE(SaveAutoUpdateOffInTheSettingsWindow(window));
  std::string saved;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return (saved = ReadFileBytes(Path(L"save\\EnvConfig.json"))) != damaged; }, kPatience));
  ASSERT_TRUE(CloseLauncher(window));
  saved = ReadFileBytes(Path(L"save\\EnvConfig.json"));
  LauncherSettings expected = SavedWith(installed);
  expected.autoUpdate = false;
  EXPECT_EQ(saved, WriteEnvConfig(expected));
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), damaged);
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), saved);

  StartAskingForTheInstalledGameWithoutNotice(gate);
  if (HasFatalFailure()) return;
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), saved);
}

// A copy held through a whole run: the player's choice in the settings window is saved at once, in
// a record that names only what is sure; the copy is left as it is. The next start, the copy
// released, uses the copy's game folder with that choice, and names both in the record.
TEST_F(LauncherWindowProcessTest, AChoiceMadeWhileTheCopyIsHeldIsSavedAndTheCopyGivesTheRest) {
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
  HANDLE held = HoldSettingsCopy();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND window = StartLauncher();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(AnswerNotice());
  ASSERT_TRUE(SaveAutoUpdateOffInTheSettingsWindow(window));
  LauncherSettings chosen;
  chosen.autoUpdate = false;
  const std::string sure = WriteEnvConfigMembers(chosen, SettingsMembers().set(kAutoUpdateMember));
  EXPECT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return ReadFileBytes(Path(L"save\\EnvConfig.json")) == sure; }, kPatience));
  ASSERT_TRUE(CloseLauncher(window));
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), sure);
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), good);

  StartAskingForTheInstalledGameWithoutNotice(gate);
  if (HasFatalFailure()) return;
  LauncherSettings expected = SavedWith(installed);
  expected.autoUpdate = false;
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), WriteEnvConfig(expected));
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), WriteEnvConfig(expected));
}

// A game folder chosen in the install form while the copy is held at start (there is no record):
// the choice is saved at once and the copy is left as it is. The next start, the copy released,
// keeps the chosen folder rather than the copy's, though the copy's holds a game.
TEST_F(LauncherWindowProcessTest, AGameFolderChosenInTheInstallFormWhileTheCopyIsHeldIsKept) {
  const std::wstring installed = InstalledGame();
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
  wchar_t desktop[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop), S_OK);
  // The picker opens on the desktop: Enter there chooses it as the install folder's parent.
  const std::wstring chosen = std::wstring(desktop) + L"\\Vornak Game";
  HANDLE held = HoldSettingsCopy();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND window = StartLauncher();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(AnswerNotice());

  // No game is known, and the launcher's own pass failed at once on the closed port before the
  // notice was answered: the install folder's button is the fourth stop of Tab. It opens the form,
  // whose second stop opens the picker.
  ASSERT_TRUE(testing_support::PressKeysThroughX(window, L"Tab Tab Tab Tab Return"));
  HWND form = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return (form = WindowOfClass(L"SetupPathForm")) != nullptr && IsWindowVisible(form); },
      kPatience));
  ASSERT_TRUE(testing_support::PressKeysThroughX(form, L"Tab Tab Return"));
  HWND picker = nullptr;
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return (picker = WindowOfClass(L"#32770")) != nullptr && IsWindowVisible(picker); },
      kPatience));
  ASSERT_TRUE(testing_support::PressKeysThroughX(picker, L"Return"));
  std::string record;
  EXPECT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return GameFolderIn(record = ReadFileBytes(Path(L"save\\EnvConfig.json"))) == chosen; },
      kPatience))
      << record;
  ASSERT_TRUE(testing_support::PressKeysThroughX(form, L"Escape"));
  ASSERT_TRUE(testing_support::WaitForCondition(
      folder_.path(), [&] { return WindowOfClass(L"SetupPathForm") == nullptr; }, kPatience));
  ASSERT_TRUE(CloseLauncher(window));
  CloseHandle(held);
  EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json"))), chosen);
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), good);

  test_servers::UpdateServiceServer gate;
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  window = StartLauncher();
  ASSERT_NE(window, nullptr);
  CaptureTitleArea(window);
  EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
  ASSERT_TRUE(CloseLauncher(window));
  EXPECT_FALSE(AsksForTheInstalledGame(gate.Requests()));
  EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json"))), chosen);
  EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json.bak"))), chosen);
}

// A run that started while the copy was held weighs the record against the copy, once it reads, as
// a start does: a folder the record gave in the system's code page loses to the copy's (both hold
// a game), the record is kept aside and the player told; a folder named twice keeps the copy's,
// even where the record's second one holds the game and the copy's does not.
TEST_F(LauncherWindowProcessTest, ARunThatStartedWhileTheCopyWasHeldWeighsTheRecordAsAStartWhenItReads) {
  ASSERT_EQ(GetACP(), 1252u) << "the record below is written as a Western system's editor writes it";
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  const std::wstring cafe = InstalledGame(L"installed caf\u00E9");
  ASSERT_FALSE(installed.empty() || cafe.empty());
  std::string cafe_1252, cafe_utf8;
  ui::TextUtil::WideToCodePage(cafe, cafe_1252, 1252);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", cafe_1252);
  ui::TextUtil::WideToUtf8(cafe, cafe_utf8);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", cafe_utf8);
  const std::wstring no_game = Path(L"no game");
  const struct {
    const char* what;
    std::string record;
    std::wstring copy_folder;
    bool told;
  } cases[] = {
      {"a folder in Windows-1252", "{\"languageType\": 0, \"gamePath\": \"" + cafe_1252 + "\"}", installed, true},
      {"a folder named twice", "{\"gamePath\": \"C:\\\\First\", \"gamePath\": \"" + cafe_utf8 + "\"}", no_game,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(Path(L"save\\EnvConfig.json.corrupt").c_str());
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), c.record));
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), WriteEnvConfig(SavedWith(c.copy_folder))));
    HANDLE held = HoldSettingsCopy();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND window = StartLauncher();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(AnswerNotice());
    CloseHandle(held);

    ASSERT_TRUE(SaveAutoUpdateOffInTheSettingsWindow(window));
    LauncherSettings expected = SavedWith(c.copy_folder);
    expected.autoUpdate = false;
    EXPECT_TRUE(testing_support::WaitForCondition(
        folder_.path(),
        [&] { return ReadFileBytes(Path(L"save\\EnvConfig.json")) == WriteEnvConfig(expected); }, kPatience));
    if (c.told) {
      testing_support::PixelImage shot;
      EXPECT_TRUE(AnswerNotice(&shot));
      testing_support::SaveScreenshot(shot, L"settings_late_copy_restored.png");
    }
    ASSERT_TRUE(CloseLauncher(window));
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), c.record);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), WriteEnvConfig(expected));

    window = StartLauncher();
    ASSERT_NE(window, nullptr);
    CaptureTitleArea(window);
    EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    ASSERT_TRUE(CloseLauncher(window));
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), WriteEnvConfig(expected));
  }
}

// Records and copies whose game folder is plain only once read as the launcher reads it: a record's
// "" beside a copy's folder (the copy's stands, no notice), the copy's folder in another case with
// a final backslash (the same folder: no notice, the record kept), a copy in Shift-JIS read as
// Windows-1252 (a guess: kept aside and told), a copy that is an array with no record (told that
// nothing was read from it).
TEST_F(LauncherWindowProcessTest, ARecordAndACopyAreWeighedAsTheyRead) {
  ASSERT_EQ(GetACP(), 1252u) << "the files below are written as a Western system's editor writes them";
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  const std::wstring cafe = InstalledGame(L"installed caf\u00E9");
  ASSERT_FALSE(installed.empty() || cafe.empty());
  const std::wstring upper_cafe = Path(L"INSTALLED CAF\u00C9\\");
  std::string upper_1252;
  ui::TextUtil::WideToCodePage(upper_cafe, upper_1252, 1252);
  ui::TextUtil::ReplaceAllNarrow("\\", "\\\\", upper_1252);
  const std::string sjis_1252 = "{\"languageType\": 2, \"gamePath\": \"C:\\\\Games\\\\\x83\x51\x83\x80\"}";
  const struct {
    const char* what;
    std::string record;  // "" for none
    std::string copy;
    std::wstring folder;  // the folder the record names once the launcher has closed
    bool told;
    bool copy_kept_aside;
  } cases[] = {
      {"no folder in the record, beside a copy's", R"({"languageType": 0, "gamePath": ""})",
       WriteEnvConfig(SavedWith(installed)), installed, false, false},
      {"the copy's folder in another case with a final backslash",
       "{\"languageType\": 0, \"gamePath\": \"" + upper_1252 + "\"}", WriteEnvConfig(SavedWith(cafe)), L"", false,
       false},
      {"a copy in Shift-JIS, a record without the game folder", R"({"languageType": 0})", sjis_1252,
       L"C:\\Games\\\u0192Q\u0192\u20AC", true, true},
      {"a copy that is an array, no record", "", "[]", Path(L"Vornak Game"), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.corrupt",
                                L"save\\EnvConfig.json.bak.corrupt"})
      DeleteFileW(Path(name).c_str());
    if (!c.record.empty()) {
      ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), c.record));
    }
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), c.copy));
    gate.ClearLog();
    HWND window = StartLauncher();
    ASSERT_NE(window, nullptr);
    if (c.folder == installed) {
      EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    }
    if (c.told) {
      testing_support::PixelImage shot;
      EXPECT_TRUE(AnswerNotice(&shot));
      testing_support::SaveScreenshot(shot, L"settings_read_notice_" + std::to_wstring(&c - cases) + L".png");
    } else {
      CaptureTitleArea(window);
      EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
    }
    ASSERT_TRUE(CloseLauncher(window));
    const std::string record = ReadFileBytes(Path(L"save\\EnvConfig.json"));
    if (c.folder.empty()) {
      EXPECT_EQ(record, c.record);
    } else {
      EXPECT_EQ(GameFolderIn(record), c.folder) << record;
    }
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), "");
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak.corrupt")), c.copy_kept_aside ? c.copy : "");
  }
}

// A copy that cannot be written (read-only): the save writes the record and tells the player that
// its copy was not; the next start that can write the copy brings it in step, without a word.
TEST_F(LauncherWindowProcessTest, ACopyThatCannotBeWrittenIsToldAndBroughtInStepLater) {
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), good));
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), good));
  const std::wstring copy = Path(L"save\\EnvConfig.json.bak");
  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_READONLY));
  HWND window = StartLauncher();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
  CaptureTitleArea(window);
  EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);

  ASSERT_TRUE(SaveAutoUpdateOffInTheSettingsWindow(window));
  testing_support::PixelImage shot;
  ASSERT_NE(WaitForNotice(&shot), nullptr);
  testing_support::SaveScreenshot(shot, L"settings_copy_not_saved.png");
  LauncherSettings expected = SavedWith(installed);
  expected.autoUpdate = false;
  EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json")), WriteEnvConfig(expected));
  EXPECT_EQ(ReadFileBytes(copy), good);
  ASSERT_TRUE(CloseLauncher(window));

  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL));
  window = StartLauncher();
  ASSERT_NE(window, nullptr);
  CaptureTitleArea(window);
  EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
  ASSERT_TRUE(CloseLauncher(window));
  EXPECT_EQ(ReadFileBytes(copy), WriteEnvConfig(expected));
}

// A copy cut short inside each of its members, with no record and beside a record that names no
// game folder: the members before the cut are used (the game folder when the cut falls after it),
// the cut copy is kept aside as .bak.corrupt before it is written over, the player is told when
// the settings took something from it, and the record names the folder once the launcher closes.
TEST_F(LauncherWindowProcessTest, ACopyCutInsideEachMemberGivesWhatItStillHolds) {
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGameBehind(gate);
  ASSERT_FALSE(installed.empty());
  const std::wstring first_run = Path(L"Vornak Game");
  const std::string good = WriteEnvConfig(SavedWith(installed));
  Json::Value members;
  std::string error;
  ASSERT_TRUE(ParseJsonText(good, members, error));
  const std::string without_folder = R"({"languageType": 0})";
  bool folder_read = false;  // the members come in the file's order: after the game folder it reads
  const std::vector<std::string> names = members.getMemberNames();
  for (const std::string& key : names) {
    // Cut inside the value: a number after its first digit, a text or a word after two characters.
    const size_t value = good.find("\"" + key + "\" : ") + key.size() + 5;
    const std::string cut = good.substr(0, value + (members[key].isIntegral() ? 1 : 2));
    for (const bool with_record : {false, true}) {
      SCOPED_TRACE(key + (with_record ? ", beside a record without the game folder" : ", with no record"));
      for (const wchar_t* name : {L"save\\EnvConfig.json", L"save\\EnvConfig.json.bak.corrupt"})
        DeleteFileW(Path(name).c_str());
      if (with_record) {
        ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), without_folder));
      }
      ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), cut));
      gate.ClearLog();
      HWND window = StartLauncher();
      ASSERT_NE(window, nullptr);
      if (folder_read) {
        EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
      }
      // Told unless the cut left the copy nothing a record did not name.
      const bool told = !with_record || key != names.front();
      if (told) {
        EXPECT_NE(WaitForNotice(), nullptr);
      } else {
        CaptureTitleArea(window);
        EXPECT_EQ(WindowOfClass(L"MsgBox"), nullptr);
      }
      ASSERT_TRUE(CloseLauncher(window));
      const std::wstring folder = folder_read ? installed : first_run;
      // A good record is rewritten only to name the folder its copy gave.
      EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json"))),
                with_record && !folder_read ? L"" : folder);
      // A copy that gave nothing, with no record, is not written over: the first-run values are no
      // file's (the record holding them brings it in step at the next start).
      const bool copy_written = with_record || key != names.front();
      EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json.bak"))), copy_written ? folder : L"");
      EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak.corrupt")), copy_written ? cut : "");
    }
    folder_read = folder_read || key == "gamePath";
  }
}

// A damaged record on a disk that refuses the writes of its mend, in turn: the copy of the record
// kept aside, then the mended record. The record stays in its place and keeps the game folder
// for the run, the player is told, and no half-written file is left; once the disk has room, the
// next start mends it.
TEST_F(LauncherWindowProcessTest, ADamagedRecordOnADiskThatFailsItsWritesStaysInPlace) {
  testing_support::FillableDisk disk;
  NEED_TEST_DISK(disk.folder());
  test_servers::UpdateServiceServer gate;
  const std::wstring installed = InstalledGame();
  ASSERT_FALSE(installed.empty());
  Json::Value record;
  std::string error;
  ASSERT_TRUE(ParseJsonText(WriteEnvConfig(SavedWith(installed)), record, error));
  record["autoUpdate"] = 1;
  const std::string damaged = FormatJsonText(record);  // one page of the disk
  const std::wstring launcher = disk.Join(L"launcher");
  auto on_disk = [&launcher](const std::wstring& relative) { return launcher + L"\\" + relative; };
  ASSERT_TRUE(MakeDirectoryPathW(on_disk(L"save")));
  ASSERT_TRUE(CopyFileW(BinaryPath(L"bin\\launcher.exe").c_str(), on_disk(L"launcher.exe").c_str(), FALSE));
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)) &&
              CopyFileW(Path(L"save\\setting.json").c_str(), on_disk(L"save\\setting.json").c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(on_disk(L"save\\Log.json"), "{\"firstInstall\": false}"));

  // Starts the launcher on the disk; whether it used the installed game and showed a notice.
  auto run = [&](const wchar_t* shot) {
    gate.ClearLog();
    ASSERT_TRUE(launcher_.Start(L"\"" + on_disk(L"launcher.exe") + L"\"", launcher + L"\\"));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    testing_support::PixelImage box;
    ASSERT_NE(WaitForNotice(&box), nullptr);
    testing_support::SaveScreenshot(box, shot);
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(launcher_.ExitCode(), 0u);
  };
  for (const uint64_t room : {0, 1}) {
    SCOPED_TRACE(room == 0 ? "no room" : "room for the kept copy only");
    DeleteFileW(on_disk(L"save\\EnvConfig.json.corrupt").c_str());
    ASSERT_TRUE(WriteFileBytes(on_disk(L"save\\EnvConfig.json"), damaged));
    ASSERT_TRUE(disk.LeaveRoom(room));
    run(room == 0 ? L"settings_not_repaired_no_room.png" : L"settings_not_repaired_room_for_one.png");
    disk.MakeRoom();
    EXPECT_EQ(ReadFileBytes(on_disk(L"save\\EnvConfig.json")), damaged);
    EXPECT_EQ(ReadFileBytes(on_disk(L"save\\EnvConfig.json.corrupt")), room == 0 ? "" : damaged);
    EXPECT_EQ(ReadFileBytes(on_disk(L"save\\EnvConfig.json.bak")), "");
    std::vector<std::wstring> left;
    ListFileNamesW(on_disk(L"save"), L"*.tmp", left);
    EXPECT_TRUE(left.empty()) << "a temporary is left";
  }
  run(L"settings_mended_once_there_is_room.png");
  EXPECT_EQ(GameFolderIn(ReadFileBytes(on_disk(L"save\\EnvConfig.json"))), installed);
  EXPECT_EQ(ReadFileBytes(on_disk(L"save\\EnvConfig.json.corrupt")), damaged);
  EXPECT_EQ(GameFolderIn(ReadFileBytes(on_disk(L"save\\EnvConfig.json.bak"))), installed);
}

// A kill between the writes of a mend: the file one write replaces is held open (without delete
// sharing) by another program, so the launcher stops there, and it is killed as soon as it
// tries that write (or, at the latest, once its window shows). Whatever came before stays
// done, nothing after it is written, the record never leaves its place without its replacement,
// and the next start keeps the game folder and finishes the mend.
TEST_F(LauncherWindowProcessTest, AKillBetweenTheWritesOfAMendLosesNothing) {
  test_servers::UpdateServiceServer gate;
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  const std::wstring installed = InstalledGame();
  ASSERT_FALSE(installed.empty());
  const std::string good = WriteEnvConfig(SavedWith(installed));
  Json::Value nine;
  std::string error;
  ASSERT_TRUE(ParseJsonText(good, nine, error));
  nine["autoUpdate"] = 1;
  const std::string damaged = FormatJsonText(nine);
  const std::string earlier_corrupt = "{\"an earlier\": \"damage\"}";
  const struct {
    const char* what;
    const wchar_t* held;      // the file the stopped write replaces
    std::string copy;         // "" for none
    bool record_mended;       // the record is the mended one when killed
    bool corrupt_written;     // the copy of the damaged record is kept aside when killed
  } stops[] = {
      {"before the damaged record is kept aside", L"save\\EnvConfig.json.corrupt", "", false, false},
      {"between keeping it aside and the mended record", L"save\\EnvConfig.json", "", false, true},
      {"between the mended record and its copy", L"save\\EnvConfig.json.bak", good, true, true},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    DeleteFileW(Path(L"save\\EnvConfig.json.bak").c_str());
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), damaged));
    ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.corrupt"), earlier_corrupt));
    if (!stop.copy.empty()) {
      ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json.bak"), stop.copy));
    }
    HANDLE held = CreateFileW(Path(stop.held).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    // The write's temporary: <name>.<process>-<thread>-<n>.tmp.
    const std::wstring tried = std::wstring(stop.held).substr(5) + L".";
    auto trying = [&] {
      std::vector<std::wstring> names;
      ListFileNamesW(Path(L"save"), tried + L"*.tmp", names);
      return std::any_of(names.begin(), names.end(),
                         [&](const std::wstring& name) { return iswdigit(name[tried.size()]) != 0; });
    };
    ASSERT_TRUE(testing_support::WaitForCondition(
        Path(L"save"), [&] { return trying() || FindFirstMarkedWindow(kLauncherWindowProperty) != nullptr; },
        kPatience));
    ASSERT_TRUE(TerminateProcess(launcher_.handle(), 9));
    ASSERT_TRUE(launcher_.Wait(kPatience));
    CloseHandle(held);

    const std::string record = ReadFileBytes(Path(L"save\\EnvConfig.json"));
    EXPECT_EQ(record == damaged, !stop.record_mended);
    if (stop.record_mended) {
      EXPECT_EQ(GameFolderIn(record), installed) << record;
    }
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), stop.corrupt_written ? damaged : earlier_corrupt);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.bak")), stop.copy);

    gate.ClearLog();
    ASSERT_TRUE(launcher_.Start(L"\"" + Path(L"launcher.exe") + L"\"", folder_.path()));
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(gate.WaitUntil(AsksForTheInstalledGame, kPatience));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience));
    EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json"))), installed);
    EXPECT_EQ(GameFolderIn(ReadFileBytes(Path(L"save\\EnvConfig.json.bak"))), installed);
    EXPECT_EQ(ReadFileBytes(Path(L"save\\EnvConfig.json.corrupt")), damaged);
    std::vector<std::wstring> left;
    ListFileNamesW(Path(L"save"), L"*.tmp", left);
    EXPECT_TRUE(left.empty()) << "a temporary is left";
  }
}

// Lets this thread's windows paint while a test waits.
void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

constexpr COLORREF kCoverColour = RGB(255, 0, 255);

// The notice the launcher shows at start (a settings record restored from its copy) stays in front
// of its main window whichever way the window is brought forward, from behind another program's
// window: the shown window's own messages (the game pass and the launcher pass asked for), the
// notification-area icon's double click, its menu (a right click on the icon; the menu brings the
// window forward to open) with "Open main window" chosen and closed without a choice, and a second
// launcher started. The screen shows the notice where it stands, over the window, and the keyboard
// is with it.
TEST_F(LauncherWindowProcessTest, ANoticeShownAtStartStaysInFrontOfTheWindowBroughtForward) {
  // The gate holds the launcher pass at its first request: no pass ends, none starts, no other box
  // shows while the test runs.
  test_servers::UpdateServiceServer gate;
  gate.AddFault({test_servers::FaultKind::kStall, 0});
  ASSERT_TRUE(RunXdotool(PointerTo(1900, 1060)));  // off the windows: no control is hot
  const std::vector<HWND> icons = testing_support::NotificationAreaIcons();
  const HWND window = StartWithRestoredSettings(gate);
  ASSERT_NE(window, nullptr);
  const HWND icon = testing_support::WaitForNewNotificationAreaIcon(icons, kPatience);
  ASSERT_NE(icon, nullptr) << "the launcher's icon did not show in the notification area";
  testing_support::IconMenuOpener iconMenu(icon);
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

  // Another program's window over the launcher's, in one colour.
  const HWND cover = testing_support::CreateColourWindow(L"LauncherCover", kCoverColour, frame);
  ASSERT_NE(cover, nullptr);
  constexpr uint32_t kCover = 0xFF00FF;

  const struct {
    const char* road;
    std::function<bool()> take;
  } roads[] = {
      {"message 2026, a game pass asked for", [&] { return SendMessageW(window, 2026, 1, 0) == 0; }},
      {"message 2026, a launcher pass asked for", [&] { return SendMessageW(window, 2026, 2, 0) == 0; }},
      {"the icon double-clicked", [&] { return SendMessageW(window, 2025, 0, MAKELPARAM(WM_LBUTTONDBLCLK, 0)) == 0; }},
      {"the icon's menu, Open main window", [&] { return ChooseFromTrayMenu(iconMenu, notice, L"key Down Return"); }},
      {"the icon's menu, closed without a choice", [&] { return ChooseFromTrayMenu(iconMenu, notice, L"key Escape"); }},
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

// The class of a window, for a failure's message.
std::string ClassOf(HWND window) {
  char name[64] = "none";
  if (window) GetClassNameA(window, name, 64);
  return name;
}

// Whether a menu of any program shows.
bool MenuShows() { return testing_support::IsVisibleMenu(FindWindowW(L"#32768", nullptr)); }

// The notification icon's menu as a player reaches it after each start, by real right clicks on the
// icon and real keys: the first menu after the start with the window shown, the keyboard before
// the click alternately with the launcher and with another program; then, the window closed with
// its X into the tray ("closeToHide"), the menu closed with Escape and "Open main window" chosen,
// the keyboard before the click alternately with another program and where the last menu left it:
// the window stays hidden while the menu is open, then shows with the keyboard and Tab moves its
// focus. A move of the keyboard to another program while the menu is open (after the player has
// lit an item, which the screen shows: the menu is not covered by the notification area's window)
// ends the menu; "Exit" ends the launcher.
TEST_F(LauncherWindowProcessTest, TheIconsMenuTakesRealKeysAfterEveryStartShownAndHiddenInTheTray) {
  test_servers::UpdateServiceServer gate;  // knows no gate reply: the pass ends quietly
  ASSERT_TRUE(WriteServiceSettings(gate.HostUrl(0)));
  const std::wstring installed = InstalledGame();
  ASSERT_FALSE(installed.empty());
  ASSERT_TRUE(WriteFileBytes(Path(L"save\\EnvConfig.json"), WriteEnvConfig(SavedWith(installed))));
  // Another program's window, away from the launcher's.
  const HWND other = testing_support::CreateColourWindow(L"LauncherOther", kCoverColour, RECT{20, 20, 120, 120});
  ASSERT_NE(other, nullptr);
  auto giveKeyboardTo = [](HWND window) {
    SetForegroundWindow(window);
    return testing_support::FocusXWindowOf(window);
  };
  auto waitUntil = [&](const std::function<bool()>& condition) {
    return testing_support::WaitForCondition(folder_.path(), [&] {
      PumpMessages();
      return condition();
    }, kPatience);
  };
  auto stillImage = [&](RECT area) {
    testing_support::PixelImage image, previous;
    waitUntil([&] {
      previous = image;
      image = CaptureScreen(area.left, area.top, area.right - area.left, area.bottom - area.top);
      return image.width > 0 && image.bgra == previous.bgra;
    });
    return image;
  };
  constexpr int kStarts = 20;
  for (int start = 0; start < kStarts; ++start) {
    const bool otherHadTheKeyboard = start % 2 == 1;
    SCOPED_TRACE(testing::Message() << "start " << start << (otherHadTheKeyboard ? ", another program" : ", the launcher")
                                    << " with the keyboard before the first click");
    ASSERT_TRUE(RunXdotool(PointerTo(1900, 1060)));  // off the windows: no control is hot
    const std::vector<HWND> icons = testing_support::NotificationAreaIcons();
    const HWND window = StartLauncher();
    ASSERT_NE(window, nullptr);
    const HWND icon = testing_support::WaitForNewNotificationAreaIcon(icons, kPatience);
    ASSERT_NE(icon, nullptr) << "the launcher's icon did not show in the notification area";
    testing_support::IconMenuOpener iconMenu(icon);

    ASSERT_TRUE(waitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_TRUE(giveKeyboardTo(otherHadTheKeyboard ? other : window));
    ASSERT_TRUE(iconMenu.Open(window, kPatience)) << "the first menu";
    ASSERT_TRUE(RunXdotool(L"key Escape"));
    ASSERT_TRUE(waitUntil([] { return !MenuShows(); })) << "Escape closes the first menu";

    RECT frame = {};
    GetWindowRect(window, &frame);
    ASSERT_TRUE(testing_support::ClickThroughX({frame.left + 14 + 1340 - 20, frame.top + 14 + 15}));
    ASSERT_TRUE(waitUntil([&] { return !IsWindowVisible(window); })) << "the close button hides the window";
    if (otherHadTheKeyboard) {
      ASSERT_TRUE(giveKeyboardTo(other));
    }
    ASSERT_TRUE(iconMenu.Open(nullptr, kPatience)) << "the window hidden";
    EXPECT_FALSE(IsWindowVisible(window));
    ASSERT_TRUE(RunXdotool(L"key Escape"));
    ASSERT_TRUE(waitUntil([] { return !MenuShows(); })) << "Escape closes the menu";
    EXPECT_FALSE(IsWindowVisible(window));

    if (!otherHadTheKeyboard) {
      ASSERT_TRUE(giveKeyboardTo(other));
    }
    ASSERT_TRUE(iconMenu.Open(nullptr, kPatience)) << "the window hidden";
    ASSERT_TRUE(RunXdotool(L"key Down Return"));
    ASSERT_TRUE(waitUntil([&] {
      return IsWindowVisible(window) && GetForegroundWindow() == window && testing_support::XFocusIsOn(window);
    })) << "Open main window shows the window with the keyboard";
    const testing_support::PixelImage before = stillImage(frame);
    ASSERT_TRUE(RunXdotool(L"key Tab"));
    EXPECT_TRUE(waitUntil([&] { return stillImage(frame).bgra != before.bgra; })) << "Tab shows a focus";

    // The move to another program.
    ASSERT_TRUE(iconMenu.Open(window, kPatience)) << "the window shown again";
    RECT menuRect = {};
    GetWindowRect(FindWindowW(L"#32768", nullptr), &menuRect);
    const testing_support::PixelImage unlit = stillImage(menuRect);
    ASSERT_TRUE(RunXdotool(L"key Down"));
    ASSERT_TRUE(waitUntil([&] { return stillImage(menuRect).bgra != unlit.bgra; }))
        << "Down lights an item; the foreground " << ClassOf(GetForegroundWindow()) << ", the X focus "
        << (testing_support::XFocusIsOn(window) ? "in" : "not in") << " the window";
    ASSERT_TRUE(RunXdotool(L"windowfocus --sync " +
                           std::to_wstring(reinterpret_cast<ULONG_PTR>(GetPropW(other, L"__wine_x11_whole_window")))));
    EXPECT_TRUE(waitUntil([] { return !MenuShows(); })) << "the move to another program ends the menu";

    ASSERT_TRUE(iconMenu.Open(window, kPatience)) << "the last menu";
    ASSERT_TRUE(RunXdotool(L"key Down Down Return"));
    ASSERT_TRUE(launcher_.WaitWhilePumping(kPatience)) << "Exit ends the launcher";
    EXPECT_EQ(launcher_.ExitCode(), 0u);
  }
  DestroyWindow(other);
}

}  // namespace
