#include "raw_transfer.h"

#include <winsock2.h>
#include <windows.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/files/scoped_file_handle.h"
#include "update/download/curl_handles.h"

namespace {

// The launcher's receive buffer, so that only the launcher's design differs.
const long kReceiveBufferBytes = 500000;

// One transfer's destination: the whole file from offset 0, or one range of it.
struct Sink {
  HANDLE file = INVALID_HANDLE_VALUE;
  int64_t next = 0;  // file offset of the next byte
  int64_t written = 0;
};

// Writes at the sink's own offset (a positional write), so that transfers into one file never
// share a file pointer.
size_t WriteToFile(char* bytes, size_t size, size_t count, void* userdata) {
  Sink* sink = static_cast<Sink*>(userdata);
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(sink->next);
  at.OffsetHigh = static_cast<DWORD>(sink->next >> 32);
  DWORD written = 0;
  if (!WriteFile(sink->file, bytes, static_cast<DWORD>(size * count), &written, &at)) return 0;
  sink->next += written;
  sink->written += written;
  return written;
}

HANDLE CreateTarget(const std::string& filePath) {
  HANDLE file = CreateFileA(filePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fprintf(stderr, "cannot create %s (error %lu)\n", filePath.c_str(), GetLastError());
  return file;
}

CurlEasyHandle NewTransfer(const std::string& url, Sink& sink) {
  CurlEasyHandle handle = NewEasyHandle();
  if (!handle) return handle;
  curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &sink);
  return handle;
}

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
  if (timeoutMs < 0 || timeoutMs > kLongestWaitMs) timeoutMs = kLongestWaitMs;
  if (highest < 0) {  // no socket yet (a connection being resolved): libcurl's time-out only
    Sleep(static_cast<DWORD>(std::min<long>(timeoutMs, 1)));
    return true;
  }
  timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(highest + 1, &readable, &writable, &failed, &wait) >= 0;
}

// The ranges of a file, each one transfer, run side by side at most `parallel` at a time: a
// finished transfer's place goes to the next range at once.
class RangedFetch {
 public:
  RangedFetch(const std::string& url, HANDLE file, int64_t size, int64_t rangeBytes)
      : url_(url), size_(size), rangeBytes_(rangeBytes), sinks_(static_cast<size_t>((size + rangeBytes - 1) / rangeBytes)) {
    for (size_t i = 0; i < sinks_.size(); ++i) {
      sinks_[i].file = file;
      sinks_[i].next = static_cast<int64_t>(i) * rangeBytes;
    }
  }

  int64_t Run(int parallel, WaitLoop loop) {
    CurlMultiHandle multi(curl_multi_init());
    if (!multi) return -1;
    curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    std::vector<CurlEasyHandle> handles(sinks_.size());
    size_t started = 0;
    int running = 0;
    int64_t total = 0;
    do {
      while (started < sinks_.size() && running < parallel) {
        if (!Start(multi.get(), handles, started++)) return -1;
        ++running;
      }
      int still = 0;
      if (curl_multi_perform(multi.get(), &still) != CURLM_OK) return -1;
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* done = message->easy_handle;
        if (!Succeeded(done, message->data.result, url_, 206)) return -1;
        curl_multi_remove_handle(multi.get(), done);
        --running;
      }
      if (running > 0 && !WaitOnSockets(multi.get(), loop)) return -1;
    } while (running > 0 || started < sinks_.size());
    for (const Sink& sink : sinks_) total += sink.written;
    return total;
  }

 private:
  bool Start(CURLM* multi, std::vector<CurlEasyHandle>& handles, size_t index) {
    handles[index] = NewTransfer(url_, sinks_[index]);
    if (!handles[index]) return false;
    // The manager's connection options (a new transfer waits for a connection it may share), so
    // that the floor makes the same connections and requests.
    curl_easy_setopt(handles[index].get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0));
    curl_easy_setopt(handles[index].get(), CURLOPT_PIPEWAIT, 1L);
    const int64_t first = static_cast<int64_t>(index) * rangeBytes_;
    const int64_t last = std::min(first + rangeBytes_, size_) - 1;
    const std::string range = std::to_string(first) + "-" + std::to_string(last);
    curl_easy_setopt(handles[index].get(), CURLOPT_RANGE, range.c_str());
    return curl_multi_add_handle(multi, handles[index].get()) == CURLM_OK;
  }

  const std::string url_;
  const int64_t size_;
  const int64_t rangeBytes_;
  std::vector<Sink> sinks_;
};

}  // namespace

int64_t FetchWholeFile(const std::string& url, const std::string& filePath) {
  ScopedFileHandle file(CreateTarget(filePath));
  if (!file.valid()) return -1;
  Sink sink;
  sink.file = file.get();
  CurlEasyHandle handle = NewTransfer(url, sink);
  if (!handle) return -1;
  CURLcode result = curl_easy_perform(handle.get());
  if (!Succeeded(handle.get(), result, url, 200)) return -1;
  if (!file.Close()) return -1;
  return sink.written;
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

int64_t FetchInRanges(const std::string& url, const std::string& filePath, int64_t size, int64_t rangeBytes,
                      int parallel, WaitLoop loop) {
  ScopedFileHandle file(CreateTarget(filePath));
  if (!file.valid()) return -1;
  int64_t written = RangedFetch(url, file.get(), size, rangeBytes).Run(parallel, loop);
  if (written != size) {
    if (written >= 0) fprintf(stderr, "%s: %lld bytes of %lld\n", url.c_str(), static_cast<long long>(written), static_cast<long long>(size));
    return -1;
  }
  if (!file.Close()) return -1;
  return written;
}
