#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "update/download/bounded_reply.h"
#include "update/download/chunk_range.h"
#include "update/download/curl_handles.h"
#include "update/download/download_callbacks.h"
#include "update/download/download_context.h"
#include "update/download/download_task.h"
#include "update/download/prefix_digest.h"
#include "update/download/resume_flusher.h"
#include "update/download/event_post.h"
#include "update/download/transfer_pacer.h"

// The one object through which the launcher speaks HTTP(S), over libcurl's multi and easy
// interfaces: chunked, resumable file downloads that walk a list of hosts and advance under the
// worker thread's pump; synchronous memory downloads, probes and analytics posts; pause, resume,
// speed caps and speed statistics.
//
// Everything runs on the worker thread (thread id 1), except ApplySpeedLimit (any thread: the
// change is handed to the pump) and the `running` flag, which the UI thread clears at shutdown.
// The fields are public: the update states and the launcher context set several of them directly
// (ActiveHostList, totalBytes, startTick, running, paused).
class DownloadManager {
 public:
  // The process-wide manager, created on first use.
  static DownloadManager& Instance();

  DownloadManager();
  ~DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // Which launcher the manager serves (configuration and news); installed before Init.
  void SetContext(DownloadContext* context);
  DownloadContext& context() { return *context_; }

  // --- Start-up, hosts, handles and the trace log ---------------------------------------------
  // Start-up on the worker thread, each time it starts: endpoints, gate list, a new multi
  // handle, counters, 5 more pooled handles, and an empty trace log.
  void Init();
  // DlcHostList := setting.json's DlcURLs when there are any, else the hosts given.
  void SetSecondaryHosts(const std::vector<std::string>& hosts);
  // Adds 5 easy handles prepared for file transfers to the pool.
  void CreateEasyHandles();
  // Appends a line (ending in "\n") to the trace log; a log that cannot be opened costs the line.
  void WriteTrace(const std::string& line);
  // Unlinks and cleans up a synchronous request's handle; nothing when it is not listed.
  void ReleaseRequestHandle(CURL* handle);
  // The worker thread's end: running false and paused, every transfer cancelled, queued posts
  // dropped, every request handle released and every pooled handle cleaned up.
  void Shutdown();

  // --- Chunked, resumable file downloads --------------------------------------------------------
  // Queues a file: in 32 MiB ranges with a resume file when an MD5 is given, else in one range.
  // filePath is UTF-8, so the file may have a name in any script. The file's tries walk the hosts
  // of ActiveHostList as it is now, whatever later requests put there.
  // May call completion before it returns: -1 without hosts, 0 for an empty or already complete
  // file, -2 when an empty file cannot be created, or when a file started over has a resume file
  // left from its earlier content that can be neither replaced nor removed ("open:(<path>.cfg)
  // failed,errno:<n>": that record would claim bytes that are gone). Otherwise the pump reports
  // later:
  //   0 ""                          the file is complete (and its MD5 matched, when one was given)
  //  -1 "incomplete:<cur>-<end>"    a range stayed short on every host
  //  -2 the start error             a range could not be started on any host
  //  -3 "<curl code>,<status>[,<text>]"  a range transfer failed on every host, or writing the
  //                                 file failed (then the text says "write:(<path>) failed,errno:<n>"),
  //                                 or no host honoured the range ("33,<status>,the host ..." names
  //                                 the fault, range_answer.h; each such try is traced with its host),
  //                                 or every host has the file in another size than given: it
  //                                 answered a range with 416 (it has less of the file) or named
  //                                 another size (each host is left at its first such answer)
  //  -4 "check md5 error"           the whole file's MD5 differed on the last host
  // The file's transfers belong to `owner` (the requesting state): only it cancels them, while it
  // lives; without one they are awaited by nobody.
  void DownloadFile(const std::string& urlPath, const std::string& filePath, const std::string& md5, int64_t size,
                    DownloadCompletionCallback completion, DownloadProgressCallback progress, int32_t user,
                    int32_t tries, int32_t hostIndex, const TransferOwner& owner = TransferOwner());
  DownloadTask* AddTask(int32_t chunkIndex, const std::string& urlPath, const std::string& filePath,
                        const std::string& md5, int64_t begin, int64_t end, int64_t size,
                        DownloadCompletionCallback completion, DownloadProgressCallback progress, int32_t user,
                        int32_t tries, int32_t hostIndex, const HostList& hosts, const TransferOwner& owner);
  void RegisterChunk(const DownloadTask& task);
  // Removes the task's range from its file's pending list; the number of ranges left.
  int32_t UnregisterChunk(const DownloadTask& task);
  bool IsActiveTask(const DownloadTask* task) const;
  // Whether a transfer of this living owner is waiting or running.
  bool HoldsTransfersOf(const TransferOwner& owner) const;
  // Opens the file, takes a pooled handle, sets the task's options and adds it to `multi`.
  bool StartTask(DownloadTask& task, std::string& error);
  // Closes the task's file, returns its handle to the pool, reports when asked, and deletes the
  // resume file of a completed file (code 0 with an empty message).
  void FinishTask(DownloadTask& task, int32_t code, const std::string& message, bool deliver);
  // A finished transfer of the multi handle.
  void OnTransferDone(CURL* handle, CURLcode result);
  // 1 file complete and correct, 0 other ranges pending, -1 this range short, -2 MD5 mismatch.
  int32_t CheckChunkDone(DownloadTask& task);
  void RetryAfterMd5Failure(std::unique_ptr<DownloadTask> task);
  // doneBytes := value (never below 0), with the progress message rule.
  void SetDoneBytes(int64_t value);
  // The write callback's work for one piece of a range's body; the bytes taken.
  size_t ReceiveChunkData(DownloadTask& task, const char* data, size_t size);

