/*
 * Builds the surroundings in which tests run update states: folders, settings, a gate address on
 * the test server and a window that records messages. A test hands a state to one of the run
 * methods, which makes it current and ticks it, then copies what came of it into an Outcome.
 * States are changed, ticked and read inside OnWorker. Those lambdas refer to locals of their
 * caller, so the code counts on each having finished when OnWorker returns.
 */
#include "update/update_state_fixture.h"

#include <windows.h>

#include <ostream>

#include "app/context/disk_space.h"
#include "app/json/json_util.h"
#include "update/apply_test_support.h"
#include "update/download/download_manager.h"
#include "update/states/patch_names.h"

namespace state_testing {

// GoogleTest finds this by the argument's namespace and uses it to show a message in failed
// assertions.
void PrintTo(const WindowMessage& m, std::ostream* out) {
  *out << "{" << m.message << ", " << m.wParam << ", " << m.lParam << "}";
}

UpdateStateTest::UpdateStateTest() {
  CreateDirectoryW(dir_.Join(L"save").c_str(), nullptr);
  CreateDirectoryW(dir_.Join(L"game").c_str(), nullptr);
  LauncherSettings settings;
  settings.gamePath = dir_.Join(L"game");
  context_.settings.Set(settings);
  context_.gateUrls = {server_.HostUrl(0)};
  context_.dlcUrls.clear();
  context_.gateKey.clear();
  context_.qaGate = false;
  context_.patchOption = 2;
  context_.forceUpdateLauncher = false;
  context_.ipAddress = "192.0.2.1";  // known: no public IP request unless a test asks for it
  context_.mainWindow = threads_.window();
  useDiffPatchExtension = false;
  // The tests' drive may be short of the 4 GiB an update asks for; tests choose what it has.
  SetDiskSpaceQuery([](const std::wstring&, uint64_t& total, uint64_t& available) {
    // 100 << 30 bytes is 100 GiB, well over the 4 GiB asked for.
    total = available = 100ull << 30;
    return true;
  });
  OnWorker([this] { context_.ResetVersionState(); });
}

// The states are stopped and the threads drained while the window is still set. The disk space
// query was installed through a free function, not kept in the fixture, so it has to be taken back
// here.
UpdateStateTest::~UpdateStateTest() {
  OnWorker([this] { context_.StopAll(); });
  threads_.Drain();
  context_.mainWindow = nullptr;
  context_.gateUrls.clear();
  context_.dlcUrls.clear();
  context_.SetUiHooks(UiHooks());
  SetDiskSpaceQuery(nullptr);
}

CheckSuccessors UpdateStateTest::StandIns() {
  CheckSuccessors successors;
  auto standIn = [](int id) { return [id](UpdateMode mode) { return std::make_unique<StandInState>(id, mode); }; };
  successors.makeRequestRemoteState = standIn(kRequestRemoteStateId);
  successors.makeCheckVersionState = standIn(kCheckVersionStateId);
  successors.makeRequestPatchState = standIn(kRequestPatchStateId);
  successors.makeDownloadFilesState = standIn(kDownloadFilesStateId);
  successors.makeEnterGameState = [] { return std::make_unique<StandInState>(kEnterGameStateId, kGamePass); };
  successors.makeExceptionState = [](int32_t code, std::string text, std::string detail, bool retryAllowed) {
    auto state = std::make_unique<StandInState>(kExceptionStateId, kGamePass);
    state->code = code;
    state->text = std::move(text);
    state->detail = std::move(detail);
    state->retryAllowed = retryAllowed;
    return state;
  };
  return successors;
}

Outcome UpdateStateTest::CurrentOutcome() {
  Outcome outcome;
  OnWorker([&] {
    State* state = context_.currentState.get();
    // With no current state the outcome keeps its initial values.
    if (!state) return;
    outcome.id = state->GetId();
    outcome.mode = state->mode;
    outcome.failedFolder = state->failedFolder;
    if (auto* standIn = dynamic_cast<StandInState*>(state)) {
      outcome.code = standIn->code;
      outcome.text = standIn->text;
      outcome.detail = standIn->detail;
      outcome.retryAllowed = standIn->retryAllowed;
    }
  });
  return outcome;
}

// Ticks only while the state's id stays current, so a successor with another id is entered but not
// ticked. If the state moves on in its second tick, a maxTicks of 5 leaves three unused; if it
// never does, the outcome carries the starting id.
Outcome UpdateStateTest::Run(std::unique_ptr<State> state, int maxTicks) {
  // Read before the move below leaves the pointer empty.
  const int id = state->GetId();
  OnWorker([&] {
    context_.ChangeState(std::move(state));
    for (int tick = 0; tick < maxTicks && context_.currentState && context_.currentState->GetId() == id; ++tick)
      context_.currentState->OnUpdate();
  });
  return CurrentOutcome();
}

// Unlike Run, this also ticks the successors, until the pass reaches the enter-game or exception
// state, has no state left or uses up maxTicks.
Outcome UpdateStateTest::RunPass(std::unique_ptr<State> state, int maxTicks) {
  OnWorker([&] {
    context_.ChangeState(std::move(state));
    auto resting = [this] {
      const int id = context_.currentState ? context_.currentState->GetId() : -1;
      return id == -1 || id == kEnterGameStateId || id == kExceptionStateId;
    };
    // The check before each tick also keeps a null state from being dereferenced.
    for (int tick = 0; tick < maxTicks && !resting(); ++tick) context_.currentState->OnUpdate();
  });
  return CurrentOutcome();
}

// Returns the messages in recorded order; an empty list of numbers selects them all.
std::vector<WindowMessage> UpdateStateTest::WindowMessages(std::vector<unsigned> numbers) {
  threads_.Drain();
  std::vector<WindowMessage> messages;
  for (const RecordedMessage& m : threads_.Messages()) {
    bool wanted = numbers.empty();
    for (unsigned number : numbers) wanted = wanted || m.message == number;
    if (wanted) messages.push_back({m.message, m.wParam, m.lParam});
  }
  return messages;
}

void UpdateStateTest::ServeGateReply(const std::string& reply) { server_.AddFile("/get/urls", reply); }

std::string UpdateStateTest::MapText(const std::string& version,
                                     const std::vector<std::pair<std::string, std::string>>& files) {
  Json::Value root;
  root["version"] = version;
  // Set explicitly so that a map without files still has an empty object as its list.
  root["list"] = Json::Value(Json::objectValue);
  for (const auto& file : files) {
    root["list"][file.first]["md5"] = Md5Of(file.second);
    root["list"][file.first]["size"] = static_cast<Json::Int64>(file.second.size());
  }
  return FormatJsonText(root);
}

std::string UpdateStateTest::Md5Of(const std::string& bytes) { return apply_testing::Md5OfBytes(bytes); }

}  // namespace state_testing
