// Requests that run to completion on the caller's thread: probes and memory downloads. Each try
// has an easy handle (and a multi handle to wait on it) of its own; none of them touches the
// manager's `multi`.

#include <functional>
#include <stdexcept>

#include "app/json/json_util.h"
#include "update/download/bounded_reply.h"
#include "update/download/download_manager.h"
#include "update/download/url_join.h"

namespace {

const char kUserAgent[] = "libcurl-agent/1.0";

// A synchronous request's easy handle, listed in the manager's requestHandles while it lives.
class RequestHandle {
 public:
  explicit RequestHandle(DownloadManager& manager) : manager_(manager) {
    CurlEasyHandle handle = NewEasyHandle();
    if (!handle) throw std::runtime_error("curl_easy_init failed");
    handle_ = handle.get();
    manager_.requestHandles.push_back(std::move(handle));
  }
  ~RequestHandle() { manager_.ReleaseRequestHandle(handle_); }
  RequestHandle(const RequestHandle&) = delete;
  RequestHandle& operator=(const RequestHandle&) = delete;
  CURL* get() const { return handle_; }

 private:
  DownloadManager& manager_;
  CURL* handle_;
};

struct MemoryBuffer {
  MemoryBuffer(DownloadManager& manager, const ReplyKind& kind) : manager(manager), reply(kind) {}
  DownloadManager& manager;
  BoundedReply reply;
};

size_t OnMemoryData(char* bytes, size_t size, size_t count, void* userdata) {
  MemoryBuffer* buffer = static_cast<MemoryBuffer*>(userdata);
  if (buffer == nullptr || !buffer->manager.running) return 0;
  // A reply past its bound ends its transfer here (a write error), whatever the service sends on.
  return buffer->reply.Take(bytes, size * count) ? size * count : 0;
}

// How often a request in flight looks whether the manager still runs.
const int kStopCheckMs = 100;

// Ends the request once the manager stops, also in the middle of a long receive.
int AbortWhenStopped(void* manager, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<DownloadManager*>(manager)->running ? 0 : 1;
}

// A probe wants the status only; its one byte of body goes nowhere.
size_t DiscardData(char*, size_t size, size_t count, void*) { return size * count; }

// Options of a request that fetches from a host: the probe and both memory downloads.
void SetFetchOptions(DownloadManager& manager, CURL* handle, const std::string& url, const std::string& body,
                     long connectSeconds, long totalSeconds) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, AbortWhenStopped);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &manager);
  SetServerVerification(handle);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, totalSeconds);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 20L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Large reads: a version map of many MiB arrives in few calls.
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, DownloadManager::kTransferBufferBytes);
  if (!body.empty()) {
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  }
}

struct TryOutcome {
  CURLcode result = CURLE_OK;
  long status = 0;
};

// The transfer to its end, as curl_easy_perform runs it, but waiting for the network at most
// kStopCheckMs at a time: a manager that stops ends the request then (CURLE_ABORTED_BY_CALLBACK),
// so closing the launcher never waits out a slow or stalled request.
CURLcode PerformWhileRunning(DownloadManager& manager, CURL* handle) {
  CurlMultiHandle multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) return curl_easy_perform(handle);
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  for (;;) {
    int active = 0;
    if (curl_multi_perform(multi.get(), &active) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;  // the multi interface's only failures here are internal
      break;
    }
    if (active == 0) {
      int left = 0;
      const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
      if (message != nullptr && message->msg == CURLMSG_DONE) result = message->data.result;
      break;
    }
    if (!manager.running) break;
    curl_multi_poll(multi.get(), nullptr, 0, kStopCheckMs, nullptr);
  }
  curl_multi_remove_handle(multi.get(), handle);
  return result;
}

