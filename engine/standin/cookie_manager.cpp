/*
 * Serves the client's cookie manager calls without a cookie store of its own. Setting the schemes
 * logs them and keeps them in the engine's shared state; flushing has nothing to write and just
 * reports completion. Completions are posted, so a client must not expect its callback to have run
 * when the call returns.
 */
#include "standin/cookie_manager.h"

#include "standin/engine_context.h"
#include "standin/engine_log.h"
#include "standin/strings.h"

namespace standin {
namespace {

// Completion callbacks run on the IO thread, as the store's work does.
void Complete(ClientRef<cef_completion_callback_t> callback) {
  // The callback is optional: a null one means that nobody waits.
  if (!callback) return;
  PostTo(TID_IO, [callback] {
    if (callback->on_complete) callback->on_complete(callback.get());
  });
}

class CookieManager : public EngineObject<cef_cookie_manager_t> {
 public:
  CookieManager() {
    using S = cef_cookie_manager_t;
    record()->set_supported_schemes = [](S*, cef_string_list_t schemes, cef_completion_callback_t* callback) {
      std::vector<std::wstring> list = ListTexts(schemes);
      std::string text;
      for (const auto& scheme : list) text += (text.empty() ? "" : ",") + Utf8(scheme);
      Log("cookie schemes: " + text);
      {
        // The engine's lock covers just the assignment and is free again before the completion is
        // posted.
        std::lock_guard<std::mutex> hold(Engine().lock);
        Engine().cookieSchemes = list;
      }
      Complete(ClientRef<cef_completion_callback_t>(callback));
    };
    record()->flush_store = [](S*, cef_completion_callback_t* callback) {
      Complete(ClientRef<cef_completion_callback_t>(callback));
      return 1;
    };
  }
  cef_cookie_manager_t* Hand() { return record(); }
};

}  // namespace

// The manager is usable as soon as it is returned; the completion is posted before it is even
// created and may run on the IO thread at any time after that.
cef_cookie_manager_t* NewCookieManager(ClientRef<cef_completion_callback_t> callback) {
  Complete(callback);
  return (new CookieManager)->Hand();
}

}  // namespace standin
