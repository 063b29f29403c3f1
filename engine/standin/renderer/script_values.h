#pragma once
// Script values as the render process's handler sees them. A primitive is a copy; an object is
// kept in its context's stash. Once its context is released, an object value is invalid and
// every operation on it fails safely (nothing, false, null).

#include <string>

#include "standin/engine_object.h"

struct duk_hthread;

namespace standin {

class RendererContext;
class ScriptContext;

class ScriptValue : public EngineObject<cef_v8value_t> {
 public:
  static ScriptValue* Undefined();
  static ScriptValue* Bool(bool value);
  static ScriptValue* Number(double value);
  static ScriptValue* String(const std::wstring& value);
  // The value at `stackIndex` of the context's stack.
  static ScriptValue* FromStack(RendererContext* context, int stackIndex);
  static ScriptValue* From(cef_v8value_t* s) { return FromRecord<ScriptValue>(s); }

  // Pushes a handed-over record onto `script`'s stack and releases it: undefined for records not
  // ours, and for objects of another (or a released) context.
  static void PushAndRelease(ScriptContext& script, cef_v8value_t* value);

  cef_v8value_t* Hand() { return record(); }  // with the creator's count

 private:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kObject };
  explicit ScriptValue(Kind kind);
  ~ScriptValue() override;
  void Fill();
  // The live environment of an object value, or null.
  ScriptContext* Live();
  void Push(ScriptContext& script);

  Kind kind_;
  bool boolean_ = false;
  double number_ = 0;
  std::wstring text_;
  RendererContext* context_ = nullptr;  // counted, objects only
  uint32_t key_ = 0;
  bool function_ = false;
  bool array_ = false;
};

}  // namespace standin
