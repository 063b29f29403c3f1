/*
 * Defines the page object QorCefWebInstance and receives its native calls. The script's wrappers
 * turn parameters into JSON and enter Execute, which picks Call or Register by name; these check
 * the argument types and pass the work to the bridge. A call's result reaches the page through its
 * callback, not as a return value.
 */
#include "browser/bridge/cef_js_handler.h"

#include "browser/bridge/cef_js_bridge.h"
#include "browser/bridge/format_string.h"

namespace qor_comp {
namespace {

const char kInvalidArguments[] = "Invalid arguments.";

bool IsString(const CefRefPtr<CefV8Value>& value) { return value && value->IsString(); }
bool IsFunction(const CefRefPtr<CefV8Value>& value) { return value && value->IsFunction(); }

}  // namespace

const char kPageExtensionName[] = "v8/extern";

// A page reaches the native functions only through QorCefWebInstance: they are declared inside
// its members.
const char kPageExtensionScript[] =
    "var QorCefWebInstance = {};\n"
    "(function () {\n"
    "  QorCefWebInstance.call = function (name, params, callback) {\n"
    "    native function call();\n"
    "    if (typeof params === 'function') return call(name, params);\n"
    "    return call(name, JSON.stringify(params), callback);\n"
    "  };\n"
    "  QorCefWebInstance.register = function (name, callback) {\n"
    "    native function register();\n"
    "    return register(name, callback);\n"
    "  };\n"
    "})();\n";

bool CefJSHandler::Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
                           CefRefPtr<CefV8Value>&, CefString& exception) {
  // Call and Register read the first two arguments without checking the count, so shorter lists
  // must stop here.
  if (arguments.size() < 2) {
    exception = kInvalidArguments;
    return false;
  }
  if (name == CefString("call")) return Call(arguments, exception);
  if (name == CefString("register")) return Register(arguments, exception);
  return false;
}

// Accepts (name, function), with "{}" as parameters, or (name, JSON text, function). With
// undefined parameters JSON.stringify yields undefined rather than a text, so the three-argument
// form is refused.
bool CefJSHandler::Call(const CefV8ValueList& arguments, CefString& exception) {
  CefString functionName = IsString(arguments[0]) ? arguments[0]->GetStringValue() : CefString();
  CefString parameters = "{}";
  CefRefPtr<CefV8Value> callback;
  if (IsString(arguments[0]) && IsFunction(arguments[1])) {
    callback = arguments[1];
  } else if (arguments.size() >= 3 && IsString(arguments[0]) && IsString(arguments[1]) &&
             IsFunction(arguments[2])) {
    parameters = arguments[1]->GetStringValue();
    callback = arguments[2];
  } else {
    exception = kInvalidArguments;
    return false;
  }
  if (!bridge_ || !bridge_->SendPageCallToBrowser(functionName, parameters, callback)) {
    exception = FormatString("Failed to call function %s.", functionName.ToString().c_str());
    return false;
  }
  return true;
}

bool CefJSHandler::Register(const CefV8ValueList& arguments, CefString& exception) {
  if (!IsString(arguments[0]) || !IsFunction(arguments[1])) {
    exception = kInvalidArguments;
    return false;
  }
  // Also fails when the running script's frame already has a function of this name; the earlier
  // one stays registered.
  if (!bridge_ || !bridge_->RegisterPageFunction(arguments[0]->GetStringValue(), arguments[1])) {
    exception = "Failed to register function.";
    return false;
  }
  return true;
}

}  // namespace qor_comp
