/*
 * Prepares one analytics transfer on the caller's multi handle and detaches it at destruction; in
 * between, the caller drives it. libcurl works from pointers into this object, so it must outlive
 * the transfer.
 */
#include "update/download/event_post.h"

#include "update/download/query_encoding.h"
#include "update/download/reply_kinds.h"

namespace {

const char kJsonContentType[] = "Content-Type:application/json; charset=UTF-8";
// Analytics never hold anything up for long: a post that has not finished by then is dropped.
const long kPostTimeoutSeconds = 6;

size_t OnReplyData(char* bytes, size_t size, size_t count, void* userdata) {
  // Returning 0 for a non-empty piece makes libcurl end the transfer with a write error.
  return static_cast<BoundedReply*>(userdata)->Take(bytes, size * count) ? size * count : 0;
}

}  // namespace

EventPost::EventPost(CURLM* multi, const std::string& url, const std::string& body, bool asQuery)
    : multi_(multi), handle_(NewEasyHandle()), body_(body), reply_(kPostReply) {
  // started_ stays false here, which also keeps the destructor from removing a handle that was
  // never added.
  if (!handle_ || !multi_) return;
  // Must precede SetOptions, which hands libcurl this list's pointer.
  headers_.reset(curl_slist_append(nullptr, kJsonContentType));
  SetOptions(url, asQuery);
  started_ = curl_multi_add_handle(multi_, handle_.get()) == CURLM_OK;
}

EventPost::~EventPost() {
  if (started_) curl_multi_remove_handle(multi_, handle_.get());
}

void EventPost::SetOptions(const std::string& url, bool asQuery) {
  CURL* handle = handle_.get();
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers_.get());
  curl_easy_setopt(handle, CURLOPT_HEADER, 0L);
  target_ = url;
  if (asQuery) {
    target_ += "?" + EscapeQueryText(body_);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy this buffer, so body_ must stay unchanged; the explicit size lets zero
    // bytes through.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body_.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
  }
  curl_easy_setopt(handle, CURLOPT_URL, target_.c_str());
  SetServerVerification(handle);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kPostTimeoutSeconds);
  // Covers connecting too: after 4 seconds of connecting, 2 remain.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kPostTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnReplyData);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply_);
}
