/*
 * Keeps a process-wide list of script extensions and sets each one up in a context's script
 * environment. cef_register_extension splits a source text into native names and remaining code
 * and appends both with the handler, so a context sees only what was registered before its
 * InstallExtensions call. That call builds an object holding the native functions and runs the
 * code with it as scope. A script call to a native then goes through NativeOfExtension to
 * CallHandler, which finds the handler and name on the function itself.
 */
#include "standin/renderer/script_extensions.h"

#include <duktape/duktape.h>

#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "standin/browser/client_calls.h"
#include "standin/engine_log.h"
#include "standin/renderer/renderer_objects.h"
#include "standin/renderer/script_context.h"
#include "standin/renderer/script_values.h"
#include "standin/strings.h"

namespace standin {
namespace {

// Entries are appended and never removed. The natives store only the bare handler pointer, so they
// rely on the list's entry to keep holding the handler.
struct Extension {
  std::string name;
  std::string code;  // without its native declarations
  std::vector<std::string> natives;
  ClientRef<cef_v8handler_t> handler;
};

std::mutex extensionsLock;
std::vector<Extension>& Extensions() {
  static std::vector<Extension>* extensions = new std::vector<Extension>;
  return *extensions;
}

// Takes the native declarations out of `code`; their names are bound in a scope around it.
std::vector<std::string> TakeNatives(std::string& code) {
  // Only an empty parameter list matches: "native function getId();" yields getId, while a
  // declaration with parameters stays in the code.
  static const std::regex declaration(R"(native\s+function\s+([A-Za-z_$][A-Za-z0-9_$]*)\s*\(\s*\)\s*;)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(code.begin(), code.end(), declaration), end; it != end; ++it) {
    names.push_back((*it)[1].str());
  }
  code = std::regex_replace(code, declaration, "");
  return names;
}

// Calls the handler with the native's arguments. Returns the number of results pushed, or -1
// with an error object pushed for the caller to throw (no C++ object may live across a throw).
int CallHandler(duk_context* heap) {
  ScriptContext* script = ScriptContext::Of(heap);
  auto* context = static_cast<RendererContext*>(script->owner());
  // Counted before anything else is pushed, or the function and its properties would pass for
  // arguments.
  duk_idx_t count = duk_get_top(heap);
  duk_push_current_function(heap);
  duk_get_prop_string(heap, -1, DUK_HIDDEN_SYMBOL("handler"));
  auto* handler = static_cast<cef_v8handler_t*>(duk_get_pointer(heap, -1));
  duk_get_prop_string(heap, -2, DUK_HIDDEN_SYMBOL("name"));
  std::wstring name = Wide(duk_safe_to_string(heap, -1));
  duk_pop_3(heap);
  if (!handler || !handler->execute) return 0;
  std::vector<cef_v8value_t*> arguments;
  for (duk_idx_t i = 0; i < count; ++i) arguments.push_back(ScriptValue::FromStack(context, i)->Hand());
  duk_push_this(heap);
  cef_v8value_t* self = ScriptValue::FromStack(context, -1)->Hand();
  duk_pop(heap);
  cef_v8value_t* result = nullptr;
  cef_string_t exception = {};
  cef_string_t nameView = View(name);
  handler->execute(handler, &nameView, self, arguments.size(), arguments.data(), &result, &exception);
  std::string error = Utf8(Text(&exception));
  cef_string_utf16_clear(&exception);
  if (!error.empty()) {
    ReleaseRecord(result);
    // The message goes through "%s" so that a percent sign in the handler's text is not read as a
    // format.
    duk_push_error_object(heap, DUK_ERR_ERROR, "%s", error.c_str());
    return -1;
  }
  if (!result) return 0;
  ScriptValue::PushAndRelease(*script, result);
  return 1;
}

duk_ret_t NativeOfExtension(duk_context* heap) {
  int results = CallHandler(heap);
  if (results < 0) return duk_throw(heap);
  return results;
}

}  // namespace

void InstallExtensions(RendererContext* context) {
  ScriptContext* script = context->script();
  if (!script) return;
  std::vector<Extension> extensions;
  {
    // The list is copied and the lock dropped before any script runs: an extension's code can
    // reach its handler, and a registration made from there would block on this mutex.
    std::lock_guard<std::mutex> hold(extensionsLock);
    extensions = Extensions();
  }
  duk_context* heap = script->heap();
  for (const Extension& extension : extensions) {
    duk_push_object(heap);
    for (const std::string& native : extension.natives) {
      // DUK_VARARGS leaves exactly the passed arguments on the stack, which is why CallHandler can
      // take duk_get_top as their number.
      duk_push_c_function(heap, NativeOfExtension, DUK_VARARGS);
      duk_push_pointer(heap, extension.handler.get());
      duk_put_prop_string(heap, -2, DUK_HIDDEN_SYMBOL("handler"));
      duk_push_string(heap, native.c_str());
      duk_put_prop_string(heap, -2, DUK_HIDDEN_SYMBOL("name"));
      duk_put_prop_string(heap, -2, native.c_str());
    }
    if (!script->RunWithScope(extension.code)) Log("extension " + extension.name + " failed");
  }
}

}  // namespace standin

extern "C" {

__declspec(dllexport) int cef_register_extension(const cef_string_t* extension_name, const cef_string_t* javascript_code,
                                                 cef_v8handler_t* handler) {
  standin::ClientRef<cef_v8handler_t> held(handler);
  standin::Extension extension;
  extension.name = standin::Utf8(standin::Text(extension_name));
  extension.code = standin::Utf8(standin::Text(javascript_code));
  // Must follow the assignment of the code, because TakeNatives also cuts the declarations out of
  // it in place.
  extension.natives = standin::TakeNatives(extension.code);
  extension.handler = held;
  std::lock_guard<std::mutex> hold(standin::extensionsLock);
  standin::Extensions().push_back(std::move(extension));
  return 1;
}

}  // extern "C"
