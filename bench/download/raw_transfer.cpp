/*
 * Fetches a URL into a file with bare libcurl, either as one blocking transfer or as byte ranges
 * side by side on one multi handle. For ranges, FetchInRanges empties the file, and
 * RangedFetch::Run starts the ranges, performs, collects finished transfers and waits on the
 * sockets until none is left. Body bytes go through WriteToRange into the RangeWriter of their
 * range. That writer's address is both the callback's user data and the handle's private pointer,
 * by which Finish finds the file to close. One failed range ends the whole fetch.
 */
#include "raw_transfer.h"

#include <winsock2.h>
#include <windows.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "range_writer.h"
#include "update/download/curl_handles.h"

namespace {

// The launcher's receive buffer, so that only the launcher's design differs.
const long kReceiveBufferBytes = 500000;

size_t WriteToRange(char* bytes, size_t size, size_t count, void* userdata) {
  return static_cast<RangeWriter*>(userdata)->Write(bytes, size * count);
}

CurlEasyHandle NewTransfer(const std::string& url, RangeWriter& writer) {
  CurlEasyHandle handle = NewEasyHandle();
  if (!handle) return handle;
  curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, WriteToRange);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &writer);
  return handle;
}

// Both must hold: by default libcurl reports CURLE_OK for a completed exchange even when the
// answer is a 404, so the status has to be compared as well.
bool Succeeded(CURL* handle, CURLcode result, const std::string& url, long expectedStatus) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (result == CURLE_OK && status == expectedStatus) return true;
  fprintf(stderr, "%s: %s, HTTP %ld\n", url.c_str(), curl_easy_strerror(result), status);
  return false;
}

// Waits until one of libcurl's sockets is ready, or for its next time-out (at most a second).
bool WaitOnSockets(CURLM* multi, WaitLoop loop) {
  const int kLongestWaitMs = 1000;
  switch (loop) {
    case WaitLoop::kWait:
      return curl_multi_wait(multi, nullptr, 0, kLongestWaitMs, nullptr) == CURLM_OK;
    case WaitLoop::kPoll:
      return curl_multi_poll(multi, nullptr, 0, kLongestWaitMs, nullptr) == CURLM_OK;
    case WaitLoop::kSpin:
      return true;
    case WaitLoop::kSelect:
      break;
  }
  fd_set readable;
  fd_set writable;
  fd_set failed;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  int highest = -1;
  if (curl_multi_fdset(multi, &readable, &writable, &failed, &highest) != CURLM_OK) return false;
  long timeoutMs = -1;
  curl_multi_timeout(multi, &timeoutMs);
  // A negative value means that libcurl has no timer set; it is treated like one that is too long,
  // as the full second.
  if (timeoutMs < 0 || timeoutMs > kLongestWaitMs) timeoutMs = kLongestWaitMs;
  // Winsock's select() fails when all three sets are empty, so this case sleeps instead, for 1 ms
  // at most.
  if (highest < 0) {  // no socket yet (a connection being resolved): libcurl's time-out only
    Sleep(static_cast<DWORD>(std::min<long>(timeoutMs, 1)));
    return true;
  }
  // timeval takes seconds and microseconds: 250 ms becomes {0, 250000}, the 1000 ms cap {1, 0}.
  timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(highest + 1, &readable, &writable, &failed, &wait) >= 0;
}

// The ranges of a file, each one transfer with a handle of its own on the file, run side by side
// at most `parallel` at a time: a finished transfer's place goes to the next range at once.
class RangedFetch {
 public:
  // Rounds the number of ranges up: 100 bytes in ranges of 40 give (100 + 39) / 40 = 3 writers.
  // The vector is not resized afterwards, so the writer addresses given to libcurl stay valid.
  // `rangeBytes` must be above 0.
  RangedFetch(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes, WriteWay way)
      : url_(url),
        filePath_(filePath),
        size_(size),
        rangeBytes_(rangeBytes),
        way_(way),
        writers_(static_cast<size_t>((size + rangeBytes - 1) / rangeBytes)) {}

