// The process-wide exports of the engine: process start-up and shutdown, tasks, browsers,
// command lines and the cookie manager.
#include <shlobj.h>

#include "browser/modal/wait_serving_sends.h"
#include "standin/browser/client_calls.h"
#include "standin/browser/engine_browser.h"
#include "standin/cookie_manager.h"
#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/fetch/http_fetch.h"
#include "standin/renderer/renderer_main.h"
#include "standin/strings.h"

using namespace standin;

namespace {

CommandLineData ProcessCommandLine() {
  CommandLineData line;
  line.Parse(GetCommandLineW());
  return line;
}

// The application's switches, added before anything reads the command line.
CommandLineData ProcessedCommandLine(const ClientRef<cef_app_t>& app, const std::wstring& processType) {
  CommandLineData line = ProcessCommandLine();
  if (!app || !app->on_before_command_line_processing) return line;
  auto* commandLine = new EngineCommandLine(line);
  commandLine->AddRef();  // ours, to read the result back
  cef_string_t type = View(processType);
  app->on_before_command_line_processing(app.get(), processType.empty() ? nullptr : &type, commandLine->Share());
  line = commandLine->data();
  // The count is 1 at creation, 2 after AddRef and 3 after Share. The application's release takes
  // one and these two take the others, so the object ends here unless the application kept a
  // reference.
  commandLine->Release();
  commandLine->Release();
  return line;
}

// Lives for the scheme registration call. Adding a scheme logs its name and reports success; the
// scheme's options are not used.
class SchemeRegistrar : public EngineObject<cef_scheme_registrar_t> {
 public:
  SchemeRegistrar() {
    record()->add_custom_scheme = [](cef_scheme_registrar_t*, const cef_string_t* name, int, int, int) {
      Log("custom scheme " + Utf8(Text(name)));
      return 1;
    };
  }
  // Adds no count: the creation count goes to the receiver, whose release deletes the object.
  cef_scheme_registrar_t* Hand() { return record(); }
};

// Windows ends the job's processes when its last handle closes, which also covers this process
// ending without a shutdown. A null result is accepted by the callers.
HANDLE NewRendererJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  return job;
}

// Runs `work` on the engine's UI thread and waits for it, serving what that thread sends to the
// caller's windows meanwhile (the engine's UI thread has windows under the launcher's).
void RunOnUi(const std::function<void()>& work) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The task borrows `work` from this frame, so the function must not return before the event is
  // set. When posting fails, nothing runs and nothing is waited for.
  if (PostTo(TID_UI, [&work, done] {
        work();
        SetEvent(done);
      })) {
    qor_comp::WaitServingSends(done, ~0ULL);
  }
  CloseHandle(done);
}

// Each browser gets an extra count under the lock, because closing may drop the list's own. The
// lock is released before the round trips, so the UI thread can take it while closing.
void CloseAllBrowsers() {
  std::vector<EngineBrowser*> open;
  {
    std::lock_guard<std::mutex> hold(Engine().lock);
    for (auto& entry : Engine().browsers) {
      entry.second->AddRef();
      open.push_back(entry.second);
    }
  }
  RunOnUi([&open] {
    for (EngineBrowser* browser : open) browser->Close();
  });
  // The closes were queued behind this: one more round trip runs them.
  RunOnUi([] {});
  // Released only after both round trips, as the queued closes still use these objects.
  for (EngineBrowser* browser : open) browser->Release();
}

}  // namespace

