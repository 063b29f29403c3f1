#include "browser/client_app.h"

#include "browser/cef_manager.h"
#include "runtime/module_path.h"

namespace qor_comp {

void ClientApp::OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) {
  // Only the browser process: every other process takes what it needs from there.
  if (!processType.empty() || !commandLine) return;
  commandLine->AppendSwitchWithValue("ppapi-flash-version", "20.0.0.228");
  // Absolute: the engine's processes do not share the launcher's working folder.
  commandLine->AppendSwitchWithValue("ppapi-flash-path", nbase::ModuleFolder() + L"PepperFlash\\pepflashplayer.dll");
  commandLine->AppendSwitch("process-per-site");
  commandLine->AppendSwitch("disable-gpu");
  commandLine->AppendSwitch("disable-gpu-compositing");
  if (CefManager::GetInstance()->offscreenRendering) {
    commandLine->AppendSwitch("disable-surfaces");
    commandLine->AppendSwitch("enable-begin-frame-scheduling");
  }
}

void ClientApp::OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) {
  cookieSchemes_.push_back("http");
  cookieSchemes_.push_back("https");
}

void ClientApp::OnContextInitialized() {
  CefRefPtr<CefCookieManager> manager = CefCookieManager::GetGlobalManager(nullptr);
  if (manager) manager->SetSupportedSchemes(cookieSchemes_, nullptr);
}

}  // namespace qor_comp
