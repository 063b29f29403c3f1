// Chunked, resumable file downloads: a file with an expected MD5 goes in 32 MiB ranges, each one
// HTTP range request, with a resume file beside it; the whole file's MD5 decides the outcome.
// File paths are UTF-8 texts; every file call takes their wide form, so a name outside the ANSI
// code page is written under its own name.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/files/file_util.h"
#include "app/context/main_window_messages.h"
#include "app/digest/md5.h"
#include "update/apply/apply_paths.h"
#include "update/download/download_manager.h"
#include "update/download/file_failure.h"
#include "update/download/resume_file.h"
#include "update/download/url_join.h"
#include "update/download/verified_digests.h"

namespace {

// The answer to a range that begins past the end of the file.
constexpr long kRangeNotSatisfiable = 416;

std::string OpenError(const std::string& path, DWORD error) { return FileFailureText("open", path, error); }

// "<what>:<urlPath>:<bytes>:begin:<current>:end:<end>:errno:<error>" for a failed seek or write.
std::string WriteFailureLine(const char* what, const DownloadTask& task, size_t bytes) {
  return std::string(what) + ":" + task.urlPath + ":" + std::to_string(bytes) + ":begin:" +
         std::to_string(task.current) + ":end:" + std::to_string(task.end) + ":errno:" +
         std::to_string(task.writeError) + "\n";
}

void MakeFolderOf(const std::string& filePath) {
  std::wstring folder;
  std::wstring name;
  if (SplitPathW(WidePathOf(filePath), folder, name) && !IsDirectoryW(folder)) MakeDirectoryPathW(folder);
}

HANDLE OpenFileForWriting(const std::string& filePath, DWORD access, DWORD disposition) {
  return CreateFileW(WidePathOf(filePath).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// An empty file at the path (a longer one is cut to nothing); the Win32 error, 0 on success.
DWORD CreateEmptyFile(const std::string& filePath) {
  MakeFolderOf(filePath);
  HANDLE file = OpenFileForWriting(filePath, GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return 0;
}

// A download that starts from nothing must not keep bytes of an older, longer file behind its
// end. The file is cut to nothing in place (never deleted and recreated).
void DiscardFileContent(const std::string& filePath) {
  HANDLE file = OpenFileForWriting(filePath, GENERIC_WRITE, TRUNCATE_EXISTING);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// "bytes */<size>", the answer to a range past the end: the size the host has, or -1.
int64_t UnsatisfiedRangeSize(CURL* handle) {
  curl_header* header = nullptr;
  if (curl_easy_header(handle, "Content-Range", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return -1;
  long long size = -1;
  if (sscanf(header->value, " bytes */%lld", &size) != 1 || size < 0) return -1;
  return size;
}

// What the answer says of itself, as libcurl has it once its headers are in.
RangeAnswer AnswerOf(CURL* handle) {
  RangeAnswer answer;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_header* header = nullptr;
  if (curl_easy_header(handle, "Content-Range", 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
    answer.contentRange = header->value;
  }
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) answer.length = length;
  return answer;
}

}  // namespace

size_t OnChunkData(char* bytes, size_t size, size_t count, void* userdata) {
  DownloadTask* task = static_cast<DownloadTask*>(userdata);
  if (task == nullptr || task->manager == nullptr) return 0;
  return task->manager->ReceiveChunkData(*task, bytes, size * count);
}

void DownloadManager::DownloadFile(const std::string& urlPath, const std::string& filePath, const std::string& md5,
                                   int64_t size, DownloadCompletionCallback completion,
                                   DownloadProgressCallback progress, int32_t user, int32_t tries,
                                   int32_t hostIndex, const TransferOwner& owner) {
  QueueFile(urlPath, filePath, md5, size, completion, progress, user, tries, hostIndex,
            std::make_shared<const std::vector<std::string>>(ActiveHostList), owner);
}

void DownloadManager::QueueFile(const std::string& urlPath, const std::string& filePath, const std::string& md5,
                                int64_t size, DownloadCompletionCallback completion,
                                DownloadProgressCallback progress, int32_t user, int32_t tries, int32_t hostIndex,
                                const HostList& hosts, const TransferOwner& owner) {
  if (hosts->empty()) {
    if (completion) completion(user, -1, urlPath, "DownloadFile URL is empty");
    return;
  }
  // The resume file read below is the last one written.
  resumeFlusher_.Settle(filePath, false);
  if (size <= 0) {
    DWORD error = CreateEmptyFile(filePath);
    if (completion) completion(user, error == 0 ? 0 : -2, urlPath, error == 0 ? "" : OpenError(filePath, error));
    return;
  }
  chunkMap.erase(filePath);
  prefixDigests_.erase(filePath);
  hostsWithOtherFile_.erase(filePath);
  auto queue = [&](const FileChunkList& ranges) {
    for (const ChunkRange& range : ranges) {
      DownloadTask* task = AddTask(range.index, urlPath, filePath, md5, range.begin, range.end, size, completion,
                                   progress, user, tries, hostIndex, hosts, owner);
      RegisterChunk(*task);
    }
  };
  auto creditBytesOnDisk = [&](int64_t bytes) {
    doneBytes = std::max<int64_t>(0, doneBytes + bytes);
    context_->SetDownloadSize(doneBytes);
    NotifyProgress();
  };

  if (md5.empty()) {
    DiscardFileContent(filePath);
    queue(FileChunkList{ChunkRange{0, 0, size - 1}});
    return;
  }
  FileChunkList resumed;
  if (ReadResumeFile(filePath, md5, resumed)) {
    if (RangesFitFile(resumed, size) && FileExistsW(WidePathOf(filePath))) {
      queue(resumed);
      creditBytesOnDisk(size - PendingBytes(resumed));
      return;
    }
    // Written for another size, damaged, or its partial file is gone: start over.
    DeleteFileAndResumeFile(filePath);
  }
  std::string computed;
  int64_t hashed = 0;
  const std::wstring wideFilePath = WidePathOf(filePath);
  if (CheckFileMd5W(wideFilePath, md5, computed, hashed)) {
    RememberVerifiedDigest(wideFilePath, md5);
    RemoveResumeFile(filePath);  // one with every range finished
    creditBytesOnDisk(size);
    if (completion) completion(user, 0, urlPath, "");
    return;
  }
  // The new record claims nothing yet, and it is in place before the old content goes: a record
  // of that content (every range finished, or one that could not be read) must not outlive it.
  // When the disk refuses it, no record at all will do; the first progress written tries again.
  const FileChunkList ranges = SplitIntoRanges(size);
  if (!WriteResumeFile(filePath, md5, ranges)) {
    const DWORD error = GetLastError();
    if (!RemoveResumeFile(filePath)) {
      if (completion) completion(user, -2, urlPath, OpenError(ResumeFilePath(filePath), error));
      return;
    }
  }
  DiscardFileContent(filePath);
  queue(ranges);
}

DownloadTask* DownloadManager::AddTask(int32_t chunkIndex, const std::string& urlPath, const std::string& filePath,
                                       const std::string& md5, int64_t begin, int64_t end, int64_t size,
                                       DownloadCompletionCallback completion, DownloadProgressCallback progress,
                                       int32_t user, int32_t tries, int32_t hostIndex, const HostList& hosts,
                                       const TransferOwner& owner) {
  auto task = std::make_unique<DownloadTask>();
  task->hosts = hosts;
  task->manager = this;
  task->owner = owner;
  task->urlPath = urlPath;
  task->filePath = filePath;
  task->md5 = md5;
  task->tries = tries;
  task->hostIndex = hostIndex;
  task->user = user;
  task->lastFlushTick = PumpClock();
  task->chunkIndex = chunkIndex;
  task->current = begin;
  task->end = end;
  task->totalSize = size;
  task->completion = completion;
  task->progress = progress;
  waitingTasks.push_back(std::move(task));
  return waitingTasks.back().get();
}

void DownloadManager::RegisterChunk(const DownloadTask& task) {
  chunkMap[task.filePath].push_back(ChunkRange{task.chunkIndex, task.current, task.end});
}

int32_t DownloadManager::UnregisterChunk(const DownloadTask& task) {
  auto found = chunkMap.find(task.filePath);
  if (found == chunkMap.end()) return 0;
  FileChunkList& ranges = found->second;
  auto entry = std::find_if(ranges.begin(), ranges.end(),
                            [&task](const ChunkRange& range) { return range.index == task.chunkIndex; });
  if (entry != ranges.end()) ranges.erase(entry);
  return static_cast<int32_t>(ranges.size());
}

bool DownloadManager::HoldsTransfersOf(const TransferOwner& owner) const {
  if (owner.expired()) return false;
  auto owned = [&owner](const std::unique_ptr<DownloadTask>& task) { return SameOwner(task->owner, owner); };
  return std::any_of(activeTasks.begin(), activeTasks.end(), owned) ||
         std::any_of(waitingTasks.begin(), waitingTasks.end(), owned);
}

bool DownloadManager::IsActiveTask(const DownloadTask* task) const {
  if (task == nullptr) return false;
  return std::any_of(activeTasks.begin(), activeTasks.end(),
                     [task](const std::unique_ptr<DownloadTask>& active) { return active.get() == task; });
}

bool DownloadManager::StartTask(DownloadTask& task, std::string& error) {
  error.clear();
  SetPacerRate();
  try {
    MakeFolderOf(task.filePath);
    FinishTask(task, 0, "prepare", false);  // a file or handle left from an earlier try
    task.file = OpenFileForWriting(task.filePath, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    if (task.file == INVALID_HANDLE_VALUE) {
      error = OpenError(task.filePath, GetLastError());
      return false;
    }
    if (idleHandles.empty()) CreateEasyHandles();
    if (idleHandles.empty()) throw std::runtime_error("no transfer handle");
    task.handle = idleHandles.front();
    idleHandles.erase(idleHandles.begin());

    if (task.hostIndex < 0 || task.hostIndex >= static_cast<int32_t>(task.hosts->size())) {
      throw std::runtime_error("no host left");
    }
    std::string url = JoinUrl((*task.hosts)[task.hostIndex], task.urlPath);
    if (context_->UseWebExtraParam()) url += "?t=" + std::to_string(nowTick);
    std::string range = std::to_string(task.current) + "-" + std::to_string(task.end);
    task.errorBuffer[0] = '\0';
    task.answerChecked = false;
    task.answerFault = AnswerFault();
    task.writeError = 0;
    task.heldByPacer = false;
    curl_easy_setopt(task.handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(task.handle, CURLOPT_WRITEDATA, &task);
    curl_easy_setopt(task.handle, CURLOPT_XFERINFODATA, &task);
    curl_easy_setopt(task.handle, CURLOPT_RANGE, range.c_str());
    // The pacer holds the limit for all transfers together, piece by piece; libcurl's own cap of
    // one transfer on average is not used.
    curl_easy_setopt(task.handle, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(0));
    curl_easy_setopt(task.handle, CURLOPT_BUFFERSIZE, pieceBytes_);
    curl_easy_setopt(task.handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(task.handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
    curl_easy_setopt(task.handle, CURLOPT_ERRORBUFFER, task.errorBuffer);
    if (curl_multi_add_handle(multi.get(), task.handle) != CURLM_OK) throw std::runtime_error("curl_multi_add_handle failed");
    StartPrefixDigest(task);
    return true;
  } catch (const std::exception& e) {
    FinishTask(task, -1, "start task failed", false);
    error = e.what();
    WriteTrace("start task failed:" + task.urlPath + ":" + error + "\n");
    return false;
  }
}

void DownloadManager::FinishTask(DownloadTask& task, int32_t code, const std::string& message, bool deliver) {
  if (task.file != INVALID_HANDLE_VALUE) {
    CloseHandle(task.file);
    task.file = INVALID_HANDLE_VALUE;
  }
  if (task.handle != nullptr) {
    curl_multi_remove_handle(multi.get(), task.handle);
    idleHandles.push_back(task.handle);
    task.handle = nullptr;
  }
  if (deliver && task.completion) task.completion(task.user, code, task.urlPath, message);
  if (code == 0 && message.empty()) {
    resumeFlusher_.Settle(task.filePath, true);  // no queued rewrite may bring it back
    RemoveResumeFile(task.filePath);
  }
}

void DownloadManager::EndTask(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message,
                              bool deliver) {
  if (code < 0) prefixDigests_.erase(task->filePath);  // the file cannot complete in this job
  FinishTask(*task, code, message, deliver);
}

bool DownloadManager::CountFailedTry(DownloadTask& task) {
  if (++task.tries >= retriesPerHost) {
    task.tries = 0;
    ++task.hostIndex;
  }
  return task.hostIndex < static_cast<int32_t>(task.hosts->size());
}

void DownloadManager::RetryOrFail(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message) {
  if (CountFailedTry(*task)) {
    waitingTasks.push_back(std::move(task));  // resumes from its current offset
    return;
  }
  EndTask(std::move(task), code, message, running);
}

void DownloadManager::OnTransferDone(CURL* handle, CURLcode result) {
  auto found = std::find_if(activeTasks.begin(), activeTasks.end(),
                            [handle](const std::unique_ptr<DownloadTask>& task) { return task->handle == handle; });
  if (found == activeTasks.end()) {
    WriteTrace("handle task but not found:" + std::to_string(reinterpret_cast<uintptr_t>(handle) & 0xFFFFFFFFu) + "\n");
    return;
  }
  std::unique_ptr<DownloadTask> task = std::move(*found);
  activeTasks.erase(found);
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  const int64_t servedSize = status == kRangeNotSatisfiable ? UnsatisfiedRangeSize(handle) : -1;
  FinishTask(*task, 0, "post", false);

  std::string message = std::to_string(static_cast<int>(result)) + "," + std::to_string(status);
  if (task->writeError != 0) {
    // The disk refused the data: another host cannot help, so the file fails at once.
    message += "," + FileFailureText("write", task->filePath, task->writeError);
    WriteTrace(task->urlPath + ":" + message + "\n");
    EndTask(std::move(task), -3, message, running);
    return;
  }
  bool failed = result != CURLE_OK || (status != 200 && status != 206) || !task->answerFault.text.empty();
  if (failed && task->end >= task->current) {
    FailTry(std::move(task), message, status, servedSize);
    return;
  }
  CompleteRange(std::move(task));
}

void DownloadManager::FailTry(std::unique_ptr<DownloadTask> task, std::string message, long status,
                              int64_t servedSize) {
  if (status == kRangeNotSatisfiable) {
    message += ",range past the end of the file on the host";
    if (servedSize >= 0) {
      message += ": " + std::to_string(servedSize) + " bytes, " + std::to_string(task->totalSize) + " listed";
    }
    LeaveHostWithOtherFile(std::move(task), message, false);
    return;
  }
  const AnswerFault fault = task->answerFault;
  if (!fault.text.empty()) {
    // The host did not honour the range and nothing of its answer was written: the try failed as
    // libcurl fails a resume that a host answers whole (CURLE_RANGE_ERROR), not as the write that
    // the refusal made libcurl report. Each such try names its host in the trace.
    message = std::to_string(static_cast<int>(CURLE_RANGE_ERROR)) + "," + std::to_string(status) + "," + fault.text;
    WriteTrace(task->urlPath + ":" + message + " from " + (*task->hosts)[task->hostIndex] + "\n");
    if (fault.otherFileSize) {
      LeaveHostWithOtherFile(std::move(task), message, true);
      return;
    }
  } else if (task->errorBuffer[0] != '\0') {
    message += "," + std::string(task->errorBuffer);
  }
  if (CountFailedTry(*task)) {
    waitingTasks.push_back(std::move(task));  // resumes from its current offset
    return;
  }
  if (fault.text.empty()) WriteTrace(task->urlPath + ":" + message + "\n");  // else traced above
  EndTask(std::move(task), -3, message, running);
}

// The host has the file in another size than listed (a 416: less of it than the range asks for,
// or a Content-Range of another size): no further try there can do better. Every range of the
// file leaves that host at once, and with no host left the file fails, once.
void DownloadManager::LeaveHostWithOtherFile(std::unique_ptr<DownloadTask> task, const std::string& message,
                                             bool traced) {
  int32_t& firstUsable = hostsWithOtherFile_[task->filePath];
  firstUsable = std::max(firstUsable, task->hostIndex + 1);
  if (SkipHostsWithOtherFile(*task)) {
    waitingTasks.push_back(std::move(task));
    return;
  }
  if (!traced) WriteTrace(task->urlPath + ":" + message + "\n");
  FailFile(std::move(task), -3, message);
}

bool DownloadManager::SkipHostsWithOtherFile(DownloadTask& task) {
  auto found = hostsWithOtherFile_.find(task.filePath);
  if (found != hostsWithOtherFile_.end() && task.hostIndex < found->second) {
    task.hostIndex = found->second;
    task.tries = 0;
  }
  return task.hostIndex < static_cast<int32_t>(task.hosts->size());
}

void DownloadManager::FailFile(std::unique_ptr<DownloadTask> task, int32_t code, const std::string& message) {
  for (auto* list : {&activeTasks, &waitingTasks}) {
    for (auto it = list->begin(); it != list->end();) {
      if ((*it)->filePath != task->filePath) {
        ++it;
        continue;
      }
      std::unique_ptr<DownloadTask> other = std::move(*it);
      it = list->erase(it);
      EndTask(std::move(other), code, message, false);
    }
  }
  EndTask(std::move(task), code, message, running);
}

// The transfer succeeded, or stopped after the whole range was written.
void DownloadManager::CompleteRange(std::unique_ptr<DownloadTask> task) {
  switch (CheckChunkDone(*task)) {
    case 1:
      EndTask(std::move(task), 0, "", running);
      return;
    case 0:
      EndTask(std::move(task), 0, "waiting", false);
      return;
    case -1: {
      std::string message = "incomplete:" + std::to_string(task->current) + "-" + std::to_string(task->end);
      if (task->current > task->end) {
        EndTask(std::move(task), -1, message, running);  // all bytes written, yet the file has another size
      } else {
        RetryOrFail(std::move(task), -1, message);
      }
      return;
    }
    default:
      RetryAfterMd5Failure(std::move(task));
  }
}

int32_t DownloadManager::CheckChunkDone(DownloadTask& task) {
  if (task.end >= task.current) {
    WriteTrace(task.urlPath + ":" + std::to_string(task.current) + "<=" + std::to_string(task.end) + "\n");
    return -1;
  }
  if (UnregisterChunk(task) > 0) return 0;
  if (task.md5.empty()) {
    // Without a digest the size is the only check of the whole file.
    uint64_t size = 0;
    if (GetFileSize64W(WidePathOf(task.filePath), size) && static_cast<int64_t>(size) == task.totalSize) return 1;
    WriteTrace(task.urlPath + ":size " + std::to_string(size) + "!=" + std::to_string(task.totalSize) + "\n");
    return -1;
  }
  const std::string computed = WholeFileMd5(task);
  if (computed == task.md5) {
    RememberVerifiedDigest(WidePathOf(task.filePath), task.md5);
    return 1;
  }
  WriteTrace(task.urlPath + ":" + task.md5 + "!=" + computed + "\n");
  return -2;
}

std::string DownloadManager::WholeFileMd5(const DownloadTask& task) {
  std::string md5;
  auto digest = prefixDigests_.find(task.filePath);
  if (digest != prefixDigests_.end()) {
    md5 = digest->second->Finish();
    prefixDigests_.erase(digest);
    uint64_t onDisk = 0;
    // Bytes past the end belong to the file's digest though no range covers them: read it all.
    if (!md5.empty() && GetFileSize64W(WidePathOf(task.filePath), onDisk) &&
        static_cast<int64_t>(onDisk) == task.totalSize) {
      return md5;
    }
  }
  int64_t hashed = 0;
  CheckFileMd5W(WidePathOf(task.filePath), task.md5, md5, hashed);
  return md5;
}

void DownloadManager::StartPrefixDigest(const DownloadTask& task) {
  if (task.md5.empty() || task.totalSize <= kRangeBytes || prefixDigests_.count(task.filePath)) return;
  prefixDigests_[task.filePath] = std::make_unique<PrefixDigest>(task.filePath, task.totalSize);
}

void DownloadManager::AdvancePrefixDigests() {
  for (auto& digest : prefixDigests_) digest.second->Advance(FinalPrefix(digest.first, digest.second->size()));
}

void DownloadManager::AdvancePrefixDigest(const std::string& filePath) {
  auto digest = prefixDigests_.find(filePath);
  if (digest != prefixDigests_.end()) digest->second->Advance(FinalPrefix(filePath, digest->second->size()));
}

int64_t DownloadManager::FinalPrefix(const std::string& filePath, int64_t size) const {
  auto found = chunkMap.find(filePath);
  if (found == chunkMap.end()) return 0;
  int64_t lowest = size;
  for (const ChunkRange& range : found->second) {
    // The list's offsets move only when the resume file is written; an active range's own is live.
    int64_t next = range.begin;
    for (const std::unique_ptr<DownloadTask>& task : activeTasks) {
      if (task->chunkIndex == range.index && task->filePath == filePath) next = task->current;
    }
    lowest = std::min(lowest, next);
  }
  return lowest;
}

void DownloadManager::RetryAfterMd5Failure(std::unique_ptr<DownloadTask> task) {
  if (!CountFailedTry(*task)) {
    EndTask(std::move(task), -4, "check md5 error", running);  // file and resume file stay
    return;
  }
  resumeFlusher_.Settle(task->filePath, true);
  DeleteFileAndResumeFile(task->filePath);
  QueueFile(task->urlPath, task->filePath, task->md5, task->totalSize, task->completion, task->progress,
            task->user, task->tries, task->hostIndex, task->hosts, task->owner);
  doneBytes = std::max<int64_t>(0, doneBytes - task->totalSize);
  NotifyProgress();
  EndTask(std::move(task), 0, "replace", false);
}

void DownloadManager::SetDoneBytes(int64_t value) {
  doneBytes = std::max<int64_t>(0, value);
  NotifyProgress();
}

void DownloadManager::NotifyProgress() {
  if (paused) return;
  if (static_cast<uint32_t>(nowTick - lastSizeNotifyTick) < 1000 && doneBytes < totalBytes) return;
  lastSizeNotifyTick = nowTick;
  context_->PostToMainWindow(MSG_DOWNLOAD_PROGRESS, totalBytes, doneBytes);
}

bool DownloadManager::WriteAt(DownloadTask& task, const char* data, size_t size) {
  LARGE_INTEGER offset;
  offset.QuadPart = task.current;
  if (!SetFilePointerEx(task.file, offset, nullptr, FILE_BEGIN)) {
    task.writeError = GetLastError();
    WriteTrace(WriteFailureLine("recv seek failed", task, size));
    return false;
  }
  DWORD written = 0;
  if (!WriteFile(task.file, data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
    task.writeError = GetLastError() != 0 ? GetLastError() : static_cast<DWORD>(ERROR_HANDLE_DISK_FULL);
    WriteTrace(WriteFailureLine("recv write failed", task, size));
    return false;
  }
  return true;
}

size_t DownloadManager::ReceiveChunkData(DownloadTask& task, const char* data, size_t size) {
  if (!running) return 0;
  if (!IsActiveTask(&task)) {
    WriteTrace("non work task:" + std::to_string(reinterpret_cast<uintptr_t>(task.file) & 0xFFFFFFFFu) +
               ":begin:" + std::to_string(task.current) + ":end:" + std::to_string(task.end) + "\n");
    return 0;
  }
  if (!task.answerChecked) {
    const RangeAnswer answer = AnswerOf(task.handle);
    if (answer.status != 200 && answer.status != 206) return size;  // an error page: dropped, the status fails the try
    task.answerFault = JudgeRangeAnswer(AskedRange{task.current, task.end, task.totalSize}, answer);
    if (!task.answerFault.text.empty()) return 0;  // ends the transfer with nothing written
    task.answerChecked = true;
  }
  if (!pacer_.Take(size)) {
    task.heldByPacer = true;
    return CURL_WRITEFUNC_PAUSE;  // libcurl keeps the piece and hands it over again
  }
  int64_t left = task.end - task.current + 1;
  size_t take = static_cast<int64_t>(size) > left ? static_cast<size_t>(std::max<int64_t>(left, 0)) : size;
  if (take == 0) return 0;  // the range is complete; libcurl ends the transfer
  // A failed write stops the transfer: writing on would put later bytes at the wrong offset.
  if (!WriteAt(task, data, take)) return 0;
  task.current += static_cast<int64_t>(take);
  // One perform of libcurl can take a whole range, and the next ones on the same connection,
  // before the pump has its turn again: the digest beside the transfers is fed from here too,
  // or it would wait for those ranges and hash them only after the last byte.
  if (task.current / kDigestStepBytes != (task.current - static_cast<int64_t>(take)) / kDigestStepBytes) {
    AdvancePrefixDigest(task.filePath);
  }
  if (static_cast<uint32_t>(nowTick - task.lastFlushTick) >= 1000 || task.current > task.end) {
    task.lastFlushTick = nowTick;
    UpdateResumeEntry(task);
  }
  doneBytes += static_cast<int64_t>(take);
  NotifyProgress();
  return take;
}

void DownloadManager::UpdateResumeEntry(DownloadTask& task) {
  auto found = chunkMap.find(task.filePath);
  if (found == chunkMap.end()) return;
  for (ChunkRange& range : found->second) {
    if (range.index != task.chunkIndex) continue;
    range.begin = task.current;
    range.end = task.end;
    // A download without an MD5 is never resumed (nothing could tell its bytes from another
    // version's), so it gets no resume file.
    if (task.md5.empty()) return;
    // The resume file never claims bytes that are not on disk: the data is flushed first, on the
    // flusher's thread when it can take the job. A write the disk refuses leaves the last record,
    // which claims less; every later write carries the whole list again.
    if (resumeFlusher_.Queue(task.file, task.filePath, task.md5, found->second)) return;
    if (FlushFileBuffers(task.file)) WriteResumeFile(task.filePath, task.md5, found->second);
    return;
  }
}
