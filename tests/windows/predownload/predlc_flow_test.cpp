// A whole pre-download through the main window: the real pre-download state and download
// manager on the worker thread against the loopback update service, the player's clicks on the
// panel and the confirmation, the game's questions while it downloads, pause, resume and
// completion. Screenshots of each stage are saved to predlc_flow\ in the build folder.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "app/files/file_util.h"
#include "app/game/game_launch.h"
#include "predlc_test_kit.h"
#include "runtime/thread_registry.h"
#include "servers/update_service_server.h"
#include "support/pattern_content.h"
#include "support/test_paths.h"
#include "update/download/download_manager.h"
#include "update/states/state_factory.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predownload_panel.h"

namespace predlc_test {
namespace {

constexpr char kInstalledVersion[] = "10077_2_0";
constexpr char kNextVersion[] = "10077_3_0";

struct VersionFile {
  std::string path;
  std::string content;
};

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

std::string ListShapedMap(const std::string& version, const std::vector<VersionFile>& files) {
  Json::Value map;
  map["version"] = version;
  map["list"] = Json::Value(Json::objectValue);
  for (const VersionFile& file : files) {
    map["list"][file.path]["md5"] = Md5OfMemory(file.content.data(), file.content.size());
    map["list"][file.path]["size"] = static_cast<Json::Int64>(file.content.size());
  }
  return Compact(map);
}

class PreDlcFlowTest : public PreDlcWindowTest {
 protected:
  void SetUp() override {
    PreDlcWindowTest::SetUp();
    LauncherContext& context = LauncherContext::Instance();
    context.settings.Update([this](LauncherSettings& s) { s.gamePath = PathOf(L"game"); });
    context.firstInstall = false;
    context.dlcUrls.clear();
    const std::vector<VersionFile> installed = {{"Data/a.bin", "the installed a"},
                                                {"Data/b.bin", testing_support::PatternContent(3, 5000)}};
    next_ = {{"Data/a.bin", testing_support::PatternContent(11, 300000)},
             {"Data/b.bin", installed[1].content},
             {"Data/c.bin", testing_support::PatternContent(29, 70000)}};
    MakeDirectoryPathW(PathOf(L"game"));
    WriteFile(L"game\\version_map.txt", ListShapedMap(kInstalledVersion, installed));
    ServeService();
    OnWorker([this] {
      LauncherContext::Instance().ResetVersionState();
      DownloadManager& manager = DownloadManager::Instance();
      manager.GateHostList = {server_.HostUrl(0)};
      manager.ActiveHostList.clear();
      manager.DlcHostList.clear();
    });
    PassStateMakers makers;
    makers.makePreDownloadState = [] { return MakePreDownloadState(); };
    context.SetStateMakers(makers);
    // The worker's tick, as the launcher's worker thread runs it.
    OnWorker([this] {
      nbase::PostRepeatingTask(kWorkerThreadId, ticks_.MakeWeakCallback(nbase::StdClosure([] {
                                 LauncherContext& context = LauncherContext::Instance();
                                 if (context.preDownloadState) context.preDownloadState->OnUpdate();
                                 DownloadManager::Instance().Pump();
                               })),
                               2000);
    });
  }

  void TearDown() override {
    OnWorker([this] {
      ticks_.Revoke();
      LauncherContext::Instance().StopAll();
    });
    LauncherContext::Instance().SetStateMakers(PassStateMakers());
    PreDlcWindowTest::TearDown();
  }

  // The pre-download service names /next/, the gate the current host; both versions published.
  void ServeService() {
    Json::Value hosts(Json::arrayValue);
    hosts.append(server_.HostUrl(0) + "next/");
    Json::Value inner;
    inner["JAPAN_pc_addr"] = hosts;
    Json::Value service;
    service["info"].append(Compact(inner));
    server_.AddFile("/pre_download", Compact(service));
    Json::Value gate;
    gate["DlcAddr"].append(server_.HostUrl(0) + "current/");
    gate["Others"] = Compact(Json::Value(Json::objectValue));
    server_.AddFile("/get/urls", Compact(gate));
    server_.AddFile("/next/version_map.txt", ListShapedMap(kNextVersion, next_));
    for (const VersionFile& file : next_) server_.AddFile("/next/" + file.path, file.content);
    // The big file stops after its first 100000 bytes until the test lets it go on, so that
    // the player can pause a download that is surely still running.
    server_.AddFault(test_servers::Fault{test_servers::FaultKind::kStall, 100000, -1, "/next/Data/a.bin", 0});
  }

