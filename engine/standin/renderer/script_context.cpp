#include "standin/renderer/script_context.h"

#include <windows.h>

#include <duktape/duktape.h>

#include "standin/engine_log.h"

namespace standin {
namespace {

duk_ret_t ConsoleLog(duk_context* context) {
  duk_idx_t count = duk_get_top(context);
  std::string line;
  for (duk_idx_t i = 0; i < count; ++i) line += std::string(i ? " " : "") + duk_safe_to_string(context, i);
  Log("console: " + line);
  return 0;
}

// A script that fails is logged and ends alone.
void Fatal(void*, const char* message) {
  Log(std::string("script engine failure: ") + (message ? message : ""));
  ExitProcess(3);
}

}  // namespace

ScriptContext::ScriptContext(const std::string& title)
    : context_(duk_create_heap(nullptr, nullptr, nullptr, nullptr, Fatal)) {
  if (!context_) return;
  duk_push_global_object(context_);
  duk_push_object(context_);
  duk_push_string(context_, title.c_str());
  duk_put_prop_string(context_, -2, "title");
  duk_put_prop_string(context_, -2, "document");
  duk_push_object(context_);
  duk_push_c_function(context_, ConsoleLog, DUK_VARARGS);
  duk_put_prop_string(context_, -2, "log");
  duk_put_prop_string(context_, -2, "console");
  duk_push_global_object(context_);
  duk_put_prop_string(context_, -2, "window");
  duk_pop(context_);
}

ScriptContext::~ScriptContext() {
  if (context_) duk_destroy_heap(context_);
}

bool ScriptContext::Run(const std::string& code) {
  if (!context_) return false;
  bool ok = duk_peval_lstring(context_, code.data(), code.size()) == 0;
  if (!ok) Log(std::string("script error: ") + duk_safe_to_string(context_, -1));
  duk_pop(context_);
  return ok;
}

std::string ScriptContext::Title() {
  if (!context_) return std::string();
  duk_push_global_object(context_);
  duk_get_prop_string(context_, -1, "document");
  duk_get_prop_string(context_, -1, "title");
  std::string title = duk_is_undefined(context_, -1) ? std::string() : duk_safe_to_string(context_, -1);
  duk_pop_3(context_);
  return title;
}

}  // namespace standin