  // `parallel` must be at least 1, or no range would start and the loop would never end. A file of
  // 0 bytes has no writers, and the sum is 0.
  FetchedBytes Run(int parallel, WaitLoop loop) {
    CurlMultiHandle multi(curl_multi_init());
    if (!multi) return {};
    curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    std::vector<CurlEasyHandle> handles(writers_.size());
    size_t started = 0;
    int running = 0;
    do {
      while (started < writers_.size() && running < parallel) {
        if (!Start(multi.get(), handles, started++)) return {};
        ++running;
      }
      int still = 0;
      if (curl_multi_perform(multi.get(), &still) != CURLM_OK) return {};
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Finish removes the handle from the multi, which invalidates the message, so handle and
        // result are passed by value and the message is not read again.
        if (!Finish(multi.get(), message->easy_handle, message->data.result)) return {};
        --running;
      }
      if (running > 0 && !WaitOnSockets(multi.get(), loop)) return {};
    } while (running > 0 || started < writers_.size());
    FetchedBytes fetched;
    // FetchedBytes starts at -1, the sign of failure; without this reset the sum would come out
    // one byte short.
    fetched.written = 0;
    for (const RangeWriter& writer : writers_) {
      fetched.written += writer.written();
      fetched.pieces += writer.pieces();
    }
    return fetched;
  }

 private:
  bool Start(CURLM* multi, std::vector<CurlEasyHandle>& handles, size_t index) {
    const int64_t first = static_cast<int64_t>(index) * rangeBytes_;
    if (!writers_[index].Open(filePath_, first, way_)) return false;
    handles[index] = NewTransfer(url_, writers_[index]);
    if (!handles[index]) return false;
    curl_easy_setopt(handles[index].get(), CURLOPT_PRIVATE, &writers_[index]);
    // The manager's connection options (a new transfer waits for a connection it may share), so
    // that the floor makes the same connections and requests.
    curl_easy_setopt(handles[index].get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0));
    curl_easy_setopt(handles[index].get(), CURLOPT_PIPEWAIT, 1L);
    // HTTP ranges include their last byte, and the file's end cuts the final one: 100 bytes in
    // ranges of 40 are requested as 0-39, 40-79 and 80-99.
    const int64_t last = std::min(first + rangeBytes_, size_) - 1;
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    curl_easy_setopt(handles[index].get(), CURLOPT_RANGE, range.c_str());
    return curl_multi_add_handle(multi, handles[index].get()) == CURLM_OK;
  }

  // A transfer that ended: its status checked, its range's handle closed.
  bool Finish(CURLM* multi, CURL* done, CURLcode result) {
    // 206 means that the server honoured the range; a 200 would carry the file from its first
    // byte, written at this range's offset.
    if (!Succeeded(done, result, url_, 206)) return false;
    curl_multi_remove_handle(multi, done);
    char* writer = nullptr;
    curl_easy_getinfo(done, CURLINFO_PRIVATE, &writer);
    return reinterpret_cast<RangeWriter*>(writer)->Close();
  }

  const std::string url_;
  const std::string filePath_;
  const int64_t size_;
  const int64_t rangeBytes_;
  const WriteWay way_;
  std::vector<RangeWriter> writers_;
};

}  // namespace

int64_t FetchWholeFile(const std::string& url, const std::string& filePath) {
  RangeWriter writer;
  if (!CreateTargetFile(filePath) || !writer.Open(filePath, 0, WriteWay::kFollow)) return -1;
  CurlEasyHandle handle = NewTransfer(url, writer);
  if (!handle) return -1;
  CURLcode result = curl_easy_perform(handle.get());
  if (!Succeeded(handle.get(), result, url, 200)) return -1;
  if (!writer.Close()) return -1;
  return writer.written();
}

bool ParseWaitLoop(const std::string& name, WaitLoop* loop) {
  const struct {
    const char* name;
    WaitLoop loop;
  } kLoops[] = {{"wait", WaitLoop::kWait}, {"poll", WaitLoop::kPoll}, {"select", WaitLoop::kSelect}, {"spin", WaitLoop::kSpin}};
  for (const auto& known : kLoops) {
    if (name != known.name) continue;
    *loop = known.loop;
    return true;
  }
  return false;
}

FetchedBytes FetchInRanges(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes,
                           int parallel, WaitLoop loop, WriteWay way) {
  if (!CreateTargetFile(filePath)) return {};
  FetchedBytes fetched = RangedFetch(url, filePath, size, rangeBytes, way).Run(parallel, loop);
  // The transfers may all succeed and still not add up to the expected size; a failed Run, at -1,
  // goes through unchanged.
  if (fetched.written >= 0 && fetched.written != size) {
    fprintf(stderr, "%s: %lld bytes of %lld\n", url.c_str(), static_cast<long long>(fetched.written),
            static_cast<long long>(size));
    return {};
  }
  return fetched;
}
