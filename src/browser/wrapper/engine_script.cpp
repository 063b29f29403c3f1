// The render process's script values, contexts, extensions and nodes.
#include "browser/wrapper/client_records.h"
#include "browser/wrapper/engine_library.h"
#include "browser/wrapper/engine_objects.h"

namespace {

// Carries script values, contexts, extensions and DOM nodes between the C++ interfaces and the
// engine's C structs. Methods on an existing object go through CEF_CALL to the function pointers
// of its struct, while the static factories need the loaded library's table. Structs that come
// back are wrapped, objects passed in are unwrapped, and returned strings go through Take, because
// CEF leaves the freeing of a userfree string to its receiver.
CefString Take(cef_string_userfree_t text) { return CefString::FromUserFree(text); }

// Gives null instead of a table while the library is not loaded, so the factories below can test
// it and return null themselves.
const EngineFunctions* Engine() { return EngineLibrary::IsLoaded() ? &EngineLibrary::Functions() : nullptr; }

}  // namespace

bool CefV8ValueCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
bool CefV8ValueCToCpp::IsUndefined() { return CEF_CALL(is_undefined) != 0; }
bool CefV8ValueCToCpp::IsNull() { return CEF_CALL(is_null) != 0; }
bool CefV8ValueCToCpp::IsBool() { return CEF_CALL(is_bool) != 0; }
bool CefV8ValueCToCpp::IsInt() { return CEF_CALL(is_int) != 0; }
bool CefV8ValueCToCpp::IsDouble() { return CEF_CALL(is_double) != 0; }
bool CefV8ValueCToCpp::IsString() { return CEF_CALL(is_string) != 0; }
bool CefV8ValueCToCpp::IsObject() { return CEF_CALL(is_object) != 0; }
bool CefV8ValueCToCpp::IsArray() { return CEF_CALL(is_array) != 0; }
bool CefV8ValueCToCpp::IsFunction() { return CEF_CALL(is_function) != 0; }
// A null argument is answered with false before the engine is asked.
bool CefV8ValueCToCpp::IsSame(CefRefPtr<CefV8Value> that) {
  return that && CEF_CALL(is_same, CefV8ValueCToCpp::Unwrap(that)) != 0;
}
bool CefV8ValueCToCpp::GetBoolValue() { return CEF_CALL(get_bool_value) != 0; }
int32_t CefV8ValueCToCpp::GetIntValue() { return CEF_CALL(get_int_value); }
double CefV8ValueCToCpp::GetDoubleValue() { return CEF_CALL(get_double_value); }
CefString CefV8ValueCToCpp::GetStringValue() { return Take(CEF_CALL(get_string_value)); }
CefRefPtr<CefV8Value> CefV8ValueCToCpp::GetValue(const CefString& key) {
  cef_string_t view = key.View();
  return CefV8ValueCToCpp::Wrap(CEF_CALL(get_value_bykey, &view));
}
// False means a null value or a refusal by the engine; a script null has to be passed as a value
// object, not as a null reference.
bool CefV8ValueCToCpp::SetValue(const CefString& key, CefRefPtr<CefV8Value> value) {
  cef_string_t view = key.View();
  return value && CEF_CALL(set_value_bykey, &view, CefV8ValueCToCpp::Unwrap(value)) != 0;
}
CefRefPtr<CefV8Value> CefV8ValueCToCpp::ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                        const CefV8ValueList& arguments) {
  // Each argument goes with a count of its own, which the engine releases.
  std::vector<cef_v8value_t*> records;
  // The order of the records is the order of the script function's parameters.
  for (const auto& argument : arguments) records.push_back(CefV8ValueCToCpp::Unwrap(argument));
  // The engine reads the records through a bare pointer and a count, so the vector must outlive
  // the call. Two arguments give a count of 2; an empty list gives 0, and the pointer is then not
  // to be read.
  return CefV8ValueCToCpp::Wrap(
      CEF_CALL(execute_function, CefV8ValueCToCpp::Unwrap(object), records.size(), records.data()));
}

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  return Engine() ? CefV8ValueCToCpp::Wrap(Engine()->cef_v8value_create_undefined()) : nullptr;
}
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  // The C interface has no bool, so true crosses as 1 and false as 0; the getters turn it back
  // with != 0.
  return Engine() ? CefV8ValueCToCpp::Wrap(Engine()->cef_v8value_create_bool(value ? 1 : 0)) : nullptr;
}
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  return Engine() ? CefV8ValueCToCpp::Wrap(Engine()->cef_v8value_create_int(value)) : nullptr;
}
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  // Tested before the view is made, since the call below goes straight through the pointer.
  if (!Engine()) return nullptr;
  cef_string_t view = value.View();
  return CefV8ValueCToCpp::Wrap(Engine()->cef_v8value_create_string(&view));
}

CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return Engine() ? CefV8ContextCToCpp::Wrap(Engine()->cef_v8context_get_current_context()) : nullptr;
}

bool CefRegisterExtension(const CefString& extensionName, const CefString& javascriptCode,
                          CefRefPtr<CefV8Handler> handler) {
  // Without the library the handler is not wrapped, so no record is made for an engine that cannot
  // take it.
  if (!Engine()) return false;
  cef_string_t name = extensionName.View(), code = javascriptCode.View();
  return Engine()->cef_register_extension(&name, &code, CefV8HandlerCppToC::Wrap(handler)) != 0;
}

cef_dom_node_type_t CefDOMNodeCToCpp::GetType() { return CEF_CALL(get_type); }
bool CefDOMNodeCToCpp::IsEditable() { return CEF_CALL(is_editable) != 0; }
CefString CefDOMNodeCToCpp::GetElementTagName() { return Take(CEF_CALL(get_element_tag_name)); }
