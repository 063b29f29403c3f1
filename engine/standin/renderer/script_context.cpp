/*
 * Runs a page's scripts in a Duktape heap of its own and carries calls both ways. The prelude is
 * evaluated first: it receives the native functions and the global object, and returns a hooks
 * object kept in the global stash, where page script cannot reach it. Script reaches the page and
 * the host through the natives, which know elements only by index. Events and answers go in
 * through CallHook, and Sync then reads back styles, title and address. Each method here must
 * leave the value stack as it documents, since all of them share one stack.
 */
#include "standin/renderer/script_context.h"

#include <windows.h>

#include <cstdlib>

#include <duktape/duktape.h>

#include "standin/engine_log.h"
#include "standin/renderer/script_prelude.h"

namespace standin {
namespace {

const char kHooks[] = "hooks";
const char kValues[] = "values";
// A global that exists only while RunWithScope runs its script.
const char kScopeName[] = "__qorExtensionScope";

// The environment cannot go on (out of memory): the renderer ends, and the browser process
// reports it as a crashed render process.
void Fatal(void*, const char* message) {
  Log(std::string("script engine failure: ") + (message ? message : ""));
  // Duktape does not allow a fatal error handler to return, so the process has to end here.
  ExitProcess(3);
}

ScriptContext& Self(duk_context* heap) { return *ScriptContext::Of(heap); }

// A missing argument or one that is not a number becomes -1, the index that PushIndex uses for "no
// element".
const Element* NodeArgument(duk_context* heap, duk_idx_t index) {
  return Self(heap).page().Node(duk_get_int_default(heap, index, -1));
}

// An undefined argument becomes an empty text, not "undefined"; null does become "null". The safe
// conversion turns an error thrown by an object's toString into text, so it does not jump out past
// C++ objects still in use.
std::string StringArgument(duk_context* heap, duk_idx_t index) {
  return duk_is_undefined(heap, index) ? std::string() : duk_safe_to_string(heap, index);
}

void PushIndex(duk_context* heap, const Element* element) { duk_push_int(heap, element ? element->index : -1); }

duk_ret_t NativeTitle(duk_context* heap) {
  duk_push_string(heap, Self(heap).page().title.c_str());
  return 1;
}

duk_ret_t NativeUrl(duk_context* heap) {
  duk_push_string(heap, Self(heap).href().c_str());
  return 1;
}

duk_ret_t NativeTag(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  duk_push_string(heap, element ? element->tag.c_str() : "");
  return 1;
}

duk_ret_t NativeAttribute(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  std::string name = StringArgument(heap, 1);
  // An absent attribute gives null, while one that is present but empty gives "", so script can
  // tell them apart.
  if (!element || !element->attributes.count(name)) {
    duk_push_null(heap);
  } else {
    duk_push_string(heap, element->Attribute(name).c_str());
  }
  return 1;
}

duk_ret_t NativeStyle(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  duk_push_object(heap);
  if (!element) return 1;
  for (const auto& entry : element->style) {
    duk_push_string(heap, entry.second.c_str());
    duk_put_prop_string(heap, -2, entry.first.c_str());
  }
  return 1;
}

duk_ret_t NativeText(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  duk_push_string(heap, element ? element->InnerText().c_str() : "");
  return 1;
}

duk_ret_t NativeFind(duk_context* heap) {
  PushIndex(heap, Self(heap).page().FindById(StringArgument(heap, 0)));
  return 1;
}

duk_ret_t NativeBody(duk_context* heap) {
  PushIndex(heap, Self(heap).page().body);
  return 1;
}

duk_ret_t NativeParent(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  PushIndex(heap, element ? element->parent : nullptr);
  return 1;
}

duk_ret_t NativeFocusable(duk_context* heap) {
  const Element* element = NodeArgument(heap, 0);
  duk_push_boolean(heap, element && element->IsFocusable());
  return 1;
}

// With no such element the host is still called, with null, which means that nothing has the focus
// any more.
duk_ret_t NativeFocus(duk_context* heap) {
  Self(heap).host().FocusChanged(NodeArgument(heap, 0));
  return 0;
}

duk_ret_t NativeActivate(duk_context* heap) {
  if (const Element* element = NodeArgument(heap, 0)) Self(heap).host().Activate(*element);
  return 0;
}

duk_ret_t NativeOpen(duk_context* heap) {
  Self(heap).host().OpenWindow(StringArgument(heap, 0), StringArgument(heap, 1));
  return 0;
}

// Script stands still until RunDialog returns. A confirm gives true or false, a prompt gives its
// text or null when it was dismissed, and other types give undefined.
duk_ret_t NativeDialog(duk_context* heap) {
  auto type = static_cast<cef_jsdialog_type_t>(duk_get_int_default(heap, 0, 0));
  DialogAnswer answer = Self(heap).host().RunDialog(type, StringArgument(heap, 1), StringArgument(heap, 2));
  if (type == JSDIALOGTYPE_CONFIRM) {
    duk_push_boolean(heap, answer.success);
  } else if (type == JSDIALOGTYPE_PROMPT && answer.success) {
    duk_push_string(heap, answer.text.c_str());
  } else if (type == JSDIALOGTYPE_PROMPT) {
    duk_push_null(heap);
  } else {
    duk_push_undefined(heap);
  }
  return 1;
}

// Returns at once. The token is the caller's mark for the request, and DeliverQuota hands a token
// back to the script with the answer.
duk_ret_t NativeQuota(duk_context* heap) {
  Self(heap).host().RequestQuota(duk_get_number_default(heap, 0, 0), duk_get_int_default(heap, 1, 0));
  return 0;
}

duk_ret_t NativeConsole(duk_context* heap) {
  Self(heap).host().Console(StringArgument(heap, 0), StringArgument(heap, 1));
  return 0;
}

struct Native {
  const char* name;
  duk_c_function function;
  // Duktape fills missing arguments with undefined and drops extra ones up to this count, so a
  // native can read its arguments by fixed index.
  duk_idx_t arguments;
};

const Native kNatives[] = {
    {"title", NativeTitle, 0},         {"url", NativeUrl, 0},           {"tag", NativeTag, 1},           {"attribute", NativeAttribute, 2},
    {"style", NativeStyle, 1},         {"text", NativeText, 1},         {"find", NativeFind, 1},
    {"body", NativeBody, 0},           {"parent", NativeParent, 1},     {"focusable", NativeFocusable, 1},
    {"focus", NativeFocus, 1},         {"activate", NativeActivate, 1}, {"open", NativeOpen, 2},
    {"dialog", NativeDialog, 3},       {"quota", NativeQuota, 2},       {"console", NativeConsole, 2},
};

// Reads the own properties of the object at `index` as texts.
std::map<std::string, std::string> StringProperties(duk_context* heap, duk_idx_t index) {
  std::map<std::string, std::string> properties;
  // `index` may be negative: it is used only here, before the enumerator is pushed and shifts such
  // positions. Each round then has the key at -2 and the value at -1.
  duk_enum(heap, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
  while (duk_next(heap, -1, 1)) {
    properties[duk_safe_to_string(heap, -2)] = duk_safe_to_string(heap, -1);
    duk_pop_2(heap);
  }
  duk_pop(heap);
  return properties;
}

}  // namespace

// The heap carries `this` as its user data, which is how natives find their way back. The prelude
// runs in the body, after the members are set, because the natives it is given use them.
ScriptContext::ScriptContext(Page& page, const std::string& url, ScriptHost& host, void* owner)
    : context_(duk_create_heap(nullptr, nullptr, nullptr, this, Fatal)),
      page_(page),
      host_(host),
      owner_(owner),
      title_("\x01"),  // no title reported yet: the first sync reports one
      href_(url) {
  // Heap creation gives null on failure. The environment then stays empty, and running scripts,
  // syncing and delivering events do nothing.
  if (!context_) return;
  duk_push_global_stash(context_);
  duk_push_object(context_);
  duk_put_prop_string(context_, -2, kValues);
  duk_pop(context_);
  InstallPrelude();
}

ScriptContext::~ScriptContext() {
  if (context_) duk_destroy_heap(context_);
}

// The user data belongs to the heap, not to one thread of it, so this also works when a native is
// called from a Duktape coroutine.
ScriptContext* ScriptContext::Of(duk_hthread* heap) {
  duk_memory_functions functions;
  duk_get_memory_functions(heap, &functions);
  return static_cast<ScriptContext*>(functions.udata);
}

// The prelude's text must evaluate to a function, which is then called with the natives and the
// global object. If either step fails, no hooks are stored and CallHook reports failure from then
// on.
void ScriptContext::InstallPrelude() {
  if (duk_peval_string(context_, kScriptPrelude) != 0) {
    Log("script prelude: " + ErrorText(-1));
    duk_pop(context_);
    return;
  }
  duk_push_object(context_);
  for (const Native& native : kNatives) {
    duk_push_c_function(context_, native.function, native.arguments);
    duk_put_prop_string(context_, -2, native.name);
  }
  duk_push_global_object(context_);
  if (duk_pcall(context_, 2) != 0) {
    Log("script prelude: " + ErrorText(-1));
    duk_pop(context_);
    return;
  }
  duk_push_global_stash(context_);
  // The stack is [hooks, stash]. The swap makes it [stash, hooks], so the put can store the hooks
  // under their key and leave the stash to be popped.
  duk_swap_top(context_, -2);
  duk_put_prop_string(context_, -2, kHooks);
  duk_pop(context_);
}

std::string ScriptContext::ErrorText(int stackIndex) {
  // For an error object the stack trace is preferred. Script can throw any value, though: `throw
  // "x"` has no trace and gives just "x".
  if (duk_is_error(context_, stackIndex)) {
    duk_get_prop_string(context_, stackIndex, "stack");
    std::string stack = duk_is_string(context_, -1) ? duk_get_string(context_, -1) : "";
    duk_pop(context_);
    if (!stack.empty()) return stack;
  }
  return duk_safe_to_string(context_, stackIndex);
}

bool ScriptContext::Run(const std::string& code) {
  if (!context_) return false;
  bool ok = duk_peval_lstring(context_, code.data(), code.size()) == 0;
  if (!ok) host_.Console("error", "Uncaught " + ErrorText(-1));
  // The evaluation leaves exactly one value, the result or the error, so one pop serves both.
  duk_pop(context_);
  return ok;
}

bool ScriptContext::RunWithScope(const std::string& code) {
  if (!context_) return false;
  // Moves the scope object off the stack into a global, because the script text can only refer to
  // it by name.
  duk_put_global_string(context_, kScopeName);
  // The line break before the closing brace keeps a trailing // comment in `code` from swallowing
  // it. The one after the opening brace makes reported line numbers one higher than in `code`.
  bool ok = Run(std::string("with (") + kScopeName + ") {\n" + code + "\n}");
  duk_push_global_object(context_);
  // The name can go at once: `with` has already looked the object up, and function expressions
  // made inside keep it in their scope.
  duk_del_prop_string(context_, -1, kScopeName);
  duk_pop(context_);
  return ok;
}

bool ScriptContext::CallHook(const char* name, int arguments) {
  // [arguments...] -> [hook, hooks, arguments...] -> [result]
  duk_push_global_stash(context_);
  duk_get_prop_string(context_, -1, kHooks);
  if (!duk_is_object(context_, -1)) {
    // The prelude failed (logged): there is nothing to call.
    duk_pop_n(context_, 2 + arguments);
    // Stands in for a result, so callers can pop one value whether or not the call took place.
    duk_push_undefined(context_);
    return false;
  }
  duk_get_prop_string(context_, -1, name);
  // With arguments a and b the stack is [a, b, stash, hooks, hook]. The remove gives [a, b, hooks,
  // hook], the swap [a, b, hook, hooks], and the two inserts at -4 give [hooks, a, b, hook] and
  // then [hook, hooks, a, b]. That is the order a method call needs, with hooks as `this`.
  duk_remove(context_, -3);
  duk_swap_top(context_, -2);
  duk_insert(context_, -2 - arguments);
  duk_insert(context_, -2 - arguments);
  if (duk_pcall_method(context_, arguments) == 0) return true;
  // The error stays on the stack in the result's place, for the caller to pop.
  host_.Console("error", "Uncaught " + ErrorText(-1));
  return false;
}

void ScriptContext::Sync() {
  if (!context_ || !CallHook("sync", 0) || !duk_is_object(context_, -1)) {
    // With a heap, CallHook has run and left one value, whichever of the tests failed.
    if (context_) duk_pop(context_);
    return;
  }
  duk_get_prop_string(context_, -1, "styles");
  bool restyled = false;
  // This copy serves only for its keys, the element indexes; its texts are not used. The style
  // object itself is fetched again by key below.
  for (const auto& entry : StringProperties(context_, -1)) {
    Element* element = page_.Node(std::atoi(entry.first.c_str()));
    duk_get_prop_string(context_, -1, entry.first.c_str());
    if (element && duk_is_object(context_, -1)) {
      // Replaces the element's whole style, so the hook has to give all of its properties, not
      // only the changed ones.
      element->style = StringProperties(context_, -1);
      restyled = true;
    }
    duk_pop(context_);
  }
  duk_pop(context_);
  duk_get_prop_string(context_, -1, "title");
  std::string title = duk_safe_to_string(context_, -1);
  // The title is now on top, so the hook's result has moved to -2.
  duk_get_prop_string(context_, -2, "href");
  std::string href = duk_safe_to_string(context_, -1);
  duk_pop_3(context_);
  // The host is told last, when the stack is clean and everything has been copied. Title and
  // address are stored before their calls, so a Sync started from inside one would not report the
  // same change again. Navigate comes at the very end, with nothing read after it.
  if (restyled) host_.StylesChanged();
  if (title != title_) {
    title_ = title;
    host_.TitleChanged(title);
  }
  if (href != href_) {
    href_ = href;
    host_.Navigate(href);
  }
}

bool ScriptContext::Dispatch(int elementIndex, const std::string& kind, const std::string& type,
                             const std::string& init) {
  if (!context_) return false;
  duk_push_int(context_, elementIndex);
  duk_push_string(context_, kind.c_str());
  duk_push_string(context_, type.c_str());
  duk_push_string(context_, init.c_str());
  // True only if the hook ran and gave a true value; a failed call counts as a cancelled event.
  // One value is left on either path, so the pop below always fits.
  bool proceed = CallHook("dispatch", 4) && duk_to_boolean(context_, -1);
  duk_pop(context_);
  return proceed;
}

void ScriptContext::DeliverQuota(int token, bool granted, double size) {
  if (!context_) return;
  duk_push_int(context_, token);
  duk_push_boolean(context_, granted);
  duk_push_number(context_, size);
  CallHook("quota", 3);
  duk_pop(context_);
}

void ScriptContext::DeliverFile(int elementIndex, const std::string& path) {
  // An answer for an element that the page does not have is dropped.
  if (!context_ || !page_.Node(elementIndex)) return;
  duk_push_int(context_, elementIndex);
  duk_push_string(context_, path.c_str());
  CallHook("fileChosen", 2);
  duk_pop(context_);
}

uint32_t ScriptContext::Stash(int stackIndex) {
  // A relative position must be fixed before anything is pushed. With four values on the stack, -1
  // becomes 3; left as -1 it would mean the values object two pushes later.
  duk_idx_t value = duk_normalize_index(context_, stackIndex);
  uint32_t key = nextKey_++;
  duk_push_global_stash(context_);
  duk_get_prop_string(context_, -1, kValues);
  // A duplicate is stored, so the caller's own value stays where it was. While it is kept here,
  // the garbage collector leaves the object alone.
  duk_dup(context_, value);
  duk_put_prop_index(context_, -2, key);
  duk_pop_2(context_);
  return key;
}

bool ScriptContext::PushStashed(uint32_t key) {
  duk_push_global_stash(context_);
  duk_get_prop_string(context_, -1, kValues);
  // The lookup pushes undefined even when the key is missing, hence the pop further down. The two
  // removes take out the values object and the stash from under the result.
  bool found = duk_get_prop_index(context_, -1, key) != 0;
  duk_remove(context_, -2);
  duk_remove(context_, -2);
  if (!found) duk_pop(context_);
  return found;
}

// Needed once for each Stash: until then the object cannot be collected before the whole heap
// goes.
void ScriptContext::Unstash(uint32_t key) {
  duk_push_global_stash(context_);
  duk_get_prop_string(context_, -1, kValues);
  duk_del_prop_index(context_, -1, key);
  duk_pop_2(context_);
}

}  // namespace standin