  // --- Synchronous requests and analytics ------------------------------------------------------
  // Whether a file exists on the hosts (a one-byte range request): code 0 with found, or -2.
  bool ProbeUrl(const std::string& path, const std::string& body, ProbeCallback callback, int32_t user);
  // A memory request's code for a reply that passed the bound of its kind: its transfer stopped
  // there, the data is what was read up to the bound, and the error text names the reply and the
  // bound ("gate reply larger than <bytes> bytes", also written to the trace with the URL).
  static constexpr int32_t kReplyPastBound = -3;
  // One try on one full URL: code 0 for status 200, kReplyPastBound, else -2.
  bool FetchUrlToMemory(const std::string& url, const std::string& body, const ReplyKind& kind,
                        MemoryRequestCallback callback, int32_t user);
  // A document of `kind` from the hosts: code 0 for status 200 (error text: the JSON reader's
  // messages when the body is not JSON), -2 or kReplyPastBound as the last try failed, -1
  // without hosts. A host whose reply passed the bound is not asked again: the next one is.
  bool DownloadMemory(const std::string& path, const std::string& body, const ReplyKind& kind,
                      MemoryRequestCallback callback, int32_t user);
  // One analytics post, not retried and not reported; to attributionUrl a GET with the body as
  // the query. The post goes out behind the ones before it while the worker keeps pumping: an
  // analytics endpoint that is slow or gone never holds the transfers up.
  void PostJson(const std::string& body, const std::string& url);
  void PostEvent(const std::string& body, const std::string& url, bool now);
  // Posts the first queued body of the first URL (in key order) that has one.
  void FlushOneEvent();
  // Advances the analytics posts without waiting; part of every Pump.
  void PumpPosts();
  // Posts started or waiting to start.
  size_t PendingPosts() const;
  // Gives the posts under way up to the time to end (the worker's end), then drops the rest.
  void FinishPosts(int timeoutMs);

  // --- Pump, pause and speed caps ---------------------------------------------------------------
  // Advances every transfer; once per worker tick.
  void Pump();
  void Pause();
  void Resume();
  // Resume when paused, else pause: the player's pause button.
  void TogglePause();
  // Starts a job of `mode` (0 update downloads, 1 pre-download) for `owner`, or ends the owner's:
  // drops the owner's transfers and those whose owner is gone, without a callback (resume files
  // stay); a transfer of another living owner goes on. When none goes on, the job's figures start
  // afresh, a pause ends, and mode becomes speedMode; otherwise the figures, the pause and
  // speedMode stay those of the other owner's job (a pre-download waits for a running pass, so a
  // job never starts beside another).
  void CancelAll(int32_t mode, const TransferOwner& owner = TransferOwner());
  // Re-caps the running transfers after a settings change of `mode`; callable from any thread,
  // the pump applies it.
  void ApplySpeedLimit(int32_t mode);
  // Bytes per second for all transfers of `mode` together (the player's KB/s), 0 for no limit.
  int64_t SpeedCap(int32_t mode);
  // What holds the transfers to the limit; its clock is the one the limit holds over.
  const TransferPacer& pacer() const { return pacer_; }

  // --- Speed statistics -------------------------------------------------------------------------
  void AddSpeedSample(double bytesPerSecond);
  void ResetSpeedStats();
  void ReportSpeed(const std::string& action);
  void ReportSpeedEvent(const std::string& actionId, const std::string& eventName, bool needSpeed);

  // The pump's clock: GetTickCount() modulo 2147483647, in ms.
  static uint32_t PumpClock();

  // libcurl's receive buffer for a transfer that is not paced: large reads, few calls.
  static constexpr long kTransferBufferBytes = 500000;
  // A range's prefix digest is handed the new bytes each time this many have arrived.
  static constexpr int64_t kDigestStepBytes = 4 << 20;

