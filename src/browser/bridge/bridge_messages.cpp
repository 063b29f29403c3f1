/*
 * Holds the message names both processes compare against and the checks that stand between a
 * received message and its reader. ArgumentsOf tests the name, then has HasArguments test the
 * count and types, so a caller with a non-null list can read each position without further checks.
 * Frame ids go out through FrameIdText and come back through ParseFrameId.
 */
#include "browser/bridge/bridge_messages.h"

#include <cerrno>
#include <cstdlib>

namespace qor_comp {
namespace bridge_messages {

const char kCallCppFunction[] = "CallCppFunction";
const char kExecuteJsCallback[] = "ExecuteJsCallback";
const char kCallJsFunction[] = "CallJsFunction";
const char kExecuteCppCallback[] = "ExecuteCppCallback";
const char kFocusedNodeChanged[] = "FocusedNodeChanged";
const char kFunctionDoesNotExist[] = "{\"message\":\"Function does not exist.\"}";

CefString FrameIdText(int64_t frameId) { return CefString(std::to_string(frameId)); }

bool ParseFrameId(const CefString& text, int64_t* frameId) {
  const std::wstring& digits = text.ToWString();
  size_t first = !digits.empty() && digits[0] == L'-' ? 1 : 0;
  if (digits.size() == first || digits.size() - first > 19) return false;
  // wcstoll alone would also take leading blanks, a plus sign and trailing text, so each character
  // is checked first.
  for (size_t i = first; i < digits.size(); ++i) {
    if (digits[i] < L'0' || digits[i] > L'9') return false;
  }
  // Nineteen digits can still exceed 64 bits, as 9999999999999999999 does; only ERANGE tells. The
  // output stays unwritten on every refusal.
  errno = 0;
  long long value = std::wcstoll(digits.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  *frameId = value;
  return true;
}

bool HasArguments(const CefRefPtr<CefListValue>& arguments, std::initializer_list<cef_value_type_t> types) {
  // The count is compared first, so the loop below asks only for positions the list has.
  if (!arguments || arguments->GetSize() != types.size()) return false;
  size_t index = 0;
  for (cef_value_type_t type : types) {
    if (arguments->GetType(index++) != type) return false;
  }
  return true;
}

CefRefPtr<CefListValue> ArgumentsOf(const CefRefPtr<CefProcessMessage>& message, const char* name,
                                    std::initializer_list<cef_value_type_t> types) {
  if (!message || message->GetName().ToString() != name) return nullptr;
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  return HasArguments(arguments, types) ? arguments : nullptr;
}

}  // namespace bridge_messages
}  // namespace qor_comp
