// Value lists and process messages of the engine.
#include "browser/wrapper/engine_library.h"
#include "browser/wrapper/engine_objects.h"

namespace {

// Reads and writes the engine's value lists and process messages through their C structs. A
// message is created by name through the loaded library, then its argument list is fetched and
// filled or read by index. Strings the engine returns go through Take, which hands them to
// CefString together with the duty to free them.
CefString Take(cef_string_userfree_t text) { return CefString::FromUserFree(text); }

}  // namespace

bool CefListValueCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
bool CefListValueCToCpp::SetSize(size_t size) { return CEF_CALL(set_size, size) != 0; }
size_t CefListValueCToCpp::GetSize() { return CEF_CALL(get_size); }
cef_value_type_t CefListValueCToCpp::GetType(size_t index) { return CEF_CALL(get_type, index); }
bool CefListValueCToCpp::GetBool(size_t index) { return CEF_CALL(get_bool, index) != 0; }
int CefListValueCToCpp::GetInt(size_t index) { return CEF_CALL(get_int, index); }
double CefListValueCToCpp::GetDouble(size_t index) { return CEF_CALL(get_double, index); }
CefString CefListValueCToCpp::GetString(size_t index) { return Take(CEF_CALL(get_string, index)); }
// The value crosses as 1 or 0, and the engine's int answer becomes the success flag, as in the
// other setters.
bool CefListValueCToCpp::SetBool(size_t index, bool value) { return CEF_CALL(set_bool, index, value ? 1 : 0) != 0; }
bool CefListValueCToCpp::SetInt(size_t index, int value) { return CEF_CALL(set_int, index, value) != 0; }
bool CefListValueCToCpp::SetDouble(size_t index, double value) { return CEF_CALL(set_double, index, value) != 0; }
bool CefListValueCToCpp::SetString(size_t index, const CefString& value) {
  // The engine takes the text by pointer, so the view is a local that lasts until the call
  // returns.
  cef_string_t view = value.View();
  return CEF_CALL(set_string, index, &view) != 0;
}

bool CefProcessMessageCToCpp::IsValid() { return CEF_CALL(is_valid) != 0; }
CefString CefProcessMessageCToCpp::GetName() { return Take(CEF_CALL(get_name)); }
CefRefPtr<CefListValue> CefProcessMessageCToCpp::GetArgumentList() {
  return CefListValueCToCpp::Wrap(CEF_CALL(get_argument_list));
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  // Null tells the caller that no message exists, so the result must be checked before its
  // argument list is asked for.
  if (!EngineLibrary::IsLoaded()) return nullptr;
  cef_string_t view = name.View();
  return CefProcessMessageCToCpp::Wrap(EngineLibrary::Functions().cef_process_message_create(&view));
}