  // On the UI thread (inside WaitOnUi's conditions).
  int ShownPage() { return Tab()->GetCurSel(); }
  int DownloadStatus() { return predlc::DownloadPage(Tab())->status(); }

  void ClickPanelButton() {
    OnUi([&] { predlc::FindNamed<ui::Control>(predlc::ShownPage(Tab()), L"btn_download_ctrl")->Activate(); });
  }

  // The game's question, answered from the panel.
  int64_t Ask(UINT question, UINT reply, bool wparam) {
    const size_t before = CountReplies(reply);
    Send(question);
    EXPECT_TRUE(WaitForGameReplies(reply, before + 1));
    const std::vector<RecordedMessage> replies = GameReplies();
    for (auto it = replies.rbegin(); it != replies.rend(); ++it) {
      if (it->message == reply) return wparam ? it->wParam : it->lParam;
    }
    return -99;
  }

  void SaveStage(const wchar_t* name) {
    const std::wstring folder = testing_support::BinaryPath(L"predlc_flow");
    CreateDirectoryW(folder.c_str(), nullptr);
    testing_support::SavePng(folder + L"\\" + name + L".png", Surface(host_));
  }

  std::vector<VersionFile> next_;
  test_servers::UpdateServiceServer server_{1};
  nbase::WeakCallbackFlag ticks_;
};

TEST_F(PreDlcFlowTest, OfferConfirmDownloadPauseResumeComplete) {
  ASSERT_NE(OpenHost(), nullptr);
  LauncherContext& context = LauncherContext::Instance();

  // The pre-download machine finds the next version and offers what is missing.
  context.StartPreDownload();
  ASSERT_TRUE(WaitOnUi([&] { return ShownPage() == 1; }, 30000));
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE, false), 1);
  SaveStage(L"1_offer");

  // The player takes the offer and confirms it.
  ClickPanelButton();
  HWND form = nullptr;
  ASSERT_TRUE(WaitOnUi([&] { return (form = FindWindowW(L"PreDlcForm", nullptr)) != nullptr; }));
  ASSERT_TRUE(WaitOnUi([&] { return !IsWindowEnabled(host_->GetHWND()); }));
  SaveStage(L"2_confirm_owner");
  OnUi([&] { PostMessageW(form, WM_KEYDOWN, VK_RETURN, 0); });

  // It downloads; the running game hears the phase and the sizes.
  ASSERT_TRUE(WaitOnUi([&] { return ShownPage() == 2 && DownloadStatus() == 1; }, 30000));
  ASSERT_TRUE(WaitOnUi([&] { return predlc::DownloadPage(Tab())->done() > 0; }, 30000));
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE, false), 3);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SIZES, MSG_PREDOWNLOAD_SIZES, true), 300000 + 70000);
  SaveStage(L"3_downloading");

  // Pause: the page shows it and the game hears no speed.
  ClickPanelButton();
  ASSERT_TRUE(WaitOnUi([&] { return DownloadStatus() == -1; }, 30000));
  EXPECT_TRUE(DownloadManager::Instance().paused);
  EXPECT_TRUE(context.preDownloadPausedByUser);
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE, false), 2);
  EXPECT_EQ(Ask(MSG_GAME_ASK_SPEED, MSG_PREDOWNLOAD_SPEED, true), 0);
  SaveStage(L"4_paused");

  // Resume: it runs to the end and the panel says so.
  ClickPanelButton();
  server_.ReleaseStalls();
  // Running again, or already through: the rest of the file may come at once.
  ASSERT_TRUE(WaitOnUi([&] { return DownloadStatus() == 1 || ShownPage() == 3; }, 30000));
  ASSERT_TRUE(WaitOnUi([&] { return ShownPage() == 3; }, 60000));
  EXPECT_EQ(Ask(MSG_GAME_ASK_PHASE, MSG_PREDOWNLOAD_PHASE, false), 4);
  SaveStage(L"5_complete");

  // The version's folder holds its finished map for the update on release day.
  EXPECT_TRUE(Exists(L"update\\predownload\\10077_3_0\\predownload_version_map.txt"));
  EXPECT_FALSE(Exists(L"update\\predownload\\10077_3_0\\tmp_predownload_version_map.txt"));
}

}  // namespace
}  // namespace predlc_test
