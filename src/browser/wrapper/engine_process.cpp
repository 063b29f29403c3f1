// The process-wide calls of the engine, through the loaded library.
#include "browser/wrapper/cef_app.h"
#include "browser/wrapper/cef_task.h"
#include "browser/wrapper/client_records.h"
#include "browser/wrapper/engine_library.h"

namespace {

// Forwards the process-wide engine calls to the function table of the library loaded at run time.
// Loading has to come first: the calls that start the engine ask HashMatches, the later ones ask
// IsLoaded, and a failed check ends in 0, false or no call. Application, client and task objects
// pass through their CppToC wrapper on the way.
const EngineFunctions& Engine() { return EngineLibrary::Functions(); }

}  // namespace

bool CefLoadLibrary(const std::wstring& libraryPath) { return EngineLibrary::Load(libraryPath); }

bool CefLibraryLoaded() { return EngineLibrary::IsLoaded(); }

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* sandboxInfo) {
  // CEF answers -1 for the main process and an exit code for a child, so a mismatch looks to the
  // caller like a child that has ended.
  if (!EngineLibrary::HashMatches()) return 0;
  return Engine().cef_execute_process(&args, CefAppCppToC::Wrap(application), sandboxInfo);
}

bool CefInitialize(const CefMainArgs& args, const cef_settings_t& settings, CefRefPtr<CefApp> application,
                   void* sandboxInfo) {
  if (!EngineLibrary::HashMatches()) return false;
  return Engine().cef_initialize(&args, &settings, CefAppCppToC::Wrap(application), sandboxInfo) != 0;
}

void CefShutdown() {
  if (EngineLibrary::IsLoaded()) Engine().cef_shutdown();
}

void CefEnableHighDPISupport() {
  if (EngineLibrary::IsLoaded()) Engine().cef_enable_highdpi_support();
}

void CefDoMessageLoopWork() {
  if (EngineLibrary::IsLoaded()) Engine().cef_do_message_loop_work();
}

bool CefPostTask(cef_thread_id_t id, CefRefPtr<CefTask> task) {
  return EngineLibrary::IsLoaded() && Engine().cef_post_task(id, CefTaskCppToC::Wrap(task)) != 0;
}

bool CefPostDelayedTask(cef_thread_id_t id, CefRefPtr<CefTask> task, int64_t delayMs) {
  return EngineLibrary::IsLoaded() && Engine().cef_post_delayed_task(id, CefTaskCppToC::Wrap(task), delayMs) != 0;
}

// False also covers a library that is not loaded, so it does not prove that the caller is on
// another thread.
bool CefCurrentlyOn(cef_thread_id_t id) { return EngineLibrary::IsLoaded() && Engine().cef_currently_on(id) != 0; }

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   const CefBrowserSettings& settings, void* requestContext) {
  if (!EngineLibrary::IsLoaded()) return false;
  // The engine takes the URL by pointer, so the view needs a local that lives through the call.
  cef_string_t view = url.View();
  return Engine().cef_browser_host_create_browser(&windowInfo, CefClientCppToC::Wrap(client), &view, &settings,
                                                  requestContext) != 0;
}
