/*
 * Turns JSON text into script values and back by calling parse and stringify on the JSON object of
 * the given context. Both directions look the function up anew on each call and cope with its
 * absence: parsing falls back to the plain string, stringifying reports false.
 */
#include "browser/bridge/script_json.h"

namespace qor_comp {
namespace {

// JSON.<name> of the context's global object, or null.
CefRefPtr<CefV8Value> JsonFunction(CefRefPtr<CefV8Context> context, const char* name) {
  CefRefPtr<CefV8Value> global = context ? context->GetGlobal() : nullptr;
  CefRefPtr<CefV8Value> json = global ? global->GetValue("JSON") : nullptr;
  CefRefPtr<CefV8Value> function = json ? json->GetValue(name) : nullptr;
  return function && function->IsFunction() ? function : nullptr;
}

}  // namespace

CefRefPtr<CefV8Value> ParseJson(CefRefPtr<CefV8Context> context, const CefString& text) {
  CefRefPtr<CefV8Value> parse = JsonFunction(context, "parse");
  // Serves as both the argument and the fallback, as ExecuteFunction returns null when parse
  // throws.
  CefRefPtr<CefV8Value> raw = CefV8Value::CreateString(text);
  CefRefPtr<CefV8Value> parsed = parse ? parse->ExecuteFunction(nullptr, {raw}) : nullptr;
  return parsed ? parsed : raw;
}

bool StringifyJson(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> value, CefString* text) {
  CefRefPtr<CefV8Value> stringify = JsonFunction(context, "stringify");
  CefRefPtr<CefV8Value> result = stringify ? stringify->ExecuteFunction(nullptr, {value}) : nullptr;
  // A value without JSON text comes back as undefined, not a string; *text is then left untouched.
  if (!result || !result->IsString()) return false;
  *text = result->GetStringValue();
  return true;
}

}  // namespace qor_comp
