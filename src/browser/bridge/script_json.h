#pragma once
// JSON texts to and from script values, with the context's own JSON object (the context must
// be entered).

#include "browser/wrapper/cef_v8.h"

namespace qor_comp {

// The parsed value; the text itself as a script string when it is no valid JSON.
CefRefPtr<CefV8Value> ParseJson(CefRefPtr<CefV8Context> context, const CefString& text);
// False when the value has no JSON text (a function, undefined) or stringify threw.
bool StringifyJson(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> value, CefString* text);

}  // namespace qor_comp
