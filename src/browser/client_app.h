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

  // CefRenderProcessHandler (client_app_render.cpp): the page bridge in a render process.
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t sourceProcess,
                                CefRefPtr<CefProcessMessage> message) override;

  const std::vector<CefString>& cookieSchemes() const { return cookieSchemes_; }

 private:
  std::shared_ptr<CefJSBridge> RenderBridge();

  std::shared_ptr<CefJSBridge> renderBridge_;  // the render process's page bridge
  std::vector<CefString> cookieSchemes_;
  bool lastEditableFocus_ = false;
  int32_t reserved_ = 0;

  IMPLEMENT_REFCOUNTING(ClientApp);
};

}  // namespace qor_comp
