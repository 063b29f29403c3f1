/*
 * Exposes one download to the client as a filled-in C record. The constructor installs lambdas
 * that capture nothing and find their object again through From. Id, URL, name, type and body are
 * const and are read without a lock, while state_ and path_ change together in Finish under lock_.
 */
#include "standin/browser/download_item.h"

#include "standin/strings.h"

namespace standin {

EngineDownloadItem::EngineDownloadItem(uint32_t id, const std::wstring& url, const std::wstring& suggestedName,
                                       const std::wstring& mimeType, std::string body)
    : id_(id), url_(url), suggestedName_(suggestedName), mimeType_(mimeType), body_(std::move(body)) {
  using S = cef_download_item_t;
  S* s = record();
  s->is_valid = [](S*) { return 1; };
  s->is_in_progress = [](S* self) { return From(self)->state() == State::kOffered ? 1 : 0; };
  s->is_complete = [](S* self) { return From(self)->state() == State::kComplete ? 1 : 0; };
  s->is_canceled = [](S* self) { return From(self)->state() == State::kCanceled ? 1 : 0; };
  s->get_total_bytes = [](S* self) { return static_cast<int64_t>(From(self)->body_.size()); };
  // There is no partial count, since the body is whole before the item exists: a 500-byte body
  // reports 0 while offered or cancelled and 500 once complete.
  s->get_received_bytes = [](S* self) {
    return From(self)->state() == State::kComplete ? static_cast<int64_t>(From(self)->body_.size()) : int64_t(0);
  };
  s->get_full_path = [](S* self) {
    std::lock_guard<std::mutex> hold(From(self)->lock_);
    return UserFree(From(self)->path_);
  };
  s->get_id = [](S* self) { return From(self)->id_; };
  s->get_url = [](S* self) { return UserFree(From(self)->url_); };
  s->get_suggested_file_name = [](S* self) { return UserFree(From(self)->suggestedName_); };
  s->get_mime_type = [](S* self) { return UserFree(From(self)->mimeType_); };
}

// Takes lock_ itself, and std::mutex is not recursive, so it must not be called by code that
// already holds lock_.
EngineDownloadItem::State EngineDownloadItem::state() {
  std::lock_guard<std::mutex> hold(lock_);
  return state_;
}

void EngineDownloadItem::Finish(State state, const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  state_ = state;
  path_ = path;
}

}  // namespace standin
