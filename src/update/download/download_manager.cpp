/*
 * Sets up and tears down what file transfers run on: host lists, endpoints, a pool of reusable
 * easy handles and the multi handle. Init reads the current context, so SetContext must come first
 * for its gates and endpoints to count, while SetSecondaryHosts fills the content hosts
 * separately. Shutdown drops the transfers before it frees the easy handles, and a later Init
 * builds a new pool.
 */
#include "update/download/download_manager.h"

#include <windows.h>

#include <algorithm>

#include "app/files/file_util.h"
#include "app/files/working_folders.h"
#include "update/download/deployment_endpoints.h"

namespace {

const int kHandlesPerBatch = 5;
const int kLastPostsMs = 1000;

// Options every pooled file-transfer handle keeps from task to task.
void SetPooledTransferOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0));
  // Waits for a connection that can be multiplexed instead of opening another; works together with
  // CURLPIPE_MULTIPLEX on the multi handle.
  curl_easy_setopt(handle, CURLOPT_PIPEWAIT, 1L);
  SetServerVerification(handle);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnChunkData);
  // libcurl calls the progress function only while this option is 0.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnTransferProgress);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, DownloadManager::kTransferBufferBytes);
  // Ten seconds for connecting only; it does not limit the transfer itself.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace

DownloadManager& DownloadManager::Instance() {
  static DownloadManager manager;
  return manager;
}

// Both statics finish construction inside this constructor, so they are destroyed after the
// manager, and curl_global_cleanup runs once its handles are gone.
DownloadManager::DownloadManager() : context_(&UnconfiguredDownloadContext()) { EnsureCurlGlobalInit(); }

DownloadManager::~DownloadManager() {
  // Tasks return their handles to `multi` before the handles and the multi handle go.
  waitingTasks.clear();
  while (!activeTasks.empty()) {
    FinishTask(*activeTasks.front(), 0, "cancel", false);
    activeTasks.pop_front();
  }
  requestHandles.clear();
  idleHandles.clear();
  pooledHandles.clear();
  multi.reset();
  postInFlight.reset();
}

void DownloadManager::SetContext(DownloadContext* context) {
  // The pointer is stored, not copied, so the context must outlive its use here; null restores the
  // unconfigured one.
  context_ = context != nullptr ? context : &UnconfiguredDownloadContext();
}

// Keeps the tick within 0 to 2147483646, which fits a signed 32-bit integer: tick 2147483650 gives
// 3. The value therefore falls back to 0 while Windows keeps running.
uint32_t DownloadManager::PumpClock() { return GetTickCount() % 2147483647u; }

void DownloadManager::Init() {
  attributionUrl = kAttributionUrl;
  ipEchoUrl = kIpEchoUrl;
  std::vector<std::string> builtInGates = {kPrimaryGateUrl, kPrimaryGateUrl, kFallbackGateUrl};
  trackingUrl = kTrackingUrl;
  std::vector<std::string> gates = context_->GateUrls();
  // Configured gates replace the whole built-in list; the two are never mixed.
  GateHostList = gates.empty() ? builtInGates : gates;
  // A handle still in the old multi handle would dangle: the worker starts with no transfers.
  multi.reset(curl_multi_init());
  curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  totalBytes = 0;
  doneBytes = 0;
  running = true;
  paused = false;
  retriesPerHost = 3;
  speedMode = 0;
  nowTick = 0;
  lastPostReply.clear();
  lastPostError.clear();
  std::string track = context_->TrackUrl();
  if (!track.empty()) trackingUrl = track;
  std::string attribution = context_->AttributionUrl();
  if (!attribution.empty()) attributionUrl = attribution;
  std::string echo = context_->IpEchoUrl();
  if (!echo.empty()) ipEchoUrl = echo;
  CreateEasyHandles();
  tracePath = NormalizeFolderPathA(GetSaveFolderA(), true) + "dltrace.log";
  // CREATE_ALWAYS empties the trace at each Init; WriteTrace appends to it afterwards.
  HANDLE trace = CreateFileA(tracePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (trace != INVALID_HANDLE_VALUE) CloseHandle(trace);
}

void DownloadManager::SetSecondaryHosts(const std::vector<std::string>& hosts) {
  std::vector<std::string> configured = context_->DlcUrls();
  DlcHostList = configured.empty() ? hosts : configured;
}

void DownloadManager::CreateEasyHandles() {
  for (int i = 0; i < kHandlesPerBatch; ++i) {
    CurlEasyHandle handle = NewEasyHandle();
    // A failed creation is skipped, so the pool can hold fewer than five handles.
    if (!handle) continue;
    SetPooledTransferOptions(handle.get());
    // idleHandles only borrows the pointer; pooledHandles owns it, so the two are cleared
    // together.
    idleHandles.push_back(handle.get());
    pooledHandles.push_back(std::move(handle));
  }
}

void DownloadManager::WriteTrace(const std::string& line) {
  // Opened and closed for each line; when the open fails, the line is dropped.
  HANDLE trace = CreateFileA(tracePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (trace == INVALID_HANDLE_VALUE) return;
  SetFilePointer(trace, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(trace, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(trace);
}

void DownloadManager::ReleaseRequestHandle(CURL* handle) {
  auto found = std::find_if(requestHandles.begin(), requestHandles.end(),
                            [handle](const CurlEasyHandle& entry) { return entry.get() == handle; });
  // Erasing the owner also cleans up the handle, so the pointer is dead afterwards; an unknown
  // handle is ignored.
  if (found != requestHandles.end()) requestHandles.erase(found);
}

void DownloadManager::Shutdown() {
  running = false;
  paused = true;
  DropTransfers([](const DownloadTask&) { return true; });
  // The last reports (an error box's, the game start's) usually are still on their way.
  FinishPosts(kLastPostsMs);
  // Reports still queued after the wait are discarded.
  queuedPosts.clear();
  requestHandles.clear();
  idleHandles.clear();
  pooledHandles.clear();
}
