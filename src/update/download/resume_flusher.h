#pragma once

#include <windows.h>

#include <deque>
#include <string>
#include <thread>

#include "update/download/chunk_range.h"

// Puts the progress of running ranges on disk without holding up the transfers: on a helper
// thread, the file's data is flushed first and only then its resume file rewritten (not at all
// when the flush fails), so the resume file never claims bytes that are not on disk while the
// worker thread goes on receiving. A flush waits for the disk; done on the worker thread, five
// of them a second stalled every transfer.
//
// Driven by the download manager on the worker thread, which settles a file's jobs before it
// reads, replaces or deletes the file or its resume file.
class ResumeFlusher {
 public:
  ResumeFlusher();
  // Runs what is queued, then joins the helper.
  ~ResumeFlusher();
  ResumeFlusher(const ResumeFlusher&) = delete;
  ResumeFlusher& operator=(const ResumeFlusher&) = delete;

  // Queues a flush of the open file (through a duplicate of its handle) followed by a rewrite of
  // its resume file with these ranges. A queued job of the same file that has not started takes
  // the newer ranges instead. False when the handle cannot be duplicated (nothing queued).
  // filePath is UTF-8, like every path of the download manager.
  bool Queue(HANDLE file, const std::string& filePath, const std::string& md5, const FileChunkList& ranges);
  // Returns once no job of the file is queued or running. With drop, its queued jobs are
  // discarded instead of run (the resume file is about to go).
  void Settle(const std::string& filePath, bool drop);
  // Returns once every job is done.
  void SettleAll();

 private:
  struct Job {
    std::string filePath;
    std::string md5;
    FileChunkList ranges;
    HANDLE file = nullptr;  // duplicate owned by the job
  };

  void Run();
  bool HasJobOf(const std::string& filePath) const;  // under lock_

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  std::deque<Job> queue_;    // guarded by lock_
  std::string running_;      // guarded by lock_: the file of the job in flight, empty for none
  bool busy_ = false;        // guarded by lock_
  bool stopping_ = false;    // guarded by lock_
  std::thread thread_;       // started with the first job
};
