/*
 * Holds the request that client handlers may read and rewrite during a load. The URL and method
 * are guarded by lock_, since handlers and the load may use them on different threads. The load
 * reads the URL back through url() after the handlers have run, so a set_url takes effect there.
 */
#include "standin/browser/engine_request.h"

#include <atomic>

#include "standin/strings.h"

namespace standin {
namespace {

std::atomic<uint64_t> nextRequestId{1};

}  // namespace

EngineRequest::EngineRequest(const std::wstring& url, cef_resource_type_t type, cef_transition_type_t transition)
    : url_(url), type_(type), transition_(transition), identifier_(nextRequestId++) {
  using S = cef_request_t;
  S* s = record();
  s->is_read_only = [](S*) { return 0; };
  s->get_url = [](S* self) { return UserFree(From(self)->url()); };
  s->set_url = [](S* self, const cef_string_t* url) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    From(self)->url_ = Text(url);
  };
  s->get_method = [](S* self) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    return UserFree(From(self)->method_);
  };
  s->set_method = [](S* self, const cef_string_t* method) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    From(self)->method_ = Text(method);
  };
  s->get_header_map = [](S*, cef_string_multimap_t) {};
  s->set_header_map = [](S*, cef_string_multimap_t) {};
  s->get_resource_type = [](S* self) { return From(self)->type_; };
  s->get_transition_type = [](S* self) { return From(self)->transition_; };
  s->get_identifier = [](S* self) { return From(self)->identifier_; };
}

// Returns a copy made under the lock, so a later set_url cannot change the text while the caller
// uses it.
std::wstring EngineRequest::url() {
  std::lock_guard<std::mutex> hold(lock_);
  return url_;
}

}  // namespace standin
