// The analytics posts: sent one after another through a multi handle of their own that the
// worker's pump advances without waiting, so a slow or dead analytics endpoint costs the
// transfers nothing; each post still ends within its time-outs.

#include <windows.h>

#include "update/download/download_manager.h"

namespace {

// Beyond this many waiting posts (an endpoint that has been unreachable for a long while) new
// ones are dropped, as a failed post would be.
const size_t kMaxOutgoingPosts = 200;

}  // namespace

void DownloadManager::PostJson(const std::string& body, const std::string& url) {
  if (outgoingPosts.size() >= kMaxOutgoingPosts) return;
  outgoingPosts.emplace_back(url, body);
  PumpPosts();
}

void DownloadManager::PostEvent(const std::string& body, const std::string& url, bool now) {
  if (now) {
    PostJson(body, url);
  } else {
    queuedPosts[url].push_back(body);
  }
}

void DownloadManager::FlushOneEvent() {
  for (auto& queued : queuedPosts) {
    if (queued.second.empty()) continue;
    std::string body = queued.second.front();
    queued.second.pop_front();
    PostJson(body, queued.first);
    return;
  }
}

size_t DownloadManager::PendingPosts() const { return outgoingPosts.size() + (postInFlight ? 1 : 0); }

void DownloadManager::StartNextPost() {
  while (!postInFlight && !outgoingPosts.empty()) {
    if (!postMulti) postMulti.reset(curl_multi_init());
    const std::pair<std::string, std::string> next = outgoingPosts.front();
    outgoingPosts.pop_front();
    try {
      auto post = std::make_unique<EventPost>(postMulti.get(), next.first, next.second, next.first == attributionUrl);
      if (post->started()) postInFlight = std::move(post);
    } catch (const std::exception&) {
      // Analytics fail silently: the body is lost.
    }
  }
}

void DownloadManager::EndPost(CURLcode result) {
  long status = 0;
  curl_easy_getinfo(postInFlight->handle(), CURLINFO_RESPONSE_CODE, &status);
  lastPostReply = postInFlight->reply().bytes();
  if (postInFlight->reply().pastBound()) {
    lastPostError = postInFlight->reply().PastBoundText();
  } else if (result != CURLE_OK) {
    lastPostError = curl_easy_strerror(result);
  } else if (status != 200) {
    lastPostError = std::to_string(status);
  } else {
    lastPostError.clear();
  }
  postInFlight.reset();
}

void DownloadManager::PumpPosts() {
  StartNextPost();
  while (postInFlight) {
    int still = 0;
    curl_multi_perform(postMulti.get(), &still);
    int left = 0;
    CURLMsg* message = curl_multi_info_read(postMulti.get(), &left);
    if (message == nullptr || message->msg != CURLMSG_DONE) return;
    EndPost(message->data.result);
    StartNextPost();
  }
}

void DownloadManager::FinishPosts(int timeoutMs) {
  const DWORD start = GetTickCount();
  PumpPosts();
  while (PendingPosts() > 0 && static_cast<int>(GetTickCount() - start) < timeoutMs) {
    int ready = 0;
    curl_multi_poll(postMulti.get(), nullptr, 0, 50, &ready);
    PumpPosts();
  }
  postInFlight.reset();
  outgoingPosts.clear();
}