TryOutcome Perform(DownloadManager& manager, CURL* handle) {
  TryOutcome outcome;
  outcome.result = PerformWhileRunning(manager, handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
  return outcome;
}

// How a try ended: the request is done, or it failed and the host may be tried again, or it
// failed in a way the same host would repeat.
enum class TryEnd { kDone, kFailed, kLeaveHost };

// Tries `attempt` on the hosts of ActiveHostList as they are at the start, in order,
// retriesPerHost times each, while the manager runs, until an attempt says it is done.
void WalkHosts(DownloadManager& manager, const std::function<TryEnd(const std::string& host)>& attempt) {
  const std::vector<std::string> hosts = manager.ActiveHostList;
  int32_t tries = 0;
  size_t host = 0;
  while (manager.running && host < hosts.size()) {
    const TryEnd end = attempt(hosts[host]);
    if (end == TryEnd::kDone) return;
    if (end == TryEnd::kLeaveHost || ++tries >= manager.retriesPerHost) {
      tries = 0;
      ++host;
    }
  }
}

// One memory download try into `buffer`: code 0 for status 200, kReplyPastBound for a reply
// that passed its bound, else -2; the error text says why.
int32_t FetchOnce(DownloadManager& manager, const std::string& url, const std::string& body, long connectSeconds,
                  long totalSeconds, MemoryBuffer& buffer, std::string& error) {
  buffer.reply.Clear();
  error.clear();
  try {
    RequestHandle request(manager);
    SetFetchOptions(manager, request.get(), url, body, connectSeconds, totalSeconds);
    curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, OnMemoryData);
    curl_easy_setopt(request.get(), CURLOPT_WRITEDATA, &buffer);
    TryOutcome outcome = Perform(manager, request.get());
    if (buffer.reply.pastBound()) {
      error = buffer.reply.PastBoundText();
      // The service's fault, kept for the publisher as the range faults of files are.
      manager.WriteTrace(url + ":" + error + "\n");
      return DownloadManager::kReplyPastBound;
    }
    if (outcome.result != CURLE_OK) {
      error = curl_easy_strerror(outcome.result);
      return -2;
    }
    if (outcome.status != 200) {
      error = std::to_string(outcome.status);
      return -2;
    }
    return 0;
  } catch (const std::exception& e) {
    error = e.what();
    return -2;
  }
}

// A memory download's answer to its caller, while the manager runs.
void Deliver(DownloadManager& manager, MemoryRequestCallback callback, int32_t user, int32_t code,
             const std::string& url, const MemoryBuffer& buffer, const std::string& error) {
  if (!callback || !manager.running) return;
  const std::string& bytes = buffer.reply.bytes();
  callback(user, code, url, bytes.c_str(), static_cast<int>(bytes.size()), error);
}

}  // namespace

bool DownloadManager::ProbeUrl(const std::string& path, const std::string& body, ProbeCallback callback,
                               int32_t user) {
  if (ActiveHostList.empty()) return false;
  int32_t code = -2;
  bool found = false;
  std::string error;
  WalkHosts(*this, [&](const std::string& host) {
    error.clear();
    try {
      RequestHandle request(*this);
      SetFetchOptions(*this, request.get(), JoinUrl(host, path), body, 10, 60);
      curl_easy_setopt(request.get(), CURLOPT_RANGE, "0-0");
      curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, DiscardData);
      TryOutcome outcome = Perform(*this, request.get());
      bool completed = outcome.result == CURLE_OK;
      if (outcome.result == CURLE_REMOTE_FILE_NOT_FOUND || (completed && outcome.status == 404)) {
        code = 0;
        found = false;
        return TryEnd::kDone;
      }
      if (completed && (outcome.status == 200 || outcome.status == 206)) {
        code = 0;
        found = true;
        return TryEnd::kDone;
      }
      code = -2;
      error = curl_easy_strerror(outcome.result);
    } catch (const std::exception& e) {
      code = -2;
      error = e.what();
    }
    return TryEnd::kFailed;
  });
  if (callback && running) callback(user, code, JoinUrl(path, body), found, error);
  return true;
}

bool DownloadManager::FetchUrlToMemory(const std::string& url, const std::string& body, const ReplyKind& kind,
                                       MemoryRequestCallback callback, int32_t user) {
  MemoryBuffer buffer(*this, kind);
  std::string error;
  int32_t code = FetchOnce(*this, url, body, 5, 8, buffer, error);
  Deliver(*this, callback, user, code, JoinUrl(url, body), buffer, error);
  return true;
}

bool DownloadManager::DownloadMemory(const std::string& path, const std::string& body, const ReplyKind& kind,
                                     MemoryRequestCallback callback, int32_t user) {
  if (ActiveHostList.empty()) {
    if (callback) callback(user, -1, JoinUrl(path, body), nullptr, 0, "DownloadMemory URL is empty");
    return false;
  }
  MemoryBuffer buffer(*this, kind);
  int32_t code = -2;
  std::string error;
  WalkHosts(*this, [&](const std::string& host) {
    code = FetchOnce(*this, JoinUrl(host, path), body, 10, 60, buffer, error);
    // A host that sent more than any such reply would do it again.
    if (code == kReplyPastBound) return TryEnd::kLeaveHost;
    if (code != 0) return TryEnd::kFailed;
    // Not JSON does not fail the request: the caller gets the reader's messages with the body.
    Json::Value parsed;
    ParseJsonText(buffer.reply.bytes(), parsed, error);
    return TryEnd::kDone;
  });
  Deliver(*this, callback, user, code, JoinUrl(path, body), buffer, error);
  return true;
}
