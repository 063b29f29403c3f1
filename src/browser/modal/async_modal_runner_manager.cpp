#include "browser/modal/async_modal_runner_manager.h"

#include "runtime/thread_registry.h"

namespace qor_comp {
namespace {

constexpr nbase::ThreadId kUiThread = 0;

}  // namespace

AsyncModalRunnerManager& AsyncModalRunnerManager::Instance() {
  static AsyncModalRunnerManager manager;
  return manager;
}

AsyncModalRunnerManager::~AsyncModalRunnerManager() { StopAllRunners(); }

bool AsyncModalRunnerManager::ShowDialogOnRunner(std::unique_ptr<ModalWndBase> dialog) {
  if (!dialog) return false;
  // Made here: runner threads take weak callbacks from it concurrently later.
  GetOrCreateWeakFlag();
  auto runner = std::make_shared<AsyncModalRunner>(this);
  {
    CriticalSectionGuard guard(lock_);
    runners_.push_back(runner);
  }
  runner->SetDialog(std::move(dialog));
  return runner->StartAndWait();
}

void AsyncModalRunnerManager::OnRunnerFinished(AsyncModalRunner* runner) {
  // A weak reference: the runner may be stopped and deleted before the task runs.
  std::weak_ptr<AsyncModalRunner> weak = runner->weak_from_this();
  nbase::PostTaskToThread(kUiThread, MakeWeakCallback([this, weak] {
    if (std::shared_ptr<AsyncModalRunner> held = weak.lock()) RemoveRunner(held.get());
    // The last reference may go here, on thread 0, outside the lock.
  }));
}

void AsyncModalRunnerManager::RemoveRunner(AsyncModalRunner* runner) {
  CriticalSectionGuard guard(lock_);
  for (auto it = runners_.begin(); it != runners_.end(); ++it) {
    if (it->get() != runner) continue;
    runners_.erase(it);
    return;
  }
}

void AsyncModalRunnerManager::StopAllRunners() {
  std::list<std::shared_ptr<AsyncModalRunner>> runners;
  {
    CriticalSectionGuard guard(lock_);
    runners.swap(runners_);
  }
  // Every quit first, so the threads end side by side within one wait.
  for (const auto& runner : runners) {
    if (runner->started()) runner->RequestQuit();
  }
  ULONGLONG deadline = GetTickCount64() + AsyncModalRunner::kStopTimeoutMs;
  for (const auto& runner : runners) runner->StopBy(deadline);
}

size_t AsyncModalRunnerManager::RunnerCount() const {
  CriticalSectionGuard guard(lock_);
  return runners_.size();
}

}  // namespace qor_comp
