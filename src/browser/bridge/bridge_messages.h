#pragma once
// The process messages of the page bridge: their names, their argument lists, and the checks
// a received message passes before anything reads it.
//
//   "CallCppFunction"    render -> browser: name, parameters (JSON), page callback id, frame id
//   "ExecuteJsCallback"  browser -> render: page callback id, error flag, result (JSON)
//   "CallJsFunction"     browser -> render: name, parameters (JSON), native callback id, frame id
//                                           (negative: the main frame)
//   "ExecuteCppCallback" render -> browser: result (JSON), native callback id
//   "FocusedNodeChanged" render -> browser: whether the focused node takes text input
//
// Ids are 32-bit integers; frame ids travel as decimal text, since a list's integers hold 32
// bits and frame ids 64.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "browser/wrapper/cef_values.h"

namespace qor_comp {
namespace bridge_messages {

extern const char kCallCppFunction[];
extern const char kExecuteJsCallback[];
extern const char kCallJsFunction[];
extern const char kExecuteCppCallback[];
extern const char kFocusedNodeChanged[];

// The result a page gets for a native function it may not call: one that does not exist, or
// one its frame's origin may not reach.
extern const char kFunctionDoesNotExist[];

CefString FrameIdText(int64_t frameId);
// False for anything but an optional minus and at most 19 decimal digits within 64 bits.
bool ParseFrameId(const CefString& text, int64_t* frameId);

// Whether the list holds exactly these types, in this order.
bool HasArguments(const CefRefPtr<CefListValue>& arguments, std::initializer_list<cef_value_type_t> types);

// The message's argument list when its name is `name` and its arguments have these types;
// null otherwise (a malformed message is dropped).
CefRefPtr<CefListValue> ArgumentsOf(const CefRefPtr<CefProcessMessage>& message, const char* name,
                                    std::initializer_list<cef_value_type_t> types);

}  // namespace bridge_messages
}  // namespace qor_comp
