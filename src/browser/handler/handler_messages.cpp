// The render process's messages: the focus report and the page bridge's calls and answers.
// A message whose arguments are not what its name promises is dropped unread.
#include "browser/bridge/bridge_messages.h"
#include "browser/handler/browser_handler.h"
#include "browser/handler/delegate_core.h"

namespace qor_comp {

using namespace bridge_messages;

// The message names are tried in turn. ArgumentsOf yields a list only when name and argument types
// fit, so the typed getters need no checks of their own; a message that fits none ends at false.
bool BrowserHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, cef_process_id_t,
                                              CefRefPtr<CefProcessMessage> message) {
  if (CefRefPtr<CefListValue> arguments = ArgumentsOf(message, kFocusedNodeChanged, {VTYPE_BOOL})) {
    focusedNodeEditable_ = arguments->GetBool(0);
    return true;
  }
  if (CefRefPtr<CefListValue> arguments =
          ArgumentsOf(message, kCallCppFunction, {VTYPE_STRING, VTYPE_STRING, VTYPE_INT, VTYPE_STRING})) {
    return RoutePageCall(browser, arguments);
  }
  if (CefRefPtr<CefListValue> arguments = ArgumentsOf(message, kExecuteCppCallback, {VTYPE_STRING, VTYPE_INT})) {
    return RoutePageCallResult(arguments);
  }
  return false;
}

bool BrowserHandler::RoutePageCall(CefRefPtr<CefBrowser> browser, CefRefPtr<CefListValue> arguments) {
  int64_t frameId = 0;
  // The 64-bit frame id arrives as text. If it does not parse, nothing reaches the core and the
  // message counts as unhandled.
  if (!ParseFrameId(arguments->GetString(3), &frameId)) return false;
  std::shared_ptr<DelegateCore> delegate = core();
  if (delegate) delegate->OnPageCall(arguments->GetString(0), arguments->GetString(1), arguments->GetInt(2), frameId, browser);
  // True even without a core: the message was recognised, and the call is simply not passed on.
  return true;
}

bool BrowserHandler::RoutePageCallResult(CefRefPtr<CefListValue> arguments) {
  std::shared_ptr<DelegateCore> delegate = core();
  // The message carries the string first and the integer second; the core takes them the other way
  // round.
  if (delegate) delegate->OnPageCallResult(arguments->GetInt(1), arguments->GetString(0));
  return false;
}

}  // namespace qor_comp
