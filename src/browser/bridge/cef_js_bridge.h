#pragma once
// The page bridge's call tables and what fills, uses and empties them. One bridge serves every
// browser of a render process (held by the client application); one serves each browser
// control in the browser process. Each side fills only its own tables.
//
// Render side (the render thread only): the callbacks of page calls waiting for their answer,
// and the functions pages registered for native code to call. Browser side (engine threads,
// and thread 0 for its own set-up; under a lock): the native functions pages may call, the
// origins allowed to call them, and the callbacks of native calls waiting for a page's answer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "browser/wrapper/cef_browser.h"
#include "browser/wrapper/cef_v8.h"
#include "runtime/lock.h"
#include "runtime/weak_callback.h"

namespace qor_comp {

class CefJSBridge {
 public:
  // Reports a native function's answer: an error flag and a UTF-8 JSON text. Any thread.
  using ReportFunction = std::function<void(bool error, const std::string& result)>;
  // A native function: the page's parameters as UTF-8 JSON text, and where its answer goes.
  using NativeFunction = std::function<void(const std::string& parameters, const ReportFunction& report)>;
  // Receives a page function's answer, as UTF-8 JSON text.
  using NativeCallback = std::function<void(const std::string& result)>;
  // Native functions registered for every browser.
  static constexpr int kAnyBrowser = -1;

  CefJSBridge() = default;
  CefJSBridge(const CefJSBridge&) = delete;
  CefJSBridge& operator=(const CefJSBridge&) = delete;

  // --- render side ---
  // Sends the page's call to the browser process and keeps its callback until the answer.
  bool SendPageCallToBrowser(const CefString& functionName, const CefString& parameters,
                             CefRefPtr<CefV8Value> callback);
  // Calls the page callback waiting under `pageCallbackId` with (error, the parsed result).
  bool DeliverCallResultToPage(int pageCallbackId, bool error, const CefString& result);
  // Keeps a page function under its name in the frame of the running script; false when that
  // frame already has one of that name.
  bool RegisterPageFunction(const CefString& functionName, CefRefPtr<CefV8Value> function);
  // Calls a registered page function with the parsed parameters; an object it returns goes back
  // as "ExecuteCppCallback".
  bool CallPageFunction(const CefString& functionName, const CefString& parameters, CefRefPtr<CefFrame> frame,
                        int nativeCallbackId);
  // A frame's script context was released: its waiting callbacks and its functions go, and so
  // do the functions of frames of that browser that no longer exist.
  void DropFrameEntries(CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> released);

  // --- browser side ---
  // A page's call from frame `frameId`: answered with an error when no native function of that
  // name exists for the browser, or when the frame's origin is not allowed; otherwise the
  // function runs on thread 0 while `owner` (the control) lives.
  bool HandlePageCall(const CefString& functionName, const CefString& parameters, int pageCallbackId,
                      int64_t frameId, CefRefPtr<CefBrowser> browser, std::weak_ptr<nbase::WeakFlag> owner);
  // A page's answer to a native call: its callback runs on thread 0 while `owner` lives, and is
  // forgotten. Always false.
  bool DeliverPageResultToNative(int nativeCallbackId, const CefString& result, std::weak_ptr<nbase::WeakFlag> owner);

  // What a native caller sets up (the launcher registers nothing). Origins are
  // "scheme://host[:port]" as pages have them.
  void RegisterNativeFunction(const CefString& functionName, int browserId, NativeFunction function);
  void AllowOrigin(const std::string& origin);

  // The origin of `url` ("scheme://host[:port]", lower case); empty when it has none.
  static std::string OriginOf(const std::string& url);

 private:
  struct ScriptEntry {
    CefRefPtr<CefV8Context> context;
    CefRefPtr<CefV8Value> function;
  };
  struct PageFunction {
    ScriptEntry entry;
    int browserId = 0;
  };
  using PageFunctionKey = std::pair<CefString, int64_t>;  // name, frame id
  using NativeFunctionKey = std::pair<CefString, int>;    // name, browser id or kAnyBrowser

  bool OriginAllowed(const std::string& origin);
  NativeFunction FindNativeFunction(const CefString& functionName, int browserId);

  // Render side.
  int32_t nextPageCallbackId_ = 0;
  std::map<int, ScriptEntry> pageCallbacks_;
  std::map<PageFunctionKey, PageFunction> pageFunctions_;

  // Browser side.
  nbase::CriticalSection lock_;
  int32_t nextNativeCallbackId_ = 0;
  std::map<int, NativeCallback> nativeCallbacks_;
  std::map<NativeFunctionKey, NativeFunction> nativeFunctions_;
  std::vector<std::string> allowedOrigins_;
};

}  // namespace qor_comp
