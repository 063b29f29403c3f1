/*
 * Runs whole update passes inside the test process: one game is installed on disk, another is
 * published on the test server, and the launcher's states are stepped until they rest. A test sets
 * up the folder, the published files and the gate reply before RunPass, then examines the failure,
 * the boxes or the request log. State changes and ticks go through OnWorker, while box answers run
 * on thread 0.
 */
#include "update/passes/update_pass_fixture.h"

#include <windows.h>

#include <chrono>

#include "app/files/file_util.h"
#include "app/json/json_util.h"
#include "support/state_runner.h"
#include "update/apply/apply_paths.h"
#include "update/download/download_manager.h"
#include "update/states/patch_names.h"
#include "update/states/state_factory.h"

namespace pass_testing {

namespace {

// Time for a pass over a few MiB on a loaded machine.
constexpr auto kPassTimeout = std::chrono::seconds(120);

}  // namespace

std::string PatchFixture(const std::wstring& name) {
  return testing_support::ReadFileBytes(testing_support::BinaryPath(L"fixtures\\patch\\" + name));
}

UpdatePassTest::UpdatePassTest() {
  UiHooks hooks;
  // No window opens: the request is stored together with its callback, which AnswerBox calls later
  // with the value the test picks.
  hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
    return boxes_.Record(request, std::move(answer));
  };
  context_.SetUiHooks(hooks);
  context_.firstInstall = false;
  context_.enterGameAfterPass = false;
  context_.preDlcCheck = false;
  context_.disableAutoEnterGame = false;
  InstallStateMakers();
}

UpdatePassTest::~UpdatePassTest() {
  // The hook records into this object: no box request still queued for thread 0 may reach it.
  context_.SetUiHooks(UiHooks());
  threads_.Drain();
  context_.SetStateMakers(PassStateMakers());
  context_.disableAutoEnterGame = false;
  useDiffPatchExtension = false;
}

std::string UpdatePassTest::PublishGame(const std::string& version, const Files& files) {
  for (const auto& file : files) server_.AddFile("/" + file.first, file.second);
  const std::string map = MapText(version, files);
  server_.AddFile("/version_map.txt", map);
  return map;
}

// Patches are filed under the version they start from: data/a.bin from 10077_0_1 is served as
// /patchs/10077_0_1/data/a.bin.patch, while patch_list.txt names it without the suffix.
void UpdatePassTest::PublishPatches(const std::string& fromVersion, const Files& patches) {
  const std::string folder = "/patchs/" + fromVersion + "/";
  for (const auto& patch : patches) server_.AddFile(folder + patch.first + ".patch", patch.second);
  server_.AddFile(folder + "patch_list.txt", MapText(fromVersion, patches));
}

void UpdatePassTest::ServeGameGate(const std::string& remoteMap) {
  Json::Value reply;
  for (const std::string& host : server_.HostUrls()) reply["DlcAddr"].append(host);
  // Without a map the reply has no CDN entry at all, and the pass must fetch version_map.txt
  // itself.
  if (!remoteMap.empty()) reply["CDN"] = remoteMap;
  ServeGateReply(FormatJsonText(reply));
}

void UpdatePassTest::InstallGame(const std::string& version, const Files& files) {
  for (const auto& file : files) {
    const std::wstring path = GamePath(WidePathOf(file.first));  // UTF-8 names, "\\" separators
    MakeDirectoryPathW(path.substr(0, path.rfind(L'\\')));
    ASSERT_TRUE(testing_support::WriteFileBytes(path, file.second));
  }
  ASSERT_TRUE(testing_support::WriteFileBytes(GamePath(L"version_map.txt"), MapText(version, files)));
  // Must follow the write of the map, so that the context takes up the version just installed.
  OnWorker([this] { context_.ReadGameVersion(); });
}

int UpdatePassTest::RunPass(UpdateMode mode) {
  OnWorker([&] { context_.ChangeState(MakePrepareState(mode)); });
  return TickUntilResting();
}

// Each round steps the state, pumps the transfers and then looks for rest, all in one worker job.
// A state already resting still gets one step. The time limit is checked only between rounds;
// running out gives -1.
int UpdatePassTest::TickUntilResting() {
  const auto end = std::chrono::steady_clock::now() + kPassTimeout;
  bool resting = false;
  while (!resting && std::chrono::steady_clock::now() < end) {
    OnWorker([&] {
      if (context_.currentState) context_.currentState->OnUpdate();
      DownloadManager::Instance().Pump();
      resting = state_runner::IsResting(context_.currentState.get());
    });
  }
  return resting ? context_.CurrentStateInfo().id : -1;
}

Failure UpdatePassTest::CurrentFailure() {
  Failure failure;
  OnWorker([&] {
    if (!context_.currentState) return;
    failure.code = context_.currentState->errorCode;
    failure.text = context_.currentState->errorText;
    failure.detail = context_.currentState->errorDetail;
  });
  return failure;
}

std::vector<RecordedBox> UpdatePassTest::Boxes() {
  // Lets queued box requests reach the recorder before the list is copied.
  threads_.Drain();
  return boxes_.All();
}

void UpdatePassTest::AnswerBox(size_t index, int value) {
  // An index with no recorded box throws here.
  BoxAnswerCallback answer = Boxes().at(index).answer;
  threads_.RunOn(0, [answer, value] { answer(value); });
  threads_.Drain();
}

std::vector<std::string> UpdatePassTest::RequestedPaths() {
  std::vector<std::string> paths;
  for (const test_servers::HttpRequest& request : server_.Requests()) paths.push_back(request.path);
  return paths;
}

}  // namespace pass_testing