extern "C" {

__declspec(dllexport) const char* cef_api_hash(int) { return CEF_API_HASH_PLATFORM; }

__declspec(dllexport) void cef_enable_highdpi_support(void) {}

// The "type" switch decides the role: without one the result is -1 and the caller goes on to
// initialise as the browser process. A renderer runs here until it ends, and other types return 0
// at once.
__declspec(dllexport) int cef_execute_process(const cef_main_args_t*, cef_app_t* application, void*) {
  ClientRef<cef_app_t> app(application);
  std::wstring type = ProcessCommandLine().Value(L"type");
  if (type.empty()) return -1;  // the browser process
  if (type == L"renderer") return RunRenderer(app, ProcessedCommandLine(app, type));
  return 0;
}

__declspec(dllexport) int cef_initialize(const cef_main_args_t*, const cef_settings_t* settings,
                                         cef_app_t* application, void*) {
  ClientRef<cef_app_t> app(application);
  EngineContext& engine = Engine();
  // Checked before any state changes, so a refused call leaves the engine as it was. The size
  // comparison catches a client built with a different settings layout.
  if (!settings || settings->size != sizeof(cef_settings_t) || engine.initialized) return 0;
  engine.windowless = settings->windowless_rendering_enabled != 0;
  engine.subprocessPath = Text(&settings->browser_subprocess_path);
  engine.cachePath = Text(&settings->cache_path);
  engine.logFile = Text(&settings->log_file);
  OpenLog(engine.logFile);
  Log("initialise");
  // The directory must exist before the cookie store uses a file in it, since libcurl does not
  // create directories.
  if (!engine.cachePath.empty()) SHCreateDirectoryExW(nullptr, engine.cachePath.c_str(), nullptr);
  StartCookieStore(engine.cachePath.empty() ? std::wstring() : engine.cachePath + L"\\Cookies");

  engine.app = app;
  // The empty type reaches the application as null, which marks the browser process.
  engine.commandLine = ProcessedCommandLine(app, L"");
  Log("command line: " + Utf8(engine.commandLine.ToString()));
  if (app && app->on_register_custom_schemes) {
    app->on_register_custom_schemes(app.get(), (new SchemeRegistrar)->Hand());
  }
  if (app && app->get_browser_process_handler) {
    // The getter's result comes with a count, which the ClientRef adopts.
    engine.browserProcessHandler = ClientRef<cef_browser_process_handler_t>(app->get_browser_process_handler(app.get()));
  }
  engine.renderers = NewRendererJob();
  engine.ui.reset(new TaskThread(TID_UI));
  engine.io.reset(new TaskThread(TID_IO));
  engine.ui->Start();
  engine.io->Start();
  engine.initialized = true;
  // The task holds its own reference, as it may run after this function has returned.
  // `initialized` is already set by then, so the callback can create browsers.
  auto handler = engine.browserProcessHandler;
  PostTo(TID_UI, [handler] {
    if (handler && handler->on_context_initialized) handler->on_context_initialized(handler.get());
  });
  return 1;
}

// Takes things down in dependency order: browsers close while the UI thread still runs, both
// threads stop before the handler and application they may use are released, and the log closes
// last so that each step can still write to it. A call without a successful initialise does
// nothing.
__declspec(dllexport) void cef_shutdown(void) {
  EngineContext& engine = Engine();
  if (!engine.initialized) return;
  Log("shutdown");
  // Browsers still open are closed now, and their renderers with them.
  CloseAllBrowsers();
  engine.io->Stop();
  engine.ui->Stop();
  engine.io.reset();
  engine.ui.reset();
  StopCookieStore();
  engine.browserProcessHandler = ClientRef<cef_browser_process_handler_t>();
  engine.app = ClientRef<cef_app_t>();
  if (engine.renderers) CloseHandle(engine.renderers);  // ends any render process left
  engine.renderers = nullptr;
  engine.initialized = false;
  Log("shutdown done");
  CloseLog();
}

// Nothing to pump here: the engine's UI work runs on its own thread.
__declspec(dllexport) void cef_do_message_loop_work(void) {}

__declspec(dllexport) int cef_post_task(cef_thread_id_t thread_id, cef_task_t* task) {
  return cef_post_delayed_task(thread_id, task, 0);
}

__declspec(dllexport) int cef_post_delayed_task(cef_thread_id_t thread_id, cef_task_t* task, int64_t delay_ms) {
  // Adopts the caller's count at once, so the task is released on each path, also when posting
  // fails. The lambda's copy keeps it alive until it has run.
  ClientRef<cef_task_t> held(task);
  if (!held) return 0;
  return PostTo(
             thread_id,
             [held] {
               if (held->execute) held->execute(held.get());
             },
             delay_ms)
             ? 1
             : 0;
}

__declspec(dllexport) int cef_currently_on(cef_thread_id_t thread_id) { return CurrentlyOn(thread_id) ? 1 : 0; }

// A result of 1 means that the start was queued on the UI thread, not that the browser is ready.
__declspec(dllexport) int cef_browser_host_create_browser(const cef_window_info_t* window_info, cef_client_t* client,
                                                          const cef_string_t* url,
                                                          const cef_browser_settings_t* settings, void*) {
  ClientRef<cef_client_t> held(client);
  EngineContext& engine = Engine();
  if (!engine.initialized || !window_info || !settings || settings->size != sizeof(cef_browser_settings_t)) return 0;
  static std::atomic<int> nextId{1};
  auto* browser = new EngineBrowser(nextId++, held, *window_info);  // its count is the engine's list's
  {
    std::lock_guard<std::mutex> hold(engine.lock);
    // Listed before the start is posted, so a shutdown from then on finds it.
    engine.browsers[browser->id()] = browser;
  }
  std::wstring first = Text(url);
  // A count apart from the list's, so the queued start has a live object even if the list drops
  // its own first.
  Counted<EngineBrowser> self(browser);
  if (PostTo(TID_UI, [self, first] { self->Start(first); })) return 1;
  // Undoes the registration. `self` still holds a count past the Release below, and it is
  // destroyed after `hold`, so the browser is deleted outside the lock.
  std::lock_guard<std::mutex> hold(engine.lock);
  engine.browsers.erase(browser->id());
  browser->Release();
  return 0;
}

__declspec(dllexport) cef_command_line_t* cef_command_line_create(void) {
  return (new EngineCommandLine(CommandLineData()))->Share();
}

// Gives a read-only snapshot: the processed line while the engine is initialised, otherwise the
// process's raw one. After Share and Release one count remains, and it belongs to the caller.
__declspec(dllexport) cef_command_line_t* cef_command_line_get_global(void) {
  CommandLineData line = Engine().initialized ? Engine().commandLine : ProcessCommandLine();
  auto* commandLine = new EngineCommandLine(line, true);
  cef_command_line_t* shared = commandLine->Share();
  commandLine->Release();
  return shared;
}

__declspec(dllexport) cef_cookie_manager_t* cef_cookie_manager_get_global_manager(cef_completion_callback_t* callback) {
  return NewCookieManager(ClientRef<cef_completion_callback_t>(callback));
}

}  // extern "C"
