// The page bridge in a render process: page calls waiting for their answers, and functions
// pages registered. Runs on the render thread only.
#include "browser/bridge/bridge_messages.h"
#include "browser/bridge/cef_js_bridge.h"
#include "browser/bridge/script_json.h"

namespace qor_comp {

using namespace bridge_messages;

// Sends the browser process the name, the parameters, the id and the frame id, in that order, and
// keeps the callback under the id for DeliverCallResultToPage. With nextPageCallbackId_ at 5 the
// call travels as 5 and the counter becomes 6; an early false leaves map and counter as they were.
// Must run while a page context is entered, since frame and browser come from it.
bool CefJSBridge::SendPageCallToBrowser(const CefString& functionName, const CefString& parameters,
                                        CefRefPtr<CefV8Value> callback) {
  int id = nextPageCallbackId_;
  // An id still waiting for its answer is refused, or the new callback would replace the older
  // one.
  if (pageCallbacks_.count(id)) return false;
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefFrame> frame = context ? context->GetFrame() : nullptr;
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kCallCppFunction);
  if (!frame || !browser || !message) return false;
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  arguments->SetString(0, functionName);
  arguments->SetString(1, parameters);
  arguments->SetInt(2, id);
  // The frame lets the browser process check the caller's origin.
  arguments->SetString(3, FrameIdText(frame->GetIdentifier()));
  // Stored ahead of the send, so the answer has an entry to find.
  pageCallbacks_[id] = ScriptEntry{context, callback};
  nextPageCallbackId_ = id + 1;
  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool CefJSBridge::DeliverCallResultToPage(int pageCallbackId, bool error, const CefString& result) {
  auto found = pageCallbacks_.find(pageCallbackId);
  if (found == pageCallbacks_.end()) return false;
  // The copy keeps the context and function referenced after the map entry is erased.
  ScriptEntry entry = found->second;
  if (!entry.context || !entry.function) return false;
  // Forgotten before the page runs: whatever the callback does, the id is answered once.
  pageCallbacks_.erase(found);
  if (!entry.context->Enter()) return false;  // a released context: nothing to call into
  // Built after Enter because script values such as objects need an entered context. The page gets
  // the error flag first, then the parsed result.
  CefV8ValueList arguments = {CefV8Value::CreateBool(error), ParseJson(entry.context, result)};
  entry.function->ExecuteFunction(nullptr, arguments);
  entry.context->Exit();
  return true;
}

// The first registration of a name in a frame stays; a repeat returns false. Frames do not clash:
// the same name from frames 3 and 4 makes two entries.
bool CefJSBridge::RegisterPageFunction(const CefString& functionName, CefRefPtr<CefV8Value> function) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefFrame> frame = context ? context->GetFrame() : nullptr;
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (!frame || !browser) return false;
  PageFunctionKey key(functionName, frame->GetIdentifier());
  if (pageFunctions_.count(key)) return false;
  // The browser id is kept so that DropFrameEntries looks a frame up only in the browser it
  // belongs to.
  pageFunctions_[key] = PageFunction{ScriptEntry{context, function}, browser->GetIdentifier()};
  return true;
}

// True means the page function was called, not that an answer went back; false means it was not
// run.
bool CefJSBridge::CallPageFunction(const CefString& functionName, const CefString& parameters,
                                   CefRefPtr<CefFrame> frame, int nativeCallbackId) {
  if (!frame) return false;
  auto found = pageFunctions_.find(PageFunctionKey(functionName, frame->GetIdentifier()));
  if (found == pageFunctions_.end()) return false;
  CefRefPtr<CefV8Value> function = found->second.entry.function;
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context || !function || !context->Enter()) return false;
  // The result is null when the page function throws, which the check below treats as no answer.
  CefRefPtr<CefV8Value> answer = function->ExecuteFunction(nullptr, {ParseJson(context, parameters)});
  CefString text;
  // Only an object is an answer; anything else leaves the native caller waiting.
  if (answer && answer->IsObject() && StringifyJson(context, answer, &text)) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kExecuteCppCallback);
    CefRefPtr<CefBrowser> browser = context->GetBrowser();
    if (message && browser) {
      message->GetArgumentList()->SetString(0, text);
      message->GetArgumentList()->SetInt(1, nativeCallbackId);
      browser->SendProcessMessage(PID_BROWSER, message);
    }
  }
  context->Exit();
  return true;
}

// Forgets what belonged to a released context: waiting callbacks by context, registered functions
// by context or because their frame no longer exists. Without a frame or browser, only the context
// test applies.
void CefJSBridge::DropFrameEntries(CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> released) {
  if (!released) return;
  for (auto entry = pageCallbacks_.begin(); entry != pageCallbacks_.end();) {
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
    entry = entry->second.context && entry->second.context->IsSame(released) ? pageCallbacks_.erase(entry)
                                                                               : std::next(entry);
  }
  CefRefPtr<CefBrowser> browser = frame ? frame->GetBrowser() : nullptr;
  int browserId = browser ? browser->GetIdentifier() : 0;
  for (auto entry = pageFunctions_.begin(); entry != pageFunctions_.end();) {
    const PageFunction& function = entry->second;
    bool ofReleasedContext = function.entry.context && function.entry.context->IsSame(released);
    bool frameGone = browser && function.browserId == browserId && !browser->GetFrame(entry->first.second);
    entry = ofReleasedContext || frameGone ? pageFunctions_.erase(entry) : std::next(entry);
  }
}

}  // namespace qor_comp
