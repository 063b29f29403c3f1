#pragma once

#include <windows.h>

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/weak_callback.h"
#include "update/download/download_callbacks.h"
#include "update/download/range_answer.h"

class DownloadManager;

// Who queued a file transfer: the requester's weak flag. Only its owner cancels a transfer; one
// whose owner is gone (or that never had one) is awaited by nobody, and the next job drops it.
using TransferOwner = std::weak_ptr<nbase::WeakFlag>;

// Whether two owners are the same requester (two empty ones count as the same).
inline bool SameOwner(const TransferOwner& a, const TransferOwner& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// The hosts a file job walks: the active host list as it was when the job was queued, shared by
// the job's ranges. A later request replaces the active list for itself (the next pass asks the
// gate hosts) while the job's tries stay on the hosts it was started with.
using HostList = std::shared_ptr<const std::vector<std::string>>;

// One range of one file on its way to disk: created by DownloadManager::AddTask, owned by the
// manager's waiting or active list, and run by the pump as one HTTP range request.
struct DownloadTask {
  DownloadManager* manager = nullptr;  // the manager whose lists hold the task
  TransferOwner owner;                 // the requester that awaits the file
  std::string urlPath;   // path of the file relative to a host base URL
  std::string filePath;  // local path (UTF-8) of the file being written
  std::string md5;       // expected MD5 of the whole file, 32 hexadecimal characters, or empty
  CURL* handle = nullptr;                // pooled easy handle while the task is active
  HANDLE file = INVALID_HANDLE_VALUE;    // the open file while the task is active
  int32_t tries = 0;                     // failed tries on the current host
  HostList hosts;                        // never null
  int32_t hostIndex = 0;                 // index into hosts; at its end the task has failed for good
  int32_t user = 0;
  uint32_t lastFlushTick = 0;            // last flush to disk (pump clock, ms)
  int32_t chunkIndex = 0;                // number of this range within the file
  int64_t current = 0;                   // next byte offset to receive
  int64_t end = 0;                       // last byte offset of the range, inclusive
  int64_t totalSize = 0;                 // size of the whole file
  char errorBuffer[CURL_ERROR_SIZE] = {};
  DownloadCompletionCallback completion = nullptr;
  DownloadProgressCallback progress = nullptr;

  // State of the try in progress, reset by each start.
  bool answerChecked = false;  // the answer's status and range were found to fit the range
  AnswerFault answerFault;     // the answer did not fit (text set): nothing of it was written
  DWORD writeError = 0;        // Win32 error of a failed seek or write, 0 when every write succeeded
  bool heldByPacer = false;    // paused by libcurl for the speed limit; the pump continues it
};
