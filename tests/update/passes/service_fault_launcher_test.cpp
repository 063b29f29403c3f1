// launcher.exe, as the player runs it, against a service at fault: a download host that answers
// ranges with the whole file, and a gate that answers with a web page without end. The player gets
// the game from the next host, or an error that names the service's fault; the reply kept for the
// publisher stays small.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "servers/endless_reply.h"
#include "support/child_process.h"
#include "support/golden_image.h"
#include "support/pattern_content.h"
#include "update/download/chunk_range.h"
#include "update/download/reply_kinds.h"
#include "update/passes/launcher_process_fixture.h"

namespace {

using pass_testing::EntryOf;
using pass_testing::LauncherProcessTest;
using pass_testing::LauncherWindow;
using pass_testing::ShowsBothButtons;
using pass_testing::VersionMapText;
using test_servers::FaultKind;
using test_servers::HttpRequest;
using testing_support::ChildProcess;
using testing_support::ReadFileBytes;

const std::string kGameFile = "data/game.pak";
const std::string kGamePath = "/" + kGameFile;

class ServiceFaultLauncherTest : public LauncherProcessTest {
 protected:
  ServiceFaultLauncherTest() : big_(testing_support::PatternContent(3, static_cast<size_t>(kRangeBytes + 4321))) {}

  // A game of two files, one of two ranges, published on both hosts, of which the first answers
  // that file's ranges with the whole file; returns the game's map.
  std::string PublishGameWithARangeIgnoringHost() {
    server_.AddFile(kGamePath, big_);
    server_.AddFile("/small.txt", "a small game file");
    const std::string map =
        VersionMapText("1.0.0", {EntryOf(kGameFile, big_), EntryOf("small.txt", "a small game file")});
    server_.AddFile("/version_map.txt", map);
    server_.AddFault({FaultKind::kIgnoreRange, 0, 0, kGamePath});
    return map;
  }

  // Starts the launcher and asks for the game pass until the first host was asked for the big
  // file; returns the main window, or null.
  HWND StartTheGamePassToTheBigFile(ChildProcess& launcher) {
    return StartTheGamePass(launcher, [](const std::vector<HttpRequest>& log) {
      for (const HttpRequest& request : log) {
        if (request.path == kGamePath && request.host == 0) return true;
      }
      return false;
    });
  }

  // The update error box, once it shows painted; null when it does not come.
  HWND WaitForErrorBox(const ChildProcess& launcher) {
    HWND box = nullptr;
    const bool shown = testing_support::WaitForCondition(
        folder_.path(),
        [&] {
          box = LauncherWindow(launcher, L"MsgBox");
          return box && IsWindowVisible(box) && ShowsBothButtons(box);
        },
        kRunTimeoutMs);
    return shown ? box : nullptr;
  }

  // The failure the box shows, as the trace has it: "update error:<code>\n<text>(<detail>)".
  std::string ShownFailure() {
    const std::string trace = ReadFileBytes(Path(L"save\\dltrace.log"));
    const size_t start = trace.find("update error:");
    if (start == std::string::npos) return "<none in the trace: " + trace.substr(0, 2000) + ">";
    const size_t end = trace.find(")\n", start);
    return trace.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }

  const std::string big_;
};

// The first download host answers the big file's ranges with the whole file: the game is
// installed from the second host, and the trace names the first host's fault.
TEST_F(ServiceFaultLauncherTest, AHostThatIgnoresRangesLeavesTheGameToTheNextHost) {
  const std::wstring game = InstallIntoANewGameFolder({server_.HostUrl(0), server_.HostUrl(1)});
  const std::string map = PublishGameWithARangeIgnoringHost();

  ChildProcess launcher;
  ASSERT_NE(StartTheGamePassToTheBigFile(launcher), nullptr);
  EXPECT_TRUE(testing_support::WaitForCondition(
      game, [&] { return ReadFileBytes(game + L"\\version_map.txt") == map; }, kRunTimeoutMs));
  EXPECT_TRUE(ReadFileBytes(game + L"\\data\\game.pak") == big_);
  const std::string trace = ReadFileBytes(Path(L"save\\dltrace.log"));
  EXPECT_NE(trace.find(kGameFile + ":33,200,the host ignored the byte range 0-33554431: 200 with "
                                                    "the whole file from " + server_.HostUrl(0) + "\n"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("update error:"), std::string::npos) << trace;
  CloseAndExpectAnOrderlyEnd(launcher);
}

// With that host the only one, the pass fails: the error box offers a retry and shows the host's
// fault, not the disk's.
TEST_F(ServiceFaultLauncherTest, WhenTheOnlyHostIgnoresRangesTheErrorNamesItsFault) {
  InstallIntoANewGameFolder();
  PublishGameWithARangeIgnoringHost();

  ChildProcess launcher;
  HWND window = StartTheGamePassToTheBigFile(launcher);
  ASSERT_NE(window, nullptr);
  HWND box = WaitForErrorBox(launcher);
  ASSERT_NE(box, nullptr);
  RECT frame = {};
  GetWindowRect(box, &frame);
  testing_support::SaveScreenshot(testing_support::ScreenPixels(frame), L"update_error_range_ignored_en.png");

  const std::string shown = ShownFailure();
  EXPECT_EQ(shown.rfind("update error:-3\n33,200,the host ignored the byte range ", 0), 0u) << shown;
  EXPECT_NE(shown.find(": 200 with the whole file(data/game.pak)"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("write:("), std::string::npos) << shown;  // what makes the box a disk fault's
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
}

// A gate that answers with a web page without end: each pass reads it only up to the bound of a
// gate reply, the error box of the game pass names that failure and where the reply was saved,
// and the saved reply is its first 64 KiB and a line that says the reply was longer.
TEST_F(ServiceFaultLauncherTest, AHugeBadGateReplyIsSavedOnlyUpToTheBound) {
  InstallIntoANewGameFolder();
  test_servers::ServeEndlessPage(server_, "/get/urls");

  ChildProcess launcher;
  // The launcher's own pass asks the gate first; the game pass asks it again.
  HWND window = StartTheGamePass(launcher, [](const std::vector<HttpRequest>& log) {
    int gate = 0;
    for (const HttpRequest& request : log) gate += request.path == "/get/urls";
    return gate >= 2;
  });
  ASSERT_NE(window, nullptr);
  ASSERT_NE(WaitForErrorBox(launcher), nullptr);

  EXPECT_EQ(ShownFailure(),
            "update error:-3\nRequest Failed:gate reply larger than 33554432 bytes"
            "(The information has been saved to file:exception/response.txt)");
  EXPECT_TRUE(test_servers::StoppedNearBound(server_.Requests(), "/get/urls", kGateReply.maxBytes));
  const std::string saved = ReadFileBytes(Path(L"exception\\response.txt"));
  const std::string cut = "\n[cut: the reply was more than 33554432 bytes; its first 65536 are above]\n";
  EXPECT_TRUE(saved == testing_support::PageContent(0, 64u << 10) + cut) << saved.size() << " bytes";
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectAnOrderlyEnd(launcher));
}

}  // namespace
