#pragma once
// The browser process's engine: what initialise set up and shutdown takes down.

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin/engine_command_line.h"
#include "standin/task_thread.h"

namespace standin {

class EngineBrowser;

struct EngineContext {
  bool initialized = false;
  bool windowless = false;
  std::wstring subprocessPath;
  std::wstring cachePath;
  std::wstring logFile;

  ClientRef<cef_app_t> app;
  ClientRef<cef_browser_process_handler_t> browserProcessHandler;
  CommandLineData commandLine;  // the browser process's, after the application added its switches

  std::unique_ptr<TaskThread> ui;
  std::unique_ptr<TaskThread> io;
  std::unique_ptr<TaskThread> renderer;  // in a render process only
  HANDLE renderers = nullptr;  // job of the render processes: they end with this process

  std::mutex lock;  // guards what follows
  std::vector<std::wstring> cookieSchemes;
  std::map<int, EngineBrowser*> browsers;  // each holds a count
  std::wstring lastRendererCommandLine;
  std::function<void(const char*, int64_t)> eventHook;  // tests: renderer events as they arrive
  std::map<std::string, int> callbackDelays;             // tests: milliseconds before a client call
  std::map<std::string, std::vector<std::wstring>> defaultUi;  // what the engine showed itself
};

EngineContext& Engine();

// Posts to an engine thread of the browser process; false when it is not running.
bool PostTo(cef_thread_id_t id, TaskThread::Task task, int64_t delayMs = 0);
bool CurrentlyOn(cef_thread_id_t id);

// Tells the test hook (when set) about a renderer event, on the engine's UI thread.
void ReportEvent(const char* name, int64_t frameId);

// Waits as long as a test asked before the client's `callback` is called.
void DelayBefore(const char* callback);

// The engine shows its own dialog or menu (`kind`: "js-dialog", "file-dialog", "context-menu")
// or hands a URL to the system ("protocol"): the stand-in records it and shows nothing.
void RecordDefaultUi(const std::string& kind, const std::wstring& text);

}  // namespace standin
