#pragma once
// The render process's script values, the native handler behind an extension's native
// functions, and the page's nodes.

#include <vector>

#include "browser/wrapper/cef_browser.h"

class CefV8Value;
typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

class CefV8Value : public virtual CefBase {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);

  // False once the value's context has been released.
  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;
  virtual bool GetBoolValue() = 0;
  virtual int32_t GetIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  virtual CefString GetStringValue() = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value) = 0;
  // Calls the function; null when it threw or cannot run.
  virtual CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) = 0;
};

class CefV8Handler : public virtual CefBase {
 public:
  // True when the call was handled; an exception text set here is thrown in the page.
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

// Registers a script extension whose native functions call `handler` (render process, before
// any page script runs).
bool CefRegisterExtension(const CefString& extensionName, const CefString& javascriptCode,
                          CefRefPtr<CefV8Handler> handler);

class CefDOMNode : public virtual CefBase {
 public:
  virtual cef_dom_node_type_t GetType() = 0;
  // Whether the node accepts text input.
  virtual bool IsEditable() = 0;
  virtual CefString GetElementTagName() = 0;
};
