/*
 * Hands flush-and-record jobs from the calling thread to one helper thread. Queue adds a job or
 * refreshes the waiting one of the same file, Run takes jobs from the front and does the disk work
 * without the lock, and Settle and SettleAll sleep until the jobs they care about are gone. One
 * condition variable serves the helper and the settling callers, so wake-ups go to all waiters and
 * each rechecks its own condition.
 */
#include "update/download/resume_flusher.h"

#include <algorithm>
#include <utility>

#include "update/download/resume_file.h"

ResumeFlusher::ResumeFlusher() = default;

ResumeFlusher::~ResumeFlusher() {
  AcquireSRWLockExclusive(&lock_);
  stopping_ = true;
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
  // No thread exists when nothing was ever queued, and joining would then fail.
  if (thread_.joinable()) thread_.join();
}

bool ResumeFlusher::Queue(HANDLE file, const std::string& filePath, const std::string& md5,
                          const FileChunkList& ranges) {
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  AcquireSRWLockExclusive(&lock_);
  auto waiting = std::find_if(queue_.begin(), queue_.end(), [&](const Job& job) { return job.filePath == filePath; });
  // A job in flight has left queue_, so it is not touched. If two calls come while the file's job
  // runs, one job waits, with the second call's ranges.
  if (waiting != queue_.end()) {
    CloseHandle(waiting->file);
    waiting->file = duplicate;
    waiting->md5 = md5;
    waiting->ranges = ranges;
  } else {
    queue_.push_back(Job{filePath, md5, ranges, duplicate});
  }
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
  // thread_ is tested and set outside lock_, so Queue must not be called from two threads at once.
  // The wake-up above may come before the helper exists; Run looks at queue_ before it sleeps.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  return true;
}

bool ResumeFlusher::HasJobOf(const std::string& filePath) const {
  return running_ == filePath ||
         std::any_of(queue_.begin(), queue_.end(), [&](const Job& job) { return job.filePath == filePath; });
}

void ResumeFlusher::Settle(const std::string& filePath, bool drop) {
  AcquireSRWLockExclusive(&lock_);
  // Drop does not reach the job in flight: it may still rewrite the resume file, so the caller
  // must delete that file after Settle returns, not before.
  if (drop) {
    for (auto job = queue_.begin(); job != queue_.end();) {
      if (job->filePath != filePath) {
        ++job;
        continue;
      }
      CloseHandle(job->file);
      job = queue_.erase(job);
    }
  }
  while (HasJobOf(filePath)) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  ReleaseSRWLockExclusive(&lock_);
}

void ResumeFlusher::SettleAll() {
  AcquireSRWLockExclusive(&lock_);
  while (!queue_.empty() || busy_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  ReleaseSRWLockExclusive(&lock_);
}

void ResumeFlusher::Run() {
  AcquireSRWLockExclusive(&lock_);
  for (;;) {
    while (queue_.empty() && !stopping_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    if (queue_.empty()) break;  // stopping, and nothing left to write
    // Taking the job and setting running_ and busy_ happen under one hold of the lock, so a
    // settling caller never sees the job in neither place.
    Job job = std::move(queue_.front());
    queue_.pop_front();
    running_ = job.filePath;
    busy_ = true;
    ReleaseSRWLockExclusive(&lock_);

    // Data the disk did not take is never claimed: after a failed flush the last record stays,
    // claiming less. A record the disk refuses stays as it was too; the file's next job writes
    // the whole list again.
    const bool flushed = FlushFileBuffers(job.file) != FALSE;
    // Closed before running_ is cleared, so once Settle returns, no handle of this class keeps the
    // file open.
    CloseHandle(job.file);
    if (flushed) WriteResumeFile(job.filePath, job.md5, job.ranges);

    AcquireSRWLockExclusive(&lock_);
    running_.clear();
    busy_ = false;
    WakeAllConditionVariable(&changed_);
  }
  ReleaseSRWLockExclusive(&lock_);
}
