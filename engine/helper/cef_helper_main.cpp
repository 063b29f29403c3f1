// The engine's sub-process program: the launcher's client application in the render processes.
#include <windows.h>

#include "browser/cef_manager.h"
#include "browser/client_app.h"
#include "browser/wrapper/cef_app.h"
#include "runtime/module_path.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  // The library lies beside this program.
  if (!CefLoadLibrary(nbase::ModuleFolder() + qor_comp::kEngineLibraryName)) return 1;
  CefMainArgs args(instance);
  CefRefPtr<qor_comp::ClientApp> application = new qor_comp::ClientApp();
  int exitCode = CefExecuteProcess(args, application.get(), nullptr);
  return exitCode < 0 ? 0 : exitCode;
}