  // --- Data ---------------------------------------------------------------------------------------
  CurlMultiHandle multi;
  std::atomic<bool> running{false};
  // Read by the UI thread too (the pause look of the windows).
  std::atomic<bool> paused{false};
  int32_t retriesPerHost = 3;
  int32_t speedMode = 0;
  std::vector<std::string> GateHostList;
  std::vector<std::string> DlcHostList;
  std::vector<std::string> ActiveHostList;
  std::list<std::unique_ptr<DownloadTask>> waitingTasks;
  std::list<std::unique_ptr<DownloadTask>> activeTasks;
  std::list<CurlEasyHandle> requestHandles;
  std::vector<CurlEasyHandle> pooledHandles;  // owns every pooled handle, idle or lent to a task
  std::vector<CURL*> idleHandles;
  std::map<std::string, FileChunkList> chunkMap;
  int64_t totalBytes = 0;
  int64_t doneBytes = 0;
  int64_t currentSpeed = 0;
  int64_t minSpeed = 0;
  int64_t maxSpeed = 0;
  int64_t bytesAtLastSample = 0;
  std::string minSpeedFile;
  std::string lastProgressFile;
  uint32_t lastSizeNotifyTick = 0;
  std::deque<double> speedSamples;
  uint32_t lastSampleTick = 0;
  int64_t lowestSpeed = 0;
  uint32_t lastFastTick = 0;
  uint32_t nowTick = 0;
  uint32_t startTick = 0;
  std::string tracePath;
  std::string trackingUrl;
  std::string attributionUrl;
  // Answers with the caller's public address; asked once per run by the launcher pass.
  std::string ipEchoUrl;
  std::string lastPostReply;
  // The last failed post's error ("" after a success); nothing else reads it.
  std::string lastPostError;
  CurlMultiHandle postMulti;
  std::unique_ptr<EventPost> postInFlight;
  std::deque<std::pair<std::string, std::string>> outgoingPosts;  // URL, body
  std::map<std::string, std::list<std::string>> queuedPosts;
  // A file transfer that receives nothing for this long fails its try (instead of a cap on the
  // whole transfer's time, which slow lines and speed limits could never meet).
  int32_t stallSeconds = 60;

 private:
  // One failed try: tries + 1, and the next host after retriesPerHost tries. Whether a host is left.
  bool CountFailedTry(DownloadTask& task);
  void QueueFile(const std::string& urlPath, const std::string& filePath, const std::string& md5, int64_t size,
                 DownloadCompletionCallback completion, DownloadProgressCallback progress, int32_t user,
                 int32_t tries, int32_t hostIndex, const HostList& hosts, const TransferOwner& owner);
  // Drops the transfers `which` picks, reporting nothing; their resume files stay as the ranges
  // left them, so a later download of the same file continues.
  void DropTransfers(const std::function<bool(const DownloadTask&)>& which);
  void EndTask(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message, bool deliver);
  void CompleteRange(std::unique_ptr<DownloadTask> task);
  void RetryOrFail(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message);
  // A try that ended before its range was complete (`message`: "<curl code>,<status>"): the same
  // host again, the next one, or the file's failure, by what went wrong.
  void FailTry(std::unique_ptr<DownloadTask> task, std::string message, long status, int64_t servedSize);
  // The task's host has the file in another size than listed (a 416, or a Content-Range of
  // another size); `message` is the failure, already in the trace when `traced`.
  void LeaveHostWithOtherFile(std::unique_ptr<DownloadTask> task, const std::string& message, bool traced);
  // Moves the task beyond the hosts that have its file in another size (tries start again at 0).
  // Whether a host is left.
  bool SkipHostsWithOtherFile(DownloadTask& task);
  // Ends the task with its failure, reported, and every other range of its file unreported.
  void FailFile(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message);
  bool WriteAt(DownloadTask& task, const char* data, size_t size);
  void UpdateResumeEntry(DownloadTask& task);
  void NotifyProgress();
  void CollectFinishedTransfers();
  void StartWaitingTasks();
  void ApplyPendingSpeedLimit();
  // The pacer's rate for the current kind of download, with the receive buffer that goes with it
  // for the transfers started from now on.
  void SetPacerRate();
  // Continues the transfers the pacer held, taking turns, while its budget lasts.
  void ContinuePacedTransfers();
  // A file of several ranges is hashed beside its transfers from its first start on.
  void StartPrefixDigest(const DownloadTask& task);
  // Hands each running prefix digest (or the one of a file) the part of its file that is final now.
  void AdvancePrefixDigests();
  void AdvancePrefixDigest(const std::string& filePath);
  // The offset below which every byte of the file is on disk for good: the lowest next offset of
  // its pending ranges (live for active ones), the whole size when none is pending.
  int64_t FinalPrefix(const std::string& filePath, int64_t size) const;
  // The digest of the finished file: from its prefix digest when one ran, else read now.
  std::string WholeFileMd5(const DownloadTask& task);
  void StartNextPost();
  void EndPost(CURLcode result);

  DownloadContext* context_;
  std::atomic<bool> speedLimitChanged_[2] = {};
  std::map<std::string, std::unique_ptr<PrefixDigest>> prefixDigests_;
  // File path -> the first host its ranges may still be tried on: every host before it answered
  // that it has the file in another size (ending before one of the ranges, or another size named).
  std::map<std::string, int32_t> hostsWithOtherFile_;
  ResumeFlusher resumeFlusher_;
  TransferPacer pacer_;
  long pieceBytes_ = 0;  // receive buffer of the transfers started now
  size_t pacerTurn_ = 0;
};

// libcurl callbacks of the file transfers; the user data is the DownloadTask.
size_t OnChunkData(char* bytes, size_t size, size_t count, void* task);
int OnTransferProgress(void* task, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                       curl_off_t uploaded);
