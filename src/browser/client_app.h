#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "browser/wrapper/cef_app.h"

namespace qor_comp {

class CefJSBridge;

// The engine's application object, for the launcher's process and for the engine's render
// processes (cef_helper.exe): the launcher's command-line switches, the schemes whose cookies
// the engine keeps, and the handlers of both process kinds.
class ClientApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
 public:
  ClientApp() = default;

  // CefApp
  void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) override;
  void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // CefBrowserProcessHandler
  void OnContextInitialized() override;

  const std::vector<CefString>& cookieSchemes() const { return cookieSchemes_; }

 private:
  std::shared_ptr<CefJSBridge> renderBridge_;  // the render process's page bridge
  std::vector<CefString> cookieSchemes_;
  bool lastEditableFocus_ = false;
  int32_t reserved_ = 0;

  IMPLEMENT_REFCOUNTING(ClientApp);
};

}  // namespace qor_comp
