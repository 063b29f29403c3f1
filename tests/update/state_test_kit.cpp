/*
 * Drives update states step by step from a test. SetUp prepares the shared context and connects
 * its message boxes and usage events to recorders; Enter then installs a state on thread 1 and
 * each Tick advances it, while AnswerBox runs a box's callback on thread 0. Reading messages,
 * boxes or events drains the threads first, so work already posted is counted. TearDown stops the
 * states before it takes the hooks away.
 */
#include "update/state_test_kit.h"

#include <chrono>
#include <utility>

#include "app/digest/md5.h"
#include "update/download/download_manager.h"
#include "support/dropped_usage_events.h"

namespace state_test {

std::string Md5Of(const std::string& bytes) { return Md5OfMemory(bytes.data(), bytes.size()); }

void UpdateStateTest::SetUp() {
  WorkingFolderTest::SetUp();
  context_.mainWindow = threads_.window();
  // The context is shared by the whole process and keeps what an earlier test left, so these
  // fields are set again for each test.
  context_.firstInstall = false;
  context_.patchOption = 2;
  context_.preDlcCheck = false;
  context_.enterGameAfterPass = false;
  context_.forceUpdateLauncher = false;
  context_.refreshInterval = 0;
  context_.updateInterval = 0;
  context_.dlcUrls.clear();
  context_.settings.Update([this](LauncherSettings& s) { s.gamePath = PathOf(L"game"); });
  UiHooks hooks;
  hooks.showMessageBox = [this](const MessageBoxRequest& request, HWND, BoxAnswerCallback answer) {
    return boxes_.Record(request, std::move(answer));
  };
  // Marks the key with angle brackets instead of translating it, so a recorded text shows which
  // key was looked up.
  hooks.languageString = [](const std::wstring& key) { return L"<" + key + L">"; };
  context_.SetUiHooks(hooks);
  threads_.RunOn(1, [this] {
    SetUsageEventHandler([this](const UsageEvent& event) {
      // The handler can run on another thread than the test's call of Events, so both take the
      // lock.
      std::lock_guard<std::mutex> hold(lock_);
      events_.push_back(event);
    });
    context_.ResetVersionState();
  });
}

void UpdateStateTest::TearDown() {
  threads_.RunOn(1, [this] {
    context_.StopAll();
    DropUsageEvents();
  });
  // Work still queued may use the window and the hooks, which capture this fixture, so it runs out
  // before they are cleared.
  threads_.Drain();
  context_.mainWindow = nullptr;
  context_.SetUiHooks(UiHooks());
  context_.SetStateMakers(PassStateMakers());
  WorkingFolderTest::TearDown();
}

std::unique_ptr<State> UpdateStateTest::StandIn(int id, UpdateMode mode) {
  return std::make_unique<StandInState>(id, mode);
}

std::unique_ptr<State> UpdateStateTest::StandInException(int32_t code, std::string text, std::string detail,
                                                         bool retryAllowed) {
  auto state = std::make_unique<StandInState>(kExceptionStateId, kGamePass);
  state->errorCode = code;
  state->errorText = std::move(text);
  state->errorDetail = std::move(detail);
  state->retryAllowed = retryAllowed;
  return state;
}

void UpdateStateTest::Enter(std::unique_ptr<State> state) {
  // The lambda carries a plain pointer because one holding a unique_ptr could not be copied.
  // Ownership is taken up again inside, so it must run exactly once.
  State* raw = state.release();
  threads_.RunOn(1, [this, raw] { context_.ChangeState(std::unique_ptr<State>(raw)); });
}

void UpdateStateTest::Tick() {
  threads_.RunOn(1, [this] {
    if (context_.currentState) context_.currentState->OnUpdate();
    if (context_.preDownloadState) context_.preDownloadState->OnUpdate();
    DownloadManager::Instance().Pump();
  });
}

bool UpdateStateTest::TickUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before each tick, so one that already holds costs none. The time is
  // looked at only between rounds, and a long tick can overrun the limit.
  while (std::chrono::steady_clock::now() < end) {
    bool holds = false;
    threads_.RunOn(1, [&] { holds = condition(); });
    if (holds) return true;
    Tick();
  }
  return false;
}

bool UpdateStateTest::TickUntilStateIs(int id, int timeoutMs) {
  return TickUntil([this, id] { return context_.currentState && context_.currentState->GetId() == id; }, timeoutMs);
}

void UpdateStateTest::WithCurrent(const std::function<void(State*)>& fn) {
  threads_.RunOn(1, [this, &fn] { fn(context_.currentState.get()); });
}

Failure UpdateStateTest::CurrentFailure() {
  Failure failure;
  WithCurrent([&](State* state) {
    failure.code = state->errorCode;
    failure.text = state->errorText;
    failure.detail = state->errorDetail;
    failure.failedFolder = state->failedFolder;
    if (auto* standIn = dynamic_cast<StandInState*>(state)) failure.retryAllowed = standIn->retryAllowed;
  });
  return failure;
}

int UpdateStateTest::CurrentId() { return context_.CurrentStateInfo().id; }

void UpdateStateTest::UseDownloadHosts(const std::vector<std::string>& hosts) {
  threads_.RunOn(1, [&] { DownloadManager::Instance().SetSecondaryHosts(hosts); });
}

void UpdateStateTest::SetMap(const char* key, const VersionMap& map) {
  threads_.RunOn(1, [&] { context_.versionMaps[key] = map; });
}

VersionMap UpdateStateTest::GetMap(const char* key) {
  VersionMap map;
  threads_.RunOn(1, [&] { map = context_.versionMaps[key]; });
  return map;
}

std::vector<RecordedMessage> UpdateStateTest::MessagesOf(UINT message) {
  threads_.Drain();
  std::vector<RecordedMessage> found;
  for (const RecordedMessage& m : threads_.Messages()) {
    if (m.message == message) found.push_back(m);
  }
  return found;
}

std::vector<ShownBox> UpdateStateTest::Boxes() {
  threads_.Drain();
  return boxes_.All();
}

void UpdateStateTest::AnswerBox(size_t index, int value) {
  // The callback is fetched here but runs on thread 0; the drain then lets work it posted finish
  // before the test goes on.
  BoxAnswerCallback answer = boxes_.AnswerOf(index);
  threads_.RunOn(0, [answer, value] { answer(value); });
  threads_.Drain();
}

std::vector<UsageEvent> UpdateStateTest::Events() {
  threads_.Drain();
  std::lock_guard<std::mutex> hold(lock_);
  return events_;
}

}  // namespace state_test
