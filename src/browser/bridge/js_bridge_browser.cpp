// The page bridge in the browser process: page calls of native functions, and pages' answers to
// native calls.
#include <algorithm>
#include <cctype>

#include "browser/bridge/bridge_messages.h"
#include "browser/bridge/cef_js_bridge.h"
#include "runtime/thread_registry.h"

namespace qor_comp {

using namespace bridge_messages;

namespace {

constexpr nbase::ThreadId kUiThread = 0;

// Sends "ExecuteJsCallback" (a fresh message each time: reports may come from several threads).
void SendPageAnswer(CefRefPtr<CefBrowser> browser, int pageCallbackId, bool error, const CefString& result) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kExecuteJsCallback);
  if (!message || !browser) return;
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  arguments->SetInt(0, pageCallbackId);
  arguments->SetBool(1, error);
  arguments->SetString(2, result);
  browser->SendProcessMessage(PID_RENDERER, message);
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

std::string CefJSBridge::OriginOf(const std::string& url) {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) return std::string();
  // The authority is cut off before "@" is searched for; otherwise an "@" in the path or query
  // would be taken for the end of user information and the wrong host would result.
  size_t authorityEnd = url.find_first_of("/?#", schemeEnd + 3);
  std::string authority = url.substr(schemeEnd + 3, authorityEnd == std::string::npos ? std::string::npos
                                                                                     : authorityEnd - schemeEnd - 3);
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  if (authority.empty()) return std::string();
  return Lower(url.substr(0, schemeEnd)) + "://" + Lower(authority);
}

void CefJSBridge::AllowOrigin(const std::string& origin) {
  // Stored in the form OriginOf gives a frame's URL, because OriginAllowed compares whole strings.
  // A text without a scheme or host is ignored silently.
  std::string normal = OriginOf(origin + "/");
  if (normal.empty()) return;
  nbase::CriticalSectionGuard hold(lock_);
  allowedOrigins_.push_back(normal);
}

bool CefJSBridge::OriginAllowed(const std::string& origin) {
  // A URL without "://" or without a host has an empty origin and is refused here.
  if (origin.empty()) return false;
  nbase::CriticalSectionGuard hold(lock_);
  return std::find(allowedOrigins_.begin(), allowedOrigins_.end(), origin) != allowedOrigins_.end();
}

void CefJSBridge::RegisterNativeFunction(const CefString& functionName, int browserId, NativeFunction function) {
  nbase::CriticalSectionGuard hold(lock_);
  // Registering the same name and browser id again replaces the earlier function.
  nativeFunctions_[NativeFunctionKey(functionName, browserId)] = std::move(function);
}

// A function registered for this browser wins over one for kAnyBrowser. The result is a copy, so
// the caller can run it after the lock is released.
CefJSBridge::NativeFunction CefJSBridge::FindNativeFunction(const CefString& functionName, int browserId) {
  nbase::CriticalSectionGuard hold(lock_);
  auto found = nativeFunctions_.find(NativeFunctionKey(functionName, browserId));
  if (found == nativeFunctions_.end()) found = nativeFunctions_.find(NativeFunctionKey(functionName, kAnyBrowser));
  return found == nativeFunctions_.end() ? NativeFunction() : found->second;
}

bool CefJSBridge::HandlePageCall(const CefString& functionName, const CefString& parameters, int pageCallbackId,
                                 int64_t frameId, CefRefPtr<CefBrowser> browser,
                                 std::weak_ptr<nbase::WeakFlag> owner) {
  if (!browser) return false;
  // The calling frame's origin first: a frame that may not call natives learns nothing of them.
  CefRefPtr<CefFrame> frame = browser->GetFrame(frameId);
  // A frame that is already gone gives an empty origin, which OriginAllowed refuses.
  std::string origin = frame ? OriginOf(frame->GetURL().ToString()) : std::string();
  NativeFunction function = OriginAllowed(origin) ? FindNativeFunction(functionName, browser->GetIdentifier())
                                                  : NativeFunction();
  // A refused origin and an unknown name get the same answer, so the page cannot tell them apart.
  // The page's callback is still answered, although the return value is false.
  if (!function) {
    SendPageAnswer(browser, pageCallbackId, true, kFunctionDoesNotExist);
    return false;
  }
  std::string utf8 = parameters.ToString();
  // Captures the browser and the callback id but not the bridge, so a late report needs neither
  // the bridge's tables nor its lock.
  ReportFunction report = [browser, pageCallbackId](bool error, const std::string& result) {
    SendPageAnswer(browser, pageCallbackId, error, CefString(result));
  };
  nbase::StdClosure run = [function, utf8, report] { function(utf8, report); };
  // The function does not run within this call: true tells only that the task was posted, not that
  // the function succeeded.
  return nbase::PostTaskToThread(kUiThread, nbase::WeakCallback<nbase::StdClosure>(owner, run));
}

bool CefJSBridge::DeliverPageResultToNative(int nativeCallbackId, const CefString& result,
                                            std::weak_ptr<nbase::WeakFlag> owner) {
  NativeCallback callback;
  {
    nbase::CriticalSectionGuard hold(lock_);
    auto found = nativeCallbacks_.find(nativeCallbackId);
    if (found == nativeCallbacks_.end()) return false;
    // Copied and erased under one hold of the lock, so of two answers with the same id only the
    // first finds the callback. Posting waits until the lock is released.
    callback = found->second;
    nativeCallbacks_.erase(found);
  }
  // An empty callback has already been removed from the table like any other; there is just
  // nothing to post for it.
  if (callback) {
    std::string utf8 = result.ToString();
    nbase::StdClosure run = [callback, utf8] { callback(utf8); };
    nbase::PostTaskToThread(kUiThread, nbase::WeakCallback<nbase::StdClosure>(owner, run));
  }
  return false;
}

}  // namespace qor_comp
