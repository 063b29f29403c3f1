/*
 * Converts between values on the script engine's stack and the counted cef_v8value_t records a
 * handler works with. FromStack wraps a stack value, and Push and PushAndRelease put a record's
 * value back. Fill gives each record its callbacks; those that work on an object first ask Live()
 * for its environment and fetch the object from the stash by key. Records passed to a callback as
 * arguments are released by it on every path, and records it returns carry the creator's count.
 * Callbacks leave the engine's stack at the height they found it.
 */
#include "standin/renderer/script_values.h"

#include <duktape/duktape.h>

#include <cmath>
#include <limits>
#include <vector>

#include "standin/browser/client_calls.h"
#include "standin/renderer/renderer_objects.h"
#include "standin/renderer/script_context.h"
#include "standin/strings.h"

namespace standin {
namespace {

// Guards the cast in get_int_value, which would be undefined for NaN, infinities and values out of
// range. 3.0 passes; 3.5 and 2147483648 do not.
bool IsInt32(double value) {
  return std::isfinite(value) && value == std::floor(value) && value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

ScriptValue::ScriptValue(Kind kind) : kind_(kind) { Fill(); }

ScriptValue::~ScriptValue() {
  // The stash entry goes first, since Live() reads context_ and the Release below may drop the
  // last count on it.
  if (ScriptContext* script = Live()) script->Unstash(key_);
  if (context_) context_->Release();
}

ScriptValue* ScriptValue::Undefined() { return new ScriptValue(Kind::kUndefined); }

ScriptValue* ScriptValue::Bool(bool value) {
  auto* result = new ScriptValue(Kind::kBool);
  result->boolean_ = value;
  return result;
}

ScriptValue* ScriptValue::Number(double value) {
  auto* result = new ScriptValue(Kind::kNumber);
  result->number_ = value;
  return result;
}

ScriptValue* ScriptValue::String(const std::wstring& value) {
  auto* result = new ScriptValue(Kind::kString);
  result->text_ = value;
  return result;
}

// Leaves the stack value in place, so callers pop it themselves. A context without a script, and
// engine types with no case here, give an undefined value.
ScriptValue* ScriptValue::FromStack(RendererContext* context, int stackIndex) {
  ScriptContext* script = context ? context->script() : nullptr;
  if (!script) return Undefined();
  duk_context* heap = script->heap();
  switch (duk_get_type(heap, stackIndex)) {
    case DUK_TYPE_NULL:
      return new ScriptValue(Kind::kNull);
    case DUK_TYPE_BOOLEAN:
      return Bool(duk_get_boolean(heap, stackIndex) != 0);
    case DUK_TYPE_NUMBER:
      return Number(duk_get_number(heap, stackIndex));
    case DUK_TYPE_STRING:
      return String(Wide(duk_get_string(heap, stackIndex)));
    case DUK_TYPE_OBJECT: {
      auto* result = new ScriptValue(Kind::kObject);
      // Both flags are taken once, so is_function and is_array need no live environment later.
      result->function_ = duk_is_function(heap, stackIndex) != 0;
      result->array_ = duk_is_array(heap, stackIndex) != 0;
      result->context_ = context;
      context->AddRef();
      result->key_ = script->Stash(stackIndex);
      return result;
    }
    default:
      return Undefined();
  }
}

// Asked anew on each use, because the counted context can outlive its script environment.
ScriptContext* ScriptValue::Live() { return kind_ == Kind::kObject && context_ ? context_->script() : nullptr; }

// Pushes exactly one value in every case, with undefined standing in for an object that cannot be
// fetched; callers rely on this for their stack offsets.
void ScriptValue::Push(ScriptContext& script) {
  duk_context* heap = script.heap();
  switch (kind_) {
    case Kind::kNull:
      duk_push_null(heap);
      return;
    case Kind::kBool:
      duk_push_boolean(heap, boolean_);
      return;
    case Kind::kNumber:
      duk_push_number(heap, number_);
      return;
    case Kind::kString:
      duk_push_string(heap, Utf8(text_).c_str());
      return;
    case Kind::kObject:
      if (Live() != &script || !script.PushStashed(key_)) duk_push_undefined(heap);
      return;
    default:
      duk_push_undefined(heap);
      return;
  }
}

void ScriptValue::PushAndRelease(ScriptContext& script, cef_v8value_t* value) {
  ScriptValue* ours = From(value);
  if (ours) {
    ours->Push(script);
  } else {
    duk_push_undefined(script.heap());
  }
  // Released only after the push: this may destroy the value and its stash entry, and by then the
  // stack holds the object itself.
  ReleaseRecord(value);
}

void ScriptValue::Fill() {
  using S = cef_v8value_t;
  S* s = record();
  s->is_valid = [](S* self) { return From(self)->kind_ != Kind::kObject || From(self)->Live() ? 1 : 0; };
  s->is_undefined = [](S* self) { return From(self)->kind_ == Kind::kUndefined ? 1 : 0; };
  s->is_null = [](S* self) { return From(self)->kind_ == Kind::kNull ? 1 : 0; };
  s->is_bool = [](S* self) { return From(self)->kind_ == Kind::kBool ? 1 : 0; };
  // A whole number counts as both int and double: 3.0 answers 1 to both questions, 3.5 only to
  // is_double.
  s->is_int = [](S* self) { return From(self)->kind_ == Kind::kNumber && IsInt32(From(self)->number_) ? 1 : 0; };
  s->is_double = [](S* self) { return From(self)->kind_ == Kind::kNumber ? 1 : 0; };
  s->is_string = [](S* self) { return From(self)->kind_ == Kind::kString ? 1 : 0; };
  s->is_object = [](S* self) { return From(self)->kind_ == Kind::kObject ? 1 : 0; };
  s->is_array = [](S* self) { return From(self)->array_ ? 1 : 0; };
  s->is_function = [](S* self) { return From(self)->function_ ? 1 : 0; };
  s->is_same = [](S* self, S* that) {
    ScriptValue* a = From(self);
    ScriptValue* b = From(that);
    bool same = false;
    ScriptContext* script = a->Live();
    if (b && script && b->Live() == script && script->PushStashed(a->key_)) {
      // The pushes are nested so that each pop matches a push that succeeded.
      if (script->PushStashed(b->key_)) {
        same = duk_strict_equals(script->heap(), -1, -2) != 0;
        duk_pop(script->heap());
      }
      duk_pop(script->heap());
    }
    ReleaseRecord(that);
    return same ? 1 : 0;
  };
  s->get_bool_value = [](S* self) { return From(self)->kind_ == Kind::kBool && From(self)->boolean_ ? 1 : 0; };
  s->get_int_value = [](S* self) {
    double number = From(self)->number_;
    // There is no rounding: 2.0 gives 2, 2.5 gives 0.
    return From(self)->kind_ == Kind::kNumber && IsInt32(number) ? static_cast<int32_t>(number) : 0;
  };
  s->get_double_value = [](S* self) { return From(self)->kind_ == Kind::kNumber ? From(self)->number_ : 0.0; };
  s->get_string_value = [](S* self) {
    return UserFree(From(self)->kind_ == Kind::kString ? From(self)->text_ : std::wstring());
  };
  s->get_value_bykey = [](S* self, const cef_string_t* key) -> cef_v8value_t* {
    ScriptContext* script = From(self)->Live();
    if (!script || !script->PushStashed(From(self)->key_)) return nullptr;
    duk_get_prop_string(script->heap(), -1, Utf8(Text(key)).c_str());
    // Wrapped before the pop, because FromStack reads the value, and stashes an object, from its
    // stack position.
    ScriptValue* value = FromStack(From(self)->context_, -1);
    duk_pop_2(script->heap());
    return value->Hand();
  };
  s->set_value_bykey = [](S* self, const cef_string_t* key, S* value) {
    ScriptContext* script = From(self)->Live();
    if (!script || !script->PushStashed(From(self)->key_)) {
      ReleaseRecord(value);
      return 0;
    }
    PushAndRelease(*script, value);
    // The value lies on top of the object, hence -2. The call consumes the value, leaving only the
    // object to pop.
    bool done = duk_put_prop_string(script->heap(), -2, Utf8(Text(key)).c_str()) != 0;
    duk_pop(script->heap());
    return done ? 1 : 0;
  };
  // duk_pcall_method expects the function, then "this", then the arguments, so three arguments
  // make a stack of five. It replaces them all with one result or one error, which is why a single
  // pop is enough either way. An error goes to the host's console and the caller gets null.
  s->execute_function = [](S* self, S* object, size_t count, S* const* arguments) -> S* {
    ScriptContext* script = From(self)->Live();
    if (!script || !From(self)->function_ || !script->PushStashed(From(self)->key_)) {
      ReleaseRecord(object);
      for (size_t i = 0; i < count; ++i) ReleaseRecord(arguments[i]);
      return nullptr;
    }
    duk_context* heap = script->heap();
    // Duktape does not grow its stack on a push, so room for "this", the arguments and one spare
    // slot is reserved first.
    duk_require_stack(heap, static_cast<duk_idx_t>(count) + 2);
    if (object) {
      PushAndRelease(*script, object);
    } else {
      duk_push_undefined(heap);
    }
    for (size_t i = 0; i < count; ++i) PushAndRelease(*script, arguments[i]);
    if (duk_pcall_method(heap, static_cast<duk_idx_t>(count)) != 0) {
      script->host().Console("error", "Uncaught " + script->ErrorText(-1));
      duk_pop(heap);
      return nullptr;
    }
    ScriptValue* result = FromStack(From(self)->context_, -1);
    duk_pop(heap);
    return result->Hand();
  };
}

}  // namespace standin

using standin::ScriptValue;

extern "C" {

__declspec(dllexport) cef_v8value_t* cef_v8value_create_undefined(void) { return ScriptValue::Undefined()->Hand(); }
__declspec(dllexport) cef_v8value_t* cef_v8value_create_bool(int value) {
  return ScriptValue::Bool(value != 0)->Hand();
}
__declspec(dllexport) cef_v8value_t* cef_v8value_create_int(int32_t value) {
  // A double holds every int32 exactly, so the value reads back unchanged and is_int is true.
  return ScriptValue::Number(value)->Hand();
}
__declspec(dllexport) cef_v8value_t* cef_v8value_create_string(const cef_string_t* value) {
  return ScriptValue::String(standin::Text(value))->Hand();
}

}  // extern "C"
