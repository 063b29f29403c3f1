/*
 * Declares the engine services an application uses around start-up: a command line to read and
 * edit, registration of custom schemes, and the cookie store. The app's callbacks receive the
 * command line and the registrar as arguments, while the cookie manager is fetched by a static
 * call and reports the end of its work through CefCompletionCallback.
 */
#pragma once
// The engine's command line, scheme registrar and cookie manager.

#include <vector>

#include "browser/wrapper/cef_base.h"
#include "browser/wrapper/cef_string.h"

class CefCommandLine : public virtual CefBase {
 public:
  static CefRefPtr<CefCommandLine> CreateCommandLine();
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  virtual void InitFromString(const CefString& commandLine) = 0;
  virtual CefString GetCommandLineString() = 0;
  virtual CefString GetProgram() = 0;
  // A switch without a value reads as empty text from GetSwitchValue, so presence has to be tested
  // here.
  virtual bool HasSwitch(const CefString& name) = 0;
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  virtual void AppendSwitch(const CefString& name) = 0;
  virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
  virtual void AppendArgument(const CefString& argument) = 0;
};

class CefSchemeRegistrar : public virtual CefBase {
 public:
  virtual bool AddCustomScheme(const CefString& scheme, bool isStandard, bool isLocal, bool isDisplayIsolated) = 0;
};

class CefCompletionCallback : public virtual CefBase {
 public:
  virtual void OnComplete() = 0;
};

class CefCookieManager : public virtual CefBase {
 public:
  static CefRefPtr<CefCookieManager> GetGlobalManager(CefRefPtr<CefCompletionCallback> callback);
  virtual void SetSupportedSchemes(const std::vector<CefString>& schemes,
                                   CefRefPtr<CefCompletionCallback> callback) = 0;
};
