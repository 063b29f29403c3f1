/*
 * Keeps the process's one engine state and routes work to its threads by CEF thread id. The event
 * hook, callback delays and default UI records are reached under the engine's lock, but the hook
 * and the sleep run after it is released.
 */
#include "standin/engine_context.h"

namespace standin {

std::atomic<int>& LiveObjects() {
  static std::atomic<int> count{0};
  return count;
}

EngineContext& Engine() {
  static EngineContext* context = new EngineContext;  // engine threads may outlive static destruction
  return *context;
}

namespace {

// Several CEF ids share the io thread, so their tasks run on that same thread. The result is null
// for an unknown id, or while the thread has not been created or is already taken down.
TaskThread* ThreadFor(cef_thread_id_t id) {
  EngineContext& engine = Engine();
  switch (id) {
    case TID_UI:
      return engine.ui.get();
    case TID_IO:
    case TID_FILE:
    case TID_FILE_USER_BLOCKING:
    case TID_PROCESS_LAUNCHER:
    case TID_CACHE:
    case TID_DB:
      return engine.io.get();
    case TID_RENDERER:
      return engine.renderer.get();
    default:
      return nullptr;
  }
}

}  // namespace

bool PostTo(cef_thread_id_t id, TaskThread::Task task, int64_t delayMs) {
  TaskThread* thread = ThreadFor(id);
  return thread && thread->Post(std::move(task), delayMs);
}

bool CurrentlyOn(cef_thread_id_t id) {
  TaskThread* thread = ThreadFor(id);
  return thread && thread->IsCurrent();
}

void ReportEvent(const char* name, int64_t frameId) {
  std::function<void(const char*, int64_t)> hook;
  {
    std::lock_guard<std::mutex> hold(Engine().lock);
    // Calling a copy outside the lock lets a hook use functions that take the same non-recursive
    // lock.
    hook = Engine().eventHook;
  }
  if (hook) hook(name, frameId);
}

void DelayBefore(const char* callback) {
  int milliseconds = 0;
  {
    std::lock_guard<std::mutex> hold(Engine().lock);
    auto found = Engine().callbackDelays.find(callback);
    if (found != Engine().callbackDelays.end()) milliseconds = found->second;
  }
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

void RecordDefaultUi(const std::string& kind, const std::wstring& text) {
  std::lock_guard<std::mutex> hold(Engine().lock);
  Engine().defaultUi[kind].push_back(text);
}

}  // namespace standin
