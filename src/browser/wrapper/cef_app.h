#pragma once
// The application object and the process-wide calls of the engine.

#include "browser/wrapper/cef_browser.h"
#include "browser/wrapper/cef_command_line.h"
#include "browser/wrapper/cef_types_wrappers.h"
#include "browser/wrapper/cef_v8.h"
#include "browser/wrapper/cef_values.h"

class CefBrowserProcessHandler : public virtual CefBase {
 public:
  virtual void OnContextInitialized() {}
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> commandLine) {}
  virtual void OnRenderProcessThreadCreated() {}
};

class CefRenderProcessHandler : public virtual CefBase {
 public:
  virtual void OnRenderThreadCreated() {}
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) {}
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {}
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, cef_navigation_type_t type, bool isRedirect) {
    return false;
  }
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {}
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {}
  // `node` is null when nothing has the focus.
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefDOMNode> node) {}
  // A message of the browser process; true when handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t sourceProcess,
                                        CefRefPtr<CefProcessMessage> message) {
    return false;
  }
};

class CefApp : public virtual CefBase {
 public:
  virtual void OnBeforeCommandLineProcessing(const CefString& processType, CefRefPtr<CefCommandLine> commandLine) {}
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) {}
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// Loads the engine library of `engineFolder` (its qor_libcef.dll); false when it is missing or
// not an engine. The calls below need it.
bool CefLoadLibrary(const std::wstring& libraryPath);
bool CefLibraryLoaded();

// In a sub-process: runs it and returns its exit code (0 or more). In the browser process: -1.
// 0 when the library speaks another interface generation.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* sandboxInfo);
// False when the engine cannot be used (another generation, or refused settings).
bool CefInitialize(const CefMainArgs& args, const cef_settings_t& settings, CefRefPtr<CefApp> application,
                   void* sandboxInfo);
void CefShutdown();
void CefEnableHighDPISupport();
void CefDoMessageLoopWork();
